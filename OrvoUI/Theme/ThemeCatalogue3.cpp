// Rows 101 to 150 of the built-in theme table. Written by catalogue/make_catalogue.py; edit the
// script's lists and run it again rather than editing these rows by hand.
#include "Theme/ThemeCatalogue.h"

namespace {
using Detail = Theme::Detail;
// Turns a packed 0xRRGGBB literal into a views::Color, so the rows below can state colours as
// plain hex. The opacity travels as a separate argument rather than in the top byte of the
// literal, and it defaults to 1; of the rows here, just the Legend details in 129 and 134 pass
// their own, such as C(0x2A2C30, 0.8). An eight-digit literal would not carry alpha, because the
// bits above the low 24 are dropped. The unnamed namespace keeps this very short name local to
// this source file, so it cannot clash with another C at link time.
views::Color C(unsigned rgb, double opacity = 1)
{
    // Each channel is shifted down to the low byte and then masked, red from bits 16 to 23, green
    // from 8 to 15 and blue from 0 to 7. For 0xE8B040 that gives 0xE8 = 232, 0xB0 = 176 and 0x40 =
    // 64. The mask is needed for red as well, since an argument wider than 24 bits would otherwise
    // give a value above 255. The shift happens on the unsigned value before the cast to int, so
    // no sign bit can be dragged in.
    return views::Color::rgb255(int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF).opacity(opacity);
}
}  // namespace

