/*
 * Walks the trees of the screen canvases depth first and turns their images and texts into
 * renderer calls. Draw stores the three collaborators, gathers and sorts the root canvases, then
 * descends with a frame and an alpha that each level derives from its parent's. The clip rectangle
 * is the one piece of state shared across the recursion: scroll views narrow it for their children
 * and put it back afterwards. Prefetch makes a similar walk without drawing, so both have to
 * compute an image's size in the same way for the prepared pictures to match.
 */
#include "platform/render/CanvasRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/SpriteCache.h"
#include "platform/render/TextRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace platform {
namespace {

// Rounds up, so that a picture is not made smaller than the area it covers: 50.5 canvas pixels at
// scale 0.75 are 37.875 and give 38.
int PixelsFor(float canvasPixels, float outputScale) { return static_cast<int>(std::ceil(canvasPixels * outputScale)); }

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool Overlap(FRect a, FRect b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

// Disjoint rectangles give a zero size instead of a negative one: spans 0..100 and 150..200 give
// left 150, right 100 and so width 0, which DrawClippedChildren tests for.
FRect Intersection(FRect a, FRect b) {
    const float left = std::max(a.x, b.x);
    const float top = std::max(a.y, b.y);
    const float right = std::min(a.x + a.w, b.x + b.w);
    const float bottom = std::min(a.y + a.h, b.y + b.h);
    return {left, top, std::max(right - left, 0.0f), std::max(bottom - top, 0.0f)};
}

}  // namespace

bool CanvasRenderer::DrawsAsRoot(const Canvas& canvas) {
    // The search goes up to the top, and an outer canvas counts even when it is disabled, so
    // disabling it also keeps the canvases of its mode inside it from being drawn.
    for (const SceneObject* above = canvas.Object().Parent(); above != nullptr; above = above->Parent()) {
        const Canvas* outer = above->GetComponent<Canvas>();
        if (outer != nullptr && outer->renderMode == canvas.renderMode) return false;
    }
    return true;
}

void CanvasRenderer::Draw(Renderer& renderer, SpriteCache& sprites, TextRenderer& texts) {
    renderer_ = &renderer;
    sprites_ = &sprites;
    texts_ = &texts;
    CollectRoots();
    for (const Root& root : roots_) {
        const SceneObject& object = root.canvas->Object();
        // A root canvas may itself hang below groups and rectangles that this walk does not visit,
        // so their fade and layout are fetched here as starting values.
        const float alphaAbove = object.Parent() != nullptr ? CanvasGroup::AlphaOf(*object.Parent()) : 1.0f;
        DrawTree(object, RectTransform::FrameAbove(object), alphaAbove);
    }
}

void CanvasRenderer::Prefetch(const Renderer& renderer, SpriteCache& sprites) {
    for (const Canvas* canvas : Canvas::All()) {
        // Activity is not asked here, unlike in CollectRoots, because hidden screens are the ones
        // that profit from being prepared.
        if (canvas->renderMode != Canvas::Mode::Screen || !DrawsAsRoot(*canvas)) continue;
        const SceneObject& object = canvas->Object();
        PrefetchTree(object, RectTransform::FrameAbove(object), renderer.OutputScale(), sprites);
    }
}

void CanvasRenderer::PrefetchTree(const SceneObject& object, const CanvasFrame& parentFrame, float outputScale,
                                  SpriteCache& sprites) {
    // Stops where DrawTree stops, so pictures are not requested for a subtree the screen pass does
    // not draw.
    if (const Canvas* canvas = object.GetComponent<Canvas>();
        canvas != nullptr && canvas->renderMode != Canvas::Mode::Screen) {
        return;
    }
    const RectTransform* rect = object.GetComponent<RectTransform>();
    const CanvasFrame frame = rect != nullptr ? rect->FrameIn(parentFrame) : parentFrame;
    const Image* image = rect != nullptr ? object.GetComponent<Image>() : nullptr;
    if (image != nullptr && image->Enabled()) {
        // The size comes from the same CoveredRect and PixelsFor steps as in DrawImage. If the two
        // drifted apart, the pictures made ahead would have sizes that drawing does not ask for.
        const FRect dst = image->CoveredRect(frame.Rect(), frame.PivotInRect(), sprites);
        if (dst.w > 0.0f && dst.h > 0.0f) {
            sprites.Prefetch(image->sprite, PixelsFor(dst.w, outputScale), PixelsFor(dst.h, outputScale));
        }
    }
    for (const auto& child : object.Children()) PrefetchTree(*child, frame, outputScale, sprites);
}

void CanvasRenderer::CollectRoots() {
    roots_.clear();
    const std::vector<Canvas*>& all = Canvas::All();
    for (size_t i = 0; i < all.size(); ++i) {
        const Canvas& canvas = *all[i];
        if (canvas.renderMode != Canvas::Mode::Screen || !canvas.IsActiveAndEnabled() || !DrawsAsRoot(canvas)) continue;
        roots_.push_back({canvas.sortingOrder, static_cast<uint32_t>(i), &canvas});
    }
    // std::sort does not keep the order of equal elements, so the index in Canvas::All() settles
    // ties. Without it, canvases of one sortingOrder could swap places between frames.
    std::sort(roots_.begin(), roots_.end(), [](const Root& a, const Root& b) {
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.made < b.made;
    });
}

void CanvasRenderer::DrawTree(const SceneObject& object, const CanvasFrame& parentFrame, float parentAlpha) {
    // Asking for the object's own flag is enough below the root, since the walk has already
    // stopped at an inactive parent.
    if (!object.ActiveSelf()) return;
    // A world canvas inside a screen tree is drawn in the world.
    if (const Canvas* canvas = object.GetComponent<Canvas>();
        canvas != nullptr && canvas->renderMode != Canvas::Mode::Screen) {
        return;
    }
    const float alpha = parentAlpha * CanvasGroup::OwnAlpha(object);
    // Alpha is a product down the tree, so once it is 0 everything below is invisible too. The
    // negated test also stops on NaN.
    if (!(alpha > 0.0f)) return;
    const RectTransform* rect = object.GetComponent<RectTransform>();
    const CanvasFrame frame = rect != nullptr ? rect->FrameIn(parentFrame) : parentFrame;
    if (rect != nullptr) {
        if (OutsideClip(frame)) return;
        if (const Image* image = object.GetComponent<Image>(); image != nullptr && image->Enabled()) {
            DrawImage(*image, frame, alpha);
        }
        if (const Text* text = object.GetComponent<Text>(); text != nullptr && text->Enabled()) {
            DrawText(*text, frame, alpha);
        }
    }
    // Checked after the object's own image and text are drawn, so these are bound only by the clip
    // from above and not by the view they open for their children.
    const ScrollRect* scroll = rect != nullptr ? object.GetComponent<ScrollRect>() : nullptr;
    if (scroll != nullptr && scroll->Enabled()) {
        DrawClippedChildren(object, frame, alpha);
        return;
    }
    for (const auto& child : object.Children()) DrawTree(*child, frame, alpha);
}

// Nested views narrow each other: an outer span of 60..160 inside 0..100 leaves 60..100. The
// previous clip lives in a local variable, so recursion restores it level by level.
void CanvasRenderer::DrawClippedChildren(const SceneObject& object, const CanvasFrame& frame, float alpha) {
    const std::optional<FRect> outer = clip_;
    const FRect view = frame.Rect();
    clip_ = outer ? Intersection(*outer, view) : view;
    if (clip_->w > 0.0f && clip_->h > 0.0f) {
        renderer_->ClipTo(*clip_);
        for (const auto& child : object.Children()) DrawTree(*child, frame, alpha);
    }
    // Runs even when the view was empty and nothing was drawn, because siblings drawn next rely on
    // both clip_ and the renderer holding the outer clip.
    clip_ = outer;
    if (outer) {
        renderer_->ClipTo(*outer);
    } else {
        renderer_->ClearClip();
    }
}

// Only a rectangle with an area can be judged: an empty holder may still have children in view.
bool CanvasRenderer::OutsideClip(const CanvasFrame& frame) const {
    // Rect() is upright, so for a turned frame it does not tell where the corners lie; such
    // objects are drawn and left to the renderer's clip.
    if (!clip_ || frame.degrees != 0.0f) return false;
    const FRect rect = frame.Rect();
    return rect.w > 0.0f && rect.h > 0.0f && !Overlap(rect, *clip_);
}

void CanvasRenderer::DrawImage(const Image& image, const CanvasFrame& frame, float alpha) {
    const FRect dst = image.CoveredRect(frame.Rect(), frame.PivotInRect(), *sprites_);
    if (!(dst.w > 0.0f && dst.h > 0.0f)) return;
    const float scale = renderer_->OutputScale();
    SDL_Texture* texture = sprites_->Get(image.sprite, PixelsFor(dst.w, scale), PixelsFor(dst.h, scale));
    // The covered rectangle can differ from the frame's, so the turning point is expressed again
    // as a fraction of it: origin x 50 in a rectangle from 30 with width 80 gives 0.25. The size
    // check above keeps this from dividing by zero.
    const glm::vec2 turnPivot = (frame.origin - glm::vec2(dst.x, dst.y)) / glm::vec2(dst.w, dst.h);
    // The renderer turns clockwise; the layout counts counter-clockwise, as Unity does.
    renderer_->DrawFilled(texture, dst, image.DrawColor(alpha), image.fillMethod, image.fillAmount, -frame.degrees,
                          turnPivot);
}

void CanvasRenderer::DrawText(const Text& text, const CanvasFrame& frame, float alpha) {
    // A mirrored object has a negative scale, while the text size needs only its magnitude.
    const TextStyle style{text.fontSize, text.DrawColor(alpha), text.alignment, text.bold, std::abs(frame.scale.y)};
    renderer_->DrawText(*texts_, text.text, frame.Rect(), style);
}

}  // namespace platform
