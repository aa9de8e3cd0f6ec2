/*
 * Draws the editor over a Model: crop canvas, zoom slider and photo chooser on the left, tone and
 * deck preview on the right, closing buttons beneath. Closures hold the shared model and call its
 * methods, and the views read the result back through its getters. content() lays out the sheet
 * for whichever model it is given, and body() passes it the one kept in the view's state. Pictures
 * are built as stacks, where a later layer covers an earlier one, so the order of the layers
 * matters.
 */
#include "SlipmatSheet.h"

#include "SectionHelp.h"

#include <Canvas.h>
#include <Controls/Controls.h>
#include <ImageView.h>
#include <Shape.h>
#include <ShapeStyle.h>
#include <State/WindowEnvironment.h>
#include <TextView.h>
#include <Xdg.h>

#include <QApplication>
#include <QFileDialog>
#include <QImageReader>
#include <QStandardPaths>

using namespace views;

namespace {

using Shared = std::shared_ptr<SlipmatSheet::Model>;

constexpr double previewWidth = 356;
constexpr double previewHeight = 170;
// Mat and record keep the 130 to 124 proportion behind lpEdgeRadius, so the preview and the crop
// guides show the same rim. Here an LP leaves (130 - 124) / 2 = 3 points of mat all round. Change
// these sizes and the header's radii together.
constexpr double matSide = 130;
// Half the preview's height, which leaves 85 - 65 = 20 points above and below the mat; on the left
// 84 - 65 = 19 remain.
constexpr QPointF matCentre{84, 85};
constexpr double recordSide = 124;
// 124 × 7 / 12 is about 72.3, so nearly 29 points of mat show round a single.
constexpr double singleSide = recordSide * 7.0 / 12.0;
constexpr double spindleSide = 5.2;
// Both columns, the gap between them and the padding either side.
constexpr double sheetWidth = 20 + SlipmatSheet::canvasSide + 22 + previewWidth + 20;

Color accentColor(const Environment& env) { return Color::fromQColor(controlPalette(env[colorScheme]).color(QPalette::Highlight)); }

View note(const QString& text)
{
    // The text may wrap to the width it is offered but takes its full height, so a long note grows
    // downwards instead of being cut short. The outer frame fills the column and keeps short notes
    // at its leading edge.
    return Text(text).font(Font::callout()).foregroundStyle(Color::secondary()).fixedSize(false, true).frame(FlexFrame().maxWidth(INFINITY).alignment(Alignment::leading()));
}

View headline(const QString& title, const QString& helpTitle, const QString& helpText)
{
    return HStack(VerticalAlignment::center(), 4, {Text(title).font(Font::headline()), View(SectionHelp{helpTitle, helpText})});
}

// ---- The crop canvas ----

View cropGuides()
{
    const double c = SlipmatSheet::canvasCentre;
    const View rings = Canvas([c](GraphicsContext& ctx, QSizeF size) {
        const double r = SlipmatSheet::matDiameter / 2;
        const QRectF mat(c - r, c - r, 2 * r, 2 * r);
        // Rectangle and circle share one path. Under the even-odd rule the circle counts as a
        // hole, so only the photo outside the mat is darkened.
        Path outside = Path::rect(QRectF(QPointF(0, 0), size));
        outside.addEllipse(mat);
        ctx.fill(outside, Color::black().opacity(0.6), FillStyle{true, true});
        ctx.stroke(Path::ellipse(mat), Color::white().opacity(0.9), 1.5);
        const auto ring = [c](double radius) { return Path::ellipse(QRectF(c - radius, c - radius, 2 * radius, 2 * radius)); };
        StrokeStyle lp;
        lp.lineWidth = 1;
        lp.dash = {1, 3};
        // 115 × 124 / 130 puts this ring about 109.7 points from the centre; the single's ring
        // below, at 7/12 of that, lies about 64 points out.
        ctx.stroke(ring(SlipmatSheet::lpEdgeRadius), Color::white().opacity(0.7), lp);
        StrokeStyle single;
        single.lineWidth = 1.2;
        single.dash = {5, 4};
        single.miterLimit = 10;
        ctx.stroke(ring(SlipmatSheet::singleEdgeRadius), Color::white().opacity(0.85), single);
        ctx.fill(ring(3), Color::white());
    });
    // Labels are placed by their centres. The single's sits 7 points above its ring, near y = 60;
    // the LP's, at 252, lies below the mat circle, which ends at 131 + 115 = 246. The guides take
    // no hits, leaving presses to the canvas and its gestures.
    return ZStack(Alignment::topLeading(),
                  {rings,
                   Text("7-inch edge").font(Font::system(10)).foregroundStyle(Color::white().opacity(0.9)).position(c, c - SlipmatSheet::singleEdgeRadius - 7),
                   Text("LP edge").font(Font::system(10)).foregroundStyle(Color::white().opacity(0.8)).position(c, 252)})
        .frame(SlipmatSheet::canvasSide, SlipmatSheet::canvasSide)
        .allowsHitTesting(false);
}

View dropPrompt()
{
    const Shape dashed = RoundedRectangle(14, RoundedCornerStyle::continuous);
    StrokeStyle dash;
    dash.lineWidth = 2;
    dash.dash = {6, 4};
    return ZStack({Text("Drop a photo here\nor Choose Photo\u2026")
                       .multilineTextAlignment(TextAlignment::center)
                       .foregroundStyle(Color::white().opacity(0.8))
                       .frame(FlexFrame().maxWidth(INFINITY).maxHeight(INFINITY)),
                   dashed.strokeBorder(Color::white().opacity(0.3), dash).padding(10)})
        .frame(SlipmatSheet::canvasSide, SlipmatSheet::canvasSide);
}

View photoLayer(const SlipmatSheet::Model& m)
{
    // The caller must have checked that there is a photo, because it is dereferenced below without
    // a test.
    const QSizeF size = m.photoSize();
    const SlipmatCrop& crop = m.crop();
    // Scales the photo so that the crop square spans the mat circle. dragChanged works out the
    // same scale; if the two differed, the photo would run ahead of the pointer or lag behind it.
    const double s = SlipmatSheet::matDiameter / crop.pixelRect(size).width();
    const double c = SlipmatSheet::canvasCentre;
    // The whole photo is laid out and shifted until the crop's centre meets the canvas centre. A
    // 1600 × 800 photo at zoom 1 becomes 460 × 230 points, and a centre of 0.45 places its middle
    // at 131 + 460 × 0.05 = 154, which is 23 points to the right.
    return View(Image(*m.photo()).resizable().interpolation(ImageInterpolation::medium))
        .frame(size.width() * s, size.height() * s)
        .position(c + s * size.width() * (0.5 - crop.centre.x()), c + s * size.height() * (0.5 - crop.centre.y()));
}

View cropCanvas(const Shared& m, const Environment& env)
{
    const Shape corner = RoundedRectangle(14, RoundedCornerStyle::continuous);
    // Black goes first, so it shows wherever the photo does not reach the canvas edge, and the
    // guides go last to stay on top of the photo.
    std::vector<View> layers{Color::black()};
    if (m->photo()) {
        layers.push_back(photoLayer(*m));
        layers.push_back(cropGuides());
    } else {
        layers.push_back(dropPrompt());
    }
    // The clip is needed because a photo layer is often larger than the canvas, and its overhang
    // would otherwise cover the neighbouring controls.
    View canvas = ZStack(Alignment::topLeading(), layers).frame(SlipmatSheet::canvasSide, SlipmatSheet::canvasSide).clipShape(corner);
    if (m->isDropTarget()) canvas = canvas.overlay(corner.strokeBorder(accentColor(env), 3));
    DragGesture drag;
    // A press has to travel a point before it becomes a drag, so a double click with a steady hand
    // does not move the photo.
    drag.minimumDistance = 1;
    // The double click sits innermost and the drag runs beside it, so a press serves both.
    return canvas.contentShape(Rectangle())
        .onTapGesture(2, [m] { m->resetFraming(); })
        .simultaneousGesture(drag.onChanged([m](const DragValue& v) { m->dragChanged(v.translation); }).onEnded([m](const DragValue&) { m->dragEnded(); }))
        .gesture(MagnifyGesture().onChanged([m](double scale) { m->magnifyChanged(scale); }).onEnded([m](double) { m->magnifyEnded(); }))
        .onDrop([m](const DropPayload& p, QPointF) { return m->drop(p); }, [m](bool targeted) { m->setDropTarget(targeted); })
        .accessibilityLabel(QStringLiteral("Crop: drag to move the photo"))
        .tag(QStringLiteral("crop-canvas"));
}

}  // namespace

