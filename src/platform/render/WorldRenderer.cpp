/*
 * Draws world-space canvases and sprites as the camera sees them, ordered by sorting rather than
 * by a depth test. Draw stores its arguments in members that the helpers rely on, Collect builds
 * the sorted item list, and DrawItem sends each item down the canvas, flat-sprite or billboard
 * path. Canvas and flat content becomes a Patch, a parallelogram in the world, drawn by the
 * cheapest way that fits: an exact upright copy, a kept turned picture, or a textured mesh cut at
 * the near plane. Projected points are in canvas pixels and carry their view depth in z.
 */
#include "platform/render/WorldRenderer.h"

#include <SDL_render.h>

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "platform/render/Camera.h"
#include "platform/render/CanvasRenderer.h"
#include "platform/render/SdlColor.h"
#include "platform/render/SpriteCache.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/TriangleFan.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform {
namespace {

// Pictures in the world are rasterised at most this large a side: a ground seen up close
// would otherwise ask for a huge texture.
constexpr float kMaxWorldTexture = 1536.0f;
// Patches smaller than this on screen, or nearly square to the view, show no texture swim.
constexpr float kSmallOnScreen = 48.0f;
// Limits on farthest depth divided by nearest: corners at 10 and 10.1 (1.01) need one cell, 10 and
// 11 (1.1) a two by two grid, 10 and 13 (1.3) the finest grid.
constexpr float kEvenDepthRatio = 1.02f;
constexpr float kModestDepthRatio = 1.2f;
// A canvas whose plane faces up more than this (within about 25 degrees of straight up) lies
// on the ground; one turned to face a camera that looks down steeply still stands.
constexpr float kLyingFlat = 0.9f;
// Text that would show larger than this is rendered at this size and stretched by the layout's
// units per pixel.
constexpr int kMaxTextPixels = 256;
// A patch whose corners each lie within this many output pixels of an upright rectangle is drawn
// as that rectangle: the difference is a pixel at its corners.
constexpr float kUprightSlack = 1.0f;
// Projection works in these canvas pixels; multiply by the renderer's OutputScale to get output
// pixels.
constexpr glm::vec2 kCanvasSize{Renderer::kCanvasWidth, Renderer::kCanvasHeight};

// A canvas picture's top is its object's +y; a flat sprite's top points along its object's +z.
constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
// Rectangles are measured with y down while the object's y points up, so the down direction is
// negative.
constexpr glm::vec3 kDownInCanvas{0.0f, -1.0f, 0.0f};
constexpr glm::vec3 kDownOnGround{0.0f, 0.0f, -1.0f};

// Clip space to canvas pixels; the point must not lie in the camera's own plane.
glm::vec2 ToCanvas(glm::vec4 clip) {
    // The y axis flips here: an ndc y of 1 is the canvas's top row, 0, and ndc (0, 0) is its
    // centre.
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {(ndc.x + 1.0f) * 0.5f * kCanvasSize.x, (1.0f - ndc.y) * 0.5f * kCanvasSize.y};
}

// A RectTransform's rectangle in its object's own plane and units, y down.
FRect LocalRect(const RectTransform& rect) {
    const glm::vec2 size = rect.sizeDelta;
    // pivot.y counts from the bottom edge. A 100 by 40 rectangle with pivot (0, 0) becomes {0,
    // -40, 100, 40}, reaching up from the object's position.
    return {-rect.pivot.x * size.x, -(1.0f - rect.pivot.y) * size.y, size.x, size.y};
}

// True only if all four corners lie beyond the same edge, so a patch passing diagonally outside a
// canvas corner is still drawn, which costs time but loses nothing. All corners must have been
// projected first.
bool OffCanvas(const std::array<glm::vec3, 4>& corners) {
    const auto allBeyond = [&](auto beyond) { return std::all_of(corners.begin(), corners.end(), beyond); };
    return allBeyond([](glm::vec3 c) { return c.x < 0.0f; }) || allBeyond([](glm::vec3 c) { return c.y < 0.0f; }) ||
           allBeyond([](glm::vec3 c) { return c.x > kCanvasSize.x; }) ||
           allBeyond([](glm::vec3 c) { return c.y > kCanvasSize.y; });
}

bool OffCanvas(FRect rect) {
    return rect.x + rect.w < 0.0f || rect.y + rect.h < 0.0f || rect.x > kCanvasSize.x || rect.y > kCanvasSize.y;
}

// Affine texturing inside each triangle swims where depth changes much across a quad; a finer
// grid keeps it in place.
int Divisions(const std::array<glm::vec3, 4>& corners, int finest) {
    // Here z is the view depth that Project stored, so the ratio below compares distances from the
    // camera, not screen positions.
    float nearest = corners[0].z;
    float farthest = corners[0].z;
    glm::vec2 low{corners[0]};
    glm::vec2 high{corners[0]};
    for (const glm::vec3& corner : corners) {
        nearest = std::min(nearest, corner.z);
        farthest = std::max(farthest, corner.z);
        low = glm::min(low, glm::vec2(corner));
        high = glm::max(high, glm::vec2(corner));
    }
    const float ratio = farthest / nearest;
    const glm::vec2 extent = high - low;
    if (std::max(extent.x, extent.y) < kSmallOnScreen || ratio < kEvenDepthRatio) return 1;
    return ratio < kModestDepthRatio ? 2 : finest;
}

}  // namespace

