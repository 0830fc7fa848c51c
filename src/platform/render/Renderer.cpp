/*
 * Draws in canvas pixels through SDL, into a window or an offscreen surface, with SDL's logical
 * size mapping the canvas to the output. Between BeginSignature and EndSignature the drawing calls
 * paint nothing and hash their arguments instead. BeginLayer compares such a hash with the one its
 * stored picture was drawn from, and tells the caller to reuse the picture, redraw it or draw
 * directly. Invisible draws return before they are hashed, so they do not force a redraw. Texture
 * tints and the blend mode persist in SDL, so the drawing methods set what they need each time.
 */
#include "platform/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <string>

#include <glm/common.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include "platform/base/Log.h"
#include "platform/render/SdlColor.h"
#include "platform/render/TriangleFan.h"

namespace platform {
namespace {

// Where a ray from the centre, `degrees` clockwise from straight up, leaves the unit square.
glm::vec2 SquareEdgeAt(float degrees) {
    const float radians = glm::radians(degrees);
    const glm::vec2 direction{std::sin(radians), -std::cos(radians)};
    // Stretches the direction until its longer component reaches the side, half a unit from the
    // centre. At 45 degrees both are 0.707, so reach is 0.707 and the result is the corner (1, 0).
    const float reach = 0.5f / std::max(std::abs(direction.x), std::abs(direction.y));
    return glm::vec2(0.5f) + direction * reach;
}

// Builds a fan clockwise from the centre and the top middle. An amount of 0.4 sweeps 144 degrees,
// passes the corners at 45 and 135, and ends at about (0.86, 1): five points. Beyond 315 degrees
// it has seven, the most possible.
FillShape RadialShape(float amount) {
    constexpr std::array<glm::vec2, 4> kCornersClockwise{{{1, 0}, {1, 1}, {0, 1}, {0, 0}}};
    const float sweep = amount * 360.0f;
    FillShape shape;
    shape.points[shape.count++] = {0.5f, 0.5f};
    shape.points[shape.count++] = {0.5f, 0.0f};
    for (size_t i = 0; i < kCornersClockwise.size(); ++i) {
        // Strictly less, so a sweep ending exactly on a corner gets that point once, from
        // SquareEdgeAt.
        if (45.0f + 90.0f * static_cast<float>(i) < sweep) shape.points[shape.count++] = kCornersClockwise[i];
    }
    shape.points[shape.count++] = SquareEdgeAt(sweep);
    return shape;
}

// Turns `point` clockwise on screen (y down) about `centre`.
glm::vec2 TurnedAbout(glm::vec2 point, glm::vec2 centre, float degrees) {
    // With y pointing down, the usual rotation formula turns clockwise: (1, 0) by 90 degrees
    // becomes (0, 1), which is below the centre.
    const float radians = glm::radians(degrees);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const glm::vec2 d = point - centre;
    return centre + glm::vec2(d.x * c - d.y * s, d.x * s + d.y * c);
}

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// The window takes at most this share of the display's usable area, leaving room for its frame.
constexpr float kDisplayShare = 0.9f;

// The largest size of the window's shape that fits that share of the display.
void FitToDisplay(int& width, int& height) {
    SDL_Rect usable;
    // If the display cannot be measured, the requested size stands.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    // The tighter side decides for both, which keeps the shape, and the 1 prevents enlarging. On a
    // usable area of 1920 x 1080, 720 x 1280 is limited by its height to a factor of about 0.76.
    const float shrink = std::min({1.0f, kDisplayShare * static_cast<float>(usable.w) / static_cast<float>(width),
                                   kDisplayShare * static_cast<float>(usable.h) / static_cast<float>(height)});
    width = static_cast<int>(static_cast<float>(width) * shrink);
    height = static_cast<int>(static_cast<float>(height) * shrink);
}

// Accelerated first; a driver without vsync is taken too, and the host caps the frame rate.
SDL_Renderer* WindowRenderer(SDL_Window* window) {
    // Vsync is preferred within each kind, but an accelerated renderer without it still comes
    // before a software one.
    constexpr Uint32 kTries[] = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC, SDL_RENDERER_ACCELERATED,
                                 SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC, SDL_RENDERER_SOFTWARE};
    for (const Uint32 flags : kTries) {
        if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags)) return renderer;
        Log::Warning("Renderer: cannot draw with flags {}: {}", flags, SDL_GetError());
    }
    return nullptr;
}

