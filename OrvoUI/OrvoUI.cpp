// The drawing library's translation units live in its area folders.
namespace orvoui { [[maybe_unused]] static constexpr int kLibraryMarker = 1; }
