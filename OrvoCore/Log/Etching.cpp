/*
 * Works out the text and style for a record's run-out ring, and its wear level, and puts them on a
 * copy of a player state. etched() is the way in. It asks Etching::text() for the line, which
 * begins with the standard serial and first-spin text and replaces it with the user's own words
 * only if cleaned() leaves any. RingWear::level() then grades the play count. Nothing is kept
 * between calls, so the result depends only on the arguments.
 */
#include "Log/Etching.h"

#include <QDateTime>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>

namespace {

const QString middleDot = QStringLiteral(" \u00B7 ");

const std::array<const char*, 12> monthNumerals{"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};

bool isRightToLeft(char32_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
           (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

bool hasRightToLeft(const QString& s)
{
    // Some of the ranges lie above U+FFFF, so the test needs whole code points rather than UTF-16
    // halves.
    const auto scalars = s.toUcs4();
    return std::any_of(scalars.begin(), scalars.end(), [](char32_t c) { return isRightToLeft(c); });
}

QString standardText(const AlbumRecord& record, const QTimeZone& timeZone)
{
    // The zone is applied before the date is taken: a spin at 23:30 UTC falls on the next day in a
    // zone one hour ahead.
    const QDate day = record.firstSpun.toQDateTime().toTimeZone(timeZone).date();
    // Serial 7 first spun on 3 May 2024 gives "TN-0007 · first spun 3 V 2024".
    return Etching::serialText(record.serial) + QStringLiteral(" \u00B7 first spun ") + QString::number(day.day()) +
           QLatin1Char(' ') + QLatin1StringView(monthNumerals[size_t(day.month() - 1)]) + QLatin1Char(' ') +
           QString::number(day.year());
}

}  // namespace

namespace Etching {

QString serialText(std::int64_t serial)
{
    // Four digits is a minimum width, not a limit: 12345 prints as "TN-12345".
    return QString::asprintf("TN-%04lld", static_cast<long long>(std::max<std::int64_t>(serial, 1)));
}

QString cleaned(const QString& text)
{
    // Control characters go, except the whitespace ones, which separate words below.
    QString visible;
    visible.reserve(text.size());
    for (char32_t c : text.toUcs4()) {
        if (QChar::category(c) == QChar::Other_Control && !QChar::isSpace(c)) continue;
        visible.append(QString::fromUcs4(&c, 1));
    }

    QStringList words;
    QString word;
    for (char32_t c : visible.toUcs4()) {
        if (QChar::isSpace(c)) {
            // Only a non-empty word is stored, so leading blanks and runs of them leave no empty
            // entries, and the join puts one space between words.
            if (!word.isEmpty()) words.append(std::exchange(word, QString()));
        } else {
            word.append(QString::fromUcs4(&c, 1));
        }
    }
    if (!word.isEmpty()) words.append(word);
    QString joined = words.join(QLatin1Char(' '));

    // Cut after `maxLength` user-perceived characters, never inside one.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, joined);
    int count = 0;
    // Stays at the full length when the text has fewer than `maxLength` characters, so nothing is
    // cut.
    qsizetype end = joined.size();
    for (qsizetype at = graphemes.toNextBoundary(); at != -1; at = graphemes.toNextBoundary()) {
        if (++count == maxLength) {
            end = at;
            break;
        }
    }
    joined.truncate(end);

    // The cut can fall just behind a space, for example after 23 letters and a blank, and that
    // blank must not be etched.
    qsizetype first = 0, last = joined.size();
    auto edge = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (first < last && edge(joined.at(first))) ++first;
    while (last > first && edge(joined.at(last - 1))) --last;
    return joined.mid(first, last - first);
}

std::optional<std::pair<QString, EtchStyle>> text(const AlbumRecord& record, const DeckCustomization::Options& options,
                                                  const QTimeZone& timeZone)
{
    if (options.etchStyle == EtchStyle::off) return std::nullopt;
    const QString standard = standardText(record, timeZone);

    std::optional<QString> own;
    if (options.etchContent == EtchContent::name) own = options.etchName;
    else if (options.etchContent == EtchContent::message) own = options.etchMessage;

    QString etching = standard;
    if (own) {
        const QString mine = cleaned(*own);
        if (!mine.isEmpty()) {
            if (options.etchKeepsSerial) {
                // Isolated so that a right-to-left name does not pull the serial into its direction.
                const QString shown = hasRightToLeft(mine) ? QChar(0x2068) + mine + QChar(0x2069) : mine;
                // The length limit applies to the user's text alone; the serial comes on top of
                // it.
                etching = shown + middleDot + serialText(record.serial);
            } else {
                etching = mine;
            }
        }
    }
    return std::pair{etching, options.etchStyle};
}

}  // namespace Etching

namespace RingWear {

int level(std::int64_t plays)
{
    if (plays >= 250) return 3;
    if (plays >= 100) return 2;
    if (plays >= 25) return 1;
    return 0;
}

}  // namespace RingWear

PlayerState etched(const PlayerState& state, const std::optional<AlbumRecord>& record,
                   const DeckCustomization::Options& options, const QTimeZone& timeZone)
{
    PlayerState s = state;
    // Cleared first, so that an earlier album's etching does not stay when there is no record or
    // etching is off.
    s.etching.reset();
    s.etchStyle.reset();
    if (record) {
        if (auto etching = Etching::text(*record, options, timeZone)) {
            s.etching = etching->first;
            s.etchStyle = etching->second;
        }
    }
    s.albumPlays.reset();
    s.albumFirstSpun.reset();
    s.wearLevel.reset();
    if (record && record->plays >= 1) {
        s.albumPlays = record->plays;
        s.albumFirstSpun = record->firstSpun;
        // An empty level means that wear is off or the album has no plays; level 0 means that wear
        // is on with fewer than 25 plays.
        if (options.ringWear) s.wearLevel = RingWear::level(record->plays);
    }
    return s;
}
