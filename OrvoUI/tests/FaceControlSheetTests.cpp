// Writes pictures of the track text, the transport controls in every form and state, and the
// progress bar styles to the build folder's sheets for people to look at, and checks on each what a
// person sees there. Nothing is compared against the pictures.

#include "Faces/CassetteKeys.h"
#include "Faces/ControlsRow.h"
#include "Faces/ProgressBar.h"
#include "Faces/TrackText.h"
#include "Arm/TonearmMotion.h"
#include "Record/DeckEnvironment.h"
#include "RecordTestSupport.h"
#include "Surfaces/AlbumSurface.h"
#include "Surfaces/SurfaceEnvironment.h"
#include "ThemeTestSupport.h"

#include <Views.h>

#include <algorithm>

#include <gtest/gtest.h>

using namespace views;

namespace {

// Each test builds captioned cells in rows, saves them as one sheet through write, then draws
// single pieces again with drawAlone and measures them. The second drawing has no panel or
// caption, so ink and differing see only the control itself. Settings reach the views through an
// Environment made for the cell or check, not through shared state. The fixed instant here dates
// the progress in state(), and the progress bar test uses it as the timeline's date too, so its
// positions do not depend on the clock.
const Date now(800000000);

// Returns a copy of the theme with this id. An unknown id is recorded as a failure but the test
// goes on with the library's first theme, because the fatal ASSERT macros cannot be used in a
// function that returns a value.
Theme libraryTheme(const QString& id)
{
    for (const Theme& t : Theme::library()) {
        if (t.id == id) return t;
    }
    ADD_FAILURE() << "no theme " << id.toStdString();
    return Theme::library().front();
}

// Builds a player state with long names, 83 seconds into a song of 214. With loaded false only the
// track id is left out: title, artist and progress stay set, so a view that shows a resting deck
// must go by the id.
PlayerState state(bool playing, bool shuffling, bool repeating, bool loaded = true)
{
    PlayerState s;
    if (loaded) s.trackID = QStringLiteral("spotify:track:1");
    s.title = QStringLiteral("Blue Hour (Extended Night Version)");
    s.artist = QStringLiteral("Mara Lind & The Harbour Lights");
    s.isPlaying = playing;
    s.isShuffling = shuffling;
    s.isRepeating = repeating;
    s.progress = TrackProgress{214, 83, now};
    return s;
}

// The light default colour suits the dark ground that write puts behind the sheet. The limit of
// one line stops a long caption from making its cell taller.
View caption(const QString& text, const Color& color = Color::white(0.85))
{
    return Text(text).font(Font::system(8, FontWeight::medium)).foregroundColor(color).lineLimit(1);
}

// A cell: the drawing on a panel of the deck's colour, its caption beneath.
View cell(const QString& title, const View& content, QSizeF size, const Color& panel, const Environment& env)
{
    // The padding comes after the frame and before the background, so the panel is 16 points
    // larger each way than the drawing: 132 × 27 gives a panel of 148 × 43.
    const View drawn = content.frame(size.width(), size.height()).padding(8).background(RoundedRectangle(8, RoundedCornerStyle::continuous).fill(panel));
    // The whole environment is replaced for the drawing only, so a dark or vibrant cell does not
    // change its caption or its neighbours. The lambda holds env by value because it may run when
    // the sheet is rendered, after this function has returned.
    return VStack(HorizontalAlignment::leading(), 3.0, {drawn.transformEnvironment([env](const Environment&) { return env; }), caption(title)});
}

// The sheet at the size it takes.
void write(const View& sheet, const QString& name)
{
    // Rendered at two pixels per point. No size is given, so rows can be added to a sheet without
    // changing this.
    const QImage image = renderImage(sheet.padding(12).background(Color::rgb(0.16, 0.16, 0.18)), 2);
    // A fatal failure only leaves this function. The calling test still goes on to its own checks.
    ASSERT_FALSE(image.isNull());
    const QString path = recordtest::sheetsDir() + QLatin1Char('/') + name;
    EXPECT_TRUE(image.save(path)) << path.toStdString();
}

// A drawing alone on a clear ground, at 2×.
QImage drawAlone(const View& content, QSizeF size, const Environment& env)
{
    // The same size goes to the frame and to the picture, so two drawings of one size can be
    // compared pixel by pixel. At 2×, 132 × 27 points become 264 × 54 pixels.
    return recordtest::draw(content.frame(size.width(), size.height()), size, 2, env);
}

// How much ink a drawing holds: the sum of its pixels' opacities, in whole pixels.
double ink(const QImage& image)
{
    // A pixel with alpha 51 adds 0.2 and an opaque one adds 1, whatever their colour. At 2× a
    // solid square point therefore counts 4.
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) sum += qAlpha(image.pixel(x, y)) / 255.0;
    return sum;
}

