/*
 * Turns UTF-8 lines into white SDL textures and caches them by text, size and weight. On a miss
 * the text is cut into runs by the font that has each character, each run is rendered to a
 * surface, the surfaces are joined on one baseline and the result becomes a texture. Fonts are
 * opened on demand for each face and size and stay open until CloseFonts. The cache owns the
 * textures: eviction and the destructor free them, so callers must not.
 */
#include "platform/render/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/base/Log.h"
#include "platform/data/JsonReader.h"

namespace platform {
namespace {

// Tried in order; the first that is a regular file wins, and whether it really opens shows only in
// Font.
constexpr const char* kCjkCandidates[] = {
#ifdef __EMSCRIPTEN__
    // The browser build's own: cut to the glyphs of the string tables (tools/web).
    "/fonts/cjk-subset.ttf",
#endif
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
};
// Line and LineHeight both clamp to this, so an oversized line and its spacing still match: a
// request for 900 uses the font at 512 in both.
constexpr int kMaxPixelSize = 512;
// The size the fonts are first opened in to check them.
constexpr int kCheckPixelSize = 16;

// The first CJK font installed, or none.
const char* CjkFontPath() {
    // Searched on the first call and kept for the rest of the process, so a font installed later
    // is not noticed.
    static const char* path = [] {
        for (const char* candidate : kCjkCandidates) {
            // With an error_code a missing or unreadable path counts as false instead of throwing.
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
        }
        return static_cast<const char*>(nullptr);
    }();
    return path;
}

// Decodes the code point at `at` and moves past it; malformed bytes read as U+FFFD.
char32_t NextCodePoint(std::string_view text, size_t& at) {
    // Needs `at` inside the text. At least this one byte is consumed, which is what ends the loop
    // in SplitByFont.
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (extra == 0) return U'\uFFFD';
    // Keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three following
    // bytes. E4 B8 AD gives 4, then 0x138, then 0x4E2D.
    char32_t code = lead & (0x3Fu >> extra);
    for (int i = 0; i < extra; ++i) {
        // The byte that breaks a sequence is not consumed, so it is read next as a lead byte: C3
        // 41 gives U+FFFD and then 'A'.
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) return U'\uFFFD';
        code = (code << 6) | (static_cast<unsigned char>(text[at++]) & 0x3Fu);
    }
    return code;
}

// Lays the runs' pictures side by side on one transparent picture, baselines aligned.
SDL_Surface* JoinRuns(const std::vector<std::pair<TTF_Font*, SDL_Surface*>>& parts) {
    int width = 0;
    int ascent = 0;
    for (const auto& [font, part] : parts) {
        width += part->w;
        ascent = std::max(ascent, TTF_FontAscent(font));
    }
    int height = 0;
    // A part with a smaller ascent is lowered and may reach below the tallest one: ascents 18 and
    // 15 with heights 20 and 19 need max(20, 3 + 19) = 22 rows.
    for (const auto& [font, part] : parts) height = std::max(height, ascent - TTF_FontAscent(font) + part->h);
    SDL_Surface* joined = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (joined == nullptr) return nullptr;
    SDL_FillRect(joined, nullptr, 0);
    int x = 0;
    for (const auto& [font, part] : parts) {
        SDL_Rect at{x, ascent - TTF_FontAscent(font), part->w, part->h};
        // Copies colour and alpha unchanged. Blending onto the transparent black ground would
        // darken the glyphs' soft edges.
        SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(part, nullptr, joined, &at);
        x += part->w;
    }
    return joined;
}

}  // namespace

