/*
 * Builds the sheet as a form over a working copy held in the state's scope, which the section
 * builders reach through one shared Context. Edits stay in that scope until Done passes its
 * customisation to finish, which calls the opener, reads the store back and refreshes the etching
 * if the two match. The slipmat takes a separate path: it is loaded from the store when the sheet
 * appears and again after each change the editor reports.
 */
#include "CustomizeSheet.h"

#include "CustomizeParts.h"

#include <Containers/Containers.h>
#include <Controls/Controls.h>
#include <State/WindowEnvironment.h>

#include <QImageReader>

using namespace views;

CustomizeSheet::State CustomizeSheet::makeState() const
{
    State s;
    s.scope = CustomizeScope{themeID, custom, isThemeOnly};
    return s;
}

void CustomizeSheet::loadSlipmat(State& state, const std::optional<SharedStore>& store)
{
    state.slipmat = store ? store->loadSlipmat() : std::nullopt;
    // Cleared before the early return, so a removed slipmat or an unreadable picture file leaves
    // no old thumbnail behind.
    state.slipmatThumbnail.reset();
    if (!store || !state.slipmat) return;
    QImageReader reader(store->slipmatFileURL());
    if (const QImage image = reader.read(); !image.isNull()) state.slipmatThumbnail = image;
}

void CustomizeSheet::finish(const DeckCustomization& edited) const
{
    // The opener has to save before this call returns, because the comparison below reads the
    // store straight back; a save that completes later counts as not stored and skips the etching.
    if (onDone) onDone(edited);
    if (!store) return;
    // Only a customisation that is now stored is etched into the song; a failed save leaves the
    // song as the stored options etched it.
    if (store->loadCustomization() != edited) return;
    // The theme in use can differ from themeID, the pick being edited, so the etching options are
    // resolved for the stored theme, or for walnutBare when none is stored.
    const QString inUse = store->loadThemeID().value_or(QStringLiteral("walnutBare"));
    (void)store->refreshEtching(edited.options(inUse));
}

View CustomizeSheet::body(const StateRef<State>& state, const Environment& env) const
{
    using namespace CustomizeParts;
    const Context c = Context::of(*this, state, env);
    const bool player = state->scope.isPlayerLook();

    std::vector<Section> sections{previewSection(c), applyToSection(c)};
    if (player) sections.push_back(largeWidgetSection(c));
    else {
        sections.push_back(recordSection(c));
        sections.push_back(deadWaxSection(c));
        sections.push_back(tonearmSection(c));
    }
    sections.push_back(deckSection(c));
    if (!player) {
        sections.push_back(hardwareSection(c));
        sections.push_back(ringWearSection(c));
    }

    const DismissAction close = env[dismiss];
    // The button and editor callbacks run after body has returned, so they capture this copy
    // instead of the this pointer.
    const CustomizeSheet sheet = *this;
    const View reset = Button(QStringLiteral("Reset"), [state] { state.update([](State& s) { s.scope.reset(); }); })
                           .disabled(!state->scope.resetEnabled())
                           .help(state->scope.resetHelp(themeName))
                           .tag(QStringLiteral("reset"));
    const View cancel = Button(QStringLiteral("Cancel"), ButtonRole::cancel, [close] { close(); })
                            .keyboardShortcut(KeyboardShortcut::cancelAction())
                            .tag(QStringLiteral("cancel"));
    const View done = Button(QStringLiteral("Done"), [sheet, state, close] {
                          sheet.finish(state->scope.custom);
                          close();
                      })
                          .buttonStyle(ButtonStyleKind::borderedProminent)
                          .keyboardShortcut(KeyboardShortcut::defaultAction())
                          .tag(QStringLiteral("done"));
    const View footer = HStack(VerticalAlignment::center(), std::nullopt, {reset, Spacer(), cancel, done}).padding(16);

    View content = VStack(HorizontalAlignment::center(), 0, {Form(std::move(sections)), Divider(), footer})
                       .frame(width, height)
                       .navigationTitle(QStringLiteral("Customize Deck"));
    if (slipmatEditor) {
        content = content.sheet(state.binding(&State::showsSlipmat), [sheet, state] {
            // This callback runs independently of Done and Cancel, so a slipmat change survives a
            // cancelled sheet.
            return sheet.slipmatEditor(sheet.store, [sheet, state] {
                state.update([&](State& s) { loadSlipmat(s, sheet.store); });
                if (sheet.reloadAllTimelines) sheet.reloadAllTimelines();
            });
        });
    }
    const std::optional<SharedStore> store = this->store;
    return content.onAppear([state, store] { state.update([&](State& s) { loadSlipmat(s, store); }); });
}