// The number of pixels whose colour or opacity differs by more than 30.
int differing(const QImage& a, const QImage& b)
{
    // Both pictures must have the same size, as the loops take their bounds from the first alone.
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // The largest of the four channel differences decides, so a pixel counts once however
            // many channels changed. The threshold passes over slight differences, such as those
            // at soft edges.
            n += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                           std::abs(qAlpha(p) - qAlpha(q))}) > 30;
        }
    }
    return n;
}

// Works on its own copy of the environment and replaces the deck options as a whole. Options set
// earlier in env are lost, and all but the controls style are back at their defaults.
Environment withOptions(ControlsStyle controls, Environment env = {})
{
    DeckCustomization::Options options;
    options.controls = controls;
    env.set(deckOptions, options);
    return env;
}

Color panelOf(const Theme& theme)
{
    // Dark text wants a light deck, light text a dark one.
    const ResolvedColor t = theme.palette.text.resolve();
    // The sum runs from 0 for black to 3 for white, so 1.5 is the halfway mark. Text of 0.9, 0.85,
    // 0.8 sums to 2.55 and gets the dark brown panel; 0.2, 0.15, 0.1 sums to 0.45 and gets the
    // light one.
    return t.red + t.green + t.blue > 1.5 ? Color::rgb(0.22, 0.17, 0.13) : Color::rgb(0.86, 0.84, 0.8);
}