void WorldRenderer::Draw(Renderer& renderer, SpriteCache& sprites, TextRenderer& texts, const Camera& camera) {
    renderer_ = &renderer;
    sprites_ = &sprites;
    texts_ = &texts;
    camera_ = &camera;
    // The matrix, eye and forward direction are fixed once for the frame. They must be set before
    // Collect, which sorts by Depth.
    viewProjection_ = camera.ProjectionMatrix() * camera.ViewMatrix();
    eye_ = camera.Object().Position();
    forward_ = camera.Object().Forward();
    // Nothing is drawn while signing, so that pass does not count as a frame for the kept flat
    // pictures.
    if (!renderer.Signing()) flats_.NextFrame(renderer.Sdl());
    Collect();
    // Collect sorts ground items to the front, so the first item that is not ground splits the
    // list in two. With no ground there is no layer to cache.
    const auto upright = std::find_if(items_.begin(), items_.end(), [](const Item& item) { return !item.ground; });
    // The ground (the board) stays still through a battle: kept as one picture.
    if (upright != items_.begin()) {
        renderer.DrawCachedLayer([&] {
            for (auto item = items_.begin(); item != upright; ++item) DrawItem(*item);
        });
    }
    for (auto item = upright; item != items_.end(); ++item) DrawItem(*item);
}

void WorldRenderer::Collect() {
    items_.clear();
    const std::vector<Canvas*>& canvases = Canvas::All();
    for (size_t i = 0; i < canvases.size(); ++i) {
        const Canvas& canvas = *canvases[i];
        // Only canvases that draw as roots become items; world canvases deeper in a tree are
        // reached when DrawCanvasTree walks it.
        if (canvas.renderMode != Canvas::Mode::World || !canvas.IsActiveAndEnabled() ||
            !CanvasRenderer::DrawsAsRoot(canvas)) {
            continue;
        }
        const SceneObject& object = canvas.Object();
        // The absolute value lets a canvas facing straight down count as ground like one facing
        // up. Ground gets depth 0 because distance plays no part in its order.
        const bool ground = std::abs(object.Forward().y) > kLyingFlat;
        items_.push_back({ground, canvas.sortingOrder, ground ? 0.0f : Depth(object.Position()),
                          static_cast<uint32_t>(i), &canvas, nullptr, false});
    }
    const std::vector<SpriteRenderer*>& sprites = SpriteRenderer::All();
    for (size_t i = 0; i < sprites.size(); ++i) {
        const SpriteRenderer& sprite = *sprites[i];
        if (!sprite.IsActiveAndEnabled()) continue;
        // A positive offset draws the sprite as if it were nearer: depth 10 with offset 0.5 sorts
        // as 9.5, so it covers a neighbour at 9.8.
        const float depth = Depth(sprite.Object().Position()) - sprite.sortingOffset;
        // Sprites are numbered on from the canvases, so `made` differs between any two objects:
        // with 3 canvases the first sprite gets 3.
        const auto made = static_cast<uint32_t>(canvases.size() + i);
        // Sprites, flat ones included, are not ground, so they stay out of the cached layer and
        // are drawn after it.
        items_.push_back({false, sprite.sortingOrder, depth, made, nullptr, &sprite, false});
        // The raised picture is an item of its own, so its order can put it over objects that
        // cover the sprite's main picture.
        if (!sprite.raisedSprite.empty() && !sprite.flat) {
            items_.push_back({false, sprite.raisedOrder, depth, made, nullptr, &sprite, true});
        }
    }
    // Ground first, then lower sorting order, then far before near so that nearer things paint
    // over farther ones. std::sort does not keep equal items in place, so `made` and `raised`
    // settle the ties; without them such items could swap between frames and flicker.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.ground != b.ground) return a.ground;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (!a.ground && a.depth != b.depth) return a.depth > b.depth;
        if (a.made != b.made) return a.made < b.made;
        return a.raised < b.raised;
    });
}

