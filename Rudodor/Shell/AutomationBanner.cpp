#include "AutomationBanner.h"

#include "Color.h"
#include "ImageView.h"
#include "NotificationCenter.h"
#include "Render.h"
#include "ShellNames.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

AutomationBanner::AutomationBanner(AutomationLink link, std::optional<SharedStore> store, QWidget* parent)
    : QFrame(parent), link_(std::move(link)), store_(std::move(store))
{
    setObjectName(QStringLiteral("automationBanner"));
    outer_ = new QVBoxLayout(this);
    auto* box = new QFrame(this);
    box_ = box;
    box->setObjectName(QStringLiteral("automationBannerBox"));
    box->setStyleSheet(QStringLiteral("#automationBannerBox { background: rgba(255, 149, 0, 0.1); border: 1px solid rgba(255, 149, 0, 0.2);"
                                      " border-radius: 9px; }"));
    outer_->addWidget(box);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 9, 12, 9);
    row->setSpacing(10);

    QFont font = this->font();
    font.setPointSizeF(12.5);
    auto* icon = new QLabel(box);
    const double scale = devicePixelRatioF();
    using namespace views;
    QImage symbol = renderImage(Image::systemName(QStringLiteral("exclamationmark.triangle"))
                                    .font(Font::system(12.5))
                                    .foregroundColor(Color::orange()),
                                scale);
    icon->setPixmap(QPixmap::fromImage(symbol));
    row->addWidget(icon, 0, Qt::AlignVCenter);

    text_ = new QLabel(box);
    text_->setFont(font);
    text_->setWordWrap(true);
    text_->setTextFormat(Qt::PlainText);
    row->addWidget(text_, 0, Qt::AlignVCenter);
    row->addStretch(1);

    button_ = new QPushButton(QStringLiteral("Fix\u2026"), box);
    button_->setFont(font);
    connect(button_, &QPushButton::clicked, this, &AutomationBanner::fix);
    row->addWidget(button_, 0, Qt::AlignVCenter);

    std::weak_ptr<bool> alive = alive_;
    token_ = NotificationCenter::defaultCenter().addObserver(ShellNames::playerStateChanged(), [this, alive](const Notification&) {
        if (alive.lock()) QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
    });
    update();
}

AutomationBanner::~AutomationBanner()
{
    alive_.reset();
    token_.reset();
}

QString AutomationBanner::message() const
{
    if (!refusing_.empty()) return link_.fixInstructions ? link_.fixInstructions(refusing_) : QString();
    return QStringLiteral("Allow YouTube Music so Rudodor can show your music.");
}

QString AutomationBanner::buttonAccessibilityLabel() const
{
    return refusing_.empty() ? QStringLiteral("Set up YouTube Music access") : QStringLiteral("Fix music app access");
}

void AutomationBanner::refresh()
{
    if (!link_.fixAccess) return;
    std::weak_ptr<bool> alive = alive_;
    link_.fixAccess(store_, [this, alive](std::set<MusicPlayer> refused) {
        if (alive.lock()) apply(refused);
    });
}

void AutomationBanner::apply(const std::set<MusicPlayer>& refused)
{
    refusing_.clear();
    for (MusicPlayer p : {MusicPlayer::spotify, MusicPlayer::appleMusic, MusicPlayer::youTubeMusic})
        if (refused.contains(p)) refusing_.push_back(p);
    setup_.reset();
    if (link_.youTubeMusicSetup) {
        const std::set<MusicPlayer> allowed = link_.allowedPlayers ? link_.allowedPlayers(store_) : std::set<MusicPlayer>{};
        const std::optional<YouTubeMusicSetup> next = link_.youTubeMusicSetup(refused, allowed);
        if (next && next->kind() == YouTubeMusicSetup::Kind::ask) setup_ = next;
    }
    update();
}

void AutomationBanner::update()
{
    // The banner itself stays in place with no height, so it still hears its window become key.
    box_->setVisible(isShown());
    outer_->setContentsMargins(0, isShown() ? 12 : 0, 0, isShown() ? 16 : 0);
    text_->setText(message());
    button_->setAccessibleName(buttonAccessibilityLabel());
}

void AutomationBanner::fix()
{
    if (!refusing_.empty()) {
        if (link_.openFix) link_.openFix(refusing_);
        return;
    }
    if (!setup_ || !link_.askYouTubeMusicAccess) return;
    std::weak_ptr<bool> alive = alive_;
    link_.askYouTubeMusicAccess(*setup_, [this, alive] {
        if (alive.lock()) refresh();
    });
}

void AutomationBanner::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    if (window() != watchedWindow_) {
        if (watchedWindow_) watchedWindow_->removeEventFilter(this);
        watchedWindow_ = window();
        watchedWindow_->installEventFilter(this);
        if (watchedWindow_->isActiveWindow()) refresh();
    }
}

bool AutomationBanner::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedWindow_ && event->type() == QEvent::WindowActivate) refresh();
    return QFrame::eventFilter(watched, event);
}