// A convex polygon cut to the inside of the line where axis `axis` equals `bound` (`keepBelow`:
// the side below it); writes at most count + 1 points to `out`.
size_t CutAt(std::span<const glm::vec2> in, int axis, float bound, bool keepBelow, std::span<glm::vec2> out) {
    // Points on the line count as inside, so a polygon that only touches the bound stays whole.
    // `out` must not share memory with `in`, which is still being read while points are written.
    const auto inside = [&](glm::vec2 p) { return keepBelow ? p[axis] <= bound : p[axis] >= bound; };
    size_t written = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        const glm::vec2 here = in[i];
        const glm::vec2 there = in[(i + 1) % in.size()];
        if (inside(here)) out[written++] = here;
        if (inside(here) != inside(there)) {
            // The two ends lie on different sides, so the divisor is not zero. From -10 to 30 with
            // bound 0, t is 10 / 40 = 0.25.
            const float t = (bound - here[axis]) / (there[axis] - here[axis]);
            glm::vec2 crossing = here + (there - here) * t;
            // Set exactly, since the interpolation may land a hair beyond the bound.
            crossing[axis] = bound;
            out[written++] = crossing;
        }
    }
    return written;
}

// The shoelace sum is negative for one winding direction, so its absolute value is taken and
// either order of points works.
float Area(std::span<const glm::vec2> polygon) {
    float twice = 0.0f;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const glm::vec2 a = polygon[i];
        const glm::vec2 b = polygon[(i + 1) % polygon.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) * 0.5f;
}

// A convex polygon as large as its bounds is that upright rectangle (to within a pixel's area).
bool IsUprightRectangle(std::span<const glm::vec2> polygon, FRect& bounds) {
    // Needs at least one point. `bounds` is written whatever the answer.
    glm::vec2 low = polygon[0];
    glm::vec2 high = polygon[0];
    for (const glm::vec2 p : polygon) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    bounds = {low.x, low.y, high.x - low.x, high.y - low.y};
    return std::abs(bounds.w * bounds.h - Area(polygon)) < 1.0f;
}

// Whole pixels, as SDL's software triangles cover them: it drops the corners' fractions first.
FRect ToWholePixels(FRect rect) {
    // Both edges are floored, not the width: x 10.6 with width 5.6 runs from 10 to 16 and so is 6
    // wide. Rectangles that share an edge therefore still meet without a gap or an overlap.
    const float left = std::floor(rect.x);
    const float top = std::floor(rect.y);
    return {left, top, std::floor(rect.x + rect.w) - left, std::floor(rect.y + rect.h) - top};
}

glm::ivec2 SizeOf(SDL_Texture* texture) {
    // A null texture gives size 0, which DrawPicture and DrawPicturePart take as nothing to draw.
    glm::ivec2 size{0, 0};
    if (texture != nullptr) SDL_QueryTexture(texture, nullptr, nullptr, &size.x, &size.y);
    return size;
}

glm::vec2 Scale(SDL_Renderer* renderer) {
    glm::vec2 scale{1.0f, 1.0f};
    SDL_RenderGetScale(renderer, &scale.x, &scale.y);
    return scale;
}