void WorldRenderer::DrawItem(const Item& item) {
    if (item.canvas != nullptr) {
        const SceneObject& root = item.canvas->Object();
        // The walk applies the root's own group alpha itself, so it starts from the alpha of the
        // parent and above. Starting from the root's would count its own twice.
        DrawCanvasTree(root, root.Parent() != nullptr ? CanvasGroup::AlphaOf(*root.Parent()) : 1.0f);
    } else if (item.sprite->flat) {
        DrawFlatSprite(*item.sprite);
    } else {
        DrawBillboard(*item.sprite, item.raised ? item.sprite->raisedSprite : item.sprite->sprite);
    }
}

// Paints an object's image, then its text, then its children in order, so later ones lie on top.
// Alpha multiplies on the way down: 0.5 under 0.5 shows at 0.25. An inactive or fully transparent
// object hides its whole subtree.
void WorldRenderer::DrawCanvasTree(const SceneObject& object, float parentAlpha) {
    if (!object.ActiveSelf()) return;
    // A screen canvas inside a world tree is drawn over the world.
    if (const Canvas* canvas = object.GetComponent<Canvas>();
        canvas != nullptr && canvas->renderMode != Canvas::Mode::World) {
        return;
    }
    const float alpha = parentAlpha * CanvasGroup::OwnAlpha(object);
    // Written as a negated comparison so that a NaN alpha is dropped too.
    if (!(alpha > 0.0f)) return;
    if (const RectTransform* rect = object.GetComponent<RectTransform>()) {
        if (const Image* image = object.GetComponent<Image>(); image != nullptr && image->Enabled()) {
            DrawImage(*image, *rect, alpha);
        }
        if (const Text* text = object.GetComponent<Text>(); text != nullptr && text->Enabled()) {
            DrawText(*text, *rect, alpha);
        }
    }
    for (const auto& child : object.Children()) DrawCanvasTree(*child, alpha);
}

