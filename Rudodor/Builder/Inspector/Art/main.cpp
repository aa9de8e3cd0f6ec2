// Writes the builder's pictures into a resource folder's "Wallpaper" directory.
// Run by the build; usage: rudodor-wallpaper-art <output directory> [stamp file]

#include "WallpaperArtwork.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

// Returns 2 for a missing argument and 1 when a folder or file cannot be written, so the build
// stops there.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output directory> [stamp file]\n", argv[0]);
        return 2;
    }
    // Must be set before the application object, which loads the platform plugin; offscreen needs
    // no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    const auto all = wallpaperArtwork::pictures();
    for (const auto& [name, image] : all) {
        // QSaveFile replaces the target only on commit(), so a failed write leaves an earlier
        // picture intact.
        QSaveFile file(dir + u'/' + name + QStringLiteral(".png"));
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    // Comes last, so a failed picture never refreshes the stamp.
    if (argc > 2) {
        QFile stamp(QString::fromLocal8Bit(argv[2]));
        if (!stamp.open(QIODevice::WriteOnly)) return 1;
        stamp.write(QByteArray::number(qulonglong(all.size())) + " pictures\n");
    }
    return 0;
}
