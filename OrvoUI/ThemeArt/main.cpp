// Writes the part images of every built-in theme, and the resting scene's dust motes, into a
// resource folder's "Themes" directory.
// Run by the build; usage: orvo-theme-art <output directory> [stamp file]

#include "MotesArt.h"
#include "ThemeArt.h"

#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

// Creates the output directory, then has one worker per hardware thread draw and save the part
// images, theme by theme, as "<assetName>-<part>.png". The workers share the theme list, which
// they only read, an atomic index and a failure flag. After they have joined, the main thread
// writes the motes image. A failed write is reported and the remaining images are still tried, so
// one run names each bad file before returning 1.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output directory> [stamp file]\n", argv[0]);
        return 2;
    }
    // Qt picks its platform plugin while the application object is constructed, so this has to
    // come first. "offscreen" needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    const auto& themes = Theme::library();
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        // Each fetch-and-increment gives an index to one worker only. With 3 themes and 8 workers,
        // five draw an index of 3 or more and leave at once.
        for (std::size_t i = next++; i < themes.size(); i = next++) {
            for (const auto& [part, image] : themeArt::partImages(themes[i])) {
                QSaveFile file(dir + QLatin1Char('/') + themes[i].assetName + QLatin1Char('-') + part + QStringLiteral(".png"));
                // QSaveFile replaces the target only on commit, so a failed save leaves no
                // half-written PNG under the final name.
                if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG", 60) || !file.commit()) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
                    failed = true;
                }
            }
        }
    };
    // hardware_concurrency() may return 0 when the count is unknown.
    const unsigned count = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < count; ++i) workers.emplace_back(work);
    for (auto& w : workers) w.join();
    {
        QSaveFile file(dir + QStringLiteral("/resting-motes.png"));
        if (!file.open(QIODevice::WriteOnly) || !themeArt::restingMotes().save(&file, "PNG") || !file.commit()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            failed = true;
        }
    }
    if (failed) return 1;
    if (argc > 2) {
        QFile stamp(QString::fromLocal8Bit(argv[2]));
        if (!stamp.open(QIODevice::WriteOnly)) return 1;
        stamp.write(QByteArray::number(qulonglong(themes.size())) + " themes\n");
    }
    return 0;
}
