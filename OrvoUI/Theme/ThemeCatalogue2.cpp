// Rows 51 to 100 of the built-in theme table. Written by catalogue/make_catalogue.py; edit the
// script's lists and run it again rather than editing these rows by hand.
#include "Theme/ThemeCatalogue.h"

namespace {
using Detail = Theme::Detail;
// Packs a colour into one hex literal so that the table rows stay short: the red, green and blue
// bytes sit from high to low, and the opacity is a separate argument rather than a fourth byte.
// Leaving out the opacity gives a fully opaque colour, which is what the palettes and arms below
// rely on; the legends pass 0.85 or 0.35, for example, to get a translucent text colour and its
// companion. The unnamed namespace keeps this very short name local to this source file, so it
// cannot clash at link time with a helper of the same name elsewhere.
views::Color C(unsigned rgb, double opacity = 1)
{
    // Each channel is shifted down to the lowest byte and then masked to 0 to 255. For 0xE8C080
    // the shift by 16 leaves 0xE8, or 232; the shift by 8 leaves 0xE8C0, which the mask cuts to
    // 0xC0, or 192; and the unshifted value is masked to 0x80, or 128. Without the mask, green and
    // blue would still carry the higher channels. Bits above the low 24 are dropped too, so an
    // alpha byte written in front of the literal would have no effect.
    return views::Color::rgb255(int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF).opacity(opacity);
}
}  // namespace

