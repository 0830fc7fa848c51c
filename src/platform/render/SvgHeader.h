#pragma once
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace platform {

// The size an SVG picture declares on its <svg> element, read without rasterising it: its
// width and height, or what its viewBox gives for the ones it leaves out.
struct SvgHeader {
    float width = 0.0f;
    float height = 0.0f;

    // The <svg> start tag must end within this many bytes of the file's start.
    static constexpr size_t kMaxHeaderBytes = 64 * 1024;
    // No side may be declared larger than this (pixels) nor a thousand times the other.
    static constexpr float kMaxSide = 8192.0f;
    static constexpr float kMaxSideRatio = 1000.0f;

    float Aspect() const { return width / height; }

    // Reads the header at the start of an SVG text; throws DataError naming `file` when there
    // is no <svg> element or its size is missing, malformed or beyond the limits.
    static SvgHeader Read(std::string_view file, std::string_view text);
    // Reads at most kMaxHeaderBytes of the file and its header from them.
    static SvgHeader Load(const std::filesystem::path& file);
};

}  // namespace platform