void WorldRenderer::DrawImage(const Image& image, const RectTransform& rect, float alpha) {
    const float amount = image.fillAmount;
    if (!(amount > 0.0f)) return;
    // The pivot counts from the bottom, the local rectangle from the top, hence the flip.
    const glm::vec2 pivotDown{rect.pivot.x, 1.0f - rect.pivot.y};
    const FRect local = image.CoveredRect(LocalRect(rect), pivotDown, *sprites_);
    if (!(local.w > 0.0f && local.h > 0.0f)) return;
    const Patch whole = PlanePatch(image.Object().LocalToWorld(), local, kRight, kDownInCanvas);
    const Color color = image.DrawColor(alpha);
    // A straight fill leaves a rectangle, given by points 0 and 2 of its shape. Only a partly
    // filled radial one needs a fan.
    const bool straight = amount >= 1.0f || image.fillMethod != FillMethod::Radial360;
    // With no picture to sample, a straight fill is a plain polygon and needs neither a texture
    // nor a grid.
    if (image.sprite.empty() && straight) {
        const FillShape shape = FillShape::Of(image.fillMethod, amount);
        DrawPlainPatch(amount >= 1.0f ? whole : Part(whole, shape.points[0], shape.points[2]), color);
        return;
    }
    // The exact copy is tried first. A false result means nothing was drawn, and the textured ways
    // below take over.
    if (straight) {
        const FillShape shape = FillShape::Of(image.fillMethod, std::min(amount, 1.0f));
        if (DrawUpright(image.sprite, whole, shape.points[0], shape.points[2], color)) return;
    }
    // Sized for the whole patch even if only part is filled, so the picture keeps its scale while
    // the fill amount changes.
    SDL_Texture* texture = TextureFor(image.sprite, whole);
    if (texture == nullptr) return;
    if (amount >= 1.0f) {
        DrawPatch(texture, whole, color);
        return;
    }
    const FillShape shape = FillShape::Of(image.fillMethod, amount);
    if (image.fillMethod == FillMethod::Radial360) {
        DrawFan(texture, whole, shape, color);
    } else {
        // A straight fill keeps a rectangle from its first corner to its third.
        DrawPatch(texture, Part(whole, shape.points[0], shape.points[2]), color);
    }
}

void WorldRenderer::DrawText(const Text& text, const RectTransform& rect, float alpha) {
    const Color color = text.DrawColor(alpha);
    if (text.text.empty() || color.a == 0 || !(text.fontSize > 0.0f)) return;
    const SceneObject& object = text.Object();
    // One size serves the whole text, taken at the depth of the object's position. With 60 canvas
    // pixels per unit, a scale of 0.02 and an output scale of 2, a unit covers 2.4 output pixels,
    // so font size 10 is rendered at 24.
    const float outputPixelsPerUnit =
        camera_->PixelsPerUnitAt(Depth(object.Position())) * std::abs(object.LossyScale().y) * renderer_->OutputScale();
    if (!(outputPixelsPerUnit > 0.0f)) return;
    // Rendered at the size it shows at, so world labels stay sharp.
    const int pixelSize =
        std::clamp(static_cast<int>(std::lround(text.fontSize * outputPixelsPerUnit)), 1, kMaxTextPixels);
    const glm::mat4 toWorld = object.LocalToWorld();
    // The last factor turns rendered pixels back into object units, so rounding or clamping the
    // pixel size does not change how large the text appears. Each line is drawn inside the
    // callback because its texture may be gone after the next Line call.
    texts_->LayOut(text.text, pixelSize, text.bold, text.alignment, LocalRect(rect),
                   text.fontSize / static_cast<float>(pixelSize), [&](SDL_Texture* line, FRect lineRect) {
                       DrawPatch(line, PlanePatch(toWorld, lineRect, kRight, kDownInCanvas), color);
                   });
}

// Only the object's position is projected; the picture itself stays parallel to the screen and
// takes its size from the depth of that point. The object's own rotation has no effect here, only
// rotationDegrees turns it.
void WorldRenderer::DrawBillboard(const SpriteRenderer& sprite, std::string_view picture) {
    const SceneObject& object = sprite.Object();
    glm::vec3 feet;
    if (sprite.color.a == 0 || !Project(object.Position(), feet)) return;
    const glm::vec3 scale = glm::abs(object.LossyScale());
    const float pixelsPerUnit = camera_->PixelsPerUnitAt(feet.z);
    const float height = sprite.height * scale.y * pixelsPerUnit;
    const float width = sprite.height * scale.x * sprites_->Aspect(picture) * pixelsPerUnit;
    // This pivot counts down from the picture's top, unlike a RectTransform's: at feet.y 300,
    // height 80 and pivot.y 1, the picture spans 220 to 300 and stands on the point.
    const FRect dst{feet.x - sprite.pivot.x * width, feet.y - sprite.pivot.y * height, width, height};
    if (!(width > 0.0f && height > 0.0f) || OffCanvas(dst)) return;
    const float density = renderer_->OutputScale();
    const int pixelW = static_cast<int>(std::ceil(width * density));
    const int pixelH = static_cast<int>(std::ceil(height * density));
    // A picture made at the size it shows at is copied as it is; the software renderer's
    // stretching costs more than the rest of the frame.
    if (SDL_Texture* exact = sprites_->GetExact(picture, pixelW, pixelH)) {
        renderer_->DrawPicture(exact, {feet.x, feet.y}, sprite.pivot, sprite.color, sprite.rotationDegrees);
        return;
    }
    // With no exact picture at hand, whatever size the cache gives is stretched to the rectangle.
    SDL_Texture* texture = sprites_->Get(picture, pixelW, pixelH);
    renderer_->DrawTexture(texture, dst, sprite.color, sprite.rotationDegrees, sprite.pivot);
}

