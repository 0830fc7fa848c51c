#pragma once
#include <SDL_rect.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/render/Color.h"
#include "platform/render/TextRenderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Window;

namespace platform {

// A rectangle in canvas pixels: (x, y) is its top-left corner, y grows downwards.
using FRect = SDL_FRect;

// How a partly filled image is cut: from the left, from the bottom, or clockwise from the top.
enum class FillMethod { Horizontal, Vertical, Radial360 };

// The part of a picture a fill keeps, as a convex polygon in fractions of the picture (0..1,
// y down), which are also its texture coordinates; drawn as a fan from its first point.
struct FillShape {
    std::array<glm::vec2, 7> points{};
    int count = 0;

    static FillShape Of(FillMethod method, float amount);
};

// Draws onto the fixed 720 x 1280 portrait canvas, letterboxed into a window or into an
// offscreen picture. All positions are canvas pixels, (0, 0) top-left, y down.
class Renderer {
public:
    static constexpr int kCanvasWidth = 720;
    static constexpr int kCanvasHeight = 1280;

    // A resizable, high-DPI window of width x height, shrunk to fit the display keeping its
    // shape; accelerated when it can be, software otherwise, with vsync where the driver has
    // it. None (logged) when no window can be made.
    static std::unique_ptr<Renderer> CreateWindow(const char* title, int width, int height);
    // Software drawing into a picture of width x height pixels; needs no display.
    static std::unique_ptr<Renderer> CreateHeadless(int width, int height);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears the canvas, and any clip left from the frame before.
    void BeginFrame(Color clear);
    // `rotationDegrees` turns clockwise about `pivot`, a fraction of `dst` (0.5, 0.5 its centre).
    void DrawTexture(SDL_Texture* texture, FRect dst, Color tint, float rotationDegrees = 0.0f,
                     glm::vec2 pivot = {0.5f, 0.5f});
    // Copies `texture` pixel for pixel at its own size in output pixels, with its point `pivot` (a
    // fraction of it) on `at`, snapped to whole output pixels; turned like DrawTexture.
    void DrawPicture(SDL_Texture* texture, glm::vec2 at, glm::vec2 pivot, Color tint, float rotationDegrees = 0.0f);
    // The part of `texture` between the fractions `from` and `to` of it (y down), copied pixel for
    // pixel to where that part lies when the whole picture's top-left corner is on `topLeft`.
    void DrawPicturePart(SDL_Texture* texture, glm::vec2 topLeft, glm::vec2 from, glm::vec2 to, Color tint);
    // The part `fillAmount` (0..1) of the picture, cut as `method` says, turned like DrawTexture.
    void DrawFilled(SDL_Texture* texture, FRect dst, Color tint, FillMethod method, float fillAmount,
                    float rotationDegrees = 0.0f, glm::vec2 pivot = {0.5f, 0.5f});
    void FillRect(FRect rect, Color color);
    // A plain convex polygon in canvas pixels (a fan from its first point, at most kMaxPolygon
    // points), cut to the canvas; what is then an upright rectangle is filled as one.
    static constexpr size_t kMaxPolygon = 8;
    void FillPolygon(std::span<const glm::vec2> points, Color color);
    // Textured triangles in canvas pixels, coloured by their vertices alone.
    void DrawMesh(SDL_Texture* texture, std::span<const SDL_Vertex> vertices, std::span<const int> indices);
    // Keeps drawing inside `rect` (whole canvas pixels covering it) until ClearClip.
    void ClipTo(FRect rect);
    void ClearClip();
    // One line per '\n', each placed across `box` as the style aligns it, the block centred in
    // the box's height.
    void DrawText(TextRenderer& texts, std::string_view utf8, FRect box, const TextStyle& style);
    // Shows the frame in a window; headless frames stay in the picture.
    void EndFrame();
    // Writes the canvas as drawn since BeginFrame (call before EndFrame in a window).
    bool SavePng(const std::filesystem::path& file);

    // While signing, the draw calls only fold what they would draw into a signature and leave
    // the output alone: two frames with equal signatures look the same.
    void BeginSignature();
    uint64_t EndSignature();
    bool Signing() const { return signing_; }
    // Draws what `draw` draws through this renderer into an offscreen picture of the whole
    // canvas over the frame's clear colour, redrawn only when its calls sign differently from
    // the last time, then copies that picture opaque over the canvas: for a layer that rarely
    // changes, drawn first. While signing it only signs what `draw` draws.
    template <typename Draw>
    void DrawCachedLayer(Draw draw) {
        if (signing_) {
            draw();
            return;
        }
        BeginSignature();
        draw();
        const LayerState state = BeginLayer(EndSignature());
        if (state != LayerState::Kept) draw();
        if (state == LayerState::Direct) return;
        if (state == LayerState::Redraw) EndLayer();
        CopyLayer();
    }
    // Whether EndFrame waits for the display's refresh.
    bool HasVsync() const { return vsync_; }

    SDL_Renderer* Sdl() const { return renderer_; }
    // Output pixels per canvas pixel; pictures are rasterised at this density to stay sharp.
    float OutputScale() const;
    // A position in window coordinates (or picture pixels headless) to canvas pixels. SDL
    // already rewrites mouse events this way; this is for positions taken from the window.
    glm::vec2 WindowToCanvas(int x, int y) const;

private:
    Renderer(SDL_Window* window, SDL_Renderer* renderer, SDL_Surface* target);
    // True while signing: the call has been folded into the signature and must draw nothing.
    template <typename... Parts>
    bool Signed(const Parts&... parts);
    void SignBytes(const void* data, size_t size);
    // Kept: the layer's picture still shows what `signature` signs. Redraw: draws now go into
    // it (remade at the output's size if that changed, and cleared). Direct: no picture can be
    // made, so the layer is drawn straight onto the canvas.
    enum class LayerState { Kept, Redraw, Direct };
    LayerState BeginLayer(uint64_t signature);
    void EndLayer();
    void CopyLayer();
    // Opaque colours overwrite: the same pixels as blending, without reading the ones under.
    void UseBlendFor(Color color);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Surface* target_;
    bool vsync_ = false;
    bool signing_ = false;
    uint64_t signature_ = 0;
    Color clear_;
    SDL_Texture* layer_ = nullptr;
    uint64_t layerSignature_ = 0;
    bool layersUnavailable_ = false;
};

}  // namespace platform
