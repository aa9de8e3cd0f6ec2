// Freed memory given back: what the C library keeps of a large freed heap after it returns.

#include "FreedMemory.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The process's resident memory in megabytes.
double residentMB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    return statm.readAll().split(' ').value(1).toDouble() * double(getpagesize()) / (1024 * 1024);
}

TEST(FreedMemory, AFreedHeapPinnedByALaterBlockIsGivenBack)
{
    // Blocks small enough to come from the heap, freed beneath one that stays: the C library keeps
    // the freed pages by itself, as it does after a window's images and surfaces have gone.
    constexpr std::size_t block = 16 * 1024, count = 64 * 64;
    std::vector<char*> blocks;
    for (std::size_t i = 0; i < count; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(block)));
        std::memset(blocks.back(), 1, block);
    }
    std::unique_ptr<char, decltype(&std::free)> pin(static_cast<char*>(std::malloc(64)), &std::free);
    std::memset(pin.get(), 1, 64);
    for (char* b : blocks) std::free(b);
    const double held = residentMB();

    FreedMemory::giveBack();
    EXPECT_LT(residentMB(), held - 32) << "of 64 MB freed, the process still holds " << residentMB() << " MB of " << held;
}

}  // namespace