// The canvas rectangle that covers `size` output pixels from the whole output pixel `corner`. SDL
// scales it to output pixels and drops the fractions: a quarter pixel more keeps the whole ones
// however the scale rounds.
FRect WholeOutputPixels(glm::vec2 corner, glm::ivec2 size, glm::vec2 scale) {
    // Dropping fractions moves towards zero, so negative pixels are nudged the other way: 10
    // becomes 10.25 and -3 becomes -3.75, which truncate to 10 and -3 again.
    const auto past = [](float pixel) { return pixel + (pixel < 0.0f ? -0.75f : 0.25f); };
    const glm::vec2 origin = glm::vec2(past(corner.x), past(corner.y)) / scale;
    const glm::vec2 shown = (glm::vec2(size) + 0.25f) / scale;
    return {origin.x, origin.y, shown.x, shown.y};
}

}  // namespace

// The amount is used as given, so callers keep it within 0..1. Horizontal fills from the left and
// vertical from the bottom: 0.25 covers y from 0.75 to 1.
FillShape FillShape::Of(FillMethod method, float amount) {
    switch (method) {
        case FillMethod::Horizontal: return {{{{0, 0}, {amount, 0}, {amount, 1}, {0, 1}}}, 4};
        case FillMethod::Vertical: return {{{{0, 1 - amount}, {1, 1 - amount}, {1, 1}, {0, 1}}}, 4};
        case FillMethod::Radial360: return RadialShape(amount);
    }
    return {};
}

