/*
 * Checks the rewording of texts written for a Mac into this desktop's terms. One table holds each
 * input beside its expected result, including texts that must come through unchanged.
 */
#include "DesktopWords.h"

#include <gtest/gtest.h>

TEST(DesktopWords, NamesThisDesktopsThings)
{
    // Words are matched whole and keep their capital: "Menu bar icon" gives "Tray icon", while
    // "MacBook" stays. A sign joined to a key becomes a shortcut with plus signs, ordered Meta,
    // Ctrl, Alt, Shift; a sign standing alone becomes just the key's name.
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
        {"The photo stays on this Mac.", "The photo stays on this computer."},
        {"Press \u2318Q to quit.", "Press Ctrl+Q to quit."},
        // Modifier signs in any order make one shortcut, its modifiers in this desktop's order.
        {"\u2318\u21e7S", "Ctrl+Shift+S"},
        {"Redo \u21e7\u2318Z", "Redo Ctrl+Shift+Z"},
        {"\u2325\u2318I and \u2303\u2325\u21e7\u2318K", "Ctrl+Alt+I and Meta+Ctrl+Alt+Shift+K"},
        {"Undo this change (\u2318Z)", "Undo this change (Ctrl+Z)"},
        {"Hold \u2325 or \u21e7 while you drag.", "Hold Alt or Shift while you drag."},
        {"Hold \u2318 while you click.", "Hold Ctrl while you click."},
        {"Settings\u2026 (\u2318,)", "Settings\u2026 (Ctrl+,)"},
        {"Plays or pauses Spotify.", "Plays or pauses Spotify."},
        {"MacBook and Macintosh stay", "MacBook and Macintosh stay"},
        {"", ""},
    };
    // The input is printed on failure, since all rows share this one line.
    for (const auto& c : cases) EXPECT_EQ(DesktopWords::adapted(c.text), c.adapted) << c.text.toStdString();
}
