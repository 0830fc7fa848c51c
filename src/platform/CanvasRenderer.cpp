/*
 * Walks a tree of scene objects and draws the images and texts it finds. Draw stores the renderer,
 * sprite cache and text renderer for the helpers, then DrawTree works out each object's frame from
 * the one above and passes it down. The helpers rely on those pointers, so they must be reached
 * through Draw.
 */
#include "platform/CanvasRenderer.h"

#include <cmath>

#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Renderer.h"
#include "platform/SceneObject.h"
#include "platform/SpriteCache.h"
#include "platform/Text.h"
#include "platform/TextRenderer.h"

namespace platform {
namespace {

// The largest rectangle of the picture's proportions inside `rect`, placed by the pivot.
FRect FittedRect(FRect rect, float aspect, glm::vec2 pivotInRect) {
    FRect fitted = rect;
    // A rectangle wider than the picture loses width, else height. For 200 by 100 and aspect 1,
    // the width becomes 100 and a pivot of 0.5 moves x by 50.
    if (rect.w > rect.h * aspect) {
        fitted.w = rect.h * aspect;
        fitted.x += (rect.w - fitted.w) * pivotInRect.x;
    } else {
        fitted.h = rect.w / aspect;
        fitted.y += (rect.h - fitted.h) * pivotInRect.y;
    }
    return fitted;
}

// Rounds up so the requested picture is not smaller than its area on screen: 33.3 at scale 1.5 is
// 49.95 and gives 50.
int PixelsFor(float canvasPixels, float outputScale) {
    return static_cast<int>(std::ceil(canvasPixels * outputScale));
}

}  // namespace

void CanvasRenderer::Draw(Renderer& renderer, SpriteCache& sprites, TextRenderer& texts,
                          const SceneObject& canvasRoot) {
    // The ancestors are tested once here; DrawTree then needs just each object's own flag, since
    // it stops at an inactive one.
    if (!canvasRoot.ActiveInHierarchy()) return;
    renderer_ = &renderer;
    sprites_ = &sprites;
    texts_ = &texts;
    DrawTree(canvasRoot, RectTransform::FrameAbove(canvasRoot));
}

void CanvasRenderer::DrawTree(const SceneObject& object, const CanvasFrame& parentFrame) {
    if (!object.ActiveSelf()) return;
    const RectTransform* rect = object.GetComponent<RectTransform>();
    const CanvasFrame frame = rect != nullptr ? rect->FrameIn(parentFrame) : parentFrame;
    if (rect != nullptr) {
        if (const Image* image = object.GetComponent<Image>(); image != nullptr && image->Enabled()) {
            DrawImage(*image, frame);
        }
        if (const Text* text = object.GetComponent<Text>(); text != nullptr && text->Enabled()) {
            DrawText(*text, frame);
        }
    }
    for (const auto& child : object.Children()) DrawTree(*child, frame);
}

void CanvasRenderer::DrawImage(const Image& image, const CanvasFrame& frame) {
    FRect dst = frame.Rect();
    if (image.preserveAspect) dst = FittedRect(dst, sprites_->Aspect(image.sprite), frame.PivotInRect());
    // Written as a negation so that NaN sizes are refused too. It must stay ahead of the division
    // by the size below.
    if (!(dst.w > 0.0f && dst.h > 0.0f)) return;
    const float scale = renderer_->OutputScale();
    SDL_Texture* texture = sprites_->Get(image.sprite, PixelsFor(dst.w, scale), PixelsFor(dst.h, scale));
    // The turning point as a fraction of dst, taken after the fitting so that the picture turns
    // about frame.origin in the rectangle really drawn.
    const glm::vec2 turnPivot = (frame.origin - glm::vec2(dst.x, dst.y)) / glm::vec2(dst.w, dst.h);
    // The renderer turns clockwise; the layout counts counter-clockwise, as Unity does.
    renderer_->DrawFilled(texture, dst, image.color, image.fillMethod, image.fillAmount, -frame.degrees, turnPivot);
}

void CanvasRenderer::DrawText(const Text& text, const CanvasFrame& frame) {
    const TextStyle style{text.fontSize, text.color.Faded(text.opacity), text.alignment, text.bold,
                          std::abs(frame.scale.y)};
    renderer_->DrawText(*texts_, text.text, frame.Rect(), style);
}

}  // namespace platform
