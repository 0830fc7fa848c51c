#include <SDL.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "app/FrameDrawer.h"
#include "app/GameSession.h"
#include "platform/render/Renderer.h"
#include "support/BattleSetup.h"
#include "support/Percentile.h"

namespace {

// Frames played after the start, so that units have met, fire and earn labels; the last of them
// are drawn, as every battle frame in the game follows drawn ones.
constexpr int kFramesIntoBattle = 240;
constexpr int kFramesDrawnBefore = 60;
// Fifteen seconds of battle frames are timed (and written for the bare program to draw).
constexpr int kFramesTimed = 900;
// The timed frame saved as a picture to the file REX_BENCH_SHOT names (when set), to compare
// how a change to the drawing looks.
constexpr size_t kFrameShown = kFramesTimed / 2;

// Set while a frame is drawn again to be written down; the calls then go to `frameFile`.
bool recording = false;
FILE* frameFile = nullptr;

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The kept picture of the board, as large as the canvas: the bare program makes its own
// full-screen copy instead. Smaller kept pictures (turned shadows) are sprites like any other.
bool IsKeptLayer(SDL_Texture* texture) {
    int access = 0;
    int w = 0;
    return texture != nullptr && SDL_QueryTexture(texture, nullptr, &access, &w, nullptr) == 0 &&
           access == SDL_TEXTUREACCESS_TARGET && w >= platform::Renderer::kCanvasWidth;
}

// The picture's size, tint and scale mode, or "0 0 255 255 255 255 0" for an untextured call.
void WriteTexture(SDL_Texture* texture) {
    int w = 0;
    int h = 0;
    SDL_Color mod{255, 255, 255, 255};
    SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
    if (texture != nullptr) {
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        SDL_GetTextureColorMod(texture, &mod.r, &mod.g, &mod.b);
        SDL_GetTextureAlphaMod(texture, &mod.a);
        SDL_GetTextureScaleMode(texture, &scaleMode);
    }
    std::fprintf(frameFile, " %d %d %d %d %d %d %d", w, h, mod.r, mod.g, mod.b, mod.a, static_cast<int>(scaleMode));
}

void WriteRect(const SDL_FRect* r) {
    const SDL_FRect rect = r != nullptr ? *r : SDL_FRect{0, 0, 0, 0};
    std::fprintf(frameFile, " %g %g %g %g", rect.x, rect.y, rect.w, rect.h);
}

// The game session and its drawer, well into a battle, its last frames shown.
struct BattleFrame {
    BattleSetup battle;
    FrameDrawer drawer{
        platform::Renderer::CreateHeadless(platform::Renderer::kCanvasWidth, platform::Renderer::kCanvasHeight)};

    BattleFrame() {
        for (int i = 0; i < kFramesIntoBattle; ++i) {
            battle.Step();
            if (i >= kFramesIntoBattle - kFramesDrawnBefore) drawer.Present(&battle.Session().Ads());
        }
    }
};

// Step, draw and show of each battle frame, timed one by one. Each frame is then drawn once more,
// untimed, with its calls written to the file REX_BENCH_FRAMES names (when set), so that the bare
// program draws the same pictures.
void BM_BattleFrame(benchmark::State& state) {
    BattleFrame frame;
    const char* framesPath = std::getenv("REX_BENCH_FRAMES");
    const char* shotPath = std::getenv("REX_BENCH_SHOT");
    FILE* frames = framesPath != nullptr ? std::fopen(framesPath, "w") : nullptr;
    if (framesPath != nullptr && frames == nullptr) throw std::runtime_error("bench_draw: cannot write the frames");
    std::vector<double> millis;
    millis.reserve(kFramesTimed);
    for (auto _ : state) {
        state.PauseTiming();
        if (!frame.battle.Fighting()) frame.battle.NextBattle();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        frame.battle.Step();
        frame.drawer.Present(&frame.battle.Session().Ads());
        millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (shotPath != nullptr && millis.size() == kFrameShown) {
            state.PauseTiming();
            frame.drawer.Output().SavePng(shotPath);
            state.ResumeTiming();
        }
        if (frames == nullptr) continue;
        state.PauseTiming();
        frameFile = frames;
        std::fprintf(frameFile, "frame\n");
        recording = true;
        frame.drawer.Redraw(&frame.battle.Session().Ads());
        recording = false;
        state.ResumeTiming();
    }
    if (frames != nullptr) std::fclose(frames);
    state.counters["p50_ms"] = Percentile(millis, 0.50);
    state.counters["p99_ms"] = Percentile(millis, 0.99);
    state.counters["max_ms"] = Percentile(millis, 1.0);
}

}  // namespace

// The game's drawing calls pass through here on their way to SDL, so that a frame's calls can be
// written down for the bare program.
extern "C" {
int SDL_RenderCopyF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst) {
    static auto next = Next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*)>("SDL_RenderCopyF");
    if (recording && !IsKeptLayer(texture)) {
        std::fprintf(frameFile, "copy");
        WriteTexture(texture);
        WriteRect(dst);
        std::fprintf(frameFile, "\n");
    }
    return next(renderer, texture, src, dst);
}

int SDL_RenderCopyExF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst,
                      const double angle, const SDL_FPoint* centre, const SDL_RendererFlip flip) {
    static auto next = Next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*, double,
                                    const SDL_FPoint*, SDL_RendererFlip)>("SDL_RenderCopyExF");
    if (recording) {
        std::fprintf(frameFile, "turned");
        WriteTexture(texture);
        WriteRect(dst);
        const SDL_FPoint at = centre != nullptr ? *centre : SDL_FPoint{dst->w / 2, dst->h / 2};
        std::fprintf(frameFile, " %g %g %g\n", angle, at.x, at.y);
    }
    return next(renderer, texture, src, dst, angle, centre, flip);
}

int SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) {
    static auto next =
        Next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int)>("SDL_RenderGeometry");
    // Triangles drawn into a kept picture are not the frame's.
    if (recording && SDL_GetRenderTarget(renderer) == nullptr) {
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_GetRenderDrawBlendMode(renderer, &blend);
        std::fprintf(frameFile, "mesh");
        WriteTexture(texture);
        std::fprintf(frameFile, " %d %d %d", blend == SDL_BLENDMODE_NONE ? 0 : 1, vertexCount, indexCount);
        for (int i = 0; i < vertexCount; ++i) {
            const SDL_Vertex& v = vertices[i];
            std::fprintf(frameFile, " %g %g %d %d %d %d %g %g", v.position.x, v.position.y, v.color.r, v.color.g,
                         v.color.b, v.color.a, v.tex_coord.x, v.tex_coord.y);
        }
        for (int i = 0; i < indexCount; ++i) std::fprintf(frameFile, " %d", indices[i]);
        std::fprintf(frameFile, "\n");
    }
    return next(renderer, texture, vertices, vertexCount, indices, indexCount);
}

int SDL_RenderFillRectF(SDL_Renderer* renderer, const SDL_FRect* rect) {
    static auto next = Next<int (*)(SDL_Renderer*, const SDL_FRect*)>("SDL_RenderFillRectF");
    if (recording) {
        SDL_Color c;
        SDL_GetRenderDrawColor(renderer, &c.r, &c.g, &c.b, &c.a);
        std::fprintf(frameFile, "fill %d %d %d %d", c.r, c.g, c.b, c.a);
        WriteRect(rect);
        std::fprintf(frameFile, "\n");
    }
    return next(renderer, rect);
}
}

BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond)->Iterations(kFramesTimed);

BENCHMARK_MAIN();
