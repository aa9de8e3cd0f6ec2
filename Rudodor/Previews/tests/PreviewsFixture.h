#pragma once
// Previews over scripted pages and a clock the test moves by hand, with a card folder of their own.

#include "LocalPreviewPages.h"
#include "ScenePreviews.h"
#include "ScriptedPageView.h"

#include "PageCalls.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace previewstest {

// A picture a person would call a drawing: a light field with a dark disc in the middle.
inline QImage sceneShot(int width = 1440, int height = 900, QColor field = QColor(200, 170, 120))
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(field);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(20, 20, 22));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(width / 2.0, height / 2.0), height * 0.35, height * 0.35);
    return image;
}

// Each scene drawn on a field of its own colour, light enough to pass for a drawing; the plinth on
// the default one.
inline QColor fieldOf(const QString& scene)
{
    if (scene == QStringLiteral("plinth")) return QColor(200, 170, 120);
    return QColor::fromHsv(int(qHash(scene) % 360), 70, 215);
}

inline QJsonObject partsMessage(double width, double height)
{
    QJsonObject record{{"part", "record"}, {"editable", true}, {"center", QJsonArray{width / 2, height / 2}}, {"radius", height * 0.35}};
    return QJsonObject{{"type", "parts"}, {"layout", QJsonObject{{"width", width}, {"height", height}, {"regions", QJsonArray{record}}}}};
}

class PreviewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        localPages = std::make_shared<LocalPreviewPages>(pageServices());
        previews = std::make_unique<ScenePreviews>(services());
        // As while a gallery shows the cards.
        cardsHeld = previews->holdCards();
    }
    void TearDown() override
    {
        cardsHeld.reset();
        previews.reset();
        localPages.reset();
        ScenePreviews::finishSaving();
        pump(0);
    }

    LocalPreviewPages::Services pageServices()
    {
        LocalPreviewPages::Services s;
        s.makeView = [this](const QSize& size) -> std::unique_ptr<PageView> {
            auto page = std::make_unique<ScriptedPageView>();
            page->setSnapshotImage(shot.isNull() ? sceneShot(size.width(), size.height()) : shot);
            ScriptedPageView* view = page.get();
            page->answerOthers([this, view, size](const QString& script) -> std::optional<ScriptAnswer> {
                if (script.contains(QStringLiteral("Rudodor.demo("))) {
                    shown << script.section(QStringLiteral("id: '"), 1).section(QLatin1Char('\''), 0, 0);
                    if (picturesFollowScene && shot.isNull()) view->setSnapshotImage(sceneShot(size.width(), size.height(), fieldOf(shown.last())));
                }
                if (script == PageCalls::reportParts()) ++partsAsked;
                if (script == PageCalls::previewReady()) {
                    ++readyRuns;
                    return ScriptAnswer::of(ready);
                }
                if (script.startsWith(QStringLiteral("Rudodor.drawn() === "))) return ScriptAnswer::of(drawn);
                return ScriptAnswer::nothing();
            });
            sizes.push_back(size);
            pages.push_back(page.get());
            return page;
        };
        s.pageFile = pageFile;
        s.clock = clock;
        return s;
    }

    ScenePreviews::Services services()
    {
        ScenePreviews::Services s;
        s.pages = localPages;
        s.clock = clock;
        s.now = [this] { return now; };
        s.lowPower = [this] { return lowPower; };
        s.cardSize = QSizeF(1440, 900);
        s.cardsFolder = folder.filePath("Scene Cards");
        s.version = version;
        s.giveBackMemory = [this] { ++memoryGivenBack; };
        return s;
    }

    // Moves the clock on in steps of 25 ms, letting the pages answer between the steps.
    void pump(double seconds)
    {
        const int steps = int(std::ceil(seconds / 0.025));
        for (int i = 0; i <= steps; ++i) {
            for (int k = 0; k < 3; ++k) {
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            if (i < steps) clock->advance(0.025);
        }
    }

    ScriptedPageView* page(int i) const { return pages.at(size_t(i)); }
    int made() const { return int(pages.size()); }

    QTemporaryDir folder;
    QString pageFile = QStringLiteral("/nowhere/Web/index.html");
    QString version = QStringLiteral("7-1700000000");
    std::shared_ptr<views::ManualTaskClock> clock = std::make_shared<views::ManualTaskClock>();
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0));
    bool lowPower = false;
    bool ready = true;
    bool drawn = true;
    QImage shot;
    // A page's picture changes as soon as it is asked for another scene; unset, it changes only when
    // the test says so.
    bool picturesFollowScene = true;
    std::vector<QSize> sizes;
    std::vector<QPointer<ScriptedPageView>> pages;
    QStringList shown;  // the scenes the pages were asked to show, in order
    int readyRuns = 0;
    int partsAsked = 0;
    int memoryGivenBack = 0;
    std::shared_ptr<LocalPreviewPages> localPages;
    std::unique_ptr<ScenePreviews> previews;
    std::shared_ptr<void> cardsHeld;
};

}  // namespace previewstest