TEST(FaceControlSheets, TransportControlsInEveryFormAndState)
{
    const ControlWrap noHost;
    struct StateCase {
        const char* name;
        PlayerState state;
    };
    // The arguments are playing, shuffling, repeating and loaded. The shuffle and repeat case is
    // playing as well, and the resting one is the only one without a track.
    const StateCase states[] = {{"paused", state(false, false, false)},
                                {"playing", state(true, false, false)},
                                {"shuffle + repeat", state(true, true, true)},
                                {"resting", state(false, false, false, false)}};

    std::vector<View> rows;
    // Themed rows, flat and domed, in four palettes.
    for (const QString& id : {QStringLiteral("walnut68"), QStringLiteral("ivory62"), QStringLiteral("midnightAnodised"), QStringLiteral("candyPink59")}) {
        const Theme theme = libraryTheme(id);
        std::vector<View> cells;
        for (const StateCase& s : states) {
            // Each state gives a flat cell and then a domed one, so a theme's row holds eight. The
            // environment is made anew inside the loop, so nothing carries over from one cell to
            // the next.
            for (bool domed : {false, true}) {
                Environment env;
                env.set(domedPlayKey, domed);
                cells.push_back(cell(id + QStringLiteral(" · ") + QString::fromUtf8(s.name) + (domed ? QStringLiteral(" · domed") : QString()),
                                     View(ControlsRow{theme.palette, s.state, noHost}), {132, 27}, panelOf(theme), env));
            }
        }
        rows.push_back(HStack(8.0, std::move(cells)));
    }

    // A wider themed row, the single play key (themed and classic, with and without close gaps),
    // ghosted and hidden rows, and the vibrant rendering.
    const Theme walnut = libraryTheme(QStringLiteral("walnut68"));
    // These two scenes are used for the cells of the sheet and again for the ink checks at the end
    // of the test.
    RestingScene lightsLow;
    lightsLow.lighting = RestingScene::Lighting::lightsLow;
    RestingScene moonlight;
    moonlight.lighting = RestingScene::Lighting::moonlight;
    std::vector<View> special;
    {
        Environment env;
        // The row's width in the environment matches the width of the cell, so the row can spread
        // over the whole panel.
        env.set(themedRowWidth, 190.0);
        special.push_back(cell(QStringLiteral("themed · 190 wide"), View(ControlsRow{walnut.palette, state(true, true, false), noHost}), {190, 27},
                               panelOf(walnut), env));
    }
    // Two play states, two column styles and two looks make eight cells. The looks differ only in
    // the palette: an empty one asks for the classic row.
    for (bool playing : {false, true}) {
        for (ColumnStyle column : {ColumnStyle::feature, ColumnStyle::closeGaps}) {
            Environment env = withOptions(ControlsStyle::playPause);
            env.set(columnStyle, column);
            const QString name = QStringLiteral("play key · ") + (playing ? QStringLiteral("playing") : QStringLiteral("paused"))
                + (column == ColumnStyle::closeGaps ? QStringLiteral(" · close gaps") : QString());
            special.push_back(cell(QStringLiteral("themed ") + name, View(ControlsRow{walnut.palette, state(playing, false, false), noHost}),
                                   {60, 40}, panelOf(walnut), env));
            special.push_back(cell(QStringLiteral("classic ") + name, View(ControlsRow{std::nullopt, state(playing, false, false), noHost}),
                                   {60, 40}, Color::rgb(0.95, 0.95, 0.96), env));
        }
    }
    rows.push_back(HStack(8.0, std::move(special)));

    std::vector<View> resting;
    // The scenes are tried on states without a track, once with the themed row and once with the
    // classic one. The names are plain char pointers here, hence the conversions from UTF-8 below.
    for (const auto& [scene, name] : {std::pair{lightsLow, "ghosted (lights low)"}, std::pair{moonlight, "hidden (moonlight)"}}) {
        Environment env;
        env.set(restingScene, scene);
        resting.push_back(cell(QString::fromUtf8(name), View(ControlsRow{walnut.palette, state(false, false, false, false), noHost}), {132, 27},
                               panelOf(walnut), env));
        resting.push_back(cell(QStringLiteral("classic · ") + QString::fromUtf8(name),
                               View(ControlsRow{std::nullopt, state(false, false, false, false), noHost}), {190, 30},
                               Color::rgb(0.95, 0.95, 0.96), env));
    }
    {
        Environment env;
        env.set(widgetRenderingMode, WidgetRenderingMode::vibrant);
        resting.push_back(cell(QStringLiteral("vibrant · themed"), View(ControlsRow{walnut.palette, state(true, true, false), noHost}), {132, 27},
                               Color::rgb(0.3, 0.35, 0.45), env));
        // The state is a playing one, so the emptiness of this cell comes from the off style and
        // not from a resting deck.
        resting.push_back(cell(QStringLiteral("off (keeps its space)"), View(ControlsRow{walnut.palette, state(true, true, false), noHost}),
                               {132, 27}, panelOf(walnut), withOptions(ControlsStyle::off)));
    }
    rows.push_back(HStack(8.0, std::move(resting)));

    // Classic rows in the light and dark schemes, on a plain look and on an album surface.
    std::vector<View> classic;
    for (const StateCase& s : states) {
        for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            Environment env;
            env.set(colorScheme, scheme);
            const bool dark = scheme == ColorScheme::dark;
            // No classic background is drawn here to set the secondary ink, so the test supplies
            // one that can be read on each panel.
            env.set(secondaryInk, dark ? Color::white(0.55) : Color::black().opacity(0.45));
            classic.push_back(cell(QStringLiteral("classic · ") + QString::fromUtf8(s.name) + (dark ? QStringLiteral(" · dark") : QString()),
                                   View(ControlsRow{std::nullopt, s.state, noHost}), {190, 30},
                                   dark ? Color::rgb(0.12, 0.12, 0.13) : Color::rgb(0.95, 0.95, 0.96), env));
        }
    }
    rows.push_back(HStack(8.0, std::move(classic)));
    {
        Environment env;
        // The look is set directly in the environment, because the panel is a flat colour and not
        // the real frost background.
        env.set(classicLookKey, ClassicLook::frost);
        rows.push_back(HStack(8.0, {cell(QStringLiteral("classic · frost · shuffle + repeat"), View(ControlsRow{std::nullopt, state(true, true, true), noHost}),
                                         {190, 30}, Color::rgb(0.75, 0.82, 0.9), env)}));
    }

    // Cassette keys of one deck in each state, on a plain panel (the face draws the deck around them).
    const Theme silver = libraryTheme(QStringLiteral("silverClassic"));
    std::vector<View> keys;
    for (const StateCase& s : states) {
        for (WidgetRenderingMode mode : {WidgetRenderingMode::fullColor, WidgetRenderingMode::vibrant}) {
            Environment env;
            // The rows are built in the same way as for the turntables; the cassette layout in the
            // environment is what differs. The dereference relies on silverClassic being a
            // cassette theme.
            env.set(::cassetteLayout, std::optional<CassetteLayout>(*silver.layout.asCassette()));
            env.set(widgetRenderingMode, mode);
            const bool vibrant = mode == WidgetRenderingMode::vibrant;
            // The keys are laid out from the top left of a strip 356 points wide, and clipping
            // keeps anything below its 44 points from running into the caption.
            keys.push_back(cell(QStringLiteral("cassette keys · ") + QString::fromUtf8(s.name) + (vibrant ? QStringLiteral(" · vibrant") : QString()),
                                View(ControlsRow{silver.palette, s.state, noHost}).frame(356, 44, Alignment::topLeading()).clipped(),
                                {356, 44}, vibrant ? Color::rgb(0.3, 0.35, 0.45) : Color::rgb(0.78, 0.79, 0.8), env));
        }
    }
    // The cells stand in state order with the full colour one before the vibrant one, so keys[3]
    // is the playing state in vibrant. The indices count on exactly eight cells and must change
    // with the lists of states or modes. Three of these wide cells to a row keep the sheet from
    // growing too broad.
    rows.push_back(HStack(8.0, {keys[0], keys[1], keys[2]}));
    rows.push_back(HStack(8.0, {keys[3], keys[4], keys[5]}));
    rows.push_back(HStack(8.0, {keys[6], keys[7]}));

    write(VStack(HorizontalAlignment::leading(), 10.0, std::move(rows)), QStringLiteral("transport-controls.png"));

    // Pressing play turns the key into a pause key; the rest of the row stays.
    const auto row = [&](const PlayerState& st, const Environment& env) {
        // All checks below use the walnut68 row at one size, so their pictures can be compared and
        // their ink amounts set against each other.
        return drawAlone(View(ControlsRow{walnut.palette, st, noHost}), {132, 27}, env);
    };
    // At 2× twenty pixels are only five square points, so a small change of glyph is enough to
    // pass.
    EXPECT_GT(differing(row(state(false, false, false), {}), row(state(true, false, false), {})), 20);
    // Off keeps the row's space but draws nothing; moonlight hides a resting row, lights low ghosts it.
    EXPECT_EQ(ink(row(state(true, true, false), withOptions(ControlsStyle::off))), 0);
    // The plain resting row is the yardstick for the two scenes. It must hold a fair amount of ink
    // itself, or the ghosted row's limit of 0.8 times that amount would mean little.
    const double restingInk = ink(row(state(false, false, false, false), {}));
    Environment ghosted, hidden;
    ghosted.set(restingScene, lightsLow);
    hidden.set(restingScene, moonlight);
    EXPECT_GT(restingInk, 100);
    EXPECT_LT(ink(row(state(false, false, false, false), ghosted)), 0.8 * restingInk);
    EXPECT_GT(ink(row(state(false, false, false, false), ghosted)), 0);
    EXPECT_EQ(ink(row(state(false, false, false, false), hidden)), 0);
    // The single play key, drawn larger in the middle, leaves the places of the other four keys bare.
    const auto inkOutsideTheMiddle = [](const QImage& image) {
        // Adds up the ink left and right of the middle. The bounds are points doubled for the 2×
        // picture: columns 94 to 169, or points 47 to 85, are left out, which is 19 points on
        // either side of the centre of a row 132 wide.
        double sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) sum += (x < 2 * 47 || x >= 2 * 85) * qAlpha(image.pixel(x, y)) / 255.0;
        return sum;
    };
    const QImage single = row(state(true, false, false), withOptions(ControlsStyle::playPause));
    // The key must be there at all before bare sides mean anything. The last check counts the same
    // columns on the whole row, which shows that they do cover the places of other keys.
    EXPECT_GT(ink(single), 100);
    EXPECT_EQ(inkOutsideTheMiddle(single), 0);
    EXPECT_GT(inkOutsideTheMiddle(row(state(true, false, false), {})), 100) << "where the whole row has its other keys";
}

