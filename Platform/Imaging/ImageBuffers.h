#pragma once
// Pixel memory for short-lived images (offscreen layers, blur passes, shadows). Drawing makes and
// drops the same few large images on every render; fresh memory for each costs a page fault per
// 4 KiB, which outweighs the drawing itself. Images made here take their pixels from a small pool
// and give them back when their last copy goes, from whichever thread drops it.

#include <QImage>
#include <QSize>

#include <cstddef>

namespace imaging {

// A premultiplied ARGB32 image of `size` whose pixels are undefined (a null image for an empty or
// absurd size). It behaves as any QImage; copies share it as usual.
QImage scratchImage(QSize size);
// The same, every pixel transparent.
QImage clearScratchImage(QSize size);

// Bytes held by the pool for reuse (for tests and benchmarks), and dropping them all.
std::size_t scratchPoolBytes();
void clearScratchPool();

}  // namespace imaging
