#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/render/Renderer.h"

namespace platform {

class Canvas;
class Image;
class SceneObject;
class SpriteCache;
class Text;
class TextRenderer;
struct CanvasFrame;

// Draws the screen canvases over the world: lowest sortingOrder first, then in the order
// made. In each tree a parent comes before its children and siblings go in order; every
// active object draws its enabled Image and then its enabled Text into its RectTransform.
// Objects without a RectTransform draw nothing themselves; their children lay out in the
// nearest rectangle above. Groups fade everything below them; a scroll view's children are
// clipped to its rectangle, and a child whose rectangle lies wholly outside it is skipped
// with everything below it.
class CanvasRenderer {
public:
    void Draw(Renderer& renderer, SpriteCache& sprites, TextRenderer& texts);
    // Asks `sprites` ahead for every enabled image of the screen canvases at the size it has
    // now, shown or hidden, so that a screen opened later finds its pictures made.
    static void Prefetch(const Renderer& renderer, SpriteCache& sprites);

    // Whether `canvas` is drawn as a tree of its own: no ancestor holds a canvas of its mode
    // (one inside another is drawn as part of the outer tree).
    static bool DrawsAsRoot(const Canvas& canvas);

private:
    struct Root {
        int sortingOrder;
        uint32_t made;
        const Canvas* canvas;
    };

    void CollectRoots();
    static void PrefetchTree(const SceneObject& object, const CanvasFrame& parentFrame, float outputScale,
                             SpriteCache& sprites);
    void DrawTree(const SceneObject& object, const CanvasFrame& parentFrame, float parentAlpha);
    void DrawImage(const Image& image, const CanvasFrame& frame, float alpha);
    void DrawText(const Text& text, const CanvasFrame& frame, float alpha);
    void DrawClippedChildren(const SceneObject& object, const CanvasFrame& frame, float alpha);
    bool OutsideClip(const CanvasFrame& frame) const;

    Renderer* renderer_ = nullptr;
    SpriteCache* sprites_ = nullptr;
    TextRenderer* texts_ = nullptr;
    std::vector<Root> roots_;
    std::optional<FRect> clip_;
};

}  // namespace platform