// Each failure undoes the steps that succeeded before it, in reverse order, and returns null.
// After success the destructor takes over that duty.
std::unique_ptr<Renderer> Renderer::CreateWindow(const char* title, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("Renderer: no video: {}", SDL_GetError());
        return nullptr;
    }
    FitToDisplay(width, height);
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        Log::Error("Renderer: cannot open a window: {}", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_Renderer* renderer = WindowRenderer(window);
    if (renderer == nullptr) {
        Log::Error("Renderer: cannot draw into the window: {}", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    auto output = std::unique_ptr<Renderer>(new Renderer(window, renderer, nullptr));
    SDL_RendererInfo info;
    // Asks the renderer what it really got, as WindowRenderer may have settled for one without
    // vsync.
    output->vsync_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return output;
}

// Needs no video subsystem, because the software renderer paints straight into a surface in
// memory. SDL_FreeSurface accepts null, so one failure path serves both steps.
std::unique_ptr<Renderer> Renderer::CreateHeadless(int width, int height) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = target == nullptr ? nullptr : SDL_CreateSoftwareRenderer(target);
    if (renderer == nullptr) {
        Log::Error("Renderer: cannot draw offscreen at {}x{}: {}", width, height, SDL_GetError());
        SDL_FreeSurface(target);
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(nullptr, renderer, target));
}

Renderer::Renderer(SDL_Window* window, SDL_Renderer* renderer, SDL_Surface* target)
    : window_(window), renderer_(renderer), target_(target) {
    // SDL now scales canvas coordinates to the output and centres them, with bars where the shapes
    // differ.
    SDL_RenderSetLogicalSize(renderer_, kCanvasWidth, kCanvasHeight);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// The order matters: the layer belongs to the renderer, and the renderer draws into the window or
// surface, so each goes before what it depends on. A window also means that CreateWindow started
// the video subsystem, which is balanced here.
Renderer::~Renderer() {
    if (layer_ != nullptr) SDL_DestroyTexture(layer_);
    SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_FreeSurface(target_);
}

// Hashes the arguments and returns true while signing, telling the caller to skip the drawing. The
// raw bytes are taken, so a texture counts by its address and not by its pixels, and text or
// arrays must go through SignBytes instead.
template <typename... Parts>
bool Renderer::Signed(const Parts&... parts) {
    if (!signing_) return false;
    (SignBytes(&parts, sizeof parts), ...);
    return true;
}

// FNV-1a taken a word at a time: meshes sign hundreds of bytes per frame.
void Renderer::SignBytes(const void* data, size_t size) {
    // 20 bytes are taken as two words of 8 and then 4 single bytes. memcpy is used because the
    // data need not be aligned for a word.
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (uint64_t word = 0; i + sizeof word <= size; i += sizeof word) {
        std::memcpy(&word, bytes + i, sizeof word);
        signature_ = (signature_ ^ word) * kFnvPrime;
    }
    for (; i < size; ++i) signature_ = (signature_ ^ bytes[i]) * kFnvPrime;
}

// From here until EndSignature the drawing methods leave the SDL output untouched, so the same
// drawing code can be run once to sign and once to paint.
void Renderer::BeginSignature() {
    signing_ = true;
    signature_ = kFnvOffset;
}

uint64_t Renderer::EndSignature() {
    signing_ = false;
    return signature_;
}

void Renderer::BeginFrame(Color clear) {
    if (Signed(clear)) return;
    // Kept for BeginLayer, which clears the layer with the same colour and includes it in the
    // signature.
    clear_ = clear;
    ClearClip();
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

void Renderer::DrawTexture(SDL_Texture* texture, FRect dst, Color tint, float rotationDegrees, glm::vec2 pivot) {
    // Signed comes last in the condition, so a missing texture or a fully transparent tint leaves
    // the signature as it was.
    if (texture == nullptr || tint.a == 0 || Signed(texture, dst, tint, rotationDegrees, pivot)) return;
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    // The software renderer rotates through a slow path; most images are upright.
    if (rotationDegrees == 0.0f) {
        SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
        return;
    }
    // SDL expects the centre relative to the rectangle's corner, not to the canvas.
    const SDL_FPoint centre{pivot.x * dst.w, pivot.y * dst.h};
    SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, static_cast<double>(rotationDegrees), &centre, SDL_FLIP_NONE);
}

// Copies the texture one texel to one output pixel, so it is not resampled when upright. The
// corner is rounded in output pixels: at 100.3, scale 1.5, pivot 0.5 and 30 texels, 150.45 - 15
// rounds to 135.
void Renderer::DrawPicture(SDL_Texture* texture, glm::vec2 at, glm::vec2 pivot, Color tint, float rotationDegrees) {
    const glm::ivec2 size = SizeOf(texture);
    if (size.x <= 0) return;
    const glm::vec2 scale = Scale(renderer_);
    const glm::vec2 corner = glm::round(at * scale - pivot * glm::vec2(size));
    const FRect dst = WholeOutputPixels(corner, size, scale);
    DrawTexture(texture, dst, tint, rotationDegrees, pivot);
}

void Renderer::DrawPicturePart(SDL_Texture* texture, glm::vec2 topLeft, glm::vec2 from, glm::vec2 to, Color tint) {
    const glm::ivec2 size = SizeOf(texture);
    if (size.x <= 0 || tint.a == 0) return;
    const glm::vec2 whole(size);
    // Both ends are rounded to whole texels on their own, so two parts that share a fraction share
    // the edge too: 0.3 of 64 texels is 19 for either.
    const glm::ivec2 low(glm::round(from * whole));
    const glm::ivec2 high(glm::round(to * whole));
    if (high.x <= low.x || high.y <= low.y) return;
    const SDL_Rect src{low.x, low.y, high.x - low.x, high.y - low.y};
    const glm::vec2 scale = Scale(renderer_);
    // The corner of the whole picture is rounded before the part's offset is added. Rounding the
    // sum could put neighbouring parts a pixel apart.
    const glm::vec2 corner = glm::round(topLeft * scale) + glm::vec2(low);
    const FRect dst = WholeOutputPixels(corner, high - low, scale);
    if (Signed(texture, dst, tint, src)) return;
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    SDL_RenderCopyF(renderer_, texture, &src, &dst);
}

void Renderer::DrawFilled(SDL_Texture* texture, FRect dst, Color tint, FillMethod method, float fillAmount,
                          float rotationDegrees, glm::vec2 pivot) {
    // Rejects NaN as well as 0, so a partial shape is built only from an amount between 0 and 1.
    if (texture == nullptr || tint.a == 0 || !(fillAmount > 0.0f)) return;
    // Signed here with the fill, so the DrawTexture and DrawMesh calls below are reached only when
    // painting and do not sign the image twice.
    if (Signed(texture, dst, tint, method, fillAmount, rotationDegrees, pivot)) return;
    if (fillAmount >= 1.0f) {
        DrawTexture(texture, dst, tint, rotationDegrees, pivot);
        return;
    }
    const FillShape shape = FillShape::Of(method, fillAmount);
    const glm::vec2 origin{dst.x, dst.y};
    const glm::vec2 size{dst.w, dst.h};
    const glm::vec2 centre = origin + pivot * size;
    // Seven points are the most RadialShape gives; a fan over them has five triangles, hence the
    // 15 indices below.
    std::array<SDL_Vertex, 7> vertices{};
    for (int i = 0; i < shape.count; ++i) {
        const glm::vec2 uv = shape.points[i];
        // The geometry call takes no angle, so each corner is turned here, while its texture
        // coordinate stays unturned.
        const glm::vec2 at = TurnedAbout(origin + uv * size, centre, rotationDegrees);
        vertices[i] = {{at.x, at.y}, ToSdl(tint), {uv.x, uv.y}};
    }
    std::array<int, 15> indices{};
    const size_t indexCount = WriteTriangleFan(0, shape.count, indices);
    DrawMesh(texture, std::span(vertices.data(), static_cast<size_t>(shape.count)),
             std::span(indices.data(), indexCount));
}

void Renderer::DrawMesh(SDL_Texture* texture, std::span<const SDL_Vertex> vertices, std::span<const int> indices) {
    if (texture == nullptr || indices.empty()) return;
    // Contents are hashed, not the spans themselves: a caller may refill the same buffers with
    // other vertices at the same address.
    if (signing_) {
        SignBytes(&texture, sizeof texture);
        SignBytes(vertices.data(), vertices.size_bytes());
        SignBytes(indices.data(), indices.size_bytes());
        return;
    }
    // Geometry takes its tint from the vertices alone.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void Renderer::ClipTo(FRect rect) {
    if (Signed(rect)) return;
    // Rounds outwards, so partly covered pixels at the edge are kept: x 10.4 with width 5.2 gives
    // 10 to 16.
    const int left = static_cast<int>(std::floor(rect.x));
    const int top = static_cast<int>(std::floor(rect.y));
    const int right = static_cast<int>(std::ceil(rect.x + rect.w));
    const int bottom = static_cast<int>(std::ceil(rect.y + rect.h));
    const SDL_Rect clip{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
    SDL_RenderSetClipRect(renderer_, &clip);
}

void Renderer::ClearClip() {
    // Clearing has no arguments to hash, so this byte stands in for it; otherwise adding or
    // dropping a ClearClip would leave the signature unchanged.
    constexpr char kCleared = 'c';
    if (Signed(kCleared)) return;
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Renderer::FillRect(FRect rect, Color color) {
    if (Signed(rect, color)) return;
    UseBlendFor(color);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(renderer_, &rect);
}

void Renderer::FillPolygon(std::span<const glm::vec2> points, Color color) {
    // The points must form a convex outline in order, since both CutAt and the triangle fan depend
    // on it. The limit protects the fixed arrays below.
    assert(points.size() <= kMaxPolygon);
    if (color.a == 0 || points.size() < 3) return;
    if (signing_) {
        SignBytes(points.data(), points.size_bytes());
        Signed(color);
        return;
    }
    // Each cut adds at most one point.
    std::array<glm::vec2, kMaxPolygon + 4> cut{};
    // The cuts alternate between the two buffers, because CutAt cannot work in place.
    std::array<glm::vec2, kMaxPolygon + 4> spare{};
    std::copy(points.begin(), points.end(), cut.begin());
    size_t count = points.size();
    const std::array<std::pair<int, float>, 2> far{{{0, kCanvasWidth}, {1, kCanvasHeight}}};
    // Each round cuts the low side from `cut` into `spare` and the high side back, so the result
    // is in `cut` after every round. A polygon wholly outside the canvas ends up with no area,
    // often with no points at all.
    for (const auto& [axis, bound] : far) {
        count = CutAt(std::span(cut.data(), count), axis, 0.0f, false, spare);
        count = CutAt(std::span(spare.data(), count), axis, bound, true, cut);
    }
    if (count < 3) return;
    const std::span<const glm::vec2> shown(cut.data(), count);
    UseBlendFor(color);
    FRect bounds;
    // Rectangles take SDL's plain fill instead of triangles, after the same dropping of fractions
    // so that both routes cover the same pixels.
    if (IsUprightRectangle(shown, bounds)) {
        const FRect whole = ToWholePixels(bounds);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &whole);
        return;
    }
    std::array<SDL_Vertex, kMaxPolygon + 4> vertices{};
    for (size_t i = 0; i < count; ++i) vertices[i] = {{shown[i].x, shown[i].y}, ToSdl(color), {0.0f, 0.0f}};
    std::array<int, 3 * (kMaxPolygon + 4)> indices{};
    const size_t indexCount = WriteTriangleFan(0, static_cast<int>(count), indices);
    SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(count), indices.data(),
                       static_cast<int>(indexCount));
}

void Renderer::UseBlendFor(Color color) {
    // An opaque colour looks the same with or without blending, and plain writing spares reading
    // the pixels underneath.
    SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// Takes the signature of the layer's drawing. After Kept the caller only needs CopyLayer; after
// Redraw the layer is the target, so the drawing must be followed by EndLayer before CopyLayer;
// after Direct it draws into the frame as usual.
Renderer::LayerState Renderer::BeginLayer(uint64_t signature) {
    signature_ = signature;
    SignBytes(&clear_, sizeof clear_);
    const uint64_t wanted = signature_;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    // Rounded up, so the picture covers the last partly filled pixel: 720 at scale 0.7594 is 546.8
    // and gives 547.
    const int width = static_cast<int>(std::ceil(static_cast<float>(kCanvasWidth) * scaleX));
    const int height = static_cast<int>(std::ceil(static_cast<float>(kCanvasHeight) * scaleY));
    int layerW = 0;
    int layerH = 0;
    if (layer_ != nullptr) SDL_QueryTexture(layer_, nullptr, nullptr, &layerW, &layerH);
    // With no layer yet the size is 0 x 0, which does not match, so a first call cannot return
    // Kept.
    const bool sameSize = layerW == width && layerH == height;
    if (sameSize && wanted == layerSignature_) return LayerState::Kept;
    if (layersUnavailable_) return LayerState::Direct;
    if (!sameSize) {
        if (layer_ != nullptr) SDL_DestroyTexture(layer_);
        layer_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        // The layer carries its own background, so copying it replaces the pixels beneath without
        // blending.
        if (layer_ != nullptr) SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
    }
    if (layer_ == nullptr || SDL_SetRenderTarget(renderer_, layer_) != 0) {
        Log::Warning("Renderer: cannot keep a layer as a picture, drawing it each frame: {}", SDL_GetError());
        if (layer_ != nullptr) SDL_DestroyTexture(layer_);
        layer_ = nullptr;
        // Remembered for good, so a driver without target textures is not tried, and warned about,
        // on every frame.
        layersUnavailable_ = true;
        return LayerState::Direct;
    }
    // A target starts at scale 1; the layer is drawn in canvas pixels like the frame.
    SDL_RenderSetScale(renderer_, scaleX, scaleY);
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderClear(renderer_);
    // Stored before anything is drawn, so the caller must then draw the complete layer: an
    // unfinished one would be returned as Kept next time.
    layerSignature_ = wanted;
    return LayerState::Redraw;
}

// SDL brings back the frame's own scale and viewport along with its target.
void Renderer::EndLayer() { SDL_SetRenderTarget(renderer_, nullptr); }

// Valid only while a layer exists, that is after Kept or a finished Redraw.
void Renderer::CopyLayer() {
    const SDL_FRect canvas{0.0f, 0.0f, kCanvasWidth, kCanvasHeight};
    SDL_RenderCopyF(renderer_, layer_, nullptr, &canvas);
}

void Renderer::DrawText(TextRenderer& texts, std::string_view utf8, FRect box, const TextStyle& style) {
    if (utf8.empty() || style.color.a == 0 || style.scale == 0.0f) return;
    if (signing_) {
        // The characters are hashed, not their address, so an edited string in the same buffer
        // changes the signature.
        SignBytes(utf8.data(), utf8.size());
        Signed(box, style.fontSize, style.color, style.align, style.bold, style.scale);
        return;
    }
    const float density = OutputScale();
    // A font size of 40 at output scale 0.75 is rendered at 30 pixels; toCanvas is then 1 / 0.75
    // for an unscaled object and brings the line back to 40 canvas pixels.
    const int pixelSize = static_cast<int>(std::lround(style.fontSize * density));
    // Rendered at the font size and stretched by the object's scale, so a growing label
    // reuses one texture.
    const float toCanvas = std::abs(style.scale) / density;
    texts.LayOut(utf8, pixelSize, style.bold, style.align, box, toCanvas,
                 [&](SDL_Texture* line, FRect rect) { DrawTexture(line, rect, style.color); });
}

void Renderer::EndFrame() {
    // Offscreen there is nothing to present, but SDL batches its commands, so a flush is needed
    // for the pixels to reach the surface.
    if (window_ != nullptr) {
        SDL_RenderPresent(renderer_);
    } else {
        SDL_RenderFlush(renderer_);
    }
}

bool Renderer::SavePng(const std::filesystem::path& file) {
    SDL_RenderFlush(renderer_);
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer_, &viewport);
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    // The viewport is in canvas units and leaves out the bars, so multiplying by the scale gives
    // the picture's size in output pixels. Reading with a null rectangle covers the same area.
    const int width = static_cast<int>(std::lround(static_cast<float>(viewport.w) * scaleX));
    const int height = static_cast<int>(std::lround(static_cast<float>(viewport.h) * scaleY));
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    // The chain stops at the first failure, so a surface that could not be made is not read into,
    // and all failures share one message. The surface is freed either way.
    const bool saved =
        frame != nullptr &&
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, frame->pixels, frame->pitch) == 0 &&
        IMG_SavePNG(frame, file.string().c_str()) == 0;
    if (!saved) Log::Error("Renderer: cannot write the screenshot {}: {}", file.string(), SDL_GetError());
    SDL_FreeSurface(frame);
    return saved;
}

float Renderer::OutputScale() const {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    // The smaller axis is taken in case rounding makes the two scales differ slightly.
    return std::min(scaleX, scaleY);
}

// Goes from window units to output pixels, then to canvas pixels, then subtracts the margin. With
// a window 400 wide, an output 800 wide, scale 1 and a margin of 40, x = 100 becomes 200 and then
// 160.
glm::vec2 Renderer::WindowToCanvas(int x, int y) const {
    int outputW = 0;
    int outputH = 0;
    SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
    int windowW = outputW;
    int windowH = outputH;
    if (window_ != nullptr) SDL_GetWindowSize(window_, &windowW, &windowH);
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    // The viewport comes back in canvas pixels: the letterbox margin before the canvas.
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer_, &viewport);
    // On high-density displays the output has more pixels than the window has units. The lower
    // limit of 1 guards the division against an empty window.
    const float pixelX = static_cast<float>(x) * static_cast<float>(outputW) / static_cast<float>(std::max(windowW, 1));
    const float pixelY = static_cast<float>(y) * static_cast<float>(outputH) / static_cast<float>(std::max(windowH, 1));
    // The result is not clamped: in the example above x = 10 gives -20, so a point on the bars
    // lies outside the canvas and callers can tell.
    return {pixelX / scaleX - static_cast<float>(viewport.x), pixelY / scaleY - static_cast<float>(viewport.y)};
}

}  // namespace platform
