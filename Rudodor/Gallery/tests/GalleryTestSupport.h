#pragma once
// A gallery model on a folder of its own, with a widget centre and notification that only count and a
// clock that moves when told.

#include "GalleryModel.h"

#include "UserDefaults.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

namespace gallerytest {

// A handful of library themes: every category the tests need, whatever images the build made.
inline const std::vector<Theme>& sampleThemes()
{
    static const std::vector<Theme> themes = [] {
        std::vector<Theme> out;
        int wood = 0, cassette = 0, modern = 0;
        for (const Theme& t : Theme::library()) {
            if (t.category == Theme::Category::wood && wood < 3) ++wood, out.push_back(t);
            else if (t.category == Theme::Category::cassette && cassette < 2) ++cassette, out.push_back(t);
            else if (t.category == Theme::Category::modern && modern < 2) ++modern, out.push_back(t);
        }
        return out;
    }();
    return themes;
}

struct Gallery {
    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults;
    std::shared_ptr<views::ManualTaskClock> clock = std::make_shared<views::ManualTaskClock>();
    int reloads = 0;
    int posts = 0;
    int formsOpened = 0;
    // The order the system is told in: "mark", "reload", "post".
    QStringList told;
    Date now = Date(800'000'000);
    bool welcomeRequested = false;
    GalleryServices services;
    std::unique_ptr<GalleryModel> model;

    explicit Gallery(bool withStore = true, std::function<void(GalleryServices&)> adjust = {})
    {
        defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("defaults.json")));
        QDir(dir.path()).mkpath(QStringLiteral("group"));
        GalleryServices s;
        if (withStore) s.store = SharedStore(dir.filePath(QStringLiteral("group")));
        s.defaults = defaults.get();
        s.clock = clock;
        s.now = [this] { return now; };
        s.themes = [] -> const std::vector<Theme>& { return sampleThemes(); };
        s.reloadAllTimelines = [this] {
            ++reloads;
            told << QStringLiteral("reload");
        };
        s.postDeckOptionsChanged = [this] {
            ++posts;
            told << QStringLiteral("post");
        };
        s.openFeedbackForm = [this] { ++formsOpened; };
        s.feedbackHost = [] { return QStringLiteral("feedback.example"); };
        s.welcomeRequested = [this] { return welcomeRequested; };
        s.clearWelcomeRequest = [this] { welcomeRequested = false; };
        if (adjust) adjust(s);
        services = s;
        model = std::make_unique<GalleryModel>(std::move(s));
    }
    SharedStore store() const { return SharedStore(dir.filePath(QStringLiteral("group"))); }
    QString file(const QString& name) const { return dir.filePath(QStringLiteral("group/") + name); }
    bool exists(const QString& name) const { return QFileInfo::exists(file(name)); }
    // A file that cannot be replaced: a folder stands in its place.
    void blockWrites(const QString& name) const { QDir().mkpath(file(name) + QStringLiteral("/inside")); }
    void resetCounts()
    {
        reloads = posts = 0;
        told.clear();
    }
};

}  // namespace gallerytest
