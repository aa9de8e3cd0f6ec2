// The empty marker files of the shared folder: presence is the fact; for "changed-at" the modification
// date is the value. Every write replaces the file whole, so a rewrite renews the date.

#include "Store/SharedStore.h"

#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <ctime>

namespace {

const QString hostQuitName = QStringLiteral("host-quit");
const QString hostAwayName = QStringLiteral("host-away");
const QString desktopCoveredName = QStringLiteral("desktop-covered");
const QString lowPowerName = QStringLiteral("spins-in-low-power");
const QString changedAtName = QStringLiteral("changed-at");

constexpr qint64 unixEpochOffset = qint64(Date::unixEpochOffset);

bool exists(const SharedStore& store, const QString& name) { return QFileInfo::exists(store.fileURL(name)); }

void setPresent(const SharedStore& store, const QString& name, bool present)
{
    const QString path = store.fileURL(name);
    if (present) (void)AtomicFile::touchMarker(path);
    else QFile::remove(path);
}

// The file system stamps files from a coarse clock that can lag the process clock by milliseconds;
// the date is set exactly, rounded up to the nanosecond, so that a reader never sees a change dated
// before the moment it was made. Whole seconds are split off before the epoch shift to keep precision.
void stampModificationDate(const QString& path, Date date)
{
    const double seconds = date.timeIntervalSinceReferenceDate();
    if (!std::isfinite(seconds)) return;
    const double whole = std::floor(seconds);
    qint64 nanoseconds = qint64(std::ceil((seconds - whole) * 1e9));
    qint64 sec = qint64(whole) + unixEpochOffset;
    if (nanoseconds >= 1'000'000'000) {
        nanoseconds -= 1'000'000'000;
        sec += 1;
    }
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(sec), long(nanoseconds)}};
    (void)::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

}  // namespace

bool SharedStore::hostQuit() const { return exists(*this, hostQuitName); }

std::expected<void, QString> SharedStore::markHostQuit() const { return AtomicFile::touchMarker(fileURL(hostQuitName)); }

void SharedStore::clearHostQuit() const { setPresent(*this, hostQuitName, false); }

bool SharedStore::hostAway() const { return exists(*this, hostAwayName); }

void SharedStore::setHostAway(bool away) const { setPresent(*this, hostAwayName, away); }

bool SharedStore::desktopCovered() const { return exists(*this, desktopCoveredName); }

void SharedStore::setDesktopCovered(bool covered) const { setPresent(*this, desktopCoveredName, covered); }

bool SharedStore::spinsInLowPower() const { return exists(*this, lowPowerName); }

void SharedStore::setSpinsInLowPower(bool spins) const { setPresent(*this, lowPowerName, spins); }

std::optional<Date> SharedStore::changedAt() const
{
    struct stat info {};
    if (::stat(QFile::encodeName(fileURL(changedAtName)).constData(), &info) != 0) return std::nullopt;
    return Date(double(qint64(info.st_mtim.tv_sec) - unixEpochOffset) + double(info.st_mtim.tv_nsec) * 1e-9);
}

std::expected<void, QString> SharedStore::markChanged() const
{
    const QString path = fileURL(changedAtName);
    const Date now = Date::now();
    if (auto written = AtomicFile::touchMarker(path); !written) return written;
    stampModificationDate(path, now);
    return {};
}