// Adds to the caller's vector without clearing it, so call order fixes the row order and a second
// call would duplicate all fifty. Growth may reallocate, which invalidates references into rows.
// Values are positional: swapping two of the same type still compiles. Rows 101 to 138 use a
// turntable layout, 139 to 150 a cassette one. Colours are repeated, not shared: in cassette rows
// the two Lines reuse the first two Palette colours and the Keys the sixth, so change them
// together. There the first rectangle and the point pair also move together: x 37.13 goes with
// 73.62, 39.13 with 75.62.
void themeCatalogue::appendRows3(std::vector<Theme>& rows)
{
    // 101
    rows.push_back(Theme{QStringLiteral("solarWing"), QStringLiteral("Solar Wing"), Theme::Category::future, QStringLiteral("solarWing"),
        Theme::Palette{C(0xEDEEF1), C(0xAAAEBA), C(0xE8B040), C(0x162038), C(0x0F1525), C(0xEDEEF1), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x1D1F22), C(0xE8B040), C(0x394460), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Futura"), 15, views::FontWeight::light, 0, 12, views::FontWeight::light, 0}, std::nullopt, 16, {}});
    // 102
    rows.push_back(Theme{QStringLiteral("ionRing"), QStringLiteral("Ion Ring"), Theme::Category::future, QStringLiteral("ionRing"),
        Theme::Palette{C(0xECEDEE), C(0xA4A7AE), C(0x4AD8FF), C(0x0C1220), C(0x080C15), C(0xECEDEE), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x1D1F22), C(0x4AD8FF), C(0x2D3444), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Cue{{179, 141.5}, 10.5, {C(0x6A6B70), C(0x2B2B2D)}},
            Detail::Pitch{{262, 150}, 66, {C(0x4A4B4F), C(0x232326)}, C(0x4AD8FF), C(0x0A101B)},
        },
        Theme::TrackFont{QStringLiteral("Futura"), 15, views::FontWeight::medium, -0.2, 12, views::FontWeight::medium, 0}, std::nullopt, 16, {}});
    // 103
    rows.push_back(Theme{QStringLiteral("betaCloth"), QStringLiteral("Spacesuit ’69"), Theme::Category::future, QStringLiteral("betaCloth"),
        Theme::Palette{C(0x212120), C(0x6A6967), C(0xD04A2A), C(0xF6F4F2), C(0xB1B0AB), C(0x212120), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0xD04A2A), C(0xB8B7B2), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Knob{{176, 150}, 5.6, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0x2B2B2D), -130, 40, true, {}, 0, {-130, -50}, 7.4, {C(0x9A9CA1), C(0xD04A2A)}},
            Detail::Key{{185, 148.5, 10, 6.5}, {C(0xF9F9F7), C(0xF2F0EC)}, C(0x999894), QStringLiteral("33"), C(0x5D6066), C(0xD04A2A), true},
            Detail::RoundKey{{163, 150}, 3.9, {C(0xF3F3F4), C(0xD6D7D9)}, C(0xA9ABAF)},
            Detail::Clamp{8.4, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, 44},
            Detail::Led{{200, 153}, 0.95, C(0xD04A2A)},
        },
        Theme::TrackFont{QStringLiteral("Futura"), 15, views::FontWeight::medium, 1, 12, views::FontWeight::regular, 1.2}, std::nullopt, 16, {}});
    // 104
    rows.push_back(Theme{QStringLiteral("tubularBauhaus"), QStringLiteral("Tubular ’27"), Theme::Category::movement, QStringLiteral("tubularBauhaus"),
        Theme::Palette{C(0x20201F), C(0x686762), C(0xD0302A), C(0xF4F2EC), C(0xAEABA4), C(0x20201F), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0xD0302A), C(0xB5B2AA), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Futura"), 15, views::FontWeight::semibold, 0.4, 12, views::FontWeight::regular, 0.6}, std::nullopt, 16, {}});
    // 105
    rows.push_back(Theme{QStringLiteral("lappedDeStijl"), QStringLiteral("Lapped Beech ’18"), Theme::Category::movement, QStringLiteral("lappedDeStijl"),
        Theme::Palette{C(0x201E1A), C(0x686153), C(0x2A4AA8), C(0xF4ECDC), C(0xAEA28A), C(0x201E1A), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0x2A4AA8), C(0xB5A890), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Lever{{168, 154}, 26, {QStringLiteral("33"), QStringLiteral("45")}, C(0x978C78), {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}},
        },
        Theme::TrackFont{QStringLiteral("Futura"), 15, views::FontWeight::regular, 0.1, 12, views::FontWeight::light, 0.2}, std::nullopt, 16, {}});
    // 106
    rows.push_back(Theme{QStringLiteral("latticeConstructivist"), QStringLiteral("Lattice ’23"), Theme::Category::movement, QStringLiteral("latticeConstructivist"),
        Theme::Palette{C(0x1E1C18), C(0x615A4C), C(0xC02A1E), C(0xECE4D4), C(0xA2967E), C(0x1E1C18), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0xC02A1E), C(0xA89C83), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Trebuchet MS"), 14, views::FontWeight::bold, 0.2, 11, views::FontWeight::medium, 0.3}, std::nullopt, 16, {}});
    // 107
    rows.push_back(Theme{QStringLiteral("sunrayDeco"), QStringLiteral("Sunray ’29"), Theme::Category::movement, QStringLiteral("sunrayDeco"),
        Theme::Palette{C(0xEDEDEC), C(0xAAA8A6), C(0xD8B060), C(0x161410), C(0x0F0D0B), C(0xEDEDEC), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xE6D3A0), C(0x2B2420), C(0xD8B060), C(0x181512), {C(0x8A6A36), C(0xE8D4A0), C(0x5A4420)}, {C(0xF6E7BF), C(0xC9A35C), C(0x7A5A26)}}),
        false,
        {
            Detail::Jewel{{176, 150}, 2.5, {C(0xEDDBB7), C(0xD8B060), C(0x614F2B)}, true},
        },
        Theme::TrackFont{QStringLiteral("Verdana"), 14, views::FontWeight::light, 0.8, 11, views::FontWeight::light, 1.3}, std::nullopt, 16, {}});
    // 108
    rows.push_back(Theme{QStringLiteral("whiplashNouveau"), QStringLiteral("Pearwood ’01"), Theme::Category::movement, QStringLiteral("whiplashNouveau"),
        Theme::Palette{C(0x1C1811), C(0x5A4C36), C(0x4A6A3A), C(0xE4D4BC), C(0x967E5A), C(0x1C1811), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0x4A6A3A), C(0x9C835E), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Knob{{176, 150}, 5, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0x2B2B2D), 135, 32, true, {}, 0, {}, 0, {}},
            Detail::Toggle{{190, 150.5}, 1.1},
            Detail::Slide{{161, 149.5, 14, 3.8}, {QStringLiteral("33"), QStringLiteral("45")}, C(0x786548), C(0x4A6A3A), {C(0xFFFFFF), C(0xE7E4DE)}, C(0xC9C6BF)},
            Detail::Lamp{{200, 153}, 2.6, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0xFFD890), 200},
            Detail::Thumbwheel{{169, 147.5, 14, 5}, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}},
        },
        Theme::TrackFont{QStringLiteral("Avenir Next"), 14, views::FontWeight::medium, 0, 11, views::FontWeight::medium, 0}, std::nullopt, 16, {}});
    // 109
    rows.push_back(Theme{QStringLiteral("fumedCrafts"), QStringLiteral("Fumed Oak ’08"), Theme::Category::movement, QStringLiteral("fumedCrafts"),
        Theme::Palette{C(0xF2F0EE), C(0xC0B6AD), C(0xE0C890), C(0x44301E), C(0x2D2014), C(0xF2F0EE), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x1D1F22), C(0xE0C890), C(0x6E5742), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("DIN Alternate"), 14, views::FontWeight::medium, -0.2, 11, views::FontWeight::regular, 0}, std::nullopt, 16, {}});
    // 110
    rows.push_back(Theme{QStringLiteral("laminateMemphis"), QStringLiteral("Laminate ’81"), Theme::Category::movement, QStringLiteral("laminateMemphis"),
        Theme::Palette{C(0x22211F), C(0x6C6A65), C(0xE83A7A), C(0xF8F6F0), C(0xB4B1A8), C(0x22211F), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0xE83A7A), C(0xBBB8AF), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::RoundButton{{176, 150}, 2.7, {C(0xFFFFFF), C(0xF6B0CA), C(0xE83A7A)}, false},
            Detail::RoundKey{{190, 150.5}, 3.9, {C(0xF3F3F4), C(0xD6D7D9)}, C(0xA9ABAF)},
        },
        Theme::TrackFont{QStringLiteral("DIN Alternate"), 14, views::FontWeight::semibold, 1, 11, views::FontWeight::regular, 1.2}, std::nullopt, 16, {}});
    // 111
    rows.push_back(Theme{QStringLiteral("crackedIceAtomic"), QStringLiteral("Cracked Ice ’54"), Theme::Category::movement, QStringLiteral("crackedIceAtomic"),
        Theme::Palette{C(0x201E1C), C(0x68615A), C(0x2A9A9A), C(0xF4ECE4), C(0xAEA296), C(0x201E1C), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0x2A9A9A), C(0xB5A89C), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Clamp{8.4, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, 44},
        },
        Theme::TrackFont{QStringLiteral("DIN Alternate"), 14, views::FontWeight::regular, 0.4, 11, views::FontWeight::light, 0.6}, std::nullopt, 16, {}});
    // 112
    rows.push_back(Theme{QStringLiteral("upsweepGoogie"), QStringLiteral("Upsweep ’58"), Theme::Category::movement, QStringLiteral("upsweepGoogie"),
        Theme::Palette{C(0x121C1B), C(0x395A56), C(0xE8502A), C(0xBFE4E0), C(0x5F9690), C(0x121C1B), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0xE8502A), C(0x639C96), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("DIN Alternate"), 14, views::FontWeight::bold, 0.1, 11, views::FontWeight::medium, 0.2}, std::nullopt, 16, {}});
    // 113
    rows.push_back(Theme{QStringLiteral("boardFormedBrutalist"), QStringLiteral("Concrete ’67"), Theme::Category::movement, QStringLiteral("boardFormedBrutalist"),
        Theme::Palette{C(0x161514), C(0x454440), C(0x2A2A2A), C(0xCCCAC6), C(0x74706A), C(0x161514), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0x2A2A2A), C(0x78756F), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Power{{30, 155}, 3.2, {C(0xFBF7F0), C(0xE3D8C6)}, C(0x64625C), C(0x2A2A2A)},
            Detail::Clamp{6.8, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, 36},
            Detail::Lever{{168, 154}, 26, {QStringLiteral("33"), QStringLiteral("45")}, C(0x64625C), {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}},
            Detail::Jewel{{190, 150.5}, 2.5, {C(0x9F9F9F), C(0x2A2A2A), C(0x131313)}, true},
            Detail::Led{{163, 150}, 0.95, C(0xF0B860)},
        },
        Theme::TrackFont{QStringLiteral("DIN Alternate"), 14, views::FontWeight::light, 0.2, 11, views::FontWeight::light, 0.3}, std::nullopt, 16, {}});
    // 114
    rows.push_back(Theme{QStringLiteral("fringeOpArt"), QStringLiteral("Fringe ’65"), Theme::Category::movement, QStringLiteral("fringeOpArt"),
        Theme::Palette{C(0x222222), C(0x6D6D6C), C(0x121212), C(0xF8F8F8), C(0xB6B6B4), C(0x222222), std::nullopt, std::nullopt},
        Theme::Layout::turntable(208, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0x121212), C(0xBDBDBB), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::RoundButton{{176, 150}, 2.7, {C(0xFFFFFF), C(0xA0A0A0), C(0x121212)}, true},
            Detail::RoundKey{{190, 150.5}, 3.9, {C(0xF3F3F4), C(0xD6D7D9)}, C(0xA9ABAF)},
        },
        Theme::TrackFont{QStringLiteral("Arial Rounded MT Bold"), 13.5, views::FontWeight::medium, 0.8, 10.5, views::FontWeight::medium, 1.3}, std::nullopt, 16, {}});
    // 115
    rows.push_back(Theme{QStringLiteral("catalinStreamline"), QStringLiteral("Catalin ’37"), Theme::Category::movement, QStringLiteral("catalinStreamline"),
        Theme::Palette{C(0x1E1607), C(0x614816), C(0x5A1A10), C(0xECD098), C(0xA27824), C(0x1E1607), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0x5A1A10), C(0xA87D25), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("DIN Alternate"), 13.5, views::FontWeight::medium, 0, 10.5, views::FontWeight::regular, 0}, std::nullopt, 16, {}});
    // 116
    rows.push_back(Theme{QStringLiteral("gummyY2K"), QStringLiteral("Gummy ’99"), Theme::Category::movement, QStringLiteral("gummyY2K"),
        Theme::Palette{C(0x181E22), C(0x4C616C), C(0xE8408A), C(0xD4ECF8), C(0x7EA2B4), C(0x181E22), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0xE8408A), C(0x83A8BB), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Grille{{306, 144}, 8, 4, 3.4, C(0x324148)},
            Detail::Strobe{67.5, 120, 0.42, C(0x546C78), 0.75, false},
        },
        Theme::TrackFont{QStringLiteral("Arial Rounded MT Bold"), 13.5, views::FontWeight::semibold, -0.2, 10.5, views::FontWeight::regular, 0}, std::nullopt, 16, {}});
    // 117
    rows.push_back(Theme{QStringLiteral("softWaveRadical"), QStringLiteral("Soft Wave ’69"), Theme::Category::movement, QStringLiteral("softWaveRadical"),
        Theme::Palette{C(0x221C16), C(0x6C5A48), C(0x3A6AA8), C(0xF8E4D0), C(0xB49678), C(0x221C16), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0x3A6AA8), C(0xBB9C7D), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("PingFang SC"), 15.5, views::FontWeight::regular, 1, 12, views::FontWeight::light, 1.2}, std::nullopt, 16, {}});
    // 118
    rows.push_back(Theme{QStringLiteral("eggyolk"), QStringLiteral("Egg Yolk"), Theme::Category::coloredDodaz, QStringLiteral("eggyolk"),
        Theme::Palette{C(0x221A07), C(0x6D5316), C(0x3A2A10), C(0xF8DC98), C(0xB68A24), C(0x221A07), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0x3A2A10), C(0xBD9025), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        true,
        {
            Detail::Screw{{15.5, 15.5}, 45},
            Detail::Belt{72.6, {22, 20}, 3, 0.8, C(0x3C2E0C)},
            Detail::Clamp{7.6, {C(0xF8DC98), C(0xF2B830), C(0x795C18)}, 40},
            Detail::Slide{{174, 149.5, 14, 3.8}, {QStringLiteral("33"), QStringLiteral("45")}, C(0x916E1D), C(0x3A2A10), {C(0xFFFFFF), C(0xE7E4DE)}, C(0xC9C6BF)},
            Detail::Lamp{{190, 150.5}, 2.6, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0xFFD890), 200},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 119
    rows.push_back(Theme{QStringLiteral("oxblood"), QStringLiteral("Oxblood & Bone"), Theme::Category::coloredDodaz, QStringLiteral("oxblood"),
        Theme::Palette{C(0xF2ECEC), C(0xC0A5A6), C(0xEDE3CC), C(0x440E10), C(0x2D090B), C(0xF2ECEC), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xEDE3CC), C(0x6E2E32), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Toggle{{176, 150}, 1.3},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 120
    rows.push_back(Theme{QStringLiteral("tristripe"), QStringLiteral("Tri-Stripe"), Theme::Category::coloredDodaz, QStringLiteral("tristripe"),
        Theme::Palette{C(0x20201F), C(0x686763), C(0xD0302A), C(0xF4F2EE), C(0xAEABA5), C(0x20201F), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0xD0302A), C(0xB5B2AC), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        std::nullopt, std::nullopt, 16, {}});
    // 121
    rows.push_back(Theme{QStringLiteral("seaglass"), QStringLiteral("Sea-Glass Quad"), Theme::Category::coloredDodaz, QStringLiteral("seaglass"),
        Theme::Palette{C(0x181D1C), C(0x4C5E5A), C(0x6AA3C8), C(0xD4E8E4), C(0x7E9C96), C(0x181D1C), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0x6AA3C8), C(0x83A29C), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Quad{{178, 150}, C(0x6AA3C8), {C(0xFFFFFF), C(0xECEBE7)}, C(0xC9C6BF)},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 122
    rows.push_back(Theme{QStringLiteral("nebula"), QStringLiteral("Nebula"), Theme::Category::coloredDodaz, QStringLiteral("nebula"),
        Theme::Palette{C(0xEEEDF1), C(0xAEA8BA), C(0xC88AF0), C(0x201438), C(0x150D25), C(0xEEEDF1), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x1D1F22), C(0xC88AF0), C(0x443560), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        true,
        {
            Detail::Thumbwheel{{169, 147.5, 14, 5}, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 123
    rows.push_back(Theme{QStringLiteral("smoke"), QStringLiteral("Smoke"), Theme::Category::coloredDodaz, QStringLiteral("smoke"),
        Theme::Palette{C(0xF2F2F2), C(0xC0C1C3), C(0xE8E8EA), C(0x44454A), C(0x2D2E31), C(0xF2F2F2), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xE8E8EA), C(0x6E7075), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        true,
        {
            Detail::Power{{30, 155}, 3.2, {C(0x4A4C50), C(0x2A2B2E)}, C(0x3A3C40), C(0xE8E8EA)},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 124
    rows.push_back(Theme{QStringLiteral("golddust"), QStringLiteral("Gold Dust"), Theme::Category::coloredDodaz, QStringLiteral("golddust"),
        Theme::Palette{C(0xEEEDED), C(0xAEACA7), C(0xE8C460), C(0x201B12), C(0x15120C), C(0xEEEDED), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE6D3A0), C(0x2B2420), C(0xE8C460), C(0x221D13), {C(0x8A6A36), C(0xE8D4A0), C(0x5A4420)}, {C(0xF6E7BF), C(0xC9A35C), C(0x7A5A26)}}),
        true,
        {},
        std::nullopt, std::nullopt, 16, {}});
    // 125
    rows.push_back(Theme{QStringLiteral("sunsethaze"), QStringLiteral("Sunset Haze"), Theme::Category::coloredDodaz, QStringLiteral("sunsethaze"),
        Theme::Palette{C(0x20150F), C(0x684330), C(0x5A1E3A), C(0xF4CAB4), C(0xAE6F50), C(0x20150F), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0x5A1E3A), C(0xB57353), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Jack{{333.5, 151}, 2.3},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 126
    rows.push_back(Theme{QStringLiteral("starburst"), QStringLiteral("Starburst"), Theme::Category::coloredDodaz, QStringLiteral("starburst"),
        Theme::Palette{C(0x22201E), C(0x6C6861), C(0xE8502A), C(0xF8F4EC), C(0xB4AEA2), C(0x22201E), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0xE8502A), C(0xBBB5A8), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Lever{{168, 154}, 26, {QStringLiteral("33"), QStringLiteral("45"), QStringLiteral("78")}, C(0x9C978C), {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 127
    rows.push_back(Theme{QStringLiteral("ruby"), QStringLiteral("Ruby"), Theme::Category::coloredDodaz, QStringLiteral("ruby"),
        Theme::Palette{C(0xF6ECED), C(0xD3A3AA), C(0xF8D0D8), C(0x680A18), C(0x450710), C(0xF6ECED), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xF8D0D8), C(0x982B3B), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        true,
        {
            Detail::Jewel{{176, 150}, 2.5, {C(0xFCEAED), C(0xF8D0D8), C(0x705E61)}, true},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 128
    rows.push_back(Theme{QStringLiteral("cherryblossom"), QStringLiteral("Cherry Blossom"), Theme::Category::coloredDodaz, QStringLiteral("cherryblossom"),
        Theme::Palette{C(0x221E1F), C(0x6F6164), C(0xB8405A), C(0xFAECEE), C(0xB8A2A6), C(0x221E1F), std::nullopt, std::nullopt},
        Theme::Layout::turntable(192, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0xB8405A), C(0xC0A8AD), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        std::nullopt, std::nullopt, 16, {}});
    // 129
    rows.push_back(Theme{QStringLiteral("mintcream"), QStringLiteral("Mint & Cream"), Theme::Category::coloredDodaz, QStringLiteral("mintcream"),
        Theme::Palette{C(0x1D211F), C(0x5C6A63), C(0x2A7A5A), C(0xE6F5EE), C(0x9AB0A5), C(0x1D211F), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0x2A7A5A), C(0xA0B7AC), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Legend{QStringLiteral("33"), {165.6, 137.2}, QStringLiteral("DINCondensed-Bold"), 6, 0.8, C(0x2A2C30, 0.8), C(0xFFFFFF, 0.45), DeckPart::speedKeys},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 130
    rows.push_back(Theme{QStringLiteral("coffeecream"), QStringLiteral("Coffee & Cream"), Theme::Category::coloredDodaz, QStringLiteral("coffeecream"),
        Theme::Palette{C(0xF3F1EF), C(0xC6BAB2), C(0xF0E2CC), C(0x503827), C(0x35251A), C(0xF3F1EF), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xF0E2CC), C(0x7C604C), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        std::nullopt, std::nullopt, 16, {}});
    // 131
    rows.push_back(Theme{QStringLiteral("lava"), QStringLiteral("Lava"), Theme::Category::coloredDodaz, QStringLiteral("lava"),
        Theme::Palette{C(0xEEECEC), C(0xAEA6A4), C(0xFF6A20), C(0x200F0C), C(0x150A08), C(0xEEECEC), std::nullopt, std::nullopt},
        Theme::Layout::turntable(196, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xFF6A20), C(0x44302D), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Led{{176, 150}, 0.95, C(0xFF6A20)},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 132
    rows.push_back(Theme{QStringLiteral("midnightgold"), QStringLiteral("Midnight Gold"), Theme::Category::coloredDodaz, QStringLiteral("midnightgold"),
        Theme::Palette{C(0xECEDEE), C(0xA6A8B0), C(0xE0B850), C(0x0F1422), C(0x0A0D17), C(0xECEDEE), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE6D3A0), C(0x2B2420), C(0xE0B850), C(0x101525), {C(0x8A6A36), C(0xE8D4A0), C(0x5A4420)}, {C(0xF6E7BF), C(0xC9A35C), C(0x7A5A26)}}),
        true,
        {
            Detail::RoundButton{{176, 150}, 2.7, {C(0xFFFFFF), C(0xF3E3B9), C(0xE0B850)}, true},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 133
    rows.push_back(Theme{QStringLiteral("oceanswirl"), QStringLiteral("Ocean Swirl"), Theme::Category::coloredDodaz, QStringLiteral("oceanswirl"),
        Theme::Palette{C(0xEDF2F6), C(0xAAC0D3), C(0xA8E8F0), C(0x164468), C(0x0F2D45), C(0xEDF2F6), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xA8E8F0), C(0x396E98), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        true,
        {},
        std::nullopt, std::nullopt, 16, {}});
    // 134
    rows.push_back(Theme{QStringLiteral("aurora"), QStringLiteral("Aurora"), Theme::Category::coloredDodaz, QStringLiteral("aurora"),
        Theme::Palette{C(0xECEEEE), C(0xA5ADAE), C(0x5AF0B0), C(0x0E1C20), C(0x091315), C(0xECEEEE), std::nullopt, std::nullopt},
        Theme::Layout::turntable(210, Theme::Arm{Theme::ArmStyle::linear, C(0xE2E3E6), C(0x1D1F22), C(0x5AF0B0), C(0x2E4044), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Legend{QStringLiteral("33"), {165.6, 137.2}, QStringLiteral("Futura-Bold"), 6, 0.8, C(0xF4F1EA, 0.85), C(0x000000, 0.35), DeckPart::speedKeys},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 135
    rows.push_back(Theme{QStringLiteral("liquidfilled"), QStringLiteral("Liquid-Filled"), Theme::Category::coloredDodaz, QStringLiteral("liquidfilled"),
        Theme::Palette{C(0xEFF6FB), C(0xB4D3EA), C(0xF8E070), C(0x2C6896), C(0x1D4564), C(0xEFF6FB), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0xF8E070), C(0x2D6C9C), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::RoundKey{{176, 150}, 3.9, {C(0xF3F3F4), C(0xD6D7D9)}, C(0xA9ABAF)},
        },
        Theme::TrackFont{QStringLiteral("Arial Rounded MT Bold"), 15.5, views::FontWeight::bold, 0.4, 12, views::FontWeight::medium, 0.6}, std::nullopt, 36, {}});
    // 136
    rows.push_back(Theme{QStringLiteral("motherofpearl"), QStringLiteral("Mother of Pearl"), Theme::Category::coloredDodaz, QStringLiteral("motherofpearl"),
        Theme::Palette{C(0x212020), C(0x6A6867), C(0x8A7AA8), C(0xF6F4F2), C(0xB1AEAB), C(0x212020), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0x8A7AA8), C(0xB8B5B2), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("DIN Alternate"), 16, views::FontWeight::light, 0.1, 12.5, views::FontWeight::light, 0.2}, std::nullopt, 16, {}});
    // 137
    rows.push_back(Theme{QStringLiteral("tortoiseshell"), QStringLiteral("Tortoiseshell"), Theme::Category::coloredDodaz, QStringLiteral("tortoiseshell"),
        Theme::Palette{C(0xF3EFEC), C(0xC6B4A6), C(0xF0C880), C(0x502C0F), C(0x351D0A), C(0xF3EFEC), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x1D1F22), C(0xF0C880), C(0x7C5230), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Clamp{6.8, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, 36},
        },
        Theme::TrackFont{QStringLiteral("PingFang SC"), 16, views::FontWeight::medium, 0.2, 12.5, views::FontWeight::medium, 0.3}, std::nullopt, 36, {}});
    // 138
    rows.push_back(Theme{QStringLiteral("phosphor"), QStringLiteral("Phosphor"), Theme::Category::coloredDodaz, QStringLiteral("phosphor"),
        Theme::Palette{C(0xECECEC), C(0xA4A6A3), C(0x8AFF6A), C(0x0C100A), C(0x080B07), C(0xECECEC), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x1D1F22), C(0x8AFF6A), C(0x2D322B), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Avenir"), 13, views::FontWeight::medium, 0.8, 10.5, views::FontWeight::regular, 1.3}, std::nullopt, 16, {}});
    // 139
    rows.push_back(Theme{QStringLiteral("silverClassic"), QStringLiteral("Silver Classic"), Theme::Category::cassette, QStringLiteral("silver"),
        Theme::Palette{C(0x1F2530), C(0x3A4252), C(0xE8742C), C(0xE8742C), C(0xE8742C), C(0x2C3440), std::nullopt, std::nullopt},
        Theme::Layout::cassette(CassetteLayout{{37.13, 76.44, 22, 22}, 1.5, 1, false, {{73.62, 110.68}, {148.38, 110.68}}, 21,
        CassetteLayout::Line{{229, 85.6}, 103, false, views::Font::custom(QStringLiteral("American Typewriter"), 11.5).weight(views::FontWeight::medium), C(0x1F2530), 0, false, false, std::nullopt},
        CassetteLayout::Line{{229, 105}, 103, false, views::Font::custom(QStringLiteral("American Typewriter"), 10.5).weight(views::FontWeight::regular), C(0x3A4252), 0, false, false, std::nullopt},
        {CassetteLayout::Key{{20, 7, 58, 29}, {41.5, 11.5, 15, 15}, C(0x2C3440)}, CassetteLayout::Key{{85, 7, 58, 29}, {106.5, 11.5, 15, 15}, C(0x2C3440)}, CassetteLayout::Key{{150, 7, 58, 29}, {171.5, 11.5, 15, 15}, C(0x2C3440)}, CassetteLayout::Key{{215, 7, 58, 29}, {236.5, 11.5, 15, 15}, C(0x2C3440)}, CassetteLayout::Key{{280, 7, 58, 29}, {301.5, 11.5, 15, 15}, C(0x2C3440)}},
        {155, 31.6, 48, 1.6}, 3.8, {143, 0, 72, 45},
        {CassetteLayout::Layer::keys(), CassetteLayout::Layer::reels(), CassetteLayout::Layer::image(QStringLiteral("layer1"), {25, 56, 172, 85}), CassetteLayout::Layer::art(), CassetteLayout::Layer::image(QStringLiteral("layer2"), {10, 47, 115, 118}), CassetteLayout::Layer::text(), CassetteLayout::Layer::image(QStringLiteral("layer3"), {0, 0, 356, 170})}}),
        true,
        {},
        std::nullopt, std::nullopt, 16, {}});
    // 140
    rows.push_back(Theme{QStringLiteral("sunsetSport"), QStringLiteral("Sunset Sport"), Theme::Category::cassette, QStringLiteral("sunset"),
        Theme::Palette{C(0x2A170D), C(0x63361F), C(0xFFE0A0), C(0xFFE0A0), C(0xFFE0A0), C(0x462616), std::nullopt, std::nullopt},
        Theme::Layout::cassette(CassetteLayout{{39.13, 75.44, 22, 22}, 2.2, 1, false, {{75.62, 109.68}, {150.38, 109.68}}, 19,
        CassetteLayout::Line{{227, 84.6}, 103, false, views::Font::system(11.5, views::FontWeight::medium), C(0x2A170D), 0, false, true, std::nullopt},
        CassetteLayout::Line{{227, 104}, 103, false, views::Font::system(10.5, views::FontWeight::regular), C(0x63361F), 0, false, false, std::nullopt},
        {CassetteLayout::Key{{20, 7, 58, 29}, {41.5, 11.5, 15, 15}, C(0x462616)}, CassetteLayout::Key{{85, 7, 58, 29}, {106.5, 11.5, 15, 15}, C(0x462616)}, CassetteLayout::Key{{150, 7, 58, 29}, {171.5, 11.5, 15, 15}, C(0x462616)}, CassetteLayout::Key{{215, 7, 58, 29}, {236.5, 11.5, 15, 15}, C(0x462616)}, CassetteLayout::Key{{280, 7, 58, 29}, {301.5, 11.5, 15, 15}, C(0x462616)}},
        {155, 31.6, 48, 1.6}, 3.8, {143, 0, 72, 45},
        {CassetteLayout::Layer::image(QStringLiteral("layer0"), {0, 0, 356, 170}), CassetteLayout::Layer::reels(), CassetteLayout::Layer::image(QStringLiteral("layer1"), {25, 56, 172, 85}), CassetteLayout::Layer::art(), CassetteLayout::Layer::text(), CassetteLayout::Layer::keys()}}),
        true,
        {},
        std::nullopt, std::nullopt, 16, {}});
    // 141
    rows.push_back(Theme{QStringLiteral("crystalClear"), QStringLiteral("Crystal Clear"), Theme::Category::cassette, QStringLiteral("crystal"),
        Theme::Palette{C(0x28292B), C(0x5E6266), C(0x3A8AD0), C(0x3A8AD0), C(0x3A8AD0), C(0x424547), std::nullopt, std::nullopt},
        Theme::Layout::cassette(CassetteLayout{{35.13, 74.44, 22, 22}, 1.8, 1, false, {{71.62, 108.68}, {146.38, 108.68}}, 20,
        CassetteLayout::Line{{228, 85.6}, 102, false, views::Font::system(11.5, views::FontWeight::medium), C(0x28292B), 0, false, false, std::nullopt},
        CassetteLayout::Line{{228, 105}, 102, false, views::Font::system(10.5, views::FontWeight::regular), C(0x5E6266), 0, false, false, std::nullopt},
        {CassetteLayout::Key{{20, 7, 58, 29}, {41.5, 11.5, 15, 15}, C(0x424547)}, CassetteLayout::Key{{85, 7, 58, 29}, {106.5, 11.5, 15, 15}, C(0x424547)}, CassetteLayout::Key{{150, 7, 58, 29}, {171.5, 11.5, 15, 15}, C(0x424547)}, CassetteLayout::Key{{215, 7, 58, 29}, {236.5, 11.5, 15, 15}, C(0x424547)}, CassetteLayout::Key{{280, 7, 58, 29}, {301.5, 11.5, 15, 15}, C(0x424547)}},
        {155, 31.6, 48, 1.6}, 3.8, {143, 0, 72, 45},
        {CassetteLayout::Layer::reels(), CassetteLayout::Layer::image(QStringLiteral("layer1"), {25, 56, 172, 85}), CassetteLayout::Layer::art(), CassetteLayout::Layer::text(), CassetteLayout::Layer::keys(), CassetteLayout::Layer::image(QStringLiteral("layer3"), {0, 0, 356, 170})}}),
        true,
        {},
        std::nullopt, std::nullopt, 16, {}});
    // 142
    rows.push_back(Theme{QStringLiteral("matteBlackPro"), QStringLiteral("Matte Black Pro"), Theme::Category::cassette, QStringLiteral("matteblack"),
        Theme::Palette{C(0xE8E9E9), C(0xABACAD), C(0xE8402A), C(0xE8402A), C(0xE8402A), C(0xF4F4F2), std::nullopt, std::nullopt},
        Theme::Layout::cassette(CassetteLayout{{40.13, 76.44, 22, 22}, 3, 0.9, false, {{76.62, 110.68}, {151.38, 110.68}}, 22,
        CassetteLayout::Line{{226, 84.6}, 104, false, views::Font::custom(QStringLiteral("Reenie Beanie"), 13).weight(views::FontWeight::medium), C(0xE8E9E9), 0, false, false, views::Font::system(10.5, views::FontWeight::light)},
        CassetteLayout::Line{{226, 104}, 104, false, views::Font::custom(QStringLiteral("Reenie Beanie"), 12).weight(views::FontWeight::regular), C(0xABACAD), 0, false, false, views::Font::system(9.5, views::FontWeight::light)},
        {CassetteLayout::Key{{20, 7, 58, 29}, {41.5, 11.5, 15, 15}, C(0xF4F4F2)}, CassetteLayout::Key{{85, 7, 58, 29}, {106.5, 11.5, 15, 15}, C(0xF4F4F2)}, CassetteLayout::Key{{150, 7, 58, 29}, {171.5, 11.5, 15, 15}, C(0xF4F4F2)}, CassetteLayout::Key{{215, 7, 58, 29}, {236.5, 11.5, 15, 15}, C(0xF4F4F2)}, CassetteLayout::Key{{280, 7, 58, 29}, {301.5, 11.5, 15, 15}, C(0xF4F4F2)}},
        {155, 31.6, 48, 1.6}, 3.8, {143, 0, 72, 45},
        {CassetteLayout::Layer::image(QStringLiteral("layer0"), {0, 0, 356, 170}), CassetteLayout::Layer::keys(), CassetteLayout::Layer::reels(), CassetteLayout::Layer::image(QStringLiteral("layer1"), {25, 56, 172, 85}), CassetteLayout::Layer::art(), CassetteLayout::Layer::image(QStringLiteral("layer2"), {10, 47, 115, 118}), CassetteLayout::Layer::text(), CassetteLayout::Layer::image(QStringLiteral("layer3"), {0, 0, 356, 170})}}),
        true,
        {},
        std::nullopt, std::nullopt, 16, {}});
    // 143
    rows.push_back(Theme{QStringLiteral("champagneClassic"), QStringLiteral("Champagne Classic"), Theme::Category::cassette, QStringLiteral("champagne"),
        Theme::Palette{C(0x27241E), C(0x5C5546), C(0x8A5A2A), C(0x8A5A2A), C(0x8A5A2A), C(0x413C31), std::nullopt, std::nullopt},
        Theme::Layout::cassette(CassetteLayout{{37.13, 75.44, 22, 22}, 2.6, 1, true, {{73.62, 109.68}, {148.38, 109.68}}, 18,
        CassetteLayout::Line{{227, 85.6}, 103, false, views::Font::custom(QStringLiteral("American Typewriter"), 11.5).weight(views::FontWeight::medium), C(0x27241E), 0, false, false, std::nullopt},
        CassetteLayout::Line{{227, 105}, 103, false, views::Font::custom(QStringLiteral("American Typewriter"), 10.5).weight(views::FontWeight::regular), C(0x5C5546), 0, false, false, std::nullopt},
        {CassetteLayout::Key{{20, 7, 58, 29}, {41.5, 11.5, 15, 15}, C(0x413C31)}, CassetteLayout::Key{{85, 7, 58, 29}, {106.5, 11.5, 15, 15}, C(0x413C31)}, CassetteLayout::Key{{150, 7, 58, 29}, {171.5, 11.5, 15, 15}, C(0x413C31)}, CassetteLayout::Key{{215, 7, 58, 29}, {236.5, 11.5, 15, 15}, C(0x413C31)}, CassetteLayout::Key{{280, 7, 58, 29}, {301.5, 11.5, 15, 15}, C(0x413C31)}},
        {155, 31.6, 48, 1.6}, 3.8, {143, 0, 72, 45},
        {CassetteLayout::Layer::reels(), CassetteLayout::Layer::art(), CassetteLayout::Layer::image(QStringLiteral("layer1"), {25, 56, 172, 85}), CassetteLayout::Layer::text(), CassetteLayout::Layer::keys()}}),
        true,
        {},
        std::nullopt, std::nullopt, 16, {}});
    // 144
    rows.push_back(Theme{QStringLiteral("glacierSport"), QStringLiteral("Glacier Sport"), Theme::Category::cassette, QStringLiteral("glacier"),
        Theme::Palette{C(0x272A2C), C(0x5C6468), C(0x2A7AB8), C(0x2A7AB8), C(0x2A7AB8), C(0x414749), std::nullopt, std::nullopt},
        Theme::Layout::cassette(CassetteLayout{{36.13, 74.44, 22, 22}, 1.6, 1, false, {{72.62, 108.68}, {147.38, 108.68}}, 20,
        CassetteLayout::Line{{228, 84.6}, 102, false, views::Font::system(11.5, views::FontWeight::medium), C(0x272A2C), 0, false, false, std::nullopt},
        CassetteLayout::Line{{228, 104}, 102, false, views::Font::system(10.5, views::FontWeight::regular), C(0x5C6468), 0, false, false, std::nullopt},
        {CassetteLayout::Key{{20, 7, 58, 29}, {41.5, 11.5, 15, 15}, C(0x414749)}, CassetteLayout::Key{{85, 7, 58, 29}, {106.5, 11.5, 15, 15}, C(0x414749)}, CassetteLayout::Key{{150, 7, 58, 29}, {171.5, 11.5, 15, 15}, C(0x414749)}, CassetteLayout::Key{{215, 7, 58, 29}, {236.5, 11.5, 15, 15}, C(0x414749)}, CassetteLayout::Key{{280, 7, 58, 29}, {301.5, 11.5, 15, 15}, C(0x414749)}},
        {155, 31.6, 48, 1.6}, 3.8, {143, 0, 72, 45},
        {CassetteLayout::Layer::image(QStringLiteral("layer0"), {0, 0, 356, 170}), CassetteLayout::Layer::reels(), CassetteLayout::Layer::art(), CassetteLayout::Layer::text(), CassetteLayout::Layer::keys()}}),
        true,
        {},
        std::nullopt, std::nullopt, 16, {}});
    // 145
    rows.push_back(Theme{QStringLiteral("smokeCrystal"), QStringLiteral("Smoke Crystal"), Theme::Category::cassette, QStringLiteral("smokecrystal"),
        Theme::Palette{C(0xEEEFF0), C(0xC2C4C7), C(0xF0A040), C(0xF0A040), C(0xF0A040), C(0xF4F4F2), std::nullopt, std::nullopt},
        Theme::Layout::cassette(CassetteLayout{{39.13, 76.44, 22, 22}, 2, 1, false, {{75.62, 110.68}, {150.38, 110.68}}, 21,
        CassetteLayout::Line{{226, 85.6}, 104, false, views::Font::system(11.5, views::FontWeight::medium), C(0xEEEFF0), 0, false, false, std::nullopt},
        CassetteLayout::Line{{226, 105}, 104, false, views::Font::system(10.5, views::FontWeight::regular), C(0xC2C4C7), 0, false, false, std::nullopt},
        {CassetteLayout::Key{{20, 7, 58, 29}, {41.5, 11.5, 15, 15}, C(0xF4F4F2)}, CassetteLayout::Key{{85, 7, 58, 29}, {106.5, 11.5, 15, 15}, C(0xF4F4F2)}, CassetteLayout::Key{{150, 7, 58, 29}, {171.5, 11.5, 15, 15}, C(0xF4F4F2)}, CassetteLayout::Key{{215, 7, 58, 29}, {236.5, 11.5, 15, 15}, C(0xF4F4F2)}, CassetteLayout::Key{{280, 7, 58, 29}, {301.5, 11.5, 15, 15}, C(0xF4F4F2)}},
        {155, 31.6, 48, 1.6}, 3.8, {143, 0, 72, 45},
        {CassetteLayout::Layer::image(QStringLiteral("layer0"), {0, 0, 356, 170}), CassetteLayout::Layer::reels(), CassetteLayout::Layer::image(QStringLiteral("layer1"), {25, 56, 172, 85}), CassetteLayout::Layer::art(), CassetteLayout::Layer::text(), CassetteLayout::Layer::keys()}}),
        true,
        {},
        std::nullopt, std::nullopt, 16, {}});
    // 146
    rows.push_back(Theme{QStringLiteral("graphitePro"), QStringLiteral("Graphite Pro"), Theme::Category::cassette, QStringLiteral("graphite"),
        Theme::Palette{C(0xEAEAEB), C(0xB2B2B4), C(0x4AD0F0), C(0x4AD0F0), C(0x4AD0F0), C(0xF4F4F2), std::nullopt, std::nullopt},
        Theme::Layout::cassette(CassetteLayout{{38.13, 75.44, 22, 22}, 3.24, 1, true, {{74.62, 109.68}, {149.38, 109.68}}, 17,
        CassetteLayout::Line{{227, 84.6}, 103, false, views::Font::custom(QStringLiteral("Avenir Next Condensed"), 11.5).weight(views::FontWeight::medium), C(0xEAEAEB), 0, false, true, std::nullopt},
        CassetteLayout::Line{{227, 104}, 103, false, views::Font::custom(QStringLiteral("Avenir Next Condensed"), 10.5).weight(views::FontWeight::regular), C(0xB2B2B4), 0, false, true, std::nullopt},
        {CassetteLayout::Key{{20, 7, 58, 29}, {41.5, 11.5, 15, 15}, C(0xF4F4F2)}, CassetteLayout::Key{{85, 7, 58, 29}, {106.5, 11.5, 15, 15}, C(0xF4F4F2)}, CassetteLayout::Key{{150, 7, 58, 29}, {171.5, 11.5, 15, 15}, C(0xF4F4F2)}, CassetteLayout::Key{{215, 7, 58, 29}, {236.5, 11.5, 15, 15}, C(0xF4F4F2)}, CassetteLayout::Key{{280, 7, 58, 29}, {301.5, 11.5, 15, 15}, C(0xF4F4F2)}},
        {155, 31.6, 48, 1.6}, 3.8, {143, 0, 72, 45},
        {CassetteLayout::Layer::reels(), CassetteLayout::Layer::image(QStringLiteral("layer1"), {25, 56, 172, 85}), CassetteLayout::Layer::art(), CassetteLayout::Layer::text(), CassetteLayout::Layer::keys(), CassetteLayout::Layer::image(QStringLiteral("layer3"), {0, 0, 356, 170})}}),
        true,
        {},
        std::nullopt, std::nullopt, 16, {}});
    // 147
    rows.push_back(Theme{QStringLiteral("hifiDeck"), QStringLiteral("Hi-Fi Deck"), Theme::Category::cassette, QStringLiteral("hifi"),
        Theme::Palette{C(0x212223), C(0x4E5053), C(0xD04A2A), C(0xD04A2A), C(0xD04A2A), C(0x37383A), std::nullopt, std::nullopt},
        Theme::Layout::cassette(CassetteLayout{{34.13, 74.44, 22, 22}, 2.4, 1, false, {{70.62, 108.68}, {145.38, 108.68}}, 22,
        CassetteLayout::Line{{228, 85.6}, 102, false, views::Font::system(11.5, views::FontWeight::medium), C(0x212223), 0, false, true, std::nullopt},
        CassetteLayout::Line{{228, 105}, 102, false, views::Font::system(10.5, views::FontWeight::regular), C(0x4E5053), 0, false, true, std::nullopt},
        {CassetteLayout::Key{{20, 7, 58, 29}, {41.5, 11.5, 15, 15}, C(0x37383A)}, CassetteLayout::Key{{85, 7, 58, 29}, {106.5, 11.5, 15, 15}, C(0x37383A)}, CassetteLayout::Key{{150, 7, 58, 29}, {171.5, 11.5, 15, 15}, C(0x37383A)}, CassetteLayout::Key{{215, 7, 58, 29}, {236.5, 11.5, 15, 15}, C(0x37383A)}, CassetteLayout::Key{{280, 7, 58, 29}, {301.5, 11.5, 15, 15}, C(0x37383A)}},
        {155, 31.6, 48, 1.6}, 3.8, {143, 0, 72, 45},
        {CassetteLayout::Layer::image(QStringLiteral("layer0"), {0, 0, 356, 170}), CassetteLayout::Layer::keys(), CassetteLayout::Layer::reels(), CassetteLayout::Layer::image(QStringLiteral("layer1"), {25, 56, 172, 85}), CassetteLayout::Layer::art(), CassetteLayout::Layer::image(QStringLiteral("layer2"), {10, 47, 115, 118}), CassetteLayout::Layer::text(), CassetteLayout::Layer::image(QStringLiteral("layer3"), {0, 0, 356, 170})}}),
        true,
        {},
        std::nullopt, std::nullopt, 16, {}});
    // 148
    rows.push_back(Theme{QStringLiteral("shoebox74"), QStringLiteral("Shoebox ’74"), Theme::Category::cassette, QStringLiteral("shoebox"),
        Theme::Palette{C(0xF0EDEA), C(0xC8BCB2), C(0xF0C060), C(0xF0C060), C(0xF0C060), C(0xF4F4F2), std::nullopt, std::nullopt},
        Theme::Layout::cassette(CassetteLayout{{37.13, 76.44, 22, 22}, 1.5, 1, false, {{73.62, 110.68}, {148.38, 110.68}}, 19,
        CassetteLayout::Line{{226, 84.6}, 104, false, views::Font::custom(QStringLiteral("Futura"), 11.5).weight(views::FontWeight::medium), C(0xF0EDEA), 0, false, false, std::nullopt},
        CassetteLayout::Line{{226, 104}, 104, false, views::Font::custom(QStringLiteral("Futura"), 10.5).weight(views::FontWeight::regular), C(0xC8BCB2), 0, false, false, std::nullopt},
        {CassetteLayout::Key{{20, 7, 58, 29}, {41.5, 11.5, 15, 15}, C(0xF4F4F2)}, CassetteLayout::Key{{85, 7, 58, 29}, {106.5, 11.5, 15, 15}, C(0xF4F4F2)}, CassetteLayout::Key{{150, 7, 58, 29}, {171.5, 11.5, 15, 15}, C(0xF4F4F2)}, CassetteLayout::Key{{215, 7, 58, 29}, {236.5, 11.5, 15, 15}, C(0xF4F4F2)}, CassetteLayout::Key{{280, 7, 58, 29}, {301.5, 11.5, 15, 15}, C(0xF4F4F2)}},
        {155, 31.6, 48, 1.6}, 3.8, {143, 0, 72, 45},
        {CassetteLayout::Layer::reels(), CassetteLayout::Layer::art(), CassetteLayout::Layer::image(QStringLiteral("layer1"), {25, 56, 172, 85}), CassetteLayout::Layer::text(), CassetteLayout::Layer::keys()}}),
        true,
        {},
        std::nullopt, std::nullopt, 16, {}});
    // 149
    rows.push_back(Theme{QStringLiteral("fieldUtility"), QStringLiteral("Field Utility"), Theme::Category::cassette, QStringLiteral("field"),
        Theme::Palette{C(0xF0F0ED), C(0xC8C9BC), C(0xF0B030), C(0xF0B030), C(0xF0B030), C(0xF4F4F2), std::nullopt, std::nullopt},
        Theme::Layout::cassette(CassetteLayout{{38.13, 75.44, 22, 22}, 2.8, 1, false, {{74.62, 109.68}, {149.38, 109.68}}, 20,
        CassetteLayout::Line{{227, 85.6}, 103, false, views::Font::system(11.5, views::FontWeight::medium, views::FontDesign::monospaced), C(0xF0F0ED), 0.9, true, false, std::nullopt},
        CassetteLayout::Line{{227, 105}, 103, false, views::Font::system(10.5, views::FontWeight::regular, views::FontDesign::monospaced), C(0xC8C9BC), 0.9, true, false, std::nullopt},
        {CassetteLayout::Key{{20, 7, 58, 29}, {41.5, 11.5, 15, 15}, C(0xF4F4F2)}, CassetteLayout::Key{{85, 7, 58, 29}, {106.5, 11.5, 15, 15}, C(0xF4F4F2)}, CassetteLayout::Key{{150, 7, 58, 29}, {171.5, 11.5, 15, 15}, C(0xF4F4F2)}, CassetteLayout::Key{{215, 7, 58, 29}, {236.5, 11.5, 15, 15}, C(0xF4F4F2)}, CassetteLayout::Key{{280, 7, 58, 29}, {301.5, 11.5, 15, 15}, C(0xF4F4F2)}},
        {155, 31.6, 48, 1.6}, 3.8, {143, 0, 72, 45},
        {CassetteLayout::Layer::image(QStringLiteral("layer0"), {0, 0, 356, 170}), CassetteLayout::Layer::reels(), CassetteLayout::Layer::art(), CassetteLayout::Layer::text(), CassetteLayout::Layer::keys()}}),
        true,
        {},
        std::nullopt, std::nullopt, 16, {}});
    // 150
    rows.push_back(Theme{QStringLiteral("cherryLacquer"), QStringLiteral("Cherry Lacquer"), Theme::Category::cassette, QStringLiteral("cherrylacquer"),
        Theme::Palette{C(0xF2E8E8), C(0xCEA8AA), C(0xF4D8B0), C(0xF4D8B0), C(0xF4D8B0), C(0xF4F4F2), std::nullopt, std::nullopt},
        Theme::Layout::cassette(CassetteLayout{{39.13, 74.44, 22, 22}, 2, 1, true, {{75.62, 108.68}, {150.38, 108.68}}, 18,
        CassetteLayout::Line{{218, 84.6}, 124, true, views::Font::custom(QStringLiteral("Futura"), 11.5).weight(views::FontWeight::medium), C(0xF2E8E8), 0, false, false, std::nullopt},
        CassetteLayout::Line{{218, 104}, 124, true, views::Font::custom(QStringLiteral("Futura"), 10.5).weight(views::FontWeight::regular), C(0xCEA8AA), 0, false, false, std::nullopt},
        {CassetteLayout::Key{{20, 7, 58, 29}, {41.5, 11.5, 15, 15}, C(0xF4F4F2)}, CassetteLayout::Key{{85, 7, 58, 29}, {106.5, 11.5, 15, 15}, C(0xF4F4F2)}, CassetteLayout::Key{{150, 7, 58, 29}, {171.5, 11.5, 15, 15}, C(0xF4F4F2)}, CassetteLayout::Key{{215, 7, 58, 29}, {236.5, 11.5, 15, 15}, C(0xF4F4F2)}, CassetteLayout::Key{{280, 7, 58, 29}, {301.5, 11.5, 15, 15}, C(0xF4F4F2)}},
        {155, 31.6, 48, 1.6}, 3.8, {143, 0, 72, 45},
        {CassetteLayout::Layer::image(QStringLiteral("layer0"), {0, 0, 356, 170}), CassetteLayout::Layer::reels(), CassetteLayout::Layer::image(QStringLiteral("layer1"), {25, 56, 172, 85}), CassetteLayout::Layer::art(), CassetteLayout::Layer::text(), CassetteLayout::Layer::keys()}}),
        true,
        {},
        std::nullopt, std::nullopt, 16, {}});
}
