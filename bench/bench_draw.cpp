#include <SDL.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <map>
#include <utility>
#include <vector>

#include "app/FrameDrawer.h"
#include "app/GameSession.h"
#include "platform/render/Renderer.h"
#include "support/BattleSetup.h"

namespace {

// Frames played after the start, so that units have met, fire and earn labels.
constexpr int kFramesIntoBattle = 240;

// One drawing call of a battle frame, as the game made it.
struct DrawCall {
    enum Kind { Copy, CopyRotated, Geometry, Fill } kind = Copy;
    int textureW = 0;
    int textureH = 0;
    SDL_Color mod{255, 255, 255, 255};
    SDL_FRect dst{};
    double angle = 0.0;
    SDL_FPoint centre{};
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

bool recording = false;
std::vector<DrawCall> recorded;

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

DrawCall CallOn(DrawCall::Kind kind, SDL_Texture* texture, const SDL_FRect* dst) {
    DrawCall call;
    call.kind = kind;
    if (texture != nullptr) {
        SDL_QueryTexture(texture, nullptr, nullptr, &call.textureW, &call.textureH);
        SDL_GetTextureColorMod(texture, &call.mod.r, &call.mod.g, &call.mod.b);
        SDL_GetTextureAlphaMod(texture, &call.mod.a);
    }
    if (dst != nullptr) call.dst = *dst;
    return call;
}

// The bare program's pictures: one per size the game drew, half of each pixel see-through
// like a sprite's outline.
SDL_Texture* PictureOfSize(SDL_Renderer* renderer, int w, int h) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    std::vector<Uint32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i % 2 == 0) ? 0xFF60A040u : 0x00000000u;
    SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

struct BareFrame {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(
        0, platform::Renderer::kCanvasWidth, platform::Renderer::kCanvasHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    std::map<std::pair<int, int>, SDL_Texture*> pictures;
    std::vector<SDL_Texture*> textures;

    explicit BareFrame(const std::vector<DrawCall>& calls) {
        SDL_RenderSetLogicalSize(renderer, platform::Renderer::kCanvasWidth, platform::Renderer::kCanvasHeight);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        for (const DrawCall& call : calls) {
            SDL_Texture*& picture = pictures[{call.textureW, call.textureH}];
            if (picture == nullptr && call.textureW > 0)
                picture = PictureOfSize(renderer, call.textureW, call.textureH);
            textures.push_back(picture);
        }
    }
    ~BareFrame() {
        for (auto& [size, texture] : pictures) SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }

    void Draw(const std::vector<DrawCall>& calls) {
        SDL_SetRenderDrawColor(renderer, 34, 48, 38, 255);
        SDL_RenderClear(renderer);
        for (size_t i = 0; i < calls.size(); ++i) {
            const DrawCall& call = calls[i];
            SDL_Texture* texture = textures[i];
            if (texture != nullptr) {
                SDL_SetTextureColorMod(texture, call.mod.r, call.mod.g, call.mod.b);
                SDL_SetTextureAlphaMod(texture, call.mod.a);
            }
            switch (call.kind) {
                case DrawCall::Copy: SDL_RenderCopyF(renderer, texture, nullptr, &call.dst); break;
                case DrawCall::CopyRotated:
                    SDL_RenderCopyExF(renderer, texture, nullptr, &call.dst, call.angle, &call.centre, SDL_FLIP_NONE);
                    break;
                case DrawCall::Geometry:
                    SDL_RenderGeometry(renderer, texture, call.vertices.data(), static_cast<int>(call.vertices.size()),
                                       call.indices.data(), static_cast<int>(call.indices.size()));
                    break;
                case DrawCall::Fill:
                    SDL_SetRenderDrawColor(renderer, call.mod.r, call.mod.g, call.mod.b, call.mod.a);
                    SDL_RenderFillRectF(renderer, &call.dst);
                    break;
            }
        }
        SDL_RenderFlush(renderer);
    }
};

// The game session and its drawer, well into a battle, with one frame's calls recorded.
struct BattleFrame {
    BattleSetup battle;
    FrameDrawer drawer{
        platform::Renderer::CreateHeadless(platform::Renderer::kCanvasWidth, platform::Renderer::kCanvasHeight)};

    BattleFrame() {
        for (int i = 0; i < kFramesIntoBattle; ++i) battle.Step();
        drawer.Draw(&battle.Session().Ads());
        recorded.clear();
        recording = true;
        drawer.Draw(&battle.Session().Ads());
        recording = false;
    }
};

BattleFrame& Battle() {
    static BattleFrame frame;
    return frame;
}

void BM_BattleFrameDrawn(benchmark::State& state) {
    BattleFrame& frame = Battle();
    for (auto _ : state) {
        state.PauseTiming();
        if (!frame.battle.Fighting()) frame.battle.NextBattle();
        frame.battle.Step();
        state.ResumeTiming();
        frame.drawer.Draw(&frame.battle.Session().Ads());
        frame.drawer.Output().EndFrame();
    }
    state.counters["draw_calls"] = static_cast<double>(recorded.size());
}

void BM_BareSdlQuads(benchmark::State& state) {
    const std::vector<DrawCall> calls = (Battle(), recorded);
    BareFrame bare(calls);
    for (auto _ : state) bare.Draw(calls);
    state.counters["draw_calls"] = static_cast<double>(calls.size());
}

}  // namespace

// The game's drawing calls pass through here on their way to SDL, so one frame's calls can
// be replayed by the bare program.
extern "C" {
int SDL_RenderCopyF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst) {
    static auto next = Next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*)>("SDL_RenderCopyF");
    if (recording) recorded.push_back(CallOn(DrawCall::Copy, texture, dst));
    return next(renderer, texture, src, dst);
}

int SDL_RenderCopyExF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst,
                      const double angle, const SDL_FPoint* centre, const SDL_RendererFlip flip) {
    static auto next = Next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*, double,
                                    const SDL_FPoint*, SDL_RendererFlip)>("SDL_RenderCopyExF");
    if (recording) {
        DrawCall call = CallOn(DrawCall::CopyRotated, texture, dst);
        call.angle = angle;
        if (centre != nullptr) call.centre = *centre;
        recorded.push_back(std::move(call));
    }
    return next(renderer, texture, src, dst, angle, centre, flip);
}

int SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) {
    static auto next =
        Next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int)>("SDL_RenderGeometry");
    if (recording) {
        DrawCall call = CallOn(DrawCall::Geometry, texture, nullptr);
        call.vertices.assign(vertices, vertices + vertexCount);
        if (indices != nullptr) call.indices.assign(indices, indices + indexCount);
        recorded.push_back(std::move(call));
    }
    return next(renderer, texture, vertices, vertexCount, indices, indexCount);
}

int SDL_RenderFillRectF(SDL_Renderer* renderer, const SDL_FRect* rect) {
    static auto next = Next<int (*)(SDL_Renderer*, const SDL_FRect*)>("SDL_RenderFillRectF");
    if (recording) {
        DrawCall call = CallOn(DrawCall::Fill, nullptr, rect);
        SDL_GetRenderDrawColor(renderer, &call.mod.r, &call.mod.g, &call.mod.b, &call.mod.a);
        recorded.push_back(std::move(call));
    }
    return next(renderer, rect);
}
}

BENCHMARK(BM_BareSdlQuads)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BattleFrameDrawn)->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK_MAIN();
