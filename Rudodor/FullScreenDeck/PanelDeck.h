#pragma once
// What a page's host (the full-screen panel, a wallpaper display, the screen saver) uses of the native
// deck that lies beneath its page: the payload, the images it holds itself, the page's layer reports
// and relights, whether it is seen, whether the page may leave the window, and the call that tells
// the host its first frame is up.

#include "Display/FullScreenPayload.h"

#include <QMap>
#include <QString>

#include <functional>
#include <optional>

class FullScreenWebView;
class QWidget;

class PanelDeck {
public:
    virtual ~PanelDeck() = default;

    // The view beneath the page; the panel places it.
    virtual QWidget* widget() = 0;
    virtual void update(const FullScreenPayload& payload) = 0;
    // The page call that names what the deck holds, put before every update call.
    virtual QString heldScript() const = 0;
    // The page was loaded afresh: what the deck took over from the old one is gone.
    virtual void reset(FullScreenWebView& page) = 0;
    virtual void capture(qint64 gen, const std::optional<QString>& manifest, const std::optional<QString>& id,
                         FullScreenWebView& page) = 0;
    virtual void relight(qint64 gen, const QMap<QString, QString>& images) = 0;
    // A deck that is not seen holds its motion.
    virtual void setVisible(bool visible) = 0;
    // Whether the page may leave the window while the deck shows the scene (nothing of it is to be seen).
    virtual void setPageStepsAside(bool stepsAside) = 0;

    // Runs when the deck shows its first frame.
    std::function<void()> onFirstFrame;
};
