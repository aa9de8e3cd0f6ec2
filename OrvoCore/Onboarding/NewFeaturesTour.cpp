#include "Onboarding/NewFeaturesTour.h"

#include "Logger.h"
#include "UserDefaults.h"

namespace NewFeaturesTour {

namespace {

void store(UserDefaults& defaults)
{
    if (auto written = defaults.set(version(), shownKey()); !written)
        Logger("onboarding").error("Couldn't remember the tour: %s", written.error());
}

}  // namespace

int compareNumerically(const QString& a, const QString& b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit()) ++ei;
            while (ej < b.size() && b[ej].isDigit()) ++ej;
            // Leading zeros carry no value; then the longer run is the larger number.
            QStringView ra = QStringView(a).sliced(i, ei - i), rb = QStringView(b).sliced(j, ej - j);
            while (ra.size() > 1 && ra.front() == u'0') ra = ra.sliced(1);
            while (rb.size() > 1 && rb.front() == u'0') rb = rb.sliced(1);
            if (ra.size() != rb.size()) return ra.size() < rb.size() ? -1 : 1;
            if (const int c = ra.compare(rb); c != 0) return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
            ++i;
            ++j;
        }
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

bool offer(bool welcomeDoneAtLaunch, UserDefaults& in)
{
    const std::optional<QString> shown = in.stringForKey(shownKey());
    if (shown && compareNumerically(*shown, version()) >= 0) return false;
    // Marked only when shown, so a launch that does not get to show it offers it again.
    if (welcomeDoneAtLaunch) return true;
    store(in);
    return false;
}

void markShown(UserDefaults& in) { store(in); }

}  // namespace NewFeaturesTour
