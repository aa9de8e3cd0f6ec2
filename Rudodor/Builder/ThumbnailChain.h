#pragma once
// Look thumbnails are drawn one at a time across the whole program: each drawing waits for the one
// asked for before it, whichever builder asked, so that several builders (or one reopened) never
// have the page draw two cards at once.

#include <QImage>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ThumbnailChain {
public:
    using Done = std::function<void(std::optional<QImage>)>;
    // Draws the thumbnail by calling `draw` with the callback it must answer, once every earlier
    // drawing has answered; `done` gets that answer.
    using Draw = std::function<void(Done)>;

    // The program's one chain.
    static ThumbnailChain& shared();

    void run(Draw draw, Done done);
    // Whether a drawing has been started and not yet answered.
    bool isDrawing() const;

private:
    struct Link {
        bool finished = false;
        std::vector<std::function<void()>> then;  // what waits for this drawing
    };
    std::shared_ptr<Link> last_;  // the newest drawing; each new one replaces it
    std::shared_ptr<Link> drawing_;
};