void WorldRenderer::DrawFlatSprite(const SpriteRenderer& sprite) {
    if (sprite.color.a == 0 || !(sprite.height > 0.0f)) return;
    // Size is in the object's own units; its scale comes in through LocalToWorld, not here as for
    // a billboard.
    const float height = sprite.height;
    const float width = height * sprites_->Aspect(sprite.sprite);
    const FRect local{-sprite.pivot.x * width, -sprite.pivot.y * height, width, height};
    // Turned clockwise as seen from above: the picture's right edge swings toward its bottom.
    const float radians = glm::radians(sprite.rotationDegrees);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // At 90 degrees `right` becomes the old down direction and `down` the old left. Both stay of
    // unit length and at right angles, so the picture is not skewed.
    const glm::vec3 right = c * kRight + s * kDownOnGround;
    const glm::vec3 down = c * kDownOnGround - s * kRight;
    const Patch patch = PlanePatch(sprite.Object().LocalToWorld(), local, right, down);
    // From cheapest to dearest: an exact copy if it lies upright on screen, a kept turned picture,
    // and finally the mesh, which also handles patches reaching behind the camera.
    if (DrawUpright(sprite.sprite, patch, {0.0f, 0.0f}, {1.0f, 1.0f}, sprite.color)) return;
    SDL_Texture* texture = TextureFor(sprite.sprite, patch);
    if (DrawTurned(texture, patch, sprite.color)) return;
    DrawPatch(texture, patch, sprite.color);
}

WorldRenderer::Patch WorldRenderer::PlanePatch(const glm::mat4& toWorld, FRect localRect, glm::vec3 right,
                                               glm::vec3 down) {
    // The corner is a point (w = 1) and moves with the object; the two edges are directions (w =
    // 0) and are only turned and scaled.
    const glm::vec3 corner = right * localRect.x + down * localRect.y;
    return {glm::vec3(toWorld * glm::vec4(corner, 1.0f)), glm::vec3(toWorld * glm::vec4(right * localRect.w, 0.0f)),
            glm::vec3(toWorld * glm::vec4(down * localRect.h, 0.0f))};
}

// `from` and `to` are fractions of the patch. The texture coordinates are cut in the same
// proportion, so the part shows its own piece of the picture rather than the whole one squeezed:
// (0, 0) to (0.5, 1) is the left half.
WorldRenderer::Patch WorldRenderer::Part(const Patch& patch, glm::vec2 from, glm::vec2 to) {
    const glm::vec2 uvSpan = patch.uvMax - patch.uvMin;
    return {patch.origin + patch.across * from.x + patch.down * from.y, patch.across * (to.x - from.x),
            patch.down * (to.y - from.y), patch.uvMin + uvSpan * from, patch.uvMin + uvSpan * to};
}

// Returns how many corners lie in front of the near plane, in the order top-left, top-right,
// bottom-left, bottom-right. The others are left unset, so read `corners` only when the result is
// 4.
int WorldRenderer::ProjectCorners(const Patch& patch, std::array<glm::vec3, 4>& corners) const {
    const std::array<glm::vec3, 4> world{patch.origin, patch.origin + patch.across, patch.origin + patch.down,
                                         patch.origin + patch.across + patch.down};
    int inFront = 0;
    for (size_t i = 0; i < world.size(); ++i) inFront += Project(world[i], corners[i]) ? 1 : 0;
    return inFront;
}