// Each run in its own font; one run needs no joining.
SDL_Surface* TextRenderer::RenderRuns(std::string_view utf8, const std::vector<FontRun>& runs) {
    std::vector<std::pair<TTF_Font*, SDL_Surface*>> parts;
    for (const FontRun& run : runs) {
        // SDL_ttf wants a terminated string, which a slice of a string_view is not. A run that
        // fails to render is left out and the others are still shown.
        const std::string piece(utf8.substr(run.begin, run.end - run.begin));
        if (SDL_Surface* part = TTF_RenderUTF8_Blended(run.font, piece.c_str(), SDL_Color{255, 255, 255, 255})) {
            parts.emplace_back(run.font, part);
        }
    }
    // The caller owns the returned surface, here the part itself; a joined picture is a copy, so
    // the parts are freed whether or not joining worked.
    if (parts.size() == 1) return parts.front().second;
    SDL_Surface* joined = parts.empty() ? nullptr : JoinRuns(parts);
    for (const auto& part : parts) SDL_FreeSurface(part.second);
    return joined;
}

TextRenderer::TextRenderer(SDL_Renderer* renderer, FontFiles fonts) : renderer_(renderer), files_(std::move(fonts)) {
    if (TTF_Init() != 0) Log::Error("TextRenderer: SDL_ttf did not start: {}", TTF_GetError());
    for (const Face face : {kRegular, kBold}) {
        if (Font(face, kCheckPixelSize) == nullptr) {
            // Copied before CloseFonts, because later SDL calls may replace the error text.
            const std::string reason = std::string("cannot open the font: ") + TTF_GetError();
            // The destructor does not run for a constructor that throws.
            CloseFonts();
            throw DataError(face == kBold ? files_.bold : files_.regular, "(file)", reason);
        }
    }
}

// Must run while the SDL renderer still exists, since destroying that one frees its textures as
// well.
TextRenderer::~TextRenderer() {
    for (auto& [text, lines] : lines_) {
        for (const CachedLine& line : lines) SDL_DestroyTexture(line.rendered.texture);
    }
    CloseFonts();
}

// Fonts have to be closed before TTF_Quit. Null entries stand for faces that failed to open.
void TextRenderer::CloseFonts() {
    for (auto& [key, font] : fonts_) {
        if (font != nullptr) TTF_CloseFont(font);
    }
    fonts_.clear();
    TTF_Quit();
}

RenderedText TextRenderer::Line(std::string_view utf8, int pixelSize, bool bold) {
    if (utf8.empty() || pixelSize <= 0) return {};
    pixelSize = std::min(pixelSize, kMaxPixelSize);
    // Advances on each lookup, so no two cached lines share a lastUse and the oldest is
    // unambiguous.
    ++useClock_;
    if (CachedLine* cached = Find(utf8, pixelSize, bold)) {
        cached->lastUse = useClock_;
        return cached->rendered;
    }
    // Making room before rendering keeps the count at or below kMaxCachedLines. This is where a
    // texture handed out earlier can die.
    if (cachedCount_ >= kMaxCachedLines) EvictOldest();
    // A failed render is cached too, with a null texture, so it is not tried again on each frame.
    const RenderedText rendered = Render(utf8, pixelSize, bold);
    ++renderedCount_;
    ++cachedCount_;
    auto it = lines_.find(utf8);
    if (it == lines_.end()) it = lines_.emplace(std::string(utf8), std::vector<CachedLine>{}).first;
    it->second.push_back({pixelSize, bold, rendered, useClock_});
    return rendered;
}

// The pointer holds only until the text's vector changes, so Line uses it at once.
TextRenderer::CachedLine* TextRenderer::Find(std::string_view utf8, int pixelSize, bool bold) {
    const auto it = lines_.find(utf8);
    if (it == lines_.end()) return nullptr;
    for (CachedLine& line : it->second) {
        if (line.pixelSize == pixelSize && line.bold == bold) return &line;
    }
    return nullptr;
}

int TextRenderer::LineHeight(int pixelSize, bool bold) {
    if (pixelSize <= 0) return 0;
    TTF_Font* font = Font(bold ? kBold : kRegular, std::min(pixelSize, kMaxPixelSize));
    return font == nullptr ? 0 : TTF_FontLineSkip(font);
}

