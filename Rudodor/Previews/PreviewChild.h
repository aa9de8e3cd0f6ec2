#pragma once
// The preview process: `rudodor` started by the program with the private switch. It draws what the
// program asks on its standard input with `LocalPreviewPages` and answers on its standard output;
// it ends when its input closes, when the program ends, or once it has held no page for a short while.

#include <optional>

namespace PreviewChild {

// With the switch as the first argument, runs the preview process and gives its exit status;
// otherwise nothing, at once, having touched nothing.
std::optional<int> runIfAsked(int& argc, char** argv);

}  // namespace PreviewChild
