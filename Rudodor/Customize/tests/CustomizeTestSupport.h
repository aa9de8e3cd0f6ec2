#pragma once
// A shared folder of the test's own with a song on an album, a drawing that shows the options it
// is given, and the sheet made over them.

#include "CustomizeSheet.h"

#include "Log/Etching.h"
#include "Record/DeckEnvironment.h"
#include "Store/SharedStore.h"
#include "Theme/Theme.h"

#include <Color.h>
#include <Shape.h>
#include <TestSupport.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace customizetest {

inline PlayerState song()
{
    PlayerState s;
    s.player = MusicPlayer::spotify;
    s.trackID = QStringLiteral("spotify:track:7");
    s.title = QStringLiteral("Linden Street");
    s.artist = QStringLiteral("The Quiet Hours");
    s.album = QStringLiteral("Harbour Lights");
    s.isPlaying = false;
    return s;
}

// Red while the options it is drawn with have the large label, blue otherwise: a person sees the
// preview follow the Label size row.
inline views::View labelProbe()
{
    return views::EnvironmentReader([](const views::Environment& env) -> views::View {
        const bool large = env[deckOptions].labelSize == LabelSize::large;
        return views::Rectangle().fill(views::ShapeStyle(large ? views::Color::rgb(1, 0, 0) : views::Color::rgb(0, 0, 1)));
    });
}

// A catalogue turntable with live-drawn parts, and a cassette deck.
inline std::optional<Theme> turntableWithParts()
{
    for (const Theme& t : Theme::available())
        if (t.hasPlatter() && t.parts().size() >= 2 && t.category != Theme::Category::coloredDodaz) return t;
    return std::nullopt;
}
inline std::optional<Theme> cassetteTheme()
{
    for (const Theme& t : Theme::available())
        if (!t.hasPlatter()) return t;
    return std::nullopt;
}

class SheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store = SharedStore(dir.path());
        ASSERT_TRUE(store.save(song()));
    }

    CustomizeSheet sheet(const QString& themeID, const DeckCustomization& custom = {}, bool withStore = true)
    {
        CustomizeSheet s;
        if (withStore) s.store = store;
        s.themeID = themeID;
        s.themeName = themeID == QStringLiteral("player") ? QStringLiteral("Player") : QStringLiteral("Walnut");
        s.onDone = [this](const DeckCustomization& c) { done.push_back(c); };
        s.preview = &labelProbe;
        s.etchRecord.serial = 47;
        s.song = song();
        s.custom = custom;
        s.isThemeOnly = custom.themes.contains(themeID);
        return s;
    }

    QTemporaryDir dir;
    SharedStore store;
    std::vector<DeckCustomization> done;
};

}  // namespace customizetest