TTF_Font* TextRenderer::Font(Face face, int pixelSize) {
    // Unique because face is below kFaceCount, which is 4: bold at size 16 has key 16 * 4 + 1 =
    // 65.
    const int key = pixelSize * kFaceCount + face;
    if (const auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const bool cjk = face == kCjk || face == kCjkBold;
    const char* path = cjk ? CjkFontPath() : face == kBold ? files_.bold.c_str() : files_.regular.c_str();
    TTF_Font* font = path == nullptr ? nullptr : TTF_OpenFont(path, pixelSize);
    // Logged once for each face, not for each size asked for.
    if (font == nullptr && !faceFailed_[face]) {
        faceFailed_[face] = true;
        if (path == nullptr) {
            Log::Warning("TextRenderer: no CJK font installed; characters DejaVu lacks are drawn as boxes");
        } else {
            Log::Error("TextRenderer: cannot open font {}: {}", path, TTF_GetError());
        }
    }
    // The CJK fonts have no bold face of their own; embolden the outline instead.
    if (font != nullptr && face == kCjkBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    // A null is stored as well, which spares another attempt to open the file at this size.
    fonts_.emplace(key, font);
    return font;
}

// The runs cover the text without gaps, in order, as byte ranges. "HP" followed by two three-byte
// characters that only the CJK font has gives 0-2 and 2-8. A character neither font has stays with
// the primary font.
std::vector<TextRenderer::FontRun> TextRenderer::SplitByFont(std::string_view utf8, TTF_Font* primary, int pixelSize,
                                                             bool bold) {
    std::vector<FontRun> runs;
    for (size_t at = 0; at < utf8.size();) {
        const size_t begin = at;
        const char32_t code = NextCodePoint(utf8, at);
        TTF_Font* font = primary;
        if (!TTF_GlyphIsProvided32(primary, code)) {
            TTF_Font* fallback = Font(bold ? kCjkBold : kCjk, pixelSize);
            if (fallback != nullptr && TTF_GlyphIsProvided32(fallback, code)) font = fallback;
        }
        if (!runs.empty() && runs.back().font == font) {
            runs.back().end = at;
        } else {
            runs.push_back({font, begin, at});
        }
    }
    return runs;
}

RenderedText TextRenderer::Render(std::string_view utf8, int pixelSize, bool bold) {
    TTF_Font* primary = Font(bold ? kBold : kRegular, pixelSize);
    if (primary == nullptr) return {};
    SDL_Surface* surface = RenderRuns(utf8, SplitByFont(utf8, primary, pixelSize, bold));
    if (surface == nullptr) return {};
    // The texture has its own copy of the pixels, so the surface can go right after.
    RenderedText rendered{SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (rendered.texture != nullptr) {
        SDL_SetTextureBlendMode(rendered.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(rendered.texture, SDL_ScaleModeLinear);
    }
    return rendered;
}

// Scans the whole cache, which is acceptable because it runs only on a miss with the cache full.
void TextRenderer::EvictOldest() {
    auto oldestText = lines_.end();
    size_t oldestIndex = 0;
    for (auto it = lines_.begin(); it != lines_.end(); ++it) {
        for (size_t i = 0; i < it->second.size(); ++i) {
            if (oldestText == lines_.end() || it->second[i].lastUse < oldestText->second[oldestIndex].lastUse) {
                oldestText = it;
                oldestIndex = i;
            }
        }
    }
    if (oldestText == lines_.end()) return;
    std::vector<CachedLine>& sizes = oldestText->second;
    SDL_DestroyTexture(sizes[oldestIndex].rendered.texture);
    sizes.erase(sizes.begin() + static_cast<std::ptrdiff_t>(oldestIndex));
    // Drops a text with no sizes left, so dead keys do not pile up. `sizes` refers into this entry
    // and must not be used afterwards.
    if (sizes.empty()) lines_.erase(oldestText);
    --cachedCount_;
}

}  // namespace platform
