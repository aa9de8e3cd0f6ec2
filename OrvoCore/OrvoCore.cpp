// The core library's translation units live in its area folders.
namespace orvocore { [[maybe_unused]] static constexpr int kLibraryMarker = 1; }
