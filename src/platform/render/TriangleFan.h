#pragma once
#include <cassert>
#include <cstddef>
#include <span>

namespace platform {

// Writes the triangles that fan the `count` vertices from `first` on out of the first of them,
// (first, first + i, first + i + 1), to the front of `indices`; returns how many it wrote.
inline size_t WriteTriangleFan(int first, int count, std::span<int> indices) {
    size_t written = 0;
    for (int i = 1; i + 1 < count; ++i) {
        assert(written + 3 <= indices.size());
        indices[written++] = first;
        indices[written++] = first + i;
        indices[written++] = first + i + 1;
    }
    return written;
}

}  // namespace platform
