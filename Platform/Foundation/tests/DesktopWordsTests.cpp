#include "DesktopWords.h"

#include <gtest/gtest.h>

TEST(DesktopWords, NamesThisDesktopsThings)
{
    const struct {
        QString text;
        QString adapted;
    } cases[] = {
        {"Double-click its corner (or use the menu bar icon) to open the gallery.",
         "Double-click its corner (or use the tray icon) to open the gallery."},
        {"Menu bar icon", "Tray icon"},
        {"Open System Settings", "Open Settings"},
        {"In System Settings › Privacy & Security, turn it on.", "In Settings › Privacy & Security, turn it on."},
        {"the next time your Mac restarts", "the next time your computer restarts"},
        {"Press \u2318Q to quit.", "Press Ctrl+Q to quit."},
        {"\u2318\u21e7S", "Ctrl+\u21e7S"},
        {"Hold \u2318 while you click.", "Hold Ctrl while you click."},
        {"Settings\u2026 (\u2318,)", "Settings\u2026 (Ctrl+,)"},
        {"Plays or pauses Spotify.", "Plays or pauses Spotify."},
        {"MacBook and Macintosh stay", "MacBook and Macintosh stay"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopWords::adapted(c.text), c.adapted) << c.text.toStdString();
}