SDL_Texture* WorldRenderer::TextureFor(std::string_view sprite, const Patch& patch) {
    std::array<glm::vec3, 4> corners;
    const int inFront = ProjectCorners(patch, corners);
    if (inFront == 0) return nullptr;
    // A patch reaching behind the camera is as large on screen as anything gets.
    float width = kMaxWorldTexture;
    float height = kMaxWorldTexture;
    if (inFront == 4) {
        const auto length = [](glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(b) - glm::vec2(a)); };
        const float density = renderer_->OutputScale();
        // Takes the longer of two opposite edges so that the nearer side stays sharp: edges of 200
        // and 300 canvas pixels at an output scale of 2 ask for 600.
        width = std::max(length(corners[0], corners[1]), length(corners[2], corners[3])) * density;
        height = std::max(length(corners[0], corners[2]), length(corners[1], corners[3])) * density;
    }
    return sprites_->Get(sprite, static_cast<int>(std::ceil(std::min(width, kMaxWorldTexture))),
                         static_cast<int>(std::ceil(std::min(height, kMaxWorldTexture))));
}

// True means the patch is dealt with, also when it is transparent or off the canvas and nothing
// was drawn; false tells the caller to try another way.
bool WorldRenderer::DrawUpright(std::string_view sprite, const Patch& whole, glm::vec2 from, glm::vec2 to,
                                Color color) {
    std::array<glm::vec3, 4> corners;  // top-left, top-right, bottom-left, bottom-right
    if (ProjectCorners(whole, corners) != 4) return false;
    if (color.a == 0 || OffCanvas(corners)) return true;
    const float density = renderer_->OutputScale();
    // Two corners that are each one output pixel off, in opposite directions, differ by two, and
    // the side drawn halfway between them is within one of both. At an output scale of 2 that
    // allows 1 canvas pixel.
    const float slack = 2.0f * kUprightSlack / density;
    const float left = (corners[0].x + corners[2].x) * 0.5f;
    const float right = (corners[1].x + corners[3].x) * 0.5f;
    const float top = (corners[0].y + corners[1].y) * 0.5f;
    const float bottom = (corners[2].y + corners[3].y) * 0.5f;
    // Requiring right > left and bottom > top turns away mirrored, upside-down and edge-on
    // patches, which a plain copy could not show.
    const bool upright = right > left && bottom > top && std::abs(corners[0].x - corners[2].x) <= slack &&
                         std::abs(corners[1].x - corners[3].x) <= slack &&
                         std::abs(corners[0].y - corners[1].y) <= slack &&
                         std::abs(corners[2].y - corners[3].y) <= slack;
    if (!upright) return false;
    // The picture is asked for at the size of the whole patch; `from` and `to` then pick the part
    // of it to copy.
    SDL_Texture* picture = sprites_->GetExact(sprite, static_cast<int>(std::lround((right - left) * density)),
                                              static_cast<int>(std::lround((bottom - top) * density)));
    if (picture == nullptr) return false;
    renderer_->DrawPicturePart(picture, {left, top}, from, to, color);
    return true;
}

