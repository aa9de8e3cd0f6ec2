// Rows 1 to 50 of the built-in theme table. Written by catalogue/make_catalogue.py; edit the
// script's lists and run it again rather than editing these rows by hand.
#include "Theme/ThemeCatalogue.h"

namespace {
using Detail = Theme::Detail;
// Builds the first fifty rows of the theme table and adds them, in order, to a vector that the
// caller owns. Each row is one complete Theme value: identifying strings, category, palette, a
// turntable layout with its arm, a list of deck details and an optional track font. A small helper
// turns packed hex colours into views::Color, so a row can be written as plain literals. The
// helper has internal linkage, so another source file can define its own helper of the same name
// without a link clash. The code keeps no state between calls; the vector passed in is the sole
// result.
views::Color C(unsigned rgb, double opacity = 1)
{
    // Splits a packed 0xRRGGBB value into its three channels: the shift brings the wanted byte to
    // the bottom and the mask drops everything above it. For 0xD9A441 this gives 0xD9 = 217, 0xA4
    // = 164 and 0x41 = 65. The masks also discard bits 24 to 31, so an alpha byte put in front of
    // the red has no effect; transparency has to come through the second argument. C(0x2A2C30,
    // 0.8) gives 42, 44, 48 at opacity 0.8, while a call with one argument uses opacity 1.
    return views::Color::rgb255(int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF).opacity(opacity);
}
}  // namespace