QStringList SlipmatSheet::photoPatterns()
{
    // Qt's readers, and the HEIF and AVIF photos the decoder reads itself.
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    for (const char* extension : {"heic", "heif", "avif"}) patterns << QStringLiteral("*.") + QLatin1StringView(extension);
    // An installed Qt plugin may already report heic, heif or avif, and the dialog's filter should
    // name each pattern once.
    patterns.removeDuplicates();
    return patterns;
}

namespace {

std::optional<QString> chooseImageFile()
{
    const QStringList patterns = SlipmatSheet::photoPatterns();
    const QString folder = Xdg::userFolder(QStandardPaths::PicturesLocation);
    const QString chosen = QFileDialog::getOpenFileName(QApplication::activeWindow(), QStringLiteral("Choose Photo"), folder,
                                                        QStringLiteral("Images (%1)").arg(patterns.join(u' ')));
    // Qt returns an empty string when the dialog is cancelled. It becomes nullopt here, so the
    // caller never takes it for a path.
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
}

View leftColumn(const Shared& m, const Environment& env, const std::function<std::optional<QString>()>& chooseFile)
{
    // The slider reads its value back from the model, so it shows the zoom after clamping, and it
    // moves along with a pinch or a reset.
    const Binding<double> zoom([m] { return m->crop().zoom; }, [m](const double& z) { m->setZoom(z); });
    SliderOptions o;
    o.label = QStringLiteral("Zoom");
    const View slider = HStack(VerticalAlignment::center(), 6,
                               {View(Image::systemName(QStringLiteral("minus.magnifyingglass"))).foregroundStyle(Color::secondary()).accessibilityHidden(true),
                                Slider(zoom, SlipmatCrop::minimumZoom, SlipmatCrop::maximumZoom, o).tag(QStringLiteral("zoom")),
                                View(Image::systemName(QStringLiteral("plus.magnifyingglass"))).foregroundStyle(Color::secondary()).accessibilityHidden(true)})
                            .disabled(!m->photo());
    // A chooser passed in takes the place of the desktop dialog, which lets the button work
    // without opening a window.
    const auto choose = chooseFile ? chooseFile : std::function<std::optional<QString>()>(&chooseImageFile);
    return VStack(HorizontalAlignment::leading(), 10,
                  {cropCanvas(m, env), slider,
                   note(QStringLiteral("On 7-inch singles, only the part outside the dashed ring shows, so keep faces out of the middle. "
                                       "Double-click the photo to reset its framing.")),
                   Button(QStringLiteral("Choose Photo\u2026"), [m, choose] {
                       // Cancelling leaves the photo and any message as they were; only a path
                       // that was chosen and then could not be opened brings up the message.
                       if (const auto path = choose()) m->importFile(*path);
                   }).tag(QStringLiteral("choose-photo"))})
        .frame(SlipmatSheet::canvasSide, std::nullopt, Alignment::topLeading());
}

// ---- The deck preview ----

View recordDisc(const SlipmatSheet::Model& m, double side, double labelSide)
{
    View disc;
    // A theme need not supply a record picture. Without one a plain, nearly black circle stands in
    // for the disc.
    if (const auto image = m.theme() ? m.theme()->record() : std::nullopt) disc = Image(*image).resizable();
    else disc = Circle().fill(Color::white(0.08));
    View label;
    // Filling keeps the cover's proportions, so one that is not square is cropped by the label's
    // circle instead of being squeezed. Without a cover the label takes the theme's accent color.
    if (m.artwork()) label = View(Image(*m.artwork()).resizable()).scaledToFill();
    else label = m.theme() ? View(m.theme()->palette.accent) : View(Color::gray());
    return ZStack({disc.frame(side, side), label.frame(labelSide, labelSide).clipShape(Circle())}).frame(side, side);
}

View singleShadow()
{
    // The shadow reaches 3 points past the single, to a radius of about 39.2. Its darkest stop,
    // 0.92 of that, falls at about 36.0, just inside the record's rim at 36.2, and it fades out
    // from there. The disc laid on top hides the inner part, so only the soft edge shows.
    const double r = singleSide / 2 + 3;
    const Gradient g{Gradient::Stop{Color::clear(), 0.9}, Gradient::Stop{Color::black().opacity(0.45), 0.92}, Gradient::Stop{Color::clear(), 1.0}};
    return Circle().fill(RadialGradient{g, UnitPoint::center(), 0, r}).frame(singleSide + 6, singleSide + 6);
}

View spindle()
{
    // The gradient starts up and to the left of the middle, so the spindle looks like a rounded
    // metal tip lit from that side.
    const Gradient g{Color::white(), Color::white(0.72), Color::white(0.37)};
    return Circle().fill(RadialGradient{g, UnitPoint{0.35, 0.3}, 0, 3}).frame(spindleSide, spindleSide);
}

View deckPreview(const SlipmatSheet::Model& m)
{
    const bool turntable = m.hasTurntableLayout();
    View background;
    // A turntable layout implies a theme, so the theme is dereferenced only when there is one. A
    // cassette deck, the classic look and a theme without a backdrop all get the plain fill.
    if (const auto backdrop = turntable ? m.theme()->backdrop() : std::nullopt) background = View(Image(*backdrop).resizable());
    else background = Rectangle().fill(Color::quaternary());

    std::vector<View> mat;
    // The mat goes in first, beneath any record. Before a photo is chosen there is no toned image,
    // and the record lies on the bare backdrop.
    if (m.toned()) mat.push_back(View(Image(*m.toned()).resizable()).frame(matSide, matSide).clipShape(Circle()));
    if (turntable) {
        switch (m.record()) {
        case SlipmatSheet::PreviewRecord::lp: mat.push_back(recordDisc(m, recordSide, 42)); break;
        case SlipmatSheet::PreviewRecord::single:
            // The shadow has to come before the disc, or it would darken the record's own rim.
            mat.push_back(singleShadow());
            mat.push_back(recordDisc(m, singleSide, 36));
            break;
        case SlipmatSheet::PreviewRecord::away: break;
        }
    }
    // Added last and in every case, so the spindle stands above the record, or above the bare mat
    // when the record is away.
    mat.push_back(spindle());
    const View group = ZStack(mat).frame(matSide, matSide).position(matCentre);
    // Assistive technology meets the whole stack as one labelled image instead of a pile of
    // unnamed layers.
    return ZStack(Alignment::topLeading(), {background.frame(previewWidth, previewHeight), group})
        .frame(previewWidth, previewHeight)
        .clipShape(RoundedRectangle(22, RoundedCornerStyle::continuous))
        .accessibilityElement()
        .accessibilityAddTraits(AccessibilityTraits::isImage)
        .accessibilityLabel(QStringLiteral("Preview on your deck"))
        .tag(QStringLiteral("deck-preview"));
}

View previewSection(const Shared& m)
{
    std::vector<View> rows{headline(QStringLiteral("Preview on your deck"), QStringLiteral("Preview"),
                                    QStringLiteral("How the mat will look on the deck you\u2019re using. LP and Single show it round a full-size or a "
                                                   "7-inch record, which leaves more of the mat showing, and Record Away shows it bare. This only "
                                                   "changes the preview; Use Photo saves the mat for every deck."))};
    // Without a platter there is no record to choose, so the picker is left out and the model
    // stays at the Record Away it started with.
    if (m->hasTurntableLayout()) {
        std::vector<std::pair<QString, SlipmatSheet::PreviewRecord>> items;
        for (auto r : {SlipmatSheet::PreviewRecord::lp, SlipmatSheet::PreviewRecord::single, SlipmatSheet::PreviewRecord::away}) items.emplace_back(title(r), r);
        const Binding<SlipmatSheet::PreviewRecord> record([m] { return m->record(); }, [m](const SlipmatSheet::PreviewRecord& r) { m->setRecord(r); });
        rows.push_back(Picker(QString(), record, items)
                           .pickerStyle(PickerStyleKind::segmented)
                           .fixedSize()
                           .accessibilityLabel(QStringLiteral("Preview"))
                           .tag(QStringLiteral("preview-record")));
    }
    rows.push_back(deckPreview(*m).padding(Edges::top, 6));
    // The missing theme must be tested first: hasTurntableLayout() is false without a theme too,
    // so in the other order the classic look would get the note about cassette decks.
    if (!m->theme()) {
        rows.push_back(note(QStringLiteral("The classic look has no platter round the record, so the photo shows when Record Away puts the record away.")));
    } else if (!m->hasTurntableLayout()) {
        rows.push_back(note(QStringLiteral("Cassette decks have no platter, so the photo shows on turntables only.")));
    }
    return VStack(HorizontalAlignment::leading(), 6, rows);
}

View rightColumn(const Shared& m)
{
    std::vector<std::pair<QString, SlipmatTone>> tones;
    // The segments come from allCases, while the record picker above lists its values by hand, so
    // a new PreviewRecord has to be added there as well.
    for (SlipmatTone t : json::allCases<SlipmatTone>()) tones.emplace_back(title(t), t);
    const Binding<SlipmatTone> tone([m] { return m->tone(); }, [m](const SlipmatTone& t) { m->setTone(t); });
    const View toneSection = VStack(
        HorizontalAlignment::leading(), 6,
        {headline(QStringLiteral("Tone"), QStringLiteral("Tone"),
                  QStringLiteral("How your photo is colored on the mat. Duotone redraws it in the deck\u2019s own two colors, Sepia turns it brown "
                                 "like an old print, and Full Color keeps it as it is, softened a little so it looks printed on felt.")),
         Picker(QString(), tone, tones).pickerStyle(PickerStyleKind::segmented).fixedSize().accessibilityLabel(QStringLiteral("Tone")).tag(QStringLiteral("tone"))});
    return VStack(HorizontalAlignment::leading(), 16,
                  {toneSection, previewSection(m),
                   note(QStringLiteral("The photo stays on this computer. Come back any time to change the crop or tone without picking it "
                                       "again."))})
        .frame(previewWidth, std::nullopt, Alignment::topLeading());
}

View buttonRow(const Shared& m, const DismissAction& dismiss, const std::function<void()>& onCancel)
{
    std::vector<View> items{Button(QStringLiteral("Remove Photo"), ButtonRole::destructive, [m, dismiss] { m->remove([dismiss] { dismiss(); }); })
                                .disabled(!m->canRemove())
                                .tag(QStringLiteral("remove-photo")),
                            Spacer()};
    if (m->message()) items.push_back(Text(*m->message()).font(Font::callout()).foregroundStyle(Color::secondary()).tag(QStringLiteral("message")));
    items.push_back(Button(QStringLiteral("Cancel"), ButtonRole::cancel, [dismiss, onCancel] {
                        // Cancel does not go through the model. Only save() and remove() write to
                        // the store, so there is nothing to undo.
                        dismiss();
                        if (onCancel) onCancel();
                    })
                        .keyboardShortcut(KeyboardShortcut::cancelAction())
                        .tag(QStringLiteral("cancel")));
    // The model receives the dismissal as a callback because it alone knows whether the save
    // worked. Calling dismiss here would close the sheet over a failed save and hide its message.
    items.push_back(Button(QStringLiteral("Use Photo"), [m, dismiss] { m->save([dismiss] { dismiss(); }); })
                        .keyboardShortcut(KeyboardShortcut::defaultAction())
                        .disabled(!m->canSave())
                        .tag(QStringLiteral("use-photo")));
    return HStack(VerticalAlignment::center(), std::nullopt, items);
}

}  // namespace

