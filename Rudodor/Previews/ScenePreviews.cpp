// The shared machinery of the off-screen previews: the page's address, the blank test, and the queue
// each client serves its requests from.

#include "ScenePreviews.h"

#include "Bundle.h"
#include "ChildPreviewPages.h"
#include "Display/LiveWallpaperLooks.h"
#include "FreedMemory.h"
#include "PowerSource.h"
#include "SurfaceCache.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>

#include <cmath>
#include <limits>

namespace {

QString compactJson(const QJsonObject& object) { return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)); }

// Whole points toward zero; the page is told its size in whole points.
QString whole(double value)
{
    // Infinite and not-a-number values become "0", and the clamp keeps the cast within qint64,
    // since casting a double outside that range is undefined. 355.9 gives "355" and -0.5 gives
    // "0".
    if (!std::isfinite(value)) return QStringLiteral("0");
    return QString::number(qint64(std::clamp(value, -9.0e15, 9.0e15)));
}

}  // namespace

ScenePreviews::Services ScenePreviews::Services::live()
{
    Services s;
    s.pages = std::make_shared<ChildPreviewPages>(ChildPreviewPages::Services::live());
    s.clock = views::TaskClock::system();
    s.now = [] { return QDateTime::currentDateTime(); };
    s.lowPower = [] {
        // Made on the first call and kept for the later ones; with no power source the answer is
        // false.
        static const std::unique_ptr<PowerSource> power = PowerSource::system();
        return power && power->isLowPowerModeEnabled();
    };
    const QScreen* screen = QGuiApplication::primaryScreen();
    s.cardSize = screen ? QSizeF(screen->size()) : QSizeF(1440, 900);
    s.pixelRatio = screen ? screen->devicePixelRatio() : 1;
    s.cardsFolder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/') +
                    Bundle::main().bundleIdentifier().value_or(QStringLiteral("Rudodor")) + QStringLiteral("/Scene Cards");
    s.version = SurfaceCache::version();
    s.giveBackMemory = [] { FreedMemory::giveBackSoon(); };
    return s;
}

ScenePreviews::ScenePreviews(Services services) : s_(std::move(services)) {}

ScenePreviews::~ScenePreviews()
{
    // A refresh still waiting on the clock is taken off it here. Running jobs need no such step:
    // life_ goes with the object, and the callbacks from runNext then return without touching it.
    s_.clock->cancel(refresher_);
}

ScenePreviews& ScenePreviews::shared()
{
    // Lives as long as the process: its preview process ends with it.
    static ScenePreviews* previews = new ScenePreviews(Services::live());
    return *previews;
}

// ---- The page ----

QString ScenePreviews::decimal(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // 'g' prints 1.0 as "1", so ".0" is added; "0.5" and "1e+20" already have a point or an
    // exponent and stay as they are, as do infinity and not-a-number.
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
    return text;
}

std::optional<QString> ScenePreviews::json(const LiveWallpaper::Custom& custom)
{
    const auto object = custom.toJson();
    if (!object) return std::nullopt;
    return compactJson(*object);
}

std::optional<QString> ScenePreviews::json(const LiveWallpaper::Insets& insets)
{
    const auto object = insets.toJson();
    if (!object) return std::nullopt;
    return compactJson(*object);
}

QString ScenePreviews::pageExtras(const LiveWallpaper::Custom& custom, const std::optional<LiveWallpaper::Insets>& insets)
{
    QString extras;
    if (insets)
        extras += QStringLiteral("&insets=") + decimal(insets->top) + QLatin1Char(',') + decimal(insets->right) + QLatin1Char(',') +
                  decimal(insets->bottom) + QLatin1Char(',') + decimal(insets->left);
    if (!custom.isDefault())
        if (const auto text = json(custom)) extras += QStringLiteral("&custom=") + *text;
    return extras;
}

QString ScenePreviews::fragment(const QString& scene, const QString& extras, const QSizeF& size, double scale)
{
    // The scene plinth at 1440 × 900 and scale 1 gives "demo&w=1440&h=900&scale=1.0&scene=plinth".
    // The extras are joined as they stand, so they bring their own leading "&".
    QString text = QStringLiteral("demo&w=") + whole(size.width()) + QStringLiteral("&h=") + whole(size.height()) +
                   QStringLiteral("&scale=") + decimal(scale) + QStringLiteral("&scene=") + scene;
    if (LiveWallpaper::ids().contains(scene)) text += QStringLiteral("&wallpaper");
    return text + extras;
}

bool ScenePreviews::isBlank(const QImage& image)
{
    if (image.isNull()) return true;
    // Over black, as an opaque reduction sees what the page leaves transparent.
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::black);
    {
        QPainter painter(&small);
        QImage reduced = image.convertToFormat(QImage::Format_ARGB32_Premultiplied).scaled(8, 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The reduced picture keeps its source's pixel ratio. At a ratio of 2 its 8 pixels would
        // cover only 4, and the black around them would make a plain white picture look drawn.
        reduced.setDevicePixelRatio(1);
        painter.drawImage(QPoint(0, 0), reduced);
    }
    const QRgb first = small.pixel(0, 0);
    for (int i = 1; i < 64; ++i) {
        const QRgb p = small.pixel(i % 8, i / 8);
        // The comparison is with the first pixel, not a neighbour: with a first red of 100, reds
        // from 94 to 106 pass and 107 ends the test.
        if (std::abs(qRed(p) - qRed(first)) > 6 || std::abs(qGreen(p) - qGreen(first)) > 6 || std::abs(qBlue(p) - qBlue(first)) > 6)
            return false;
    }
    return true;
}

// ---- The queue each client serves ----

void ScenePreviews::enqueue(std::deque<Job>& queue, bool& busy, Job job)
{
    queue.push_back(std::move(job));
    runNext(queue, busy);
}

void ScenePreviews::runNext(std::deque<Job>& queue, bool& busy)
{
    if (busy || queue.empty()) return;
    // Set before the job runs, because a job may call next before run returns; set afterwards, the
    // flag would stay true with nothing running and hold up the queue.
    busy = true;
    Job job = std::move(queue.front());
    queue.pop_front();
    std::weak_ptr<int> life = life_;
    // Each job has to call next once: without it the queue stays busy, and a second call could
    // start a job beside the running one. The queue and the flag are captured by reference, so the
    // life check comes before either is touched.
    job.run([this, life, &queue, &busy] {
        if (life.expired()) return;
        busy = false;
        runNext(queue, busy);
    });
}