TEST(FaceControlSheets, ProgressBarStyles)
{
    const Theme walnut = libraryTheme(QStringLiteral("walnut68"));
    const Theme ivory = libraryTheme(QStringLiteral("ivory62"));
    const Theme silver = libraryTheme(QStringLiteral("silverClassic"));
    // The mode comes last with a default, so only the vibrant case has to name one.
    struct BarCase {
        QString name;
        std::optional<Theme::Palette> palette;
        ProgressBar::Style style;
        Color panel;
        WidgetRenderingMode mode = WidgetRenderingMode::fullColor;
    };
    // Changes a copy, so the theme's own palette keeps its text colour. Whatever the bar draws in
    // the text colour comes out in the accent.
    Theme::Palette lineColours = silver.palette;
    lineColours.text = lineColours.accent;
    const BarCase cases[] = {
        {QStringLiteral("full · walnut68"), walnut.palette, ProgressBar::Style::full, panelOf(walnut)},
        {QStringLiteral("thin · ivory62"), ivory.palette, ProgressBar::Style::thin, panelOf(ivory)},
        {QStringLiteral("line · silverClassic"), lineColours, ProgressBar::Style::line, Color::rgb(0.93, 0.92, 0.88)},
        {QStringLiteral("full · plain look"), std::nullopt, ProgressBar::Style::full, Color::rgb(0.95, 0.95, 0.96)},
        {QStringLiteral("full · vibrant"), walnut.palette, ProgressBar::Style::full, Color::rgb(0.3, 0.35, 0.45), WidgetRenderingMode::vibrant},
    };
    std::vector<View> rows;
    for (const BarCase& c : cases) {
        std::vector<View> cells;
        // The pairs give the position first, while TrackProgress takes the duration first. They
        // cover the start, a point inside the song, the very end, and a long recording at 4000
        // seconds, which is past the hour at 1:06:40.
        for (const auto& [position, duration] : {std::pair{0.0, 214.0}, std::pair{83.0, 214.0}, std::pair{214.0, 214.0}, std::pair{4000.0, 7300.0}}) {
            PlayerState s = state(false, false, false);
            s.progress = TrackProgress{duration, position, now};
            Environment env;
            // The timeline's date equals the date of the progress, so no time has passed between
            // them and the bar shows the given position itself.
            env.set(timelineDate, std::optional<Date>(now));
            env.set(widgetRenderingMode, c.mode);
            cells.push_back(cell(c.name + QStringLiteral(" · ") + minuteSecondText(qint64(position)), View(ProgressBar{s, c.palette, 180, c.style}),
                                 {180, 22}, c.panel, env));
        }
        PlayerState none = state(false, false, false);
        // state() always fills in the progress, so it has to be removed again to draw a bar that
        // has none.
        none.progress.reset();
        Environment env;
        env.set(widgetRenderingMode, c.mode);
        cells.push_back(cell(c.name + QStringLiteral(" · no progress"), View(ProgressBar{none, c.palette, 180, c.style}), {180, 22}, c.panel, env));
        rows.push_back(HStack(8.0, std::move(cells)));
    }
    write(VStack(HorizontalAlignment::leading(), 10.0, std::move(rows)), QStringLiteral("progress-bars.png"));

    // The fill follows the position: more of the bar changes from the start at the end of the song
    // than a third of the way in, and something does a third of the way in.
    for (const BarCase& c : cases) {
        // The same checks run for each style, so a failure needs the case's name to show which one
        // it was.
        SCOPED_TRACE(c.name.toStdString());
        Environment env;
        env.set(timelineDate, std::optional<Date>(now));
        env.set(widgetRenderingMode, c.mode);
        // Only the position varies between calls, so any difference between two of these pictures
        // is due to it.
        const auto bar = [&](double position) {
            PlayerState st = state(false, false, false);
            st.progress = TrackProgress{214, position, now};
            return drawAlone(View(ProgressBar{st, c.palette, 180, c.style}), {180, 22}, env);
        };
        const QImage start = bar(0), third = bar(83), end = bar(214);
        EXPECT_GT(ink(start), 0);
        EXPECT_GT(differing(start, third), 20);
        // Both counts are taken against the start. The margin of 20 pixels asks for clear growth
        // from 83 to 214 seconds, not just for a change.
        EXPECT_GT(differing(start, end), differing(start, third) + 20);
    }
}