View SlipmatSheet::content(const std::shared_ptr<Model>& model, std::function<void()> onCancel, std::function<std::optional<QString>()> chooseFile)
{
    const Shared m = model;
    // The reader supplies the environment in which the sheet is shown, from which come the action
    // that closes it and the color scheme for the drop outline. Its closure holds a shared
    // pointer, so the model lives at least as long as this view.
    return EnvironmentReader([m, onCancel, chooseFile](const Environment& env) {
        // The width is fixed at 20 + 262 + 22 + 356 + 20 = 680 points, while the height follows
        // the content, so a deck with an extra note gets a taller sheet.
        return VStack(std::optional<double>(0),
                      {HStack(VerticalAlignment::top(), 22, {leftColumn(m, env, chooseFile), rightColumn(m)}).padding(20), Divider(),
                       buttonRow(m, env[dismiss], onCancel).padding(16)})
            .frame(sheetWidth, std::nullopt)
            .fixedSize(false, true)
            .navigationTitle(windowTitle());
    });
}

// onDone is not passed on here, because makeState() has already given it to the model, which runs
// it after a save or a removal. onCancel and chooseFile concern only the view.
View SlipmatSheet::body(const StateRef<State>& state, const Environment&) const { return content(state->model, onCancel, chooseFile); }

View SlipmatSheet::make(std::optional<SharedStore> store, std::function<void()> onDone, std::function<void()> onCancel)
{
    // The empty last member is chooseFile, which makes leftColumn fall back on the desktop's file
    // dialog.
    return View(SlipmatSheet{std::move(store), std::move(onDone), std::move(onCancel), {}});
}
