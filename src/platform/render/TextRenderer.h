#pragma once
#include <SDL_rect.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/Color.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace platform {

enum class TextAlign { Left, Center, Right };

// How a text is drawn: `fontSize` in canvas pixels, `scale` stretches the rendered lines
// (an object's scale) without rendering them anew.
struct TextStyle {
    float fontSize = 14.0f;
    Color color;
    TextAlign align = TextAlign::Left;
    bool bold = false;
    float scale = 1.0f;
};

// One rendered line: white glyphs on transparent pixels, tinted when drawn.
struct RenderedText {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
};

// The font files of the two weights every text is drawn in.
struct FontFiles {
    std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

// Renders UTF-8 lines in DejaVu Sans (regular or bold) and keeps the results. Glyphs that
// DejaVu lacks (Chinese) come from an installed CJK font when there is one.
class TextRenderer {
public:
    // Opens both fonts once; throws DataError naming a font file that cannot be opened. The CJK
    // font is optional.
    explicit TextRenderer(SDL_Renderer* renderer, FontFiles fonts = {});
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // The line at `pixelSize`, rendered once and then served from the cache. The texture
    // stays valid until the next Line call; empty text or a missing font gives no texture.
    RenderedText Line(std::string_view utf8, int pixelSize, bool bold);
    // Distance between the baselines of two lines at that size.
    int LineHeight(int pixelSize, bool bold);
    // Lays `utf8` out one line per '\n' across `box` (y down), the block centred in the box's
    // height, each line placed as `align` says, and calls drawLine(texture, rect) for each line
    // with ink. `unitsPerPixel` turns rendered pixels into the box's units.
    template <typename DrawLine>
    void LayOut(std::string_view utf8, int pixelSize, bool bold, TextAlign align, SDL_FRect box, float unitsPerPixel,
                DrawLine&& drawLine);
    size_t CachedLines() const { return cachedCount_; }
    // How many lines have been rendered rather than found in the cache.
    size_t RenderedCount() const { return renderedCount_; }

    // Lines kept; past this the least recently drawn one is dropped.
    static constexpr size_t kMaxCachedLines = 512;

private:
    enum Face { kRegular, kBold, kCjk, kCjkBold, kFaceCount };

    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    // A stretch of text drawn in one font.
    struct FontRun {
        TTF_Font* font;
        size_t begin;
        size_t end;
    };
    struct CachedLine {
        int pixelSize;
        bool bold;
        RenderedText rendered;
        uint64_t lastUse;
    };

    CachedLine* Find(std::string_view utf8, int pixelSize, bool bold);
    TTF_Font* Font(Face face, int pixelSize);
    RenderedText Render(std::string_view utf8, int pixelSize, bool bold);
    std::vector<FontRun> SplitByFont(std::string_view utf8, TTF_Font* primary, int pixelSize, bool bold);
    static SDL_Surface* RenderRuns(std::string_view utf8, const std::vector<FontRun>& runs);
    void EvictOldest();
    // Closes every opened font and releases SDL_ttf.
    void CloseFonts();

    SDL_Renderer* renderer_;
    FontFiles files_;
    std::unordered_map<int, TTF_Font*> fonts_;
    std::array<bool, kFaceCount> faceFailed_{};
    // Each text with the sizes and weights it has been rendered in.
    std::unordered_map<std::string, std::vector<CachedLine>, TextHash, std::equal_to<>> lines_;
    size_t cachedCount_ = 0;
    uint64_t useClock_ = 0;
    size_t renderedCount_ = 0;
};

template <typename DrawLine>
void TextRenderer::LayOut(std::string_view utf8, int pixelSize, bool bold, TextAlign align, SDL_FRect box,
                          float unitsPerPixel, DrawLine&& drawLine) {
    const float lineHeight = static_cast<float>(LineHeight(pixelSize, bold)) * unitsPerPixel;
    const auto lineCount = static_cast<float>(std::count(utf8.begin(), utf8.end(), '\n') + 1);
    float top = box.y + (box.h - lineHeight * lineCount) * 0.5f;
    for (size_t begin = 0; begin <= utf8.size(); top += lineHeight) {
        const size_t end = std::min(utf8.find('\n', begin), utf8.size());
        const RenderedText line = Line(utf8.substr(begin, end - begin), pixelSize, bold);
        begin = end + 1;
        if (line.texture == nullptr) continue;
        const float width = static_cast<float>(line.width) * unitsPerPixel;
        const float slack = box.w - width;
        const float left = align == TextAlign::Left    ? box.x
                           : align == TextAlign::Right ? box.x + slack
                                                       : box.x + slack * 0.5f;
        drawLine(line.texture, SDL_FRect{left, top, width, static_cast<float>(line.height) * unitsPerPixel});
    }
}

}  // namespace platform