// Adds fifty rows to the end of the caller's vector in the order written, without clearing it or
// looking for duplicates, so a second call on the same vector repeats them all and their final
// positions depend on what it already holds. Growth may reallocate, so references or iterators
// into the vector must not be kept across the call. Fields are matched by position, so swapping
// two colours still compiles. In each row the third palette colour recurs as the arm's third
// colour, such as 0xE8C080 in row 51, and the two must change together to stay matched.
void themeCatalogue::appendRows2(std::vector<Theme>& rows)
{
    // 51
    rows.push_back(Theme{QStringLiteral("oxbloodLacquer"), QStringLiteral("Oxblood Lacquer"), Theme::Category::modern, QStringLiteral("oxlacquer"),
        Theme::Palette{C(0xF2ECED), C(0xC0A6A7), C(0xE8C080), C(0x440F12), C(0x2D0A0C), C(0xF2ECED), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xE8C080), C(0x6E3034), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Key{{171, 148, 10, 6.5}, {C(0x834F52), C(0x481013)}, C(0x3A0D10), QStringLiteral("33"), C(0xE8E4DA), C(0xE8C080), true},
            Detail::Knob{{190, 150.5}, 5, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0x2B2B2D), -130, 32, true, {}, 0, {-130, -50}, 7.4, {C(0x9A9CA1), C(0xE8C080)}},
            Detail::Legend{QStringLiteral("33"), {165.6, 137.2}, QStringLiteral("DINCondensed-Bold"), 6, 0.8, C(0xF4F1EA, 0.85), C(0x000000, 0.35), DeckPart::speedKeys},
            Detail::Legend{QStringLiteral("45"), {186.4, 137.2}, QStringLiteral("DINCondensed-Bold"), 6, 0.8, C(0xF4F1EA, 0.85), C(0x000000, 0.35), DeckPart::speedKeys},
        },
        Theme::TrackFont{QStringLiteral("Optima"), 15, views::FontWeight::regular, 0.8, 12, views::FontWeight::light, 1.3}, std::nullopt, 16, {}});
    // 52
    rows.push_back(Theme{QStringLiteral("gunmetalInstrument"), QStringLiteral("Gunmetal Instrument"), Theme::Category::modern, QStringLiteral("gunmetal"),
        Theme::Palette{C(0xF1F1F1), C(0xBABCBE), C(0xE8A040), C(0x383A3F), C(0x25272A), C(0xF1F1F1), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x1D1F22), C(0xE8A040), C(0x606369), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Avenir Next"), 15, views::FontWeight::bold, 0, 12, views::FontWeight::medium, 0}, std::nullopt, 16, {}});
    // 53
    rows.push_back(Theme{QStringLiteral("heatTintTitanium"), QStringLiteral("Heat-Tint Titanium"), Theme::Category::modern, QStringLiteral("titanium"),
        Theme::Palette{C(0xF4F5F5), C(0xCCCED2), C(0x5A8AD0), C(0x5C5E66), C(0x3D3F44), C(0xF4F5F5), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0x5A8AD0), C(0x5F626A), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Clamp{6.8, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, 36},
        },
        Theme::TrackFont{QStringLiteral("Avenir Next"), 15, views::FontWeight::light, -0.2, 12, views::FontWeight::light, 0}, std::nullopt, 16, {}});
    // 54
    rows.push_back(Theme{QStringLiteral("sandstoneLinen"), QStringLiteral("Sandstone & Linen"), Theme::Category::modern, QStringLiteral("sandstone"),
        Theme::Palette{C(0x1E1B16), C(0x605748), C(0x6A4A2A), C(0xEAE0D0), C(0xA09278), C(0x1E1B16), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0x6A4A2A), C(0xA7977D), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Avenir Next"), 15, views::FontWeight::medium, 1, 12, views::FontWeight::medium, 1.2}, std::nullopt, 16, {}});
    // 55
    rows.push_back(Theme{QStringLiteral("cerusedOak"), QStringLiteral("Cerused Oak"), Theme::Category::wood, QStringLiteral("cerused"),
        Theme::Palette{C(0xF6F5F4), C(0xD3D0CB), C(0xE8E0D0), C(0x696258), C(0x46413B), C(0xF6F5F4), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0xE8E0D0), C(0x6D655C), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        true,
        {
            Detail::RoundButton{{176, 150}, 2.7, {C(0xFFFFFF), C(0xF6F3EC), C(0xE8E0D0)}, false},
        },
        Theme::TrackFont{QStringLiteral("Gill Sans"), 15, views::FontWeight::medium, 0.4, 12, views::FontWeight::regular, 0.6}, std::nullopt, 16, {}});
    // 56
    rows.push_back(Theme{QStringLiteral("kissaCopper"), QStringLiteral("Kissa Copper"), Theme::Category::wood, QStringLiteral("kissa"),
        Theme::Palette{C(0xF2EFEE), C(0xC0B4AD), C(0xD8884A), C(0x442C1C), C(0x2D1D13), C(0xF2EFEE), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xD8884A), C(0x6E5240), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        true,
        {
            Detail::Key{{171, 148, 10, 6.5}, {C(0x836B5C), C(0x482E1E)}, C(0x3A2619), QStringLiteral("33"), C(0xE8E4DA), C(0xD8884A), true},
            Detail::Knob{{190, 150.5}, 6.2, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0x2B2B2D), 135, 48, true, {}, 0, {}, 0, {}},
            Detail::Legend{QStringLiteral("33"), {165.6, 137.2}, QStringLiteral("Baskerville-SemiBold"), 6, 0.8, C(0xF4F1EA, 0.85), C(0x000000, 0.35), DeckPart::speedKeys},
            Detail::Legend{QStringLiteral("45"), {186.4, 137.2}, QStringLiteral("Baskerville-SemiBold"), 6, 0.8, C(0xF4F1EA, 0.85), C(0x000000, 0.35), DeckPart::speedKeys},
        },
        Theme::TrackFont{QStringLiteral("Gill Sans"), 15, views::FontWeight::semibold, 0.1, 12, views::FontWeight::regular, 0.2}, std::nullopt, 16, {}});
    // 57
    rows.push_back(Theme{QStringLiteral("teakSideboard64"), QStringLiteral("Teak Sideboard ’64"), Theme::Category::wood, QStringLiteral("teak"),
        Theme::Palette{C(0xF7F2EE), C(0xD9C0B0), C(0xF0C880), C(0x744422), C(0x4D2D17), C(0xF7F2EE), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xF0C880), C(0xA66E47), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Gill Sans"), 15, views::FontWeight::regular, 0.2, 12, views::FontWeight::light, 0.3}, std::nullopt, 16, {}});
    // 58
    rows.push_back(Theme{QStringLiteral("zebrano74"), QStringLiteral("Zebrano ’74"), Theme::Category::wood, QStringLiteral("zebrano"),
        Theme::Palette{C(0x1C1811), C(0x5A4C36), C(0x3A2A1A), C(0xE4D4BC), C(0x967E5A), C(0x1C1811), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0x3A2A1A), C(0x9C835E), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Clamp{7.6, {C(0xE4D4BC), C(0xC8A878), C(0x64543C)}, 40},
            Detail::Lever{{168, 154}, 26, {QStringLiteral("33"), QStringLiteral("45"), QStringLiteral("78")}, C(0x826D4E), {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}},
        },
        Theme::TrackFont{QStringLiteral("Gill Sans"), 15, views::FontWeight::bold, 0.8, 12, views::FontWeight::medium, 1.3}, std::nullopt, 16, {}});
    // 59
    rows.push_back(Theme{QStringLiteral("oliveAshBurl72"), QStringLiteral("Olive Ash Burl ’72"), Theme::Category::wood, QStringLiteral("oliveburl"),
        Theme::Palette{C(0x18130D), C(0x4C3E28), C(0x4A3A20), C(0xD4C4AC), C(0x7E6844), C(0x18130D), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0x4A3A20), C(0x836C46), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Jewel{{176, 150}, 2.5, {C(0xAEA69B), C(0x4A3A20), C(0x211A0E)}, true},
        },
        Theme::TrackFont{QStringLiteral("Gill Sans"), 15, views::FontWeight::light, 0, 12, views::FontWeight::light, 0}, std::nullopt, 16, {}});
    // 60
    rows.push_back(Theme{QStringLiteral("birchPly"), QStringLiteral("Birch Ply"), Theme::Category::wood, QStringLiteral("birchply"),
        Theme::Palette{C(0x1F1C16), C(0x655A48), C(0xD0452F), C(0xF0E4D0), C(0xA89678), C(0x1F1C16), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0xD0452F), C(0xAF9C7D), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        true,
        {},
        Theme::TrackFont{QStringLiteral("Gill Sans"), 15, views::FontWeight::medium, -0.2, 12, views::FontWeight::medium, 0}, std::nullopt, 16, {}});
    // 61
    rows.push_back(Theme{QStringLiteral("elmCane"), QStringLiteral("Elm & Cane"), Theme::Category::wood, QStringLiteral("elmcane"),
        Theme::Palette{C(0xF6F2EF), C(0xD3C2B4), C(0xE8D0A0), C(0x68462C), C(0x452F1D), C(0xF6F2EF), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xE8D0A0), C(0x987152), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Knob{{176, 150}, 5.6, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0x2B2B2D), -130, 40, false, {}, 0, {-130, -50}, 7.4, {C(0x9A9CA1), C(0xE8D0A0)}},
            Detail::Key{{185, 148.5, 10, 6.5}, {C(0xA7866B), C(0x6E4B2E)}, C(0x5A3D26), QStringLiteral("33"), C(0xE8E4DA), C(0xE8D0A0), true},
            Detail::Legend{QStringLiteral("33"), {165.6, 137.2}, QStringLiteral("DINCondensed-Bold"), 6, 0.8, C(0xF4F1EA, 0.85), C(0x000000, 0.35), DeckPart::knob},
            Detail::Legend{QStringLiteral("45"), {186.4, 137.2}, QStringLiteral("DINCondensed-Bold"), 6, 0.8, C(0xF4F1EA, 0.85), C(0x000000, 0.35), DeckPart::knob},
        },
        Theme::TrackFont{QStringLiteral("Gill Sans"), 14, views::FontWeight::medium, 1, 11, views::FontWeight::regular, 1.2}, std::nullopt, 16, {}});
    // 62
    rows.push_back(Theme{QStringLiteral("ribbonSapele"), QStringLiteral("Ribbon Sapele"), Theme::Category::wood, QStringLiteral("sapele"),
        Theme::Palette{C(0xF4EFED), C(0xCCB4AB), C(0xF0C070), C(0x5C2C1A), C(0x3D1D11), C(0xF4EFED), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xF0C070), C(0x8A523D), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Led{{176, 150}, 0.95, C(0xF0C070)},
            Detail::RoundKey{{190, 150.5}, 3.9, {C(0x5A5C60), C(0x2E3034)}, C(0x1A1B1D)},
        },
        Theme::TrackFont{QStringLiteral("Optima"), 14, views::FontWeight::semibold, 0.4, 11, views::FontWeight::regular, 0.6}, std::nullopt, 16, {}});
    // 63
    rows.push_back(Theme{QStringLiteral("candyPink59"), QStringLiteral("Candy Pink ’59"), Theme::Category::retro, QStringLiteral("candypink"),
        Theme::Palette{C(0x221A1C), C(0x6D5359), C(0x8A2A4A), C(0xF8DCE2), C(0xB68A94), C(0x221A1C), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0x8A2A4A), C(0xBD909A), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Avenir Next"), 14, views::FontWeight::regular, 0.1, 11, views::FontWeight::light, 0.2}, std::nullopt, 16, {}});
    // 64
    rows.push_back(Theme{QStringLiteral("avocado72"), QStringLiteral("Avocado ’72"), Theme::Category::retro, QStringLiteral("avocado"),
        Theme::Palette{C(0xF4F6EF), C(0xCCD3B4), C(0xF4E4B0), C(0x5C682C), C(0x3D451D), C(0xF4F6EF), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0xF4E4B0), C(0x5F6C2D), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Clamp{6, {C(0xBCC49C), C(0x7A8A3A), C(0x3D451D)}, 32},
            Detail::RoundButton{{176, 150}, 2.7, {C(0xFFFFFF), C(0xFBF4DF), C(0xF4E4B0)}, false},
        },
        Theme::TrackFont{QStringLiteral("Avenir Next"), 14, views::FontWeight::bold, 0.2, 11, views::FontWeight::medium, 0.3}, std::nullopt, 16, {}});
    // 65
    rows.push_back(Theme{QStringLiteral("hammertone55"), QStringLiteral("Hammertone ’55"), Theme::Category::retro, QStringLiteral("hammertone"),
        Theme::Palette{C(0xF2F3F4), C(0xC2C8C9), C(0xE8C060), C(0x465254), C(0x2F3738), C(0xF2F3F4), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0xE8C060), C(0x495657), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Avenir Next"), 14, views::FontWeight::light, 0.8, 11, views::FontWeight::light, 1.3}, std::nullopt, 16, {}});
    // 66
    rows.push_back(Theme{QStringLiteral("creamBurgundy57"), QStringLiteral("Cream & Burgundy ’57"), Theme::Category::retro, QStringLiteral("creamburgundy"),
        Theme::Palette{C(0x21201D), C(0x6B665C), C(0x7A1E2A), C(0xF6F1E6), C(0xB2AA99), C(0x21201D), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0x7A1E2A), C(0xB9B19F), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Knob{{176, 150}, 5, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0x2B2B2D), 135, 32, true, {}, 0, {}, 0, {}},
            Detail::Key{{185, 148.5, 10, 6.5}, {C(0xFAF7F0), C(0xF2EBDB)}, C(0x9A9485), QStringLiteral("33"), C(0x5D6066), C(0x7A1E2A), true},
            Detail::Legend{QStringLiteral("33"), {165.6, 137.2}, QStringLiteral("AvenirNext-DemiBold"), 6, 0.8, C(0x2A2C30, 0.8), C(0xFFFFFF, 0.45), DeckPart::knob},
            Detail::Legend{QStringLiteral("45"), {186.4, 137.2}, QStringLiteral("AvenirNext-DemiBold"), 6, 0.8, C(0x2A2C30, 0.8), C(0xFFFFFF, 0.45), DeckPart::knob},
        },
        Theme::TrackFont{QStringLiteral("Avenir Next"), 14, views::FontWeight::medium, 0, 11, views::FontWeight::medium, 0}, std::nullopt, 16, {}});
    // 67
    rows.push_back(Theme{QStringLiteral("duckEgg64"), QStringLiteral("Duck Egg ’64"), Theme::Category::retro, QStringLiteral("duckegg"),
        Theme::Palette{C(0x1B1E1D), C(0x56615E), C(0x2A5A5A), C(0xDFECE8), C(0x8FA29E), C(0x1B1E1D), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0x2A5A5A), C(0x95A8A4), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Clamp{8.4, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, 44},
        },
        Theme::TrackFont{QStringLiteral("Avenir Next"), 14, views::FontWeight::medium, -0.2, 11, views::FontWeight::regular, 0}, std::nullopt, 16, {}});
    // 68
    rows.push_back(Theme{QStringLiteral("tweedCase60"), QStringLiteral("Tweed Case ’60"), Theme::Category::retro, QStringLiteral("tweed"),
        Theme::Palette{C(0xF6F4F2), C(0xD3CCC2), C(0xE8D8B0), C(0x685C46), C(0x453D2F), C(0xF6F4F2), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0xE8D8B0), C(0x6C5F49), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Avenir Next"), 14, views::FontWeight::semibold, 1, 11, views::FontWeight::regular, 1.2}, std::nullopt, 16, {}});
    // 69
    rows.push_back(Theme{QStringLiteral("nashiji"), QStringLiteral("Nashiji Gold"), Theme::Category::glaze, QStringLiteral("nashiji"),
        Theme::Palette{C(0xEEEDEC), C(0xAEAAA6), C(0xD8B050), C(0x20160F), C(0x150F0A), C(0xEEEDEC), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x1D1F22), C(0xD8B050), C(0x443930), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Power{{30, 155}, 3.2, {C(0x4A4C50), C(0x2A2B2E)}, C(0x1B140D), C(0xD8B050)},
        },
        Theme::TrackFont{QStringLiteral("Hiragino Sans"), 13.5, views::FontWeight::regular, 0.4, 10.5, views::FontWeight::light, 0.6}, std::nullopt, 16, {}});
    // 70
    rows.push_back(Theme{QStringLiteral("shinoBlush"), QStringLiteral("Shino"), Theme::Category::glaze, QStringLiteral("shinoBlush"),
        Theme::Palette{C(0x201C19), C(0x685A4F), C(0xB8583A), C(0xF4E4D8), C(0xAE9684), C(0x201C19), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0xB8583A), C(0xB59C89), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Knob{{176, 150}, 5.6, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0x2B2B2D), 135, 40, true, {}, 0, {}, 0, {}},
            Detail::Key{{185, 148.5, 10, 6.5}, {C(0xF8EEE7), C(0xEFD8C8)}, C(0x978272), QStringLiteral("33"), C(0x5D6066), C(0xB8583A), true},
            Detail::Legend{QStringLiteral("33"), {165.6, 137.2}, QStringLiteral("DINCondensed-Bold"), 6, 0.8, C(0x2A2C30, 0.8), C(0xFFFFFF, 0.45), DeckPart::knob},
            Detail::Legend{QStringLiteral("45"), {186.4, 137.2}, QStringLiteral("DINCondensed-Bold"), 6, 0.8, C(0x2A2C30, 0.8), C(0xFFFFFF, 0.45), DeckPart::knob},
        },
        Theme::TrackFont{QStringLiteral("Hiragino Sans"), 13.5, views::FontWeight::bold, 0.1, 10.5, views::FontWeight::medium, 0.2}, std::nullopt, 16, {}});
    // 71
    rows.push_back(Theme{QStringLiteral("flambeRed"), QStringLiteral("Flambé"), Theme::Category::glaze, QStringLiteral("flambeRed"),
        Theme::Palette{C(0xF6EDED), C(0xD3A8AA), C(0xE8A060), C(0x681416), C(0x450D0F), C(0xF6EDED), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xE8A060), C(0x983539), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Optima"), 13.5, views::FontWeight::light, 0.2, 10.5, views::FontWeight::light, 0.3}, std::nullopt, 16, {}});
    // 72
    rows.push_back(Theme{QStringLiteral("ironWire"), QStringLiteral("Iron Wire"), Theme::Category::glaze, QStringLiteral("ironWire"),
        Theme::Palette{C(0xEFEFEF), C(0xB4B4B3), C(0xC8B88A), C(0x2C2C28), C(0x1D1D1B), C(0xEFEFEF), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x1D1F22), C(0xC8B88A), C(0x52524E), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::RoundKey{{176, 150}, 3.9, {C(0x5A5C60), C(0x2E3034)}, C(0x1A1B1D)},
            Detail::Legend{QStringLiteral("33"), {165.6, 137.2}, QStringLiteral("Didot-Bold"), 6, 0.8, C(0xF4F1EA, 0.85), C(0x000000, 0.35), DeckPart::speedKeys},
        },
        Theme::TrackFont{QStringLiteral("Optima"), 15.5, views::FontWeight::medium, 0.8, 12, views::FontWeight::medium, 1.3}, std::nullopt, 16, {}});
    // 73
    rows.push_back(Theme{QStringLiteral("tinGlaze"), QStringLiteral("Tin Glaze"), Theme::Category::glaze, QStringLiteral("tinGlaze"),
        Theme::Palette{C(0x222120), C(0x6D6B66), C(0x2A4A8A), C(0xF8F6F0), C(0xB6B2AA), C(0x222120), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0x2A4A8A), C(0xBDBAB0), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Clamp{6.8, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, 36},
        },
        Theme::TrackFont{QStringLiteral("Optima"), 15.5, views::FontWeight::medium, 0, 12, views::FontWeight::regular, 0}, std::nullopt, 16, {}});
    // 74
    rows.push_back(Theme{QStringLiteral("crackedIce"), QStringLiteral("Cloisonné"), Theme::Category::glaze, QStringLiteral("crackedIce"),
        Theme::Palette{C(0xEEF2F6), C(0xAEC0D3), C(0xE8C878), C(0x204468), C(0x152D45), C(0xEEF2F6), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x1D1F22), C(0xE8C878), C(0x446E98), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Optima"), 16, views::FontWeight::semibold, -0.2, 12.5, views::FontWeight::regular, 0}, std::nullopt, 16, {}});
    // 75
    rows.push_back(Theme{QStringLiteral("saltGlaze"), QStringLiteral("Salt Glaze"), Theme::Category::glaze, QStringLiteral("saltGlaze"),
        Theme::Palette{C(0x181411), C(0x4C4237), C(0x4A3A2A), C(0xD4C8BC), C(0x7E6E5C), C(0x181411), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0x4A3A2A), C(0x83725F), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Knob{{176, 150}, 5, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0x2B2B2D), -130, 32, true, {}, 0, {-130, -50}, 7.4, {C(0x9A9CA1), C(0x4A3A2A)}},
            Detail::Key{{185, 148.5, 10, 6.5}, {C(0xE5DED7), C(0xC2B3A2)}, C(0x6D5F4F), QStringLiteral("33"), C(0x5D6066), C(0x4A3A2A), true},
            Detail::Legend{QStringLiteral("33"), {165.6, 137.2}, QStringLiteral("Didot-Bold"), 6, 0.8, C(0x2A2C30, 0.8), C(0xFFFFFF, 0.45), DeckPart::knob},
            Detail::Legend{QStringLiteral("45"), {186.4, 137.2}, QStringLiteral("DINCondensed-Bold"), 6, 0.8, C(0x2A2C30, 0.8), C(0xFFFFFF, 0.45), DeckPart::knob},
        },
        Theme::TrackFont{QStringLiteral("Optima"), 13, views::FontWeight::regular, 1, 10.5, views::FontWeight::light, 1.2}, std::nullopt, 16, {}});
    // 76
    rows.push_back(Theme{QStringLiteral("majolicaReed"), QStringLiteral("Majolica"), Theme::Category::glaze, QStringLiteral("majolicaReed"),
        Theme::Palette{C(0x201E18), C(0x68614C), C(0x2A6A6A), C(0xF4ECD4), C(0xAEA27E), C(0x201E18), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0x2A6A6A), C(0xB5A883), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Optima"), 13, views::FontWeight::bold, 0.4, 10.5, views::FontWeight::medium, 0.6}, std::nullopt, 16, {}});
    // 77
    rows.push_back(Theme{QStringLiteral("sgraffitoComb"), QStringLiteral("Sgraffito"), Theme::Category::glaze, QStringLiteral("sgraffitoComb"),
        Theme::Palette{C(0xF6F2EF), C(0xD3C0B4), C(0xF0E0C0), C(0x68442C), C(0x452D1D), C(0xF6F2EF), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x1D1F22), C(0xF0E0C0), C(0x986E52), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Lever{{168, 154}, 26, {QStringLiteral("33"), QStringLiteral("45")}, C(0x5A3A26), {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}},
        },
        Theme::TrackFont{QStringLiteral("Apple SD Gothic Neo"), 14.5, views::FontWeight::light, 0.1, 11.5, views::FontWeight::light, 0.2}, std::nullopt, 16, {}});
    // 78
    rows.push_back(Theme{QStringLiteral("castIronEnamel"), QStringLiteral("Cast Iron"), Theme::Category::glaze, QStringLiteral("castIronEnamel"),
        Theme::Palette{C(0xF9EEED), C(0xE1AEAA), C(0xF4E8D8), C(0x842018), C(0x581510), C(0xF9EEED), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xF4E8D8), C(0xB9443B), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Jewel{{176, 150}, 2.5, {C(0xFAF5ED), C(0xF4E8D8), C(0x6E6861)}, false},
            Detail::Led{{190, 150.5}, 0.95, C(0xF4E8D8)},
        },
        Theme::TrackFont{QStringLiteral("PingFang SC"), 14.5, views::FontWeight::medium, 0.2, 11.5, views::FontWeight::medium, 0.3}, std::nullopt, 16, {}});
    // 79
    rows.push_back(Theme{QStringLiteral("guriScroll"), QStringLiteral("Guri"), Theme::Category::glaze, QStringLiteral("guriScroll"),
        Theme::Palette{C(0xEEECEC), C(0xAEA6A6), C(0xC8403A), C(0x20100F), C(0x150B0A), C(0xEEECEC), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x1D1F22), C(0xC8403A), C(0x443230), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Avenir Next"), 14.5, views::FontWeight::medium, 0.8, 11.5, views::FontWeight::regular, 1.3}, std::nullopt, 16, {}});
    // 80
    rows.push_back(Theme{QStringLiteral("eggshellDeco"), QStringLiteral("Eggshell ’28"), Theme::Category::glaze, QStringLiteral("eggshellDeco"),
        Theme::Palette{C(0x201F1B), C(0x686358), C(0x1E1A16), C(0xF4EEE2), C(0xAEA593), C(0x201F1B), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0x1E1A16), C(0xB5AC99), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Knob{{176, 150}, 6.2, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0x2B2B2D), 135, 48, true, {}, 0, {}, 0, {}},
            Detail::Key{{185, 148.5, 10, 6.5}, {C(0xF8F4ED), C(0xEFE6D6)}, C(0x978F7F), QStringLiteral("33"), C(0x5D6066), C(0x1E1A16), true},
            Detail::Toggle{{163, 150}, 1.3},
            Detail::Slide{{198, 152.5, 14, 3.8}, {QStringLiteral("33"), QStringLiteral("45")}, C(0x8B8476), C(0x1E1A16), {C(0xFFFFFF), C(0xE7E4DE)}, C(0xC9C6BF)},
        },
        Theme::TrackFont{QStringLiteral("Avenir Next"), 14.5, views::FontWeight::semibold, 0, 11.5, views::FontWeight::regular, 0}, std::nullopt, 16, {}});
    // 81
    rows.push_back(Theme{QStringLiteral("najeonLacquer"), QStringLiteral("Najeon Lacquer"), Theme::Category::glaze, QStringLiteral("najeonLacquer"),
        Theme::Palette{C(0xECECEC), C(0xA6A6A6), C(0xA8D8E0), C(0x0F0F10), C(0x0A0A0B), C(0xECECEC), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x1D1F22), C(0xA8D8E0), C(0x303032), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Thumbwheel{{169, 147.5, 14, 5}, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}},
        },
        Theme::TrackFont{QStringLiteral("Avenir Next"), 14.5, views::FontWeight::regular, -0.2, 11.5, views::FontWeight::light, 0}, std::nullopt, 16, {}});
    // 82
    rows.push_back(Theme{QStringLiteral("blackPolish"), QStringLiteral("Black Polish"), Theme::Category::atelier, QStringLiteral("blackPolish"),
        Theme::Palette{C(0xECECEC), C(0xA3A3A4), C(0xD8D8DC), C(0x0A0A0C), C(0x070708), C(0xECECEC), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x1D1F22), C(0xD8D8DC), C(0x2B2B2D), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Avenir Next"), 14.5, views::FontWeight::bold, 1, 11.5, views::FontWeight::medium, 1.2}, std::nullopt, 16, {}});
    // 83
    rows.push_back(Theme{QStringLiteral("waterGilt"), QStringLiteral("Gold Leaf"), Theme::Category::atelier, QStringLiteral("waterGilt"),
        Theme::Palette{C(0x1C160B), C(0x5A4824), C(0x3A2A14), C(0xE4D0A8), C(0x96783C), C(0x1C160B), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE6D3A0), C(0x2B2420), C(0x3A2A14), C(0xA08040), {C(0x8A6A36), C(0xE8D4A0), C(0x5A4420)}, {C(0xF6E7BF), C(0xC9A35C), C(0x7A5A26)}}),
        false,
        {
            Detail::Lamp{{176, 150}, 2.6, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0xFFD890), 200},
        },
        Theme::TrackFont{QStringLiteral("Avenir Next"), 14.5, views::FontWeight::light, 0.4, 11.5, views::FontWeight::light, 0.6}, std::nullopt, 16, {}});
    // 84
    rows.push_back(Theme{QStringLiteral("flaconCut"), QStringLiteral("Crystal Flacon"), Theme::Category::atelier, QStringLiteral("flaconCut"),
        Theme::Palette{C(0x1E2021), C(0x61676A), C(0x8A6AA8), C(0xECF2F6), C(0xA2ABB1), C(0x1E2021), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0x8A6AA8), C(0xA8B2B8), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Avenir Next"), 14.5, views::FontWeight::medium, 0.1, 11.5, views::FontWeight::medium, 0.2}, std::nullopt, 16, {}});
    // 85
    rows.push_back(Theme{QStringLiteral("ebonyPique"), QStringLiteral("Ebony Piqué"), Theme::Category::atelier, QStringLiteral("ebonyPique"),
        Theme::Palette{C(0xECECEC), C(0xA6A5A3), C(0xE8D8A8), C(0x100E0A), C(0x0B0907), C(0xECECEC), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x1D1F22), C(0xE8D8A8), C(0x322E2B), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Knob{{176, 150}, 5.6, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0x2B2B2D), -130, 40, false, {}, 0, {-130, -50}, 7.4, {C(0x9A9CA1), C(0xE8D8A8)}},
            Detail::Key{{185, 148.5, 10, 6.5}, {C(0x504D4A), C(0x120E0B)}, C(0x0E0C09), QStringLiteral("33"), C(0xE8E4DA), C(0xE8D8A8), true},
            Detail::Clamp{6.8, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, 36},
            Detail::RoundButton{{163, 150}, 2.7, {C(0xFFFFFF), C(0xF6EFDC), C(0xE8D8A8)}, false},
        },
        Theme::TrackFont{QStringLiteral("Avenir Next"), 14.5, views::FontWeight::medium, 0.2, 11.5, views::FontWeight::regular, 0.3}, std::nullopt, 16, {}});
    // 86
    rows.push_back(Theme{QStringLiteral("flinquePlum"), QStringLiteral("Plum Flinqué"), Theme::Category::atelier, QStringLiteral("flinquePlum"),
        Theme::Palette{C(0xF2EDF0), C(0xC0AAB9), C(0xF0D0E0), C(0x441836), C(0x2D1024), C(0xF2EDF0), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x1D1F22), C(0xF0D0E0), C(0x6E3B5E), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Grille{{306, 144}, 8, 4, 3.4, C(0x1B0A16)},
            Detail::Strobe{67.5, 120, 0.42, C(0xAC90A4), 0.75, true},
        },
        Theme::TrackFont{QStringLiteral("Avenir Next"), 14.5, views::FontWeight::semibold, 0.8, 11.5, views::FontWeight::regular, 1.3}, std::nullopt, 16, {}});
    // 87
    rows.push_back(Theme{QStringLiteral("vellumLimp"), QStringLiteral("Vellum Binding"), Theme::Category::atelier, QStringLiteral("vellumLimp"),
        Theme::Palette{C(0x201F1B), C(0x686356), C(0x7A3A1E), C(0xF4EEE0), C(0xAEA590), C(0x201F1B), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE6D3A0), C(0x2B2420), C(0x7A3A1E), C(0xBAB09A), {C(0x8A6A36), C(0xE8D4A0), C(0x5A4420)}, {C(0xF6E7BF), C(0xC9A35C), C(0x7A5A26)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Futura"), 14.5, views::FontWeight::regular, 0, 11.5, views::FontWeight::light, 0}, std::nullopt, 16, {}});
    // 88
    rows.push_back(Theme{QStringLiteral("halfCalf"), QStringLiteral("Calf Binding"), Theme::Category::atelier, QStringLiteral("halfCalf"),
        Theme::Palette{C(0xF4F1EE), C(0xCCBAAE), C(0xE8C878), C(0x5C3820), C(0x3D2515), C(0xF4F1EE), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xE6D3A0), C(0x2B2420), C(0xE8C878), C(0x623B22), {C(0x8A6A36), C(0xE8D4A0), C(0x5A4420)}, {C(0xF6E7BF), C(0xC9A35C), C(0x7A5A26)}}),
        false,
        {
            Detail::Clamp{6, {C(0xBCA494), C(0x7A4A2A), C(0x3D2515)}, 32},
            Detail::Screw{{15.5, 15.5}, 45},
        },
        Theme::TrackFont{QStringLiteral("Futura"), 14.5, views::FontWeight::bold, -0.2, 11.5, views::FontWeight::medium, 0}, std::nullopt, 16, {}});
    // 89
    rows.push_back(Theme{QStringLiteral("bridleBlack"), QStringLiteral("Bridle Leather"), Theme::Category::atelier, QStringLiteral("bridleBlack"),
        Theme::Palette{C(0xEDEDED), C(0xAAA8A7), C(0xC8A060), C(0x161412), C(0x0F0D0C), C(0xEDEDED), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xE6D3A0), C(0x2B2420), C(0xC8A060), C(0x181513), {C(0x8A6A36), C(0xE8D4A0), C(0x5A4420)}, {C(0xF6E7BF), C(0xC9A35C), C(0x7A5A26)}}),
        false,
        {
            Detail::Knob{{176, 150}, 6.2, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0x2B2B2D), -130, 48, false, {}, 0, {-130, -50}, 7.4, {C(0x9A9CA1), C(0xC8A060)}},
            Detail::Key{{185, 148.5, 10, 6.5}, {C(0x565352), C(0x181513)}, C(0x141110), QStringLiteral("33"), C(0xE8E4DA), C(0xC8A060), true},
            Detail::Belt{72.6, {22, 20}, 3, 0.8, C(0x080606)},
            Detail::RoundKey{{163, 150}, 3.9, {C(0x5A5C60), C(0x2E3034)}, C(0x1A1B1D)},
        },
        Theme::TrackFont{QStringLiteral("Futura"), 14.5, views::FontWeight::light, 1, 11.5, views::FontWeight::light, 1.2}, std::nullopt, 16, {}});
    // 90
    rows.push_back(Theme{QStringLiteral("sterlingSalver"), QStringLiteral("Sterling Salver"), Theme::Category::atelier, QStringLiteral("sterlingSalver"),
        Theme::Palette{C(0x1E1F1F), C(0x616263), C(0x5A6A7A), C(0xECECEE), C(0xA2A4A5), C(0x1E1F1F), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0x5A6A7A), C(0xA8AAAC), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Avenir Next"), 14.5, views::FontWeight::medium, 0.4, 11.5, views::FontWeight::medium, 0.6}, std::nullopt, 16, {}});
    // 91
    rows.push_back(Theme{QStringLiteral("fallboardMahogany"), QStringLiteral("Piano Mahogany"), Theme::Category::atelier, QStringLiteral("fallboardMahogany"),
        Theme::Palette{C(0xF1EDEC), C(0xBAA9A5), C(0xE8C080), C(0x38150E), C(0x250E09), C(0xF1EDEC), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xE8C080), C(0x60372E), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Lever{{168, 154}, 26, {QStringLiteral("33"), QStringLiteral("45")}, C(0x30120C), {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}},
        },
        Theme::TrackFont{QStringLiteral("Avenir Next"), 14.5, views::FontWeight::medium, 0.1, 11.5, views::FontWeight::regular, 0.2}, std::nullopt, 16, {}});
    // 92
    rows.push_back(Theme{QStringLiteral("duchesseSatin"), QStringLiteral("Duchesse Satin"), Theme::Category::atelier, QStringLiteral("duchesseSatin"),
        Theme::Palette{C(0x201E1D), C(0x68615E), C(0x8A5A6A), C(0xF4ECE8), C(0xAEA29C), C(0x201E1D), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0x8A5A6A), C(0xB5A8A2), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Hinge{50, {C(0xD5D7DA), C(0xF4F5F6), C(0xC3C6CA)}, 1},
            Detail::Hinge{294, {C(0xD5D7DA), C(0xF4F5F6), C(0xC3C6CA)}, 1},
        },
        Theme::TrackFont{QStringLiteral("Avenir Next"), 14.5, views::FontWeight::semibold, 0.2, 11.5, views::FontWeight::regular, 0.3}, std::nullopt, 16, {}});
    // 93
    rows.push_back(Theme{QStringLiteral("japannedTin"), QStringLiteral("Black Tin"), Theme::Category::atelier, QStringLiteral("japannedTin"),
        Theme::Palette{C(0xEDEDEC), C(0xA8A7A6), C(0xD8A848), C(0x141210), C(0x0D0C0B), C(0xEDEDEC), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x1D1F22), C(0xD8A848), C(0x353432), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Avenir Next"), 14.5, views::FontWeight::regular, 0.8, 11.5, views::FontWeight::light, 1.3}, std::nullopt, 16, {}});
    // 94
    rows.push_back(Theme{QStringLiteral("missionConsole"), QStringLiteral("Mission Console ’69"), Theme::Category::future, QStringLiteral("missionConsole"),
        Theme::Palette{C(0x1C1B1A), C(0x5A5853), C(0xE85A2A), C(0xE4E2DC), C(0x96938A), C(0x1C1B1A), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0xE85A2A), C(0x9C9990), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Knob{{176, 150}, 5.6, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0x2B2B2D), 135, 40, true, {}, 0, {}, 0, {}},
            Detail::Key{{185, 148.5, 10, 6.5}, {C(0xEEEDEA), C(0xD8D6CD)}, C(0x827F78), QStringLiteral("33"), C(0x5D6066), C(0xE85A2A), true},
            Detail::Jewel{{163, 150}, 2.5, {C(0xF5B59F), C(0xE85A2A), C(0x682813)}, false},
            Detail::Led{{200, 153}, 0.95, C(0xE85A2A)},
        },
        Theme::TrackFont{QStringLiteral("DIN Condensed"), 14.5, views::FontWeight::bold, 0, 11.5, views::FontWeight::medium, 0}, std::nullopt, 16, {}});
    // 95
    rows.push_back(Theme{QStringLiteral("smokedNeon"), QStringLiteral("Smoked Neon ’89"), Theme::Category::future, QStringLiteral("smokedNeon"),
        Theme::Palette{C(0xECECED), C(0xA6A6AA), C(0xFF3AA0), C(0x100F16), C(0x0B0A0F), C(0xECECED), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x1D1F22), C(0xFF3AA0), C(0x323039), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("DIN Condensed"), 14.5, views::FontWeight::light, -0.2, 11.5, views::FontWeight::light, 0}, std::nullopt, 16, {}});
    // 96
    rows.push_back(Theme{QStringLiteral("marsScour"), QStringLiteral("Mars Dust"), Theme::Category::future, QStringLiteral("marsScour"),
        Theme::Palette{C(0xF8F1EE), C(0xDEBCB0), C(0xF4D8B8), C(0x7E3C22), C(0x542817), C(0xF8F1EE), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xF4D8B8), C(0xB26547), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Clamp{6, {C(0xD4A896), C(0xA8502E), C(0x542817)}, 32},
            Detail::Power{{30, 155}, 3.2, {C(0x4A4C50), C(0x2A2B2E)}, C(0x6D341E), C(0xF4D8B8)},
        },
        Theme::TrackFont{QStringLiteral("Avenir Next Condensed"), 14.5, views::FontWeight::medium, 1, 11.5, views::FontWeight::medium, 1.2}, std::nullopt, 16, {}});
    // 97
    rows.push_back(Theme{QStringLiteral("stationModule"), QStringLiteral("Station Module"), Theme::Category::future, QStringLiteral("stationModule"),
        Theme::Palette{C(0x202020), C(0x676768), C(0x2A6AD0), C(0xF2F2F4), C(0xABACAE), C(0x202020), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0x2A6AD0), C(0xB2B3B5), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::RoundButton{{176, 150}, 2.7, {C(0xFFFFFF), C(0xAAC3EC), C(0x2A6AD0)}, false},
        },
        Theme::TrackFont{QStringLiteral("Avenir Next Condensed"), 15, views::FontWeight::medium, 0.4, 12, views::FontWeight::regular, 0.6}, std::nullopt, 16, {}});
    // 98
    rows.push_back(Theme{QStringLiteral("heatShieldTile"), QStringLiteral("Heat Shield"), Theme::Category::future, QStringLiteral("heatShieldTile"),
        Theme::Palette{C(0xEDEDED), C(0xA8A8A9), C(0xE8E8E8), C(0x141415), C(0x0D0D0E), C(0xEDEDED), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xE8E8E8), C(0x353537), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Avenir Next Condensed"), 15, views::FontWeight::semibold, 0.1, 12, views::FontWeight::regular, 0.2}, std::nullopt, 16, {}});
    // 99
    rows.push_back(Theme{QStringLiteral("gloveBox"), QStringLiteral("Clean Room"), Theme::Category::future, QStringLiteral("gloveBox"),
        Theme::Palette{C(0x212222), C(0x6B6C6D), C(0x2AA8A0), C(0xF6F8F8), C(0xB2B4B6), C(0x212222), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::linear, C(0xE2E3E6), C(0x2B2B2D), C(0x2AA8A0), C(0xBABBBD), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Knob{{176, 150}, 5, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0x2B2B2D), -130, 32, true, {}, 0, {-130, -50}, 7.4, {C(0x9A9CA1), C(0x2AA8A0)}},
            Detail::Legend{QStringLiteral("33"), {165.6, 137.2}, QStringLiteral("DINCondensed-Bold"), 6, 0.8, C(0x2A2C30, 0.8), C(0xFFFFFF, 0.45), DeckPart::knob},
            Detail::Legend{QStringLiteral("45"), {186.4, 137.2}, QStringLiteral("DINCondensed-Bold"), 6, 0.8, C(0x2A2C30, 0.8), C(0xFFFFFF, 0.45), DeckPart::knob},
            Detail::VuMeter{{303, 142.5, 31, 15}},
            Detail::Adapter{{30, 155}, 4.6, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, false},
        },
        Theme::TrackFont{QStringLiteral("Futura"), 15, views::FontWeight::regular, 0.2, 12, views::FontWeight::light, 0.3}, std::nullopt, 16, {}});
    // 100
    rows.push_back(Theme{QStringLiteral("holoFilm"), QStringLiteral("Holo Film"), Theme::Category::future, QStringLiteral("holoFilm"),
        Theme::Palette{C(0x1C1C1F), C(0x5A5A65), C(0x8A5AD0), C(0xE4E4F0), C(0x9696A8), C(0x1C1C1F), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0x8A5AD0), C(0x9C9CAF), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Clamp{6, {C(0xE4E4F0), C(0xC8C8E0), C(0x646470)}, 32},
            Detail::Plate{{302, 144, 30, 5.5}, {C(0xF7E8BD), C(0xD3AD66), C(0x7A5A26)}},
        },
        Theme::TrackFont{QStringLiteral("Futura"), 15, views::FontWeight::bold, 0.8, 12, views::FontWeight::medium, 1.3}, std::nullopt, 16, {}});
}
