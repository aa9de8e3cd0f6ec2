#pragma once
// What a screen reader finds in a placed widget: the elements of the view it shows (the face with
// its song text, its buttons, the progress), pressed through assistive technology as a click on
// them would be, instead of one empty surface.

// Installs the accessibility factory for widget windows (once per process; each window calls it).
void installWidgetAccessibility();
