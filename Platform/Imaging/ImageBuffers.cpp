#include "ImageBuffers.h"

#include <QMutex>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace imaging {

namespace {

// Each block starts with its capacity, so a returning block needs no lookup.
constexpr std::size_t header = 64;
// Enough for the layers of a few full-size scenes at 2×; beyond it the oldest free blocks go.
constexpr std::size_t poolLimit = 48u << 20;
constexpr std::size_t poolBlocks = 24;

struct Pool {
    QMutex mutex;
    std::vector<unsigned char*> free;  // oldest first
    std::size_t bytes = 0;
};

Pool& pool()
{
    static Pool* p = new Pool;  // never destroyed: images may outlive static destruction
    return *p;
}

std::size_t capacity(const unsigned char* block)
{
    std::size_t c;
    std::memcpy(&c, block, sizeof c);
    return c;
}

void giveBack(void* info)
{
    auto* block = static_cast<unsigned char*>(info);
    const std::size_t size = capacity(block);
    Pool& p = pool();
    QMutexLocker lock(&p.mutex);
    if (size > poolLimit) {
        std::free(block);
        return;
    }
    p.free.push_back(block);
    p.bytes += size;
    while (p.bytes > poolLimit || p.free.size() > poolBlocks) {
        p.bytes -= capacity(p.free.front());
        std::free(p.free.front());
        p.free.erase(p.free.begin());
    }
}

unsigned char* takeBlock(std::size_t need)
{
    Pool& p = pool();
    {
        QMutexLocker lock(&p.mutex);
        // The smallest free block that fits, unless it would waste more than the image uses.
        auto best = p.free.end();
        for (auto it = p.free.begin(); it != p.free.end(); ++it) {
            const std::size_t c = capacity(*it);
            if (c >= need && c <= 2 * need + (64u << 10) && (best == p.free.end() || c < capacity(*best))) best = it;
        }
        if (best != p.free.end()) {
            unsigned char* block = *best;
            p.bytes -= capacity(block);
            p.free.erase(best);
            return block;
        }
    }
    auto* block = static_cast<unsigned char*>(std::aligned_alloc(header, (header + need + header - 1) / header * header));
    if (!block) return nullptr;
    std::memcpy(block, &need, sizeof need);
    return block;
}

}  // namespace

QImage scratchImage(QSize size)
{
    if (size.isEmpty() || qint64(size.width()) * size.height() > 64LL * 1024 * 1024) return {};
    const qsizetype stride = qsizetype(size.width()) * 4;
    const std::size_t need = std::size_t(stride) * std::size_t(size.height());
    unsigned char* block = takeBlock(need);
    if (!block) return {};
    return QImage(block + header, size.width(), size.height(), stride, QImage::Format_ARGB32_Premultiplied, giveBack, block);
}

QImage clearScratchImage(QSize size)
{
    QImage image = scratchImage(size);
    if (!image.isNull()) std::memset(image.bits(), 0, std::size_t(image.sizeInBytes()));
    return image;
}

std::size_t scratchPoolBytes()
{
    Pool& p = pool();
    QMutexLocker lock(&p.mutex);
    return p.bytes;
}

void clearScratchPool()
{
    Pool& p = pool();
    QMutexLocker lock(&p.mutex);
    for (unsigned char* block : p.free) std::free(block);
    p.free.clear();
    p.bytes = 0;
}

}  // namespace imaging
