/*
 * Turns the player state, album notes and last-played record into a column of text with a progress
 * bar beneath it. A static function first settles the wording as plain data, without fonts,
 * colours or environment, and the body then styles what that data holds. A row whose optional is
 * empty is not built at all, so it leaves no gap. The relative time stays a live text in the body,
 * while a second static function spells the same line out for one given moment.
 */
#include "LargeFaces/LinerNotes.h"

#include "Faces/FaceEnvironment.h"
#include "Faces/ProgressBar.h"
#include "Record/DeckEnvironment.h"

#include <TextView.h>

using namespace views;

namespace {

const QString lastPlayedCaption = QStringLiteral("Last played");
// Lead and tail are shared by `subLineText` and `body`, so the spelled-out line and the drawn one
// read alike.
const QString lastPlayedLead = QStringLiteral("Last played \u00B7 ");
const QString agoTail = QStringLiteral(" ago");

// The song font the user chose, else the system font at that size and weight.
Font songFont(const Environment& env, double size, FontWeight weight)
{
    return font(env[deckOptions].songFont, size, weight).value_or(Font::system(size, weight));
}

}  // namespace

LinerNotes::Lines LinerNotes::lines(const PlayerState& state, const std::optional<AlbumNotes>& notes,
                                    const std::optional<LastPlayed>& lastPlayed, bool isHostRunning)
{
    Lines l;
    // Tested before the track, so a state that still holds a track shows these two rows only;
    // `hasAlbumBlock` stays false and `body` skips the block.
    if (!isHostRunning) {
        l.title = QStringLiteral("Rudodor isn't running");
        l.artist = QStringLiteral("Click to open");
        return l;
    }
    const bool loaded = state.trackID.has_value();
    if (loaded) {
        l.title = state.title;
        l.artist = state.artist;
    } else if (lastPlayed) {
        l.title = lastPlayed->title;
        l.artist = lastPlayed->artist;
    } else {
        l.title = QStringLiteral("Put a record on");
    }
    l.hasAlbumBlock = true;
    l.trackLine = trackLine(state, notes, lastPlayed);
    if (loaded) {
        // Without notes, or with notes that yield no year and label, `sub` stays empty and its row
        // is left out.
        if (std::optional<QString> yl = notes ? notes->yearAndLabel() : std::nullopt) l.sub = SubLine{*yl, std::nullopt};
    } else if (lastPlayed) {
        // A state that never changed carries no moment worth counting from.
        if (state.updatedAt > Date::distantPast())
            l.sub = SubLine{std::nullopt, state.updatedAt};
        else
            l.sub = SubLine{lastPlayedCaption, std::nullopt};
    }
    return l;
}

QString LinerNotes::subLineText(const SubLine& sub, Date at)
{
    // The moment wins over the text. If the relative text came out as "5 min", the line would read
    // "Last played · 5 min ago"; with neither field set the result is an empty string.
    if (sub.since) return lastPlayedLead + Text(*sub.since, DateStyle::relative).plainText(at) + agoTail;
    return sub.text.value_or(QString());
}

View LinerNotes::body(const Environment& env) const
{
    const Lines l = lines(state, notes, lastPlayed, env[isHostRunning]);

    std::vector<View> block;
    // A long title may shrink to 0.8 of its size, from 15 to 12 points.
    block.push_back(Text(l.title)
                        .font(songFont(env, 15, FontWeight::semibold))
                        .foregroundColor(palette.text)
                        .lineLimit(2)
                        .minimumScaleFactor(0.8));
    if (l.artist) {
        block.push_back(Text(*l.artist)
                            .font(songFont(env, 12, FontWeight::regular))
                            .foregroundColor(palette.secondary)
                            .lineLimit(1)
                            .padding(Edges::top, 2));
    }
    if (l.hasAlbumBlock) {
        std::vector<View> rows;
        if (l.trackLine) rows.push_back(Text(*l.trackLine).lineLimit(2));
        // `lines` fills exactly one of the two fields, which is why the text can be dereferenced
        // here once `since` is empty. A new kind of sub line must keep to that.
        if (l.sub) {
            // The relative part keeps itself current between timeline entries.
            const Text sub = l.sub->since ? Text(lastPlayedLead) + Text(*l.sub->since, DateStyle::relative) + Text(agoTail)
                                          : Text(*l.sub->text);
            rows.push_back(sub.lineLimit(1));
        }
        block.push_back(VStack(HorizontalAlignment::leading(), 2, std::move(rows))
                            .font(Font::system(9.5, FontWeight::medium))
                            .foregroundColor(palette.secondary)
                            .padding(Edges::top, 6));
    }

    // The spacer separates the texts from the bar. Only the texts are combined into one
    // accessibility element; the bar stays outside it.
    return VStack(HorizontalAlignment::leading(), 0,
                  {VStack(HorizontalAlignment::leading(), 0, std::move(block))
                       .accessibilityElement(AccessibilityChildBehavior::combine),
                   Spacer(6), View(ProgressBar{state, barPalette, width, ProgressBar::Style::full})})
        .frame(FlexFrame().maxWidth(infinity).alignment(Alignment::leading()));
}
