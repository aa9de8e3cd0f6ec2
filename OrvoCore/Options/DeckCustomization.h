#pragma once
// The deck options the user shapes the record and deck with, once for all themes and optionally per
// theme, and their resolution for one theme.

#include "Json.h"
#include "Options/DeckOptionEnums.h"

#include <QString>

#include <map>
#include <optional>
#include <set>

struct DeckCustomization {
    struct Options {
        double spinPeriod = 18;                  // seconds per turn
        std::optional<double> armPosition;       // parked arm along its sweep, 0...1; absent = the deck's usual place
        LabelSize labelSize = LabelSize::standard;
        RecordFinish finish = RecordFinish::pressing;
        TrackTextStyle trackText = TrackTextStyle::titleAndArtist;
        SongFont songFont = SongFont::deck;
        SleeveBackground sleeveBackground = SleeveBackground::classic;
        PlayerLayout playerLayout = PlayerLayout::centred;
        ArmShape armShape = ArmShape::deck;
        ControlsStyle controls = ControlsStyle::all;
        bool showsLights = true;
        std::set<DeckPart> hiddenParts;
        bool showsClamp = false;
        bool showsProgress = true;
        std::optional<bool> follows = true;      // the arm follows the song; absent counts as true
        std::optional<bool> sevenInch = false;   // singles on a 7-inch record; absent counts as false
        EtchStyle etchStyle = EtchStyle::scratched;
        EtchContent etchContent = EtchContent::serialDate;
        std::optional<QString> etchName;
        std::optional<QString> etchMessage;
        bool etchKeepsSerial = true;
        bool ringWear = true;
        WearTexture wearTexture = WearTexture::realistic;
        bool wearSoftensLabel = true;

        struct Range {
            double lowerBound;
            double upperBound;
        };
        // 45 down to 2 turns a minute.
        static constexpr Range spinPeriods() { return {4.0 / 3.0, 30.0}; }

        bool followsSong() const { return follows.value_or(true); }
        void setFollowsSong(bool value) { follows = value; }
        bool singlesAs7Inch() const { return sevenInch.value_or(false); }
        void setSinglesAs7Inch(bool value) { sevenInch = value; }

        double rpm() const { return 60.0 / spinPeriod; }
        bool showsProgressBar() const;
        // The song position is needed to draw this deck.
        bool tracksPosition() const { return followsSong() || showsProgressBar(); }
        // A reel's period for a base period, scaled with the spin speed but never below one second.
        double reelPeriod(double base) const;
        bool hides(DeckPart part) const;
        // A copy with every value forced into its range.
        Options clamped() const;

        bool operator==(const Options&) const = default;

        // Member by member: a missing or bad member costs only its own field; fails only for a non-object.
        static json::Result<Options> fromJson(const QJsonValue& value, const QString& path);
        json::Result<QJsonObject> toJson() const;
    };

    Options all;
    std::map<QString, Options> themes;  // a theme's own options replace `all` completely

    // The options in force for a theme id.
    Options options(const QString& themeID) const;

    static double spinPeriod(double atSlider);
    static double slider(double forSpinPeriod);

    bool operator==(const DeckCustomization&) const = default;

    // "all" and "themes" are both required and every options value must be an object.
    static json::Result<DeckCustomization> fromJson(const QJsonValue& value, const QString& path);
    json::Result<QJsonObject> toJson() const;
};

// The older "tonearm.json", read only: whether the tonearm follows the song.
struct SavedTonearm {
    bool moves = true;

    static json::Result<SavedTonearm> fromJson(const QJsonValue& value, const QString& path);
};
