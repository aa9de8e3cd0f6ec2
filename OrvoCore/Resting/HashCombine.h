#pragma once
// Folding member hashes into one, for the value records that are used as set and map keys.

#include <cstddef>

inline void hashCombine(std::size_t& seed, std::size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}