// Appends without clearing, so rows already in the vector stay in front and a second call would
// add all fifty again. The numbers above the rows match table positions only when the vector
// arrives empty: row 1 then sits at index 0 and row 50 at index 49, with row 51 due next.
// push_back can reallocate, so pointers or references into the vector taken before the call may
// dangle afterwards. The braced values are matched by position, not by name, so an unused slot
// still needs its std::nullopt or {} to keep later values in their places.
void themeCatalogue::appendRows1(std::vector<Theme>& rows)
{
    // 1
    rows.push_back(Theme{QStringLiteral("walnut68"), QStringLiteral("Walnut ’68"), Theme::Category::wood, QStringLiteral("walnut"),
        Theme::Palette{C(0xFBF2E4), C(0xD9B99A), C(0xF2C46D), C(0x4A2716), C(0x2E170C), C(0xFBF2E4), std::nullopt, std::nullopt},
        Theme::Layout::turntable(204, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0xD9A441), C(0x9EA1A6), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Knob{{176, 150}, 5, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0x2B2B2D), -130, 32, true, {}, 0, {-130, -50}, 7.4, {C(0x9A9CA1), C(0xF2C46D)}},
            Detail::Screw{{15.5, 15.5}, 20},
            Detail::Screw{{15.5, 154.5}, 70},
            Detail::Screw{{186, 156}, 40},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 2
    rows.push_back(Theme{QStringLiteral("walnutFrame"), QStringLiteral("Walnut Frame"), Theme::Category::wood, QStringLiteral("frame"),
        Theme::Palette{C(0xF3F0ED), C(0xC7B6AC), C(0xE8B060), C(0x502F1B), C(0x362012), C(0xF3F0ED), std::nullopt, std::nullopt},
        Theme::Layout::turntable(196, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xE8B060), C(0x7D563E), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Key{{168.5, 148, 10, 6.5}, {C(0xF6F7F8), C(0xC9CCD1)}, C(0x8C9096), QStringLiteral("33"), C(0x5D6066), C(0xB4511F), true},
            Detail::Strobe{67.5, 96, 0.42, C(0x5D6066), 0.75, false},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 3
    rows.push_back(Theme{QStringLiteral("walnutBare"), QStringLiteral("Walnut Bare"), Theme::Category::wood, QStringLiteral("bare"),
        Theme::Palette{C(0xF4F1EE), C(0xCCBAAE), C(0xE9B870), C(0x5C3820), C(0x3D2515), C(0xF4F1EE), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xE9B870), C(0x8A6044), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Knob{{176, 150}, 5, {C(0xF7E8BD), C(0xD3AD66), C(0x7A5A26)}, C(0x3A2A14), -130, 32, true, {}, 0, {-130, -50}, 7.4, {C(0x9A9CA1), C(0xE9B870)}},
        },
        Theme::TrackFont{QStringLiteral("Gill Sans"), 14.5, views::FontWeight::medium, 0, 11.5, views::FontWeight::regular, 0}, std::nullopt, 16, {}});
    // 4
    rows.push_back(Theme{QStringLiteral("walnutBarePlate"), QStringLiteral("Walnut Deck Plate"), Theme::Category::wood, QStringLiteral("bareplate"),
        Theme::Palette{C(0xF4F0EE), C(0xC9B8AE), C(0xD9A441), C(0x543220), C(0x382215), C(0xF4F0EE), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xD9A441), C(0x815A44), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Knob{{176, 150}, 5.6, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0x2B2B2D), 135, 40, true, {}, 0, {}, 0, {}},
            Detail::Key{{185, 148.5, 10, 6.5}, {C(0x94725F), C(0x5A3622)}, C(0x492C1B), QStringLiteral("33"), C(0xE8E4DA), C(0xD9A441), true},
        },
        Theme::TrackFont{QStringLiteral("Gill Sans"), 14.5, views::FontWeight::semibold, -0.2, 11.5, views::FontWeight::regular, 0}, std::nullopt, 16, {}});
    // 5
    rows.push_back(Theme{QStringLiteral("walnutBareSmoke"), QStringLiteral("Smoked Walnut"), Theme::Category::wood, QStringLiteral("baresmoke"),
        Theme::Palette{C(0xF1EFEE), C(0xBAB1AD), C(0xC8A070), C(0x38261C), C(0x251913), C(0xF1EFEE), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xC8A070), C(0x604B40), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Gill Sans"), 14.5, views::FontWeight::regular, 1, 11.5, views::FontWeight::light, 1.2}, std::nullopt, 16, {}});
    // 6
    rows.push_back(Theme{QStringLiteral("walnutBareEspresso"), QStringLiteral("Espresso Walnut"), Theme::Category::wood, QStringLiteral("bareespresso"),
        Theme::Palette{C(0xEFEDED), C(0xB4ACA7), C(0xD8A060), C(0x2C1B12), C(0x1D120C), C(0xEFEDED), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xD8A060), C(0x523E34), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Knob{{176, 150}, 5, {C(0xF7E8BD), C(0xD3AD66), C(0x7A5A26)}, C(0x3A2A14), 135, 32, true, {}, 0, {}, 0, {}},
            Detail::Key{{185, 148.5, 10, 6.5}, {C(0x6B5B52), C(0x2E1D13)}, C(0x261710), QStringLiteral("33"), C(0xE8E4DA), C(0xD8A060), true},
        },
        Theme::TrackFont{QStringLiteral("Gill Sans"), 14.5, views::FontWeight::bold, 0.4, 11.5, views::FontWeight::medium, 0.6}, std::nullopt, 16, {}});
    // 7
    rows.push_back(Theme{QStringLiteral("walnutBareBezel"), QStringLiteral("Walnut Tray"), Theme::Category::wood, QStringLiteral("barebezel"),
        Theme::Palette{C(0xF3F0EE), C(0xC6B6AD), C(0xE0B068), C(0x50301E), C(0x352014), C(0xF3F0EE), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xE0B068), C(0x7C5742), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Knob{{176, 150}, 5.6, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0x2B2B2D), -130, 40, true, {}, 0, {-130, -50}, 7.4, {C(0x9A9CA1), C(0xE0B068)}},
        },
        Theme::TrackFont{QStringLiteral("Gill Sans"), 14.5, views::FontWeight::light, 0.1, 11.5, views::FontWeight::light, 0.2}, std::nullopt, 16, {}});
    // 8
    rows.push_back(Theme{QStringLiteral("rosewoodNoir"), QStringLiteral("Rosewood Noir"), Theme::Category::wood, QStringLiteral("rosewood"),
        Theme::Palette{C(0xF0EDEC), C(0xB6A8A6), C(0xD3AD66), C(0x2E140F), C(0x1F0D0A), C(0xF0EDEC), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xD3AD66), C(0x553530), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        true,
        {
            Detail::Clamp{6.2, {C(0xF7E8BD), C(0xD3AD66), C(0x7A5A26)}, 44},
            Detail::Knob{{176, 150}, 6.2, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0x2B2B2D), 135, 48, true, {}, 0, {}, 0, {}},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 9
    rows.push_back(Theme{QStringLiteral("nordicOak"), QStringLiteral("Nordic Oak"), Theme::Category::wood, QStringLiteral("oak"),
        Theme::Palette{C(0x1C1710), C(0x5A4934), C(0xD9663A), C(0xE4D0B9), C(0x977A56), C(0x1C1710), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0xD9663A), C(0x9D7E5A), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Power{{30, 155}, 3.2, {C(0xFBF7F0), C(0xE3D8C6)}, C(0xC7B392), C(0xD9663A)},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 10
    rows.push_back(Theme{QStringLiteral("whitewashedAsh"), QStringLiteral("Whitewashed Ash"), Theme::Category::wood, QStringLiteral("ash"),
        Theme::Palette{C(0x201E1C), C(0x66615A), C(0x4B6A88), C(0xF0ECE4), C(0xAAA296), C(0x201E1C), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0x4B6A88), C(0xB0A89C), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Slide{{174.5, 149.5, 14, 3.8}, {QStringLiteral("33"), QStringLiteral("45")}, C(0x9AA0A7), C(0x4B6A88), {C(0xFFFFFF), C(0xE7E4DE)}, C(0xC9C6BF)},
            Detail::Clamp{7.6, {C(0xF0ECE4), C(0xE2D8C8), C(0x716C64)}, 40},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 11
    rows.push_back(Theme{QStringLiteral("smokedOak"), QStringLiteral("Smoked Oak"), Theme::Category::wood, QStringLiteral("smoked"),
        Theme::Palette{C(0xF1EFEE), C(0xBCB4AF), C(0xF0B860), C(0x3A2C21), C(0x271D16), C(0xF1EFEE), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xF0B860), C(0x635245), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Toggle{{175, 146.5}, 1.25},
            Detail::Led{{185.5, 150}, 0.95, C(0xF0B860)},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 12
    rows.push_back(Theme{QStringLiteral("ivory62"), QStringLiteral("Ivory ’62"), Theme::Category::retro, QStringLiteral("ivory"),
        Theme::Palette{C(0x21201D), C(0x6C675E), C(0xB4511F), C(0xF7F2E8), C(0xB3AC9E), C(0x21201D), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0xB4511F), C(0xBAB3A4), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Lever{{170, 154.5}, 27, {QStringLiteral("33"), QStringLiteral("45"), QStringLiteral("78")}, C(0x8A8478), {C(0xFFFAF0), C(0xE6DCC8), C(0xA39A86)}},
            Detail::Clamp{6, {C(0xF7F2E8), C(0xEFE6D2), C(0x787369)}, 32},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 13
    rows.push_back(Theme{QStringLiteral("sage59"), QStringLiteral("Sage ’59"), Theme::Category::retro, QStringLiteral("sage"),
        Theme::Palette{C(0x181A16), C(0x4C5245), C(0x8A5A2A), C(0xD4DBCC), C(0x7F8974), C(0x181A16), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0x8A5A2A), C(0x848F78), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::PianoKeys{{165, 153}, 3, 6.6, 8, 1.2, {C(0xFBF7EA), C(0xE9E1CB), C(0xCFC5AB)}, C(0x8E8570), 0},
            Detail::Plate{{302, 157.5, 30, 5.5}, {C(0xF7E8BD), C(0xD3AD66), C(0x7A5A26)}},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 14
    rows.push_back(Theme{QStringLiteral("lightOakCork"), QStringLiteral("Light Oak & Cork"), Theme::Category::wood, QStringLiteral("cork"),
        Theme::Palette{C(0x1E1A14), C(0x61533F), C(0xC0502E), C(0xECDCC6), C(0xA28B69), C(0x1E1A14), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0xC0502E), C(0xA8906D), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Belt{72.6, {25, 19}, 2.8, 0.8, C(0x2A2522)},
            Detail::Clamp{7.6, {C(0xECDCC6), C(0xD8B98C), C(0x6C5C46)}, 40},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 15
    rows.push_back(Theme{QStringLiteral("snowWhite"), QStringLiteral("Snow White"), Theme::Category::retro, QStringLiteral("snow"),
        Theme::Palette{C(0x262626), C(0x7D7D7A), C(0x3B6FB6), C(0xF7F6F2), C(0xC8C6BF), C(0x262626), std::nullopt, std::nullopt},
        Theme::Layout::turntable(192, Theme::Arm{Theme::ArmStyle::straight, C(0x8D9095), C(0x6E7176), C(0x2B2B2D), C(0xECEBE6), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF1F1F2), C(0xB4B6B9), C(0x7A7C80)}}),
        false,
        {
            Detail::Hinge{50, {C(0xD5D7DA), C(0xF4F5F6), C(0xC3C6CA)}, 1},
            Detail::Hinge{294, {C(0xD5D7DA), C(0xF4F5F6), C(0xC3C6CA)}, 1},
            Detail::RoundKey{{176, 150}, 3.9, {C(0xF3F3F4), C(0xD6D7D9)}, C(0xA9ABAF)},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 16
    rows.push_back(Theme{QStringLiteral("aluminiumLinear"), QStringLiteral("Aluminum Linear"), Theme::Category::modern, QStringLiteral("linear"),
        Theme::Palette{C(0x1E1F22), C(0x55595F), C(0xB0452F), C(0xE6E8EB), C(0x8C9096), C(0x1E1F22), std::nullopt, std::nullopt},
        Theme::Layout::turntable(210, Theme::Arm{Theme::ArmStyle::linear, C(0xE9EAEC), C(0x2B2B2D), C(0xC4352F), C(0x8F9399), {C(0x9DA1A7), C(0xECEEF0), C(0x70747A)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::TouchStrip{{158, 148, 50, 7.5}, {QStringLiteral("33"), QStringLiteral("45"), QStringLiteral("■")}, C(0x5F646B), C(0xD0452F)},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 17
    rows.push_back(Theme{QStringLiteral("glossMinimal"), QStringLiteral("Gloss Minimal"), Theme::Category::modern, QStringLiteral("gloss"),
        Theme::Palette{C(0x222221), C(0x6C6C6C), C(0x2F6FD0), C(0xF8F8F7), C(0xB5B5B3), C(0x222221), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0x2F6FD0), C(0xBCBCBA), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        std::nullopt, std::nullopt, 16, {}});
    // 18
    rows.push_back(Theme{QStringLiteral("marbledDodaz"), QStringLiteral("Marbled Dodaz"), Theme::Category::coloredDodaz, QStringLiteral("marble"),
        Theme::Palette{C(0x20201F), C(0x676663), C(0xB8405A), C(0xF2F0EE), C(0xACAAA5), C(0x20201F), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0xB8405A), C(0xB3B0AC), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::VuMeter{{303, 142.5, 31, 15}},
            Detail::Clamp{7.6, {C(0xF2F0EE), C(0xE6E2DC), C(0x73716E)}, 40},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 19
    rows.push_back(Theme{QStringLiteral("splatterClear"), QStringLiteral("Splatter Clear"), Theme::Category::coloredDodaz, QStringLiteral("splatter"),
        Theme::Palette{C(0x222221), C(0x6D6C6A), C(0xE8682A), C(0xF8F8F6), C(0xB6B4B1), C(0x222221), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0xE8682A), C(0xBDBBB8), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Pitch{{262, 152}, 66, {C(0x4A4B4F), C(0x232326)}, C(0xE8682A), C(0x8A8478)},
            Detail::Key{{170, 148, 10, 6.5}, {C(0xF4F1EA), C(0xD8D2C4)}, C(0xA8A296), QStringLiteral(""), views::Color::clear(), std::nullopt, false},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 20
    rows.push_back(Theme{QStringLiteral("seafoam57"), QStringLiteral("Seafoam ’57"), Theme::Category::retro, QStringLiteral("seafoam"),
        Theme::Palette{C(0x161E1B), C(0x485F57), C(0xD8382C), C(0xCFE9E0), C(0x779E92), C(0x161E1B), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0xD8382C), C(0x7CA597), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Adapter{{30, 154.5}, 4.6, {C(0xFFFAF0), C(0xECE2C8), C(0xB9AB88)}, false},
            Detail::Jewel{{176, 150}, 2.5, {C(0xFFB3A6), C(0xD8382C), C(0x7A1510)}, true},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 21
    rows.push_back(Theme{QStringLiteral("paprika73"), QStringLiteral("Paprika ’73"), Theme::Category::retro, QStringLiteral("paprika"),
        Theme::Palette{C(0xFAF1EE), C(0xE9BCAE), C(0xF4D6A0), C(0x933C20), C(0x622815), C(0xFAF1EE), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x1D1F22), C(0xF4D6A0), C(0xCB6544), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Clamp{6.8, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, 36},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 22
    rows.push_back(Theme{QStringLiteral("mustard66"), QStringLiteral("Mustard ’66"), Theme::Category::retro, QStringLiteral("mustard"),
        Theme::Palette{C(0x1E1707), C(0x604B16), C(0x3A2A14), C(0xEAD298), C(0xA07C26), C(0x1E1707), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0x3A2A14), C(0xA78127), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Clamp{7.6, {C(0xEAD298), C(0xD6A632), C(0x6B5319)}, 40},
            Detail::Knob{{176, 150}, 5.6, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0x2B2B2D), 135, 40, true, {}, 0, {}, 0, {}},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 23
    rows.push_back(Theme{QStringLiteral("scarletCase61"), QStringLiteral("Scarlet Case ’61"), Theme::Category::retro, QStringLiteral("scarlet"),
        Theme::Palette{C(0xF9EDED), C(0xE1AAAB), C(0xF6E2B8), C(0x84161A), C(0x580F11), C(0xF9EDED), std::nullopt, std::nullopt},
        Theme::Layout::turntable(200, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xF6E2B8), C(0xB9393D), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Thumbwheel{{169, 148.5, 14, 5}, {C(0xFFFAF0), C(0xE8DFCD), C(0xB5A78C)}},
            Detail::Grille{{306, 145.5}, 9, 5, 3.7, C(0x2A0204)},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 24
    rows.push_back(Theme{QStringLiteral("radiogram58"), QStringLiteral("Radiogram ’58"), Theme::Category::wood, QStringLiteral("radiogram"),
        Theme::Palette{C(0xF3EFED), C(0xC6B4AA), C(0xE6C27A), C(0x502C16), C(0x351D0F), C(0xF3EFED), std::nullopt, std::nullopt},
        Theme::Layout::turntable(204, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xE6C27A), C(0x7C5239), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        std::nullopt, std::nullopt, 16, {}});
    // 25
    rows.push_back(Theme{QStringLiteral("satellite69"), QStringLiteral("Satellite ’69"), Theme::Category::retro, QStringLiteral("satellite"),
        Theme::Palette{C(0x202122), C(0x686A6C), C(0x3C78B4), C(0xF4F6F8), C(0xAEB1B4), C(0x202122), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0x3C78B4), C(0xB5B8BB), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::RoundButton{{172, 150}, 2.7, {C(0xFFFFFF), C(0xEEF2F6), C(0xB9C7D4)}, false},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 26
    rows.push_back(Theme{QStringLiteral("clubMatte"), QStringLiteral("Club Matte"), Theme::Category::modern, QStringLiteral("clubmatte"),
        Theme::Palette{C(0xEEEEEE), C(0xADADAE), C(0xE8682A), C(0x1C1D20), C(0x131415), C(0xEEEEEE), std::nullopt, std::nullopt},
        Theme::Layout::turntable(204, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xE8682A), C(0x404144), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Cue{{179, 141.5}, 10.5, {C(0x6A6B70), C(0x2B2B2D)}},
            Detail::Clamp{7.6, {C(0x929394), C(0x26272A), C(0x131415)}, 40},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 27
    rows.push_back(Theme{QStringLiteral("concreteSlab"), QStringLiteral("Concrete Slab"), Theme::Category::modern, QStringLiteral("concrete"),
        Theme::Palette{C(0x171716), C(0x4B4A47), C(0xD0452F), C(0xD3D2CE), C(0x7D7B76), C(0x171716), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0xD0452F), C(0x82807B), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Clamp{8.4, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, 44},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 28
    rows.push_back(Theme{QStringLiteral("carbonWeave"), QStringLiteral("Carbon Weave"), Theme::Category::modern, QStringLiteral("carbon"),
        Theme::Palette{C(0xEDEDED), C(0xAAAAAB), C(0x4FA3E0), C(0x16171A), C(0x0F1011), C(0xEDEDED), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x1D1F22), C(0x4FA3E0), C(0x393A3D), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        std::nullopt, std::nullopt, 16, {}});
    // 29
    rows.push_back(Theme{QStringLiteral("midnightAnodised"), QStringLiteral("Midnight Anodized"), Theme::Category::modern, QStringLiteral("midnight"),
        Theme::Palette{C(0xEDEEF0), C(0xA9ADB6), C(0x7FA8E0), C(0x161D30), C(0x0E1420), C(0xEDEEF0), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0x7FA8E0), C(0x384157), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Clamp{6.8, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, 36},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 30
    rows.push_back(Theme{QStringLiteral("porcelain"), QStringLiteral("Porcelain"), Theme::Category::modern, QStringLiteral("porcelain"),
        Theme::Palette{C(0x222221), C(0x6E6D6C), C(0x4A6A9A), C(0xFAF9F7), C(0xB7B6B3), C(0x222221), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0x4A6A9A), C(0xBEBEBA), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Knob{{176, 150}, 5, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0x2B2B2D), 135, 32, true, {}, 0, {}, 0, {}},
            Detail::Clamp{7.6, {C(0xFAF9F7), C(0xF4F3EF), C(0x7A7A78)}, 40},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 31
    rows.push_back(Theme{QStringLiteral("clearAcrylic"), QStringLiteral("Clear Acrylic"), Theme::Category::modern, QStringLiteral("acrylic"),
        Theme::Palette{C(0x202122), C(0x686B6D), C(0x2F8FD0), C(0xF4F6F8), C(0xAEB2B6), C(0x202122), std::nullopt, std::nullopt},
        Theme::Layout::turntable(210, Theme::Arm{Theme::ArmStyle::linear, C(0xE2E3E6), C(0x2B2B2D), C(0x2F8FD0), C(0xB5BABD), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        std::nullopt, std::nullopt, 16, {}});
    // 32
    rows.push_back(Theme{QStringLiteral("milano86"), QStringLiteral("Milano ’86"), Theme::Category::modern, QStringLiteral("milano"),
        Theme::Palette{C(0xFBEFEE), C(0xEAB2AF), C(0xF4E4C8), C(0x962721), C(0x641A16), C(0xFBEFEE), std::nullopt, std::nullopt},
        Theme::Layout::turntable(202, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xF4E4C8), C(0xCF4C45), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Knob{{176, 150}, 6.2, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0x2B2B2D), 135, 48, true, {}, 0, {}, 0, {}},
            Detail::Clamp{6, {C(0xE49A96), C(0xC8342C), C(0x641A16)}, 32},
        },
        std::nullopt, std::nullopt, 16, {}});
    // 33
    rows.push_back(Theme{QStringLiteral("monolith"), QStringLiteral("Monolith"), Theme::Category::modern, QStringLiteral("monolith"),
        Theme::Palette{C(0x1B1D20), C(0x4C5057), C(0x8A6A2E), C(0x202226), C(0x0D0E10), C(0xECEEF0), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x1D1F22), C(0xC9A35C), C(0x26282C), {C(0x3A3C40), C(0x8A8D92), C(0x1D1F22)}, {C(0xF4F5F7), C(0xB9BCC1), C(0x5F6166)}}),
        false,
        {
            Detail::Belt{72.6, {21, 21}, 3.6, 0.9, C(0x141517)},
            Detail::Clamp{8.5, {C(0xF6E7BF), C(0xC9A35C), C(0x7A5A26)}, 40},
            Detail::Knob{{184, 147}, 6.2, {C(0xF6F7F8), C(0xC9CCD1), C(0x7D8187)}, C(0x1D1F22), -125, 36, true, {}, 0, {}, 0, {}},
            Detail::Legend{QStringLiteral("33"), {173.6, 136.2}, QStringLiteral("DINCondensed-Bold"), 6, 0.8, C(0x2A2C30, 0.8), C(0xFFFFFF, 0.45), DeckPart::knob},
            Detail::Legend{QStringLiteral("45"), {194.4, 136.2}, QStringLiteral("DINCondensed-Bold"), 6, 0.8, C(0x2A2C30, 0.8), C(0xFFFFFF, 0.45), DeckPart::knob},
        },
        Theme::TrackFont{QStringLiteral("Helvetica Neue"), 14, views::FontWeight::medium, 0, 11, views::FontWeight::regular, 0}, std::nullopt, 36, {}});
    // 34
    rows.push_back(Theme{QStringLiteral("referenceInstrument"), QStringLiteral("Reference Instrument"), Theme::Category::modern, QStringLiteral("instrument"),
        Theme::Palette{C(0x1A1A1B), C(0x535556), C(0xD04A2A), C(0xDCDEE0), C(0x8B8D90), C(0x1A1A1B), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0xD04A2A), C(0x909396), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Legend{QStringLiteral("33"), {165.6, 137.2}, QStringLiteral("DINCondensed-Bold"), 6, 0.8, C(0x2A2C30, 0.8), C(0xFFFFFF, 0.45), DeckPart::speedKeys},
            Detail::Legend{QStringLiteral("45"), {186.4, 137.2}, QStringLiteral("DINCondensed-Bold"), 6, 0.8, C(0x2A2C30, 0.8), C(0xFFFFFF, 0.45), DeckPart::speedKeys},
        },
        Theme::TrackFont{QStringLiteral("Helvetica Neue"), 14.5, views::FontWeight::medium, 0.2, 11.5, views::FontWeight::medium, 0.3}, std::nullopt, 16, {}});
    // 35
    rows.push_back(Theme{QStringLiteral("verdeLacquer"), QStringLiteral("Verde Lacquer"), Theme::Category::modern, QStringLiteral("verde"),
        Theme::Palette{C(0xEDF2F0), C(0xAAC0B8), C(0xE8C878), C(0x174433), C(0x102D22), C(0xEDF2F0), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xE8C878), C(0x3A6E5A), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Lamp{{195, 152}, 2.6, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0xFFD890), 200},
        },
        Theme::TrackFont{QStringLiteral("Optima"), 14.5, views::FontWeight::medium, 0.8, 11.5, views::FontWeight::regular, 1.3}, std::nullopt, 16, {}});
    // 36
    rows.push_back(Theme{QStringLiteral("clayOak"), QStringLiteral("Clay & Oak"), Theme::Category::modern, QStringLiteral("clay"),
        Theme::Palette{C(0x1C130F), C(0x5A3E30), C(0x2A1A12), C(0xE4C4B4), C(0x966850), C(0x1C130F), C(0x2A1A12), C(0x2A1A12)},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0x2A1A12), C(0x9C6C53), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Helvetica Neue"), 14.5, views::FontWeight::semibold, 0, 11.5, views::FontWeight::regular, 0}, std::nullopt, 16, {}});
    // 37
    rows.push_back(Theme{QStringLiteral("travertineBrass"), QStringLiteral("Travertine & Brass"), Theme::Category::modern, QStringLiteral("travertine"),
        Theme::Palette{C(0x1F1C19), C(0x635B4F), C(0xB8893A), C(0xEEE5D8), C(0xA59884), C(0x1F1C19), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0xB8893A), C(0xAC9E89), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Legend{QStringLiteral("33"), {165.6, 137.2}, QStringLiteral("Didot-Bold"), 6, 0.8, C(0x2A2C30, 0.8), C(0xFFFFFF, 0.45), DeckPart::speedKeys},
        },
        Theme::TrackFont{QStringLiteral("Helvetica Neue"), 14.5, views::FontWeight::regular, -0.2, 11.5, views::FontWeight::light, 0}, std::nullopt, 36, {}});
    // 38
    rows.push_back(Theme{QStringLiteral("industrialPop"), QStringLiteral("Industrial Pop"), Theme::Category::modern, QStringLiteral("pop"),
        Theme::Palette{C(0x151618), C(0x464A50), C(0xE8501A), C(0x1C1D20), C(0x0C0D0E), C(0xECEEF0), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0x3A3B3E), C(0x1F2022), C(0xFF5A1F), C(0x2A2B2D), {C(0x9A9DA2), C(0xF4F5F7), C(0x5C5E63)}, {C(0xFFFFFF), C(0xC6C8CD), C(0x5F6166)}}),
        false,
        {
            Detail::Screw{{13, 13}, 25},
            Detail::Screw{{13, 157}, 70},
            Detail::Grille{{160, 104}, 6, 5, 2.6, C(0x2A2B2D)},
            Detail::Knob{{182, 146}, 7.4, {C(0xFFB48A), C(0xFF5A1F), C(0xA8340A)}, C(0xFFF4EC), 135, 48, true, {}, 0, {}, 0, {}},
            Detail::Legend{QStringLiteral("45"), {182, 131.5}, QStringLiteral("Menlo-Bold"), 5.6, 0, C(0x2A2C30, 0.8), C(0xFFFFFF, 0.45), DeckPart::knob},
            Detail::Legend{QStringLiteral("33"), {167.5, 160.5}, QStringLiteral("Menlo-Bold"), 5.6, 0, C(0x2A2C30, 0.8), C(0xFFFFFF, 0.45), DeckPart::knob},
            Detail::Legend{QStringLiteral("78"), {196.5, 160.5}, QStringLiteral("Menlo-Bold"), 5.6, 0, C(0x2A2C30, 0.8), C(0xFFFFFF, 0.45), DeckPart::knob},
        },
        Theme::TrackFont{QStringLiteral("Helvetica Neue"), 14, views::FontWeight::bold, -0.2, 11, views::FontWeight::regular, 0}, std::nullopt, 36, {DeckPart::knob}});
    // 39
    rows.push_back(Theme{QStringLiteral("tenmoku"), QStringLiteral("Tenmoku"), Theme::Category::modern, QStringLiteral("tenmoku"),
        Theme::Palette{C(0xEFEDEC), C(0xB4AAA6), C(0xD89040), C(0x2C180F), C(0x1D100A), C(0xEFEDEC), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xD89040), C(0x523B30), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Legend{QStringLiteral("33"), {165.6, 137.2}, QStringLiteral("Didot-Bold"), 6, 0.8, C(0xF4F1EA, 0.85), C(0x000000, 0.35), DeckPart::speedKeys},
        },
        Theme::TrackFont{QStringLiteral("Hiragino Sans"), 14.5, views::FontWeight::bold, 1, 11.5, views::FontWeight::medium, 1.2}, std::nullopt, 16, {}});
    // 40
    rows.push_back(Theme{QStringLiteral("signalYellow"), QStringLiteral("Signal Yellow"), Theme::Category::modern, QStringLiteral("signal"),
        Theme::Palette{C(0x221B07), C(0x6D5716), C(0x1E1F22), C(0xF8E098), C(0xB69224), C(0x221B07), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0x1E1F22), C(0xBD9725), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Helvetica Neue"), 14.5, views::FontWeight::light, 0.4, 11.5, views::FontWeight::light, 0.6}, std::nullopt, 16, {}});
    // 41
    rows.push_back(Theme{QStringLiteral("roseAnodised"), QStringLiteral("Rose Anodized"), Theme::Category::modern, QStringLiteral("rose"),
        Theme::Palette{C(0x1E1816), C(0x624C48), C(0x8A3A3A), C(0xECD4D0), C(0xA37E78), C(0x1E1816), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x2B2B2D), C(0x8A3A3A), C(0xA9837D), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Knob{{176, 150}, 6.2, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0x2B2B2D), -130, 48, false, {}, 0, {-130, -50}, 7.4, {C(0x9A9CA1), C(0x8A3A3A)}},
            Detail::Legend{QStringLiteral("33"), {165.6, 137.2}, QStringLiteral("DINCondensed-Bold"), 6, 0.8, C(0x2A2C30, 0.8), C(0xFFFFFF, 0.45), DeckPart::knob},
            Detail::Legend{QStringLiteral("45"), {186.4, 137.2}, QStringLiteral("DINCondensed-Bold"), 6, 0.8, C(0x2A2C30, 0.8), C(0xFFFFFF, 0.45), DeckPart::knob},
        },
        Theme::TrackFont{QStringLiteral("Helvetica Neue"), 14.5, views::FontWeight::medium, 0.1, 11.5, views::FontWeight::medium, 0.2}, std::nullopt, 36, {}});
    // 42
    rows.push_back(Theme{QStringLiteral("ultramarineEnamel"), QStringLiteral("Ultramarine Enamel"), Theme::Category::modern, QStringLiteral("enamel"),
        Theme::Palette{C(0xEDEFF6), C(0xABB5D3), C(0xF2D27A), C(0x1A2D69), C(0x121E46), C(0xEDEFF6), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x1D1F22), C(0xF2D27A), C(0x3D539A), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Optima"), 14.5, views::FontWeight::medium, 0.2, 11.5, views::FontWeight::regular, 0.3}, std::nullopt, 16, {}});
    // 43
    rows.push_back(Theme{QStringLiteral("backlitOnyx"), QStringLiteral("Backlit Onyx"), Theme::Category::modern, QStringLiteral("onyx"),
        Theme::Palette{C(0x2A1606), C(0x5A3614), C(0x2E1C0E), C(0x3A2816), C(0x1A1008), C(0xF6DFA8), C(0x2E1C0E), C(0x5A3818)},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0x4A3A2A), C(0x2A1E14), C(0xC9A35C), C(0x3E2C1A), {C(0x7A5A38), C(0xA88050), C(0x3A2816)}, {C(0xA07C50), C(0x5A3F26), C(0x24170C)}}),
        false,
        {
            Detail::Clamp{8, {C(0xA07C50), C(0x5A3F26), C(0x24170C)}, 40},
            Detail::Lever{{166, 153}, 26, {QStringLiteral("33"), QStringLiteral("45")}, C(0x3A2210), {C(0xF6E7BF), C(0xC9A35C), C(0x7A5A26)}},
        },
        Theme::TrackFont{QStringLiteral("Optima"), 14.5, views::FontWeight::bold, 0, 11.5, views::FontWeight::regular, 0}, std::nullopt, 16, {}});
    // 44
    rows.push_back(Theme{QStringLiteral("neroMarquina"), QStringLiteral("Nero Marquina"), Theme::Category::modern, QStringLiteral("marquina"),
        Theme::Palette{C(0xEDEDED), C(0xA9A9AA), C(0xEEEDEA), C(0x151516), C(0x0E0E0F), C(0xEDEDED), C(0xEEEDEA), C(0x9A9893)},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x1D1F22), C(0xEEEDEA), C(0x373739), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Clamp{6, {C(0x8E8E8E), C(0x1C1C1E), C(0x0E0E0F)}, 32},
            Detail::Key{{171, 148, 10, 6.5}, {C(0x555556), C(0x161618)}, C(0x121214), QStringLiteral("33"), C(0xE8E4DA), C(0xEEEDEA), true},
        },
        Theme::TrackFont{QStringLiteral("Helvetica Neue"), 14.5, views::FontWeight::semibold, 0.8, 11.5, views::FontWeight::regular, 1.3}, std::nullopt, 16, {}});
    // 45
    rows.push_back(Theme{QStringLiteral("rivenSlate"), QStringLiteral("Riven Slate"), Theme::Category::modern, QStringLiteral("slate"),
        Theme::Palette{C(0xF1F1F1), C(0xBABCBD), C(0xD8B070), C(0x383A3E), C(0x252729), C(0xF1F1F1), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x1D1F22), C(0xD8B070), C(0x606367), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Knob{{176, 150}, 5, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0x2B2B2D), -130, 32, false, {}, 0, {-130, -50}, 7.4, {C(0x9A9CA1), C(0xD8B070)}},
        },
        Theme::TrackFont{QStringLiteral("Helvetica Neue"), 14.5, views::FontWeight::regular, 0, 11.5, views::FontWeight::light, 0}, std::nullopt, 16, {}});
    // 46
    rows.push_back(Theme{QStringLiteral("verdeAlpi"), QStringLiteral("Verde Alpi"), Theme::Category::modern, QStringLiteral("alpi"),
        Theme::Palette{C(0xEDF1EF), C(0xAABAB4), C(0xE8D8B0), C(0x17382C), C(0x10251D), C(0xEDF1EF), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x1D1F22), C(0xE8D8B0), C(0x3A6052), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Helvetica Neue"), 14.5, views::FontWeight::bold, -0.2, 11.5, views::FontWeight::medium, 0}, std::nullopt, 16, {}});
    // 47
    rows.push_back(Theme{QStringLiteral("verdigrisBronze"), QStringLiteral("Verdigris Bronze"), Theme::Category::modern, QStringLiteral("verdigris"),
        Theme::Palette{C(0xF2F6F4), C(0xC2D3CC), C(0xC88A4A), C(0x46695C), C(0x2F463D), C(0xF2F6F4), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE2E3E6), C(0x2B2B2D), C(0xC88A4A), C(0x496D5F), {C(0x9A9CA0), C(0xD8D9DB), C(0x6F7176)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Knob{{176, 150}, 6.2, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0x2B2B2D), -130, 48, true, {}, 0, {-130, -50}, 7.4, {C(0x9A9CA1), C(0xC88A4A)}},
            Detail::Key{{185, 148.5, 10, 6.5}, {C(0xCFDCD7), C(0x8EAEA2)}, C(0x3D5B4F), QStringLiteral("33"), C(0x5D6066), C(0xC88A4A), true},
            Detail::Legend{QStringLiteral("33"), {165.6, 137.2}, QStringLiteral("GillSans-SemiBold"), 6, 0.8, C(0x2A2C30, 0.8), C(0xFFFFFF, 0.45), DeckPart::knob},
            Detail::Legend{QStringLiteral("45"), {186.4, 137.2}, QStringLiteral("GillSans-SemiBold"), 6, 0.8, C(0x2A2C30, 0.8), C(0xFFFFFF, 0.45), DeckPart::knob},
        },
        Theme::TrackFont{QStringLiteral("Helvetica Neue"), 14.5, views::FontWeight::light, 1, 11.5, views::FontWeight::light, 1.2}, std::nullopt, 16, {}});
    // 48
    rows.push_back(Theme{QStringLiteral("macassarDeco36"), QStringLiteral("Macassar Deco ’36"), Theme::Category::retro, QStringLiteral("macassar"),
        Theme::Palette{C(0xEFEEED), C(0xB4ADA7), C(0xD8B060), C(0x2C1C12), C(0x1D130C), C(0xEFEEED), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE6D3A0), C(0x2B2420), C(0xD8B060), C(0x2E1E13), {C(0x8A6A36), C(0xE8D4A0), C(0x5A4420)}, {C(0xF6E7BF), C(0xC9A35C), C(0x7A5A26)}}),
        false,
        {
            Detail::Clamp{6, {C(0x9C928C), C(0x3A2618), C(0x1D130C)}, 32},
            Detail::RoundKey{{176, 150}, 3.9, {C(0x5A5C60), C(0x2E3034)}, C(0x1A1B1D)},
        },
        Theme::TrackFont{QStringLiteral("Gill Sans"), 14.5, views::FontWeight::medium, 0.4, 11.5, views::FontWeight::medium, 0.6}, std::nullopt, 16, {}});
    // 49
    rows.push_back(Theme{QStringLiteral("saddleLeather"), QStringLiteral("Saddle Leather"), Theme::Category::wood, QStringLiteral("saddle"),
        Theme::Palette{C(0xF7F2EE), C(0xD9C0AF), C(0xF0D8A8), C(0x744421), C(0x4D2D16), C(0xF7F2EE), std::nullopt, std::nullopt},
        Theme::Layout::turntable(206, Theme::Arm{Theme::ArmStyle::sCurve, C(0xE6D3A0), C(0x2B2420), C(0xF0D8A8), C(0x7B4823), {C(0x8A6A36), C(0xE8D4A0), C(0x5A4420)}, {C(0xF6E7BF), C(0xC9A35C), C(0x7A5A26)}}),
        false,
        {},
        Theme::TrackFont{QStringLiteral("Gill Sans"), 14.5, views::FontWeight::medium, 0.1, 11.5, views::FontWeight::regular, 0.2}, std::nullopt, 16, {}});
    // 50
    rows.push_back(Theme{QStringLiteral("blackAsh84"), QStringLiteral("Black Ash ’84"), Theme::Category::retro, QStringLiteral("blackash"),
        Theme::Palette{C(0xEDEDED), C(0xABAAAB), C(0xD8D8D8), C(0x1A181A), C(0x111011), C(0xEDEDED), std::nullopt, std::nullopt},
        Theme::Layout::turntable(210, Theme::Arm{Theme::ArmStyle::straight, C(0xD9DBDE), C(0x1D1F22), C(0xD8D8D8), C(0x3D3B3D), {C(0x7D8086), C(0xD7D9DC), C(0x5C5E63)}, {C(0xF2F2F4), C(0xA3A5AB), C(0x5F6166)}}),
        false,
        {
            Detail::Clamp{7.6, {C(0x909090), C(0x222022), C(0x111011)}, 40},
            Detail::Knob{{176, 150}, 6.2, {C(0xFBFBFC), C(0xC6C8CD), C(0x6F7277)}, C(0x2B2B2D), 135, 48, true, {}, 0, {}, 0, {}},
        },
        Theme::TrackFont{QStringLiteral("Gill Sans"), 14.5, views::FontWeight::semibold, 0.2, 11.5, views::FontWeight::regular, 0.3}, std::nullopt, 16, {}});
}
