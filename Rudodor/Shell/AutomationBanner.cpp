/*
 * Keeps the gallery's banner in step with the Automation records. A refresh asks the link for the
 * refused players, and the answer comes back through apply(), which stores it and calls changed()
 * when something differs. Refreshes start from a player state change, from the followed window
 * becoming active, and once the YouTube Music question reports back. Each callback handed out
 * holds a weak reference to alive_ and does nothing after the model is gone.
 */
#include "AutomationBanner.h"

#include "NotificationCenter.h"
#include "ShellNames.h"

#include <Color.h>
#include <Controls/Controls.h>
#include <ImageView.h>
#include <Shape.h>
#include <ShapeStyle.h>
#include <State/WindowEnvironment.h>
#include <TextView.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

// Hands the window's activations to the banner.
class ActivationFilter final : public QObject {
public:
    explicit ActivationFilter(std::function<void()> activated) : activated_(std::move(activated)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate) activated_();
        // False lets the event go on to the window, which must still handle its own activation.
        return false;
    }

private:
    std::function<void()> activated_;
};

}  // namespace

AutomationBanner::Model::Model(AutomationLink link, std::optional<SharedStore> store) : link_(std::move(link)), store_(std::move(store))
{
    std::weak_ptr<bool> alive = alive_;
    playerChanged_ = NotificationCenter::defaultCenter().addObserver(ShellNames::playerStateChanged(), [this, alive](const Notification&) {
        // In a turn of its own: the post may come from inside another refresh's answer.
        QMetaObject::invokeMethod(qApp, [this, alive] {
            if (alive.lock()) refresh();
        }, Qt::QueuedConnection);
    });
}

AutomationBanner::Model::~Model()
{
    // Drops the model's strong reference, so the weak ones held by queued refreshes and late
    // answers fail to lock and leave this object alone.
    alive_.reset();
    playerChanged_.reset();
}

const std::vector<MusicPlayer>& AutomationBanner::Model::refusing() const
{
    access();
    return refusing_;
}

const std::optional<YouTubeMusicSetup>& AutomationBanner::Model::setup() const
{
    access();
    return setup_;
}

QString AutomationBanner::Model::message() const
{
    // Refusals come before the setup, in the same order as in fix(), so that the text matches what
    // the button does.
    if (!refusing().empty()) return link_.fixInstructions ? link_.fixInstructions(refusing_) : QString();
    return QStringLiteral("Allow YouTube Music so Rudodor can show your music.");
}

QString AutomationBanner::Model::buttonAccessibilityLabel() const
{
    return refusing().empty() ? QStringLiteral("Set up YouTube Music access") : QStringLiteral("Fix music app access");
}

void AutomationBanner::Model::refresh()
{
    if (!link_.fixAccess) return;
    std::weak_ptr<bool> alive = alive_;
    link_.fixAccess(store_, [this, alive](std::set<MusicPlayer> refused) {
        if (alive.lock()) apply(refused);
    });
}

void AutomationBanner::Model::apply(const std::set<MusicPlayer>& refused)
{
    // Walks a fixed list instead of the set, so Spotify precedes YouTube Music however the set
    // sorts them, and equal refusals compare as equal vectors below.
    std::vector<MusicPlayer> refusing;
    for (MusicPlayer p : {MusicPlayer::spotify, MusicPlayer::appleMusic, MusicPlayer::youTubeMusic})
        if (refused.contains(p)) refusing.push_back(p);
    std::optional<YouTubeMusicSetup> setup;
    if (link_.youTubeMusicSetup) {
        const std::set<MusicPlayer> allowed = link_.allowedPlayers ? link_.allowedPlayers(store_) : std::set<MusicPlayer>{};
        const std::optional<YouTubeMusicSetup> next = link_.youTubeMusicSetup(refused, allowed);
        // Any other kind of setup is dropped and leaves setup_ empty, so with no refusals either,
        // the banner hides.
        if (next && next->kind() == YouTubeMusicSetup::Kind::ask) setup = next;
    }
    if (refusing == refusing_ && setup == setup_) return;
    refusing_ = std::move(refusing);
    setup_ = std::move(setup);
    changed();
}

void AutomationBanner::Model::fix()
{
    if (!refusing_.empty()) {
        if (link_.openFix) link_.openFix(refusing_);
        return;
    }
    if (!setup_ || !link_.askYouTubeMusicAccess) return;
    std::weak_ptr<bool> alive = alive_;
    // Reads the records again once the question is dealt with, so the banner doesn't wait for the
    // next activation.
    link_.askYouTubeMusicAccess(*setup_, [this, alive] {
        if (alive.lock()) refresh();
    });
}

void AutomationBanner::Model::follow(QWidget* window)
{
    // The view calls this each time it appears; the same window again must not get a second
    // filter.
    if (!window || window == window_) return;
    window_ = window;
    std::weak_ptr<bool> alive = alive_;
    // Replacing the filter destroys the earlier one, and Qt then takes it off the window it
    // watched.
    activation_ = std::make_unique<ActivationFilter>([this, alive] {
        if (alive.lock()) refresh();
    });
    window->installEventFilter(activation_.get());
    if (window->isActiveWindow()) refresh();
}

views::View AutomationBanner::body(const views::StateRef<State>& state, const views::Environment& env) const
{
    using namespace views;
    const std::shared_ptr<Model> m = state->model;
    // A guarded pointer, as the closure below may run after the host widget is gone.
    const QPointer<QWidget> host = env[hostWidget];
    const auto follow = [m, host] {
        if (host) m->follow(host->window());
    };
    // Nothing to show still follows the window, so that the banner comes when access is refused.
    if (!m->isShown()) return EmptyView().onAppear(follow);

    const Shape box = RoundedRectangle(9, RoundedCornerStyle::continuous);
    const View row = HStack(VerticalAlignment::center(), 10,
                            {View(Image::systemName(QStringLiteral("exclamationmark.triangle"))).foregroundColor(Color::orange()),
                             Text(m->message()).fixedSize(false, true).layoutPriority(1), Spacer(),
                             Button(QStringLiteral("Fix\u2026"), [m] { m->fix(); }).accessibilityLabel(m->buttonAccessibilityLabel()).tag(QStringLiteral("automation-fix"))})
                         .font(Font::system(12.5))
                         .padding(Edges::horizontal, 12)
                         .padding(Edges::vertical, 9)
                         .background(box.fill(Color::orange().opacity(0.1)))
                         .overlay(box.strokeBorder(Color::orange().opacity(0.2), 1));
    return row.padding(Edges::top, 12).padding(Edges::bottom, 16).tag(QStringLiteral("automation-banner")).onAppear(follow);
}