TEST(FaceControlSheets, TrackTextSituations)
{
    const Theme walnut = libraryTheme(QStringLiteral("walnut68"));
    std::optional<Theme> withFont;
    std::optional<Theme> withCard;
    // Keeps the first theme that fits each need. If the library has none, the optional stays empty
    // and the matching cells are left out of the sheet.
    for (const Theme& t : Theme::library()) {
        if (!withFont && t.trackFont && !t.layout.isCassette()) withFont = t;
        if (!withCard && t.songCard) withCard = t;
    }
    // The names differ from those in state(), so the sheet shows which of the two songs was drawn.
    LastPlayed last;
    last.trackID = QStringLiteral("spotify:track:0");
    last.title = QStringLiteral("Harbour");
    last.artist = QStringLiteral("Pale Fins");

    // Each case carries a function that alters an environment, so the same change can be applied
    // to the sheet's cells and to the separate drawings below.
    struct TextCase {
        QString name;
        PlayerState state;
        std::function<void(Environment&)> env;
    };
    // Returns a function that runs later, so the arguments must be captured by value; references
    // to them would dangle once this lambda has returned.
    auto options = [](TrackTextStyle text, ControlsStyle controls, SongFont font = SongFont::deck) {
        return [=](Environment& env) {
            DeckCustomization::Options o;
            o.trackText = text;
            o.controls = controls;
            o.songFont = font;
            env.set(deckOptions, o);
        };
    };
    // The checks at the end pick the first three cases by index, so their order must stay:
    // playing, enlarged, title only.
    const TextCase cases[] = {
        {QStringLiteral("playing"), state(true, false, false), [](Environment&) {}},
        {QStringLiteral("enlarged (controls off)"), state(true, false, false), options(TrackTextStyle::titleAndArtist, ControlsStyle::off)},
        {QStringLiteral("title only"), state(true, false, false), options(TrackTextStyle::title, ControlsStyle::all)},
        {QStringLiteral("serif song font"), state(true, false, false), options(TrackTextStyle::titleAndArtist, ControlsStyle::all, SongFont::serif)},
        {QStringLiteral("not running"), state(true, false, false), [](Environment& env) { env.set(isHostRunning, false); }},
        {QStringLiteral("not playing · last played"), state(false, false, false, false),
         [last](Environment& env) {
             // The case needs both parts: the option that allows the song to be shown and the song
             // itself.
             LastPlayedOptions o;
             o.showsSong = true;
             env.set(lastPlayedOptions, o);
             env.set(lastPlayedSong, std::optional<LastPlayed>(last));
         }},
    };
    std::vector<View> rows;
    for (const TextCase& c : cases) {
        Environment env;
        c.env(env);
        // Copied after the case has made its changes, so the dark cell keeps the case's options
        // and differs only in scheme and secondary ink.
        Environment dark = env;
        dark.set(colorScheme, ColorScheme::dark);
        dark.set(secondaryInk, Color::white(0.55));
        std::vector<View> cells{
            cell(QStringLiteral("walnut68 · ") + c.name, View(TrackText{c.state, walnut.palette, false, std::nullopt, std::nullopt}), {170, 84},
                 panelOf(walnut), env),
            cell(QStringLiteral("classic · ") + c.name, View(TrackText{c.state, std::nullopt, false, std::nullopt, std::nullopt}), {170, 84},
                 Color::rgb(0.95, 0.95, 0.96), env),
            cell(QStringLiteral("classic dark · ") + c.name, View(TrackText{c.state, std::nullopt, false, std::nullopt, std::nullopt}), {170, 84},
                 Color::rgb(0.12, 0.12, 0.13), dark),
        };
        if (withFont) {
            Environment own = env;
            // Starts from the options the case has set and changes the font alone, so the text and
            // controls styles still apply. In the serif case this overrides the serif choice for
            // this one cell.
            DeckCustomization::Options o = own[deckOptions];
            o.songFont = SongFont::own;
            own.set(deckOptions, o);
            cells.push_back(cell(withFont->id + QStringLiteral(" own font · ") + c.name,
                                 View(TrackText{c.state, withFont->palette, false, withFont->trackFont, std::nullopt}), {170, 84},
                                 panelOf(*withFont), own));
        }
        if (withCard) {
            cells.push_back(cell(withCard->id + QStringLiteral(" card · ") + c.name,
                                 View(TrackText{c.state, withCard->palette, false, withCard->trackFont, withCard->songCard}), {170, 84},
                                 panelOf(*withCard), env));
        }
        rows.push_back(HStack(8.0, std::move(cells)));
    }
    write(VStack(HorizontalAlignment::leading(), 10.0, std::move(rows)), QStringLiteral("track-text.png"));

    // The enlarged text holds more ink than title and artist; the title alone, enlarged as well, less
    // than the enlarged title and artist; dark text on the light scheme and light text on the dark one.
    const auto text = [&](const TextCase& c, bool dark) {
        // Draws the classic text alone, with the same dark settings as the sheet's dark cells. The
        // case's function runs first, so the scheme and ink set here have the last word.
        Environment env;
        c.env(env);
        if (dark) {
            env.set(colorScheme, ColorScheme::dark);
            env.set(secondaryInk, Color::white(0.55));
        }
        return drawAlone(View(TrackText{c.state, std::nullopt, false, std::nullopt, std::nullopt}), {170, 84}, env);
    };
    const QImage playing = text(cases[0], false);
    // Makes sure the text is drawn at all, since the checks that follow compare amounts of ink
    // with one another.
    EXPECT_GT(ink(playing), 200);
    EXPECT_GT(ink(text(cases[1], false)), 1.2 * ink(playing)) << "enlarged";
    EXPECT_LT(ink(text(cases[2], false)), 0.85 * ink(text(cases[1], false))) << "title only";
    const auto shade = [](const QImage& image) {
        // Averages the grey of the well covered pixels, from 0 for black to 255 for white. If
        // there is none it returns -1, which no real average can be.
        double sum = 0, weight = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Soft letter edges and faint inks are passed over. White at 0.55 has an alpha of
                // about 140, so text in the dark scheme's secondary ink does not count and the
                // main ink decides.
                if (c.alpha() < 200) continue;
                sum += qGray(c.rgb());
                ++weight;
            }
        }
        return weight ? sum / weight : -1;
    };
    EXPECT_LT(shade(playing), 90) << "dark letters in the light scheme";
    EXPECT_GT(shade(text(cases[0], true)), 160) << "light letters in the dark scheme";
}

}  // namespace
