#pragma once

namespace platform {

class Image;
class Renderer;
class SceneObject;
class SpriteCache;
class Text;
class TextRenderer;
struct CanvasFrame;

// Draws a user-interface tree: a parent before its children, siblings in order, each active
// object's Image and then its Text into its RectTransform. Objects without a RectTransform
// draw nothing themselves; their children lay out in the nearest rectangle above.
class CanvasRenderer {
public:
    void Draw(Renderer& renderer, SpriteCache& sprites, TextRenderer& texts, const SceneObject& canvasRoot);

private:
    void DrawTree(const SceneObject& object, const CanvasFrame& parentFrame);
    void DrawImage(const Image& image, const CanvasFrame& frame);
    void DrawText(const Text& text, const CanvasFrame& frame);

    Renderer* renderer_ = nullptr;
    SpriteCache* sprites_ = nullptr;
    TextRenderer* texts_ = nullptr;
};

}  // namespace platform
