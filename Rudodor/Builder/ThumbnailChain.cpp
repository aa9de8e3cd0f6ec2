/*
 * Links each request to the one before it: a request starts at once if its predecessor has
 * answered, and otherwise waits in that predecessor's list until the answer comes.
 */
#include "ThumbnailChain.h"

#include <utility>

ThumbnailChain& ThumbnailChain::shared()
{
    static ThumbnailChain chain;
    return chain;
}

void ThumbnailChain::run(Draw draw, Done done)
{
    auto link = std::make_shared<Link>();
    auto previous = std::exchange(last_, link);
    auto start = [this, link, draw = std::move(draw), done = std::move(done)] {
        drawing_ = link;
        draw([this, link, done](std::optional<QImage> image) {
            // Only the first answer counts; a repeated one would start the waiting drawings again.
            if (link->finished) return;
            link->finished = true;
            if (drawing_ == link) drawing_.reset();
            done(std::move(image));
            for (auto& next : std::exchange(link->then, {})) next();
        });
    };
    if (previous && !previous->finished)
        previous->then.push_back(std::move(start));
    else
        start();
}

bool ThumbnailChain::isDrawing() const { return drawing_ != nullptr; }
