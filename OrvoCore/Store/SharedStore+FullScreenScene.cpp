// "fullscreen-scene.txt": the main program keeps it equal to the user's scene choice so that the
// screen saver, which cannot read the main program's settings, shows the same scene.

#include "Store/SharedStore.h"

#include "AtomicFile.h"
#include "Store/StoreFiles.h"

namespace {

const QString sceneFileName = QStringLiteral("fullscreen-scene.txt");
// A scene id is a short word; a file far longer than that is not ours to read.
constexpr qint64 largestSceneFile = 4096;

}  // namespace

std::optional<QString> SharedStore::loadFullScreenScene() const
{
    QFile file(fileURL(sceneFileName));
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestSceneFile) return std::nullopt;
    return QString::fromUtf8(file.readAll()).trimmed();
}

std::expected<void, QString> SharedStore::saveFullScreenScene(const QString& sceneID) const
{
    return AtomicFile::write(fileURL(sceneFileName), sceneID.toUtf8());
}