bool WorldRenderer::DrawTurned(SDL_Texture* texture, const Patch& patch, Color color) {
    std::array<glm::vec3, 4> corners;
    if (texture == nullptr || color.a == 0 || ProjectCorners(patch, corners) != 4) return false;
    if (OffCanvas(corners)) return true;
    const float density = renderer_->OutputScale();
    FlatPictureCache::Corners onScreen;
    glm::vec2 mean{0.0f};
    // The cache is keyed by corners in output pixels, while the mean, where the picture's pivot
    // will be placed, stays in canvas pixels.
    for (size_t i = 0; i < corners.size(); ++i) {
        onScreen[i] = glm::vec2(corners[i]) * density;
        mean += glm::vec2(corners[i]) * 0.25f;
    }
    FlatPictureCache::Picture picture = flats_.Find(texture, onScreen);
    // While signing nothing may be drawn, not even into a picture.
    if (picture.texture == nullptr && !renderer_->Signing()) {
        Mesh mesh = MeshOf(patch, ToSdl(color));
        for (size_t i = 0; i < mesh.vertexCount; ++i) {
            // MeshOf gives canvas pixels, but the picture is made at output resolution.
            mesh.vertices[i].position.x *= density;
            mesh.vertices[i].position.y *= density;
        }
        picture = flats_.Make(texture, onScreen, std::span(mesh.vertices.data(), mesh.vertexCount),
                              std::span(mesh.indices.data(), mesh.indexCount));
    }
    // No picture, as on a miss while signing, sends the caller on to DrawPatch.
    if (picture.texture == nullptr) return false;
    renderer_->DrawPicture(picture.texture, mean, picture.pivot, color);
    return true;
}

void WorldRenderer::DrawPatch(SDL_Texture* texture, const Patch& patch, Color color) {
    if (texture == nullptr || color.a == 0) return;
    const Mesh mesh = MeshOf(patch, ToSdl(color));
    renderer_->DrawMesh(texture, std::span(mesh.vertices.data(), mesh.vertexCount),
                        std::span(mesh.indices.data(), mesh.indexCount));
}

// An empty mesh means nothing is visible. The off-canvas test and the depth ratio need all four
// corners, so a patch reaching behind the camera skips the test and gets the finest grid.
WorldRenderer::Mesh WorldRenderer::MeshOf(const Patch& patch, SDL_Color tint) const {
    Mesh mesh;
    std::array<glm::vec3, 4> corners;
    const int inFront = ProjectCorners(patch, corners);
    if (inFront == 0) return mesh;
    if (inFront == 4 && OffCanvas(corners)) return mesh;
    const int divisions = inFront == 4 ? Divisions(corners, kMaxDivisions) : kMaxDivisions;
    const float step = 1.0f / static_cast<float>(divisions);
    for (int row = 0; row < divisions; ++row) {
        for (int column = 0; column < divisions; ++column) {
            const glm::vec2 from{static_cast<float>(column) * step, static_cast<float>(row) * step};
            AddCell(mesh, patch, from, from + glm::vec2(step), tint);
        }
    }
    return mesh;
}

// A plain colour shows no texture to swim: one polygon, cut at the near plane, whatever its depth.
void WorldRenderer::DrawPlainPatch(const Patch& patch, Color color) {
    if (color.a == 0) return;
    Mesh mesh;
    // Borrowed for its near-plane cut; the texture coordinates it fills in are ignored.
    AddCell(mesh, patch, {0.0f, 0.0f}, {1.0f, 1.0f}, ToSdl(color));
    std::array<glm::vec2, kMaxCellPoints> points;
    for (size_t i = 0; i < mesh.vertexCount; ++i)
        points[i] = {mesh.vertices[i].position.x, mesh.vertices[i].position.y};
    renderer_->FillPolygon(std::span(points.data(), mesh.vertexCount), color);
}

