// SDL alone drawing the battle frames the game drew, the cheapest honest way: one opaque
// full-screen copy for the ground and the board, then every picture of the frame (sprites, text
// lines, bars, marks) as a picture made at the size it shows at, copied 1:1 to its place with the
// game's tint (turned where the game turns it), plain fills as fills, and the flush that shows it.
// Reads the frames bench_draw wrote; prints the frame times' p50, p99 and maximum in ms.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/Percentile.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
// Each recorded frame is drawn this many times.
constexpr int kRounds = 3;

struct Call {
    std::string kind;
    bool textured = false;
    SDL_Color mod{255, 255, 255, 255};
    SDL_Rect dst{};
    double angle = 0.0;
    SDL_Point centre{};
    // An untextured polygon stays one.
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_Texture* texture = nullptr;
};

using Frame = std::vector<Call>;

SDL_Color ReadColor(std::istringstream& in) {
    int r = 0, g = 0, b = 0, a = 0;
    in >> r >> g >> b >> a;
    return {static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b), static_cast<Uint8>(a)};
}

// The recorded picture's size does not matter: the bare program makes each at its drawn size.
void ReadTexture(std::istringstream& in, Call& call) {
    int w = 0, h = 0, scaleMode = 0;
    in >> w >> h;
    call.mod = ReadColor(in);
    in >> scaleMode;
    call.textured = w > 0;
}

SDL_Rect WholePixels(float x, float y, float w, float h) {
    const int left = static_cast<int>(std::lround(x));
    const int top = static_cast<int>(std::lround(y));
    return {left, top, std::max(1, static_cast<int>(std::lround(x + w)) - left),
            std::max(1, static_cast<int>(std::lround(y + h)) - top)};
}

SDL_Rect ReadRect(std::istringstream& in) {
    float x = 0, y = 0, w = 0, h = 0;
    in >> x >> y >> w >> h;
    return WholePixels(x, y, w, h);
}

void ReadMesh(std::istringstream& in, Call& call) {
    int blend = 1, vertexCount = 0, indexCount = 0;
    in >> blend >> vertexCount >> indexCount;
    call.vertices.resize(static_cast<size_t>(vertexCount));
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (SDL_Vertex& v : call.vertices) {
        in >> v.position.x >> v.position.y;
        v.color = ReadColor(in);
        in >> v.tex_coord.x >> v.tex_coord.y;
        left = std::min(left, v.position.x);
        top = std::min(top, v.position.y);
        right = std::max(right, v.position.x);
        bottom = std::max(bottom, v.position.y);
    }
    call.indices.resize(static_cast<size_t>(indexCount));
    for (int& i : call.indices) in >> i;
    if (!call.textured) return;
    // A textured mesh shows as a picture over its bounds, tinted like its corners.
    call.mod = call.vertices.empty() ? call.mod : call.vertices[0].color;
    call.dst = WholePixels(left, top, right - left, bottom - top);
    call.vertices.clear();
    call.indices.clear();
}

Call ReadCall(const std::string& line) {
    std::istringstream in(line);
    Call call;
    in >> call.kind;
    if (call.kind == "fill") {
        call.mod = ReadColor(in);
        call.dst = ReadRect(in);
        return call;
    }
    ReadTexture(in, call);
    if (call.kind == "copy" || call.kind == "turned") call.dst = ReadRect(in);
    if (call.kind == "turned") {
        float x = 0, y = 0;
        in >> call.angle >> x >> y;
        call.centre = {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
    }
    if (call.kind == "mesh") ReadMesh(in, call);
    return call;
}

std::vector<Frame> ReadFrames(const char* path) {
    std::ifstream file(path);
    std::vector<Frame> frames;
    for (std::string line; std::getline(file, line);) {
        if (line == "frame") {
            frames.emplace_back();
        } else if (!line.empty() && !frames.empty()) {
            frames.back().push_back(ReadCall(line));
        }
    }
    return frames;
}

// A picture of the given size whose every other pixel is see-through, like a sprite's outline.
SDL_Texture* PictureOfSize(SDL_Renderer* renderer, int w, int h, bool opaque) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    std::vector<Uint32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (opaque || i % 2 == 0) ? 0xFF60A040u : 0x00000000u;
    SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return texture;
}

void Draw(SDL_Renderer* renderer, SDL_Texture* background, const Frame& frame) {
    SDL_RenderCopy(renderer, background, nullptr, nullptr);
    for (const Call& call : frame) {
        if (call.texture != nullptr) {
            SDL_SetTextureColorMod(call.texture, call.mod.r, call.mod.g, call.mod.b);
            SDL_SetTextureAlphaMod(call.texture, call.mod.a);
            if (call.kind == "turned") {
                SDL_RenderCopyEx(renderer, call.texture, nullptr, &call.dst, call.angle, &call.centre, SDL_FLIP_NONE);
            } else {
                SDL_RenderCopy(renderer, call.texture, nullptr, &call.dst);
            }
        } else if (call.kind == "mesh") {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer, nullptr, call.vertices.data(), static_cast<int>(call.vertices.size()),
                               call.indices.data(), static_cast<int>(call.indices.size()));
        } else if (call.kind == "fill") {
            SDL_SetRenderDrawBlendMode(renderer, call.mod.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, call.mod.r, call.mod.g, call.mod.b, call.mod.a);
            SDL_RenderFillRect(renderer, &call.dst);
        }
    }
    SDL_RenderFlush(renderer);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FRAMES_FILE (written by bench_draw with REX_BENCH_FRAMES)\n", argv[0]);
        return 2;
    }
    std::vector<Frame> frames = ReadFrames(argv[1]);
    if (frames.empty()) {
        std::fprintf(stderr, "%s: no frames in %s\n", argv[0], argv[1]);
        return 2;
    }
    SDL_Init(0);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    SDL_Texture* background = PictureOfSize(renderer, kWidth, kHeight, true);
    std::map<std::pair<int, int>, SDL_Texture*> pictures;
    for (Frame& frame : frames) {
        for (Call& call : frame) {
            if (!call.textured) continue;
            SDL_Texture*& picture = pictures[{call.dst.w, call.dst.h}];
            if (picture == nullptr) picture = PictureOfSize(renderer, call.dst.w, call.dst.h, false);
            call.texture = picture;
        }
    }
    std::vector<double> millis;
    for (int round = 0; round < kRounds; ++round) {
        for (const Frame& frame : frames) {
            const auto start = std::chrono::steady_clock::now();
            Draw(renderer, background, frame);
            millis.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::printf("frames %zu\np50_ms %.3f\np99_ms %.3f\nmax_ms %.3f\n", frames.size(), Percentile(millis, 0.50),
                Percentile(millis, 0.99), Percentile(millis, 1.0));
    for (auto& [size, texture] : pictures) SDL_DestroyTexture(texture);
    SDL_DestroyTexture(background);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    SDL_Quit();
    return 0;
}
