#pragma once
#include <SDL_render.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Color.h"
#include "platform/render/FlatPictureCache.h"
#include "platform/render/Renderer.h"

namespace platform {

class Camera;
class Canvas;
class Image;
class RectTransform;
class SceneObject;
class SpriteCache;
class SpriteRenderer;
class Text;
class TextRenderer;

// Draws the scene as the camera sees it. World canvases that lie flat (on the ground) go first,
// as one layer under everything upright: lowest sortingOrder first, then in the order made,
// each tree in tree order. Then upright world canvases (drawn whole, in tree order), sprite
// renderers and their raised pictures: lowest sortingOrder (raisedOrder) first, and within one
// order farthest first by their distance along the camera's forward axis (a sprite's
// sortingOffset brings it nearer). Pictures are perspective quads in their objects' planes;
// billboards stand upright facing the screen. What is behind the camera is skipped.
class WorldRenderer {
public:
    // Draws every active world canvas and sprite renderer as `camera` sees them, in that order.
    void Draw(Renderer& renderer, SpriteCache& sprites, TextRenderer& texts, const Camera& camera);
    // How many pictures of turned flat sprites are kept to be copied.
    size_t FlatPicturesKept() const { return flats_.Size(); }

private:
    struct Item {
        bool ground;
        int sortingOrder;
        float depth;
        uint32_t made;
        const Canvas* canvas;
        const SpriteRenderer* sprite;
        // The sprite's raised picture rather than its own.
        bool raised;
    };
    // A flat picture in the world: its top-left corner, its edges along the picture's width and
    // down its height, and the part of the texture spread over it.
    struct Patch {
        glm::vec3 origin;
        glm::vec3 across;
        glm::vec3 down;
        glm::vec2 uvMin{0.0f};
        glm::vec2 uvMax{1.0f};
    };
    static constexpr int kMaxDivisions = 4;
    // A square cut by a plane keeps at most five corners.
    static constexpr size_t kMaxCellPoints = 5;
    // The triangles of one patch, kept on the stack.
    struct Mesh {
        std::array<SDL_Vertex, kMaxDivisions * kMaxDivisions * kMaxCellPoints> vertices;
        std::array<int, kMaxDivisions * kMaxDivisions*(kMaxCellPoints - 2) * 3> indices;
        size_t vertexCount = 0;
        size_t indexCount = 0;
    };

    // A picture over `localRect` (object units, y down) of the plane through the object's
    // origin spanned by `right` and `down`, placed in the world by `toWorld`.
    static Patch PlanePatch(const glm::mat4& toWorld, FRect localRect, glm::vec3 right, glm::vec3 down);
    // The part of a patch between two fractions of it (y down), with its part of the texture.
    static Patch Part(const Patch& patch, glm::vec2 from, glm::vec2 to);

    void Collect();
    void DrawItem(const Item& item);
    void DrawCanvasTree(const SceneObject& object, float parentAlpha);
    void DrawImage(const Image& image, const RectTransform& rect, float alpha);
    void DrawText(const Text& text, const RectTransform& rect, float alpha);
    void DrawBillboard(const SpriteRenderer& sprite, std::string_view picture);
    void DrawFlatSprite(const SpriteRenderer& sprite);
    // Copies the part `from`..`to` (fractions, y down) of a patch that shows as an upright
    // rectangle, to within a pixel at each corner, as a picture made at its size; false when it
    // does not show so or its picture is not made yet.
    bool DrawUpright(std::string_view sprite, const Patch& whole, glm::vec2 from, glm::vec2 to, Color color);
    // Copies a flat picture turned on screen as a picture warped to that turn and size once;
    // false when it shows no such picture yet and none can be made now.
    bool DrawTurned(SDL_Texture* texture, const Patch& patch, Color color);
    void DrawPatch(SDL_Texture* texture, const Patch& patch, Color color);
    // The patch's triangles, finer where its depth changes much; none when it lies wholly behind.
    Mesh MeshOf(const Patch& patch, SDL_Color tint) const;
    void DrawPlainPatch(const Patch& patch, Color color);
    // The cell of `patch` between two fractions of it, cut at the near plane, as a fan.
    void AddCell(Mesh& mesh, const Patch& patch, glm::vec2 from, glm::vec2 to, SDL_Color tint) const;
    void DrawFan(SDL_Texture* texture, const Patch& patch, const FillShape& shape, Color color);
    // x, y: the canvas point; z: the distance in front. False when not beyond the near plane.
    bool Project(glm::vec3 world, glm::vec3& screen) const;
    // Projects the corners (top-left, top-right, bottom-left, bottom-right) and counts those in
    // front; the others are left as they were.
    int ProjectCorners(const Patch& patch, std::array<glm::vec3, 4>& corners) const;
    float Depth(glm::vec3 world) const;
    glm::vec4 ClipOf(const Patch& patch, glm::vec2 at) const;
    // The texture for a patch at its size on screen, capped at a fixed size a side (the cap
    // when it reaches behind the camera); none when it lies wholly behind.
    SDL_Texture* TextureFor(std::string_view sprite, const Patch& patch);

    Renderer* renderer_ = nullptr;
    SpriteCache* sprites_ = nullptr;
    TextRenderer* texts_ = nullptr;
    const Camera* camera_ = nullptr;
    glm::mat4 viewProjection_{1.0f};
    glm::vec3 eye_{0.0f};
    glm::vec3 forward_{0.0f, 0.0f, 1.0f};
    std::vector<Item> items_;
    FlatPictureCache flats_;
};

}  // namespace platform