// Cells are cut at the near plane, so a patch reaching behind the camera keeps its part in front.
void WorldRenderer::AddCell(Mesh& mesh, const Patch& patch, glm::vec2 from, glm::vec2 to, SDL_Color tint) const {
    // Goes around the cell, unlike the row order of ProjectCorners, because both the cut and the
    // fan need neighbouring corners next to each other.
    const std::array<glm::vec2, 4> square{{from, {to.x, from.y}, to, {from.x, to.y}}};
    std::array<glm::vec4, 4> clips;
    for (size_t i = 0; i < square.size(); ++i) clips[i] = ClipOf(patch, square[i]);
    std::array<glm::vec2, kMaxCellPoints> kept;
    size_t keptCount = 0;
    const float nearPlane = camera_->nearClipPlane;
    // Walks the edges, keeping corners at or beyond the near plane and adding a point where an
    // edge crosses it. One corner behind leaves 3 + 2 = 5 points, three behind leave 1 + 2 = 3.
    for (size_t i = 0; i < square.size(); ++i) {
        const size_t next = (i + 1) % square.size();
        const float here = clips[i].w;
        const float there = clips[next].w;
        if (here >= nearPlane) kept[keptCount++] = square[i];
        if ((here >= nearPlane) != (there >= nearPlane)) {
            // Depth changes evenly along an edge, so the crossing is exact: near plane 1, depths 3
            // and -1 give (1 - 3) / (-1 - 3) = 0.5, the middle. The two depths differ whenever
            // this runs, so it cannot divide by zero.
            kept[keptCount++] = glm::mix(square[i], square[next], (nearPlane - here) / (there - here));
        }
    }
    if (keptCount < 3) return;
    // Cells share the mesh's arrays, so this cell's indices start at its own first vertex.
    const int first = static_cast<int>(mesh.vertexCount);
    const glm::vec2 uvSpan = patch.uvMax - patch.uvMin;
    for (size_t i = 0; i < keptCount; ++i) {
        const glm::vec2 screen = ToCanvas(ClipOf(patch, kept[i]));
        const glm::vec2 uv = patch.uvMin + uvSpan * kept[i];
        mesh.vertices[mesh.vertexCount++] = {{screen.x, screen.y}, tint, {uv.x, uv.y}};
    }
    mesh.indexCount +=
        WriteTriangleFan(first, static_cast<int>(keptCount), std::span(mesh.indices).subspan(mesh.indexCount));
}

// The shape's points are fractions of the patch, and its first point is the hub of all the
// triangles. There is no near-plane cut here: one point not in front of the camera and nothing is
// drawn.
void WorldRenderer::DrawFan(SDL_Texture* texture, const Patch& patch, const FillShape& shape, Color color) {
    if (color.a == 0) return;
    const glm::vec2 uvSpan = patch.uvMax - patch.uvMin;
    const SDL_Color tint = ToSdl(color);
    std::array<SDL_Vertex, std::tuple_size_v<decltype(shape.points)>> vertices;
    for (int i = 0; i < shape.count; ++i) {
        const glm::vec2 at = shape.points[i];
        glm::vec3 screen;
        if (!Project(patch.origin + patch.across * at.x + patch.down * at.y, screen)) return;
        const glm::vec2 uv = patch.uvMin + uvSpan * at;
        vertices[i] = {{screen.x, screen.y}, tint, {uv.x, uv.y}};
    }
    // A fan of n points has n - 2 triangles, so three indices for each point is more than enough:
    // 5 points use 9.
    std::array<int, 3 * std::tuple_size_v<decltype(shape.points)>> indices;
    const size_t indexCount = WriteTriangleFan(0, shape.count, indices);
    renderer_->DrawMesh(texture, std::span(vertices.data(), static_cast<size_t>(shape.count)),
                        std::span(indices.data(), indexCount));
}

// Gives canvas pixels in x and y and the view depth in z. On false `screen` is left untouched; the
// negated test also turns away NaN.
bool WorldRenderer::Project(glm::vec3 world, glm::vec3& screen) const {
    const glm::vec4 clip = viewProjection_ * glm::vec4(world, 1.0f);
    if (!(clip.w > camera_->nearClipPlane)) return false;
    screen = glm::vec3(ToCanvas(clip), clip.w);
    return true;
}

// Stays in clip space, before the division by w, so the result is usable for points behind the
// camera as well, which AddCell needs for its cut.
glm::vec4 WorldRenderer::ClipOf(const Patch& patch, glm::vec2 at) const {
    return viewProjection_ * glm::vec4(patch.origin + patch.across * at.x + patch.down * at.y, 1.0f);
}

// Distance along the view direction, not straight to the eye, so objects side by side across the
// view have equal depth; behind the camera it is negative.
float WorldRenderer::Depth(glm::vec3 world) const { return glm::dot(world - eye_, forward_); }

}  // namespace platform
