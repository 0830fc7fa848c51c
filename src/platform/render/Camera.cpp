/*
 * Converts between world space and pixels of a fixed-size canvas for a perspective camera. The
 * view comes from the object's position and rotation, the projection from the field of view and
 * clip planes; screen points start at the top left with y growing downwards. Cameras join a live
 * list in Awake and leave it on destruction, and the main one is looked up there by tag.
 */
#include "platform/render/Camera.h"

#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/data/JsonReader.h"
#include "platform/data/Template.h"
#include "platform/render/Renderer.h"
#include "platform/scene/LiveList.h"
#include "platform/scene/SceneObject.h"

namespace platform {
namespace {

constexpr float kAspect = static_cast<float>(Renderer::kCanvasWidth) / static_cast<float>(Renderer::kCanvasHeight);
constexpr glm::vec2 kCanvasSize{Renderer::kCanvasWidth, Renderer::kCanvasHeight};

float TanHalfFov(float fieldOfViewDegrees) { return std::tan(glm::radians(fieldOfViewDegrees) * 0.5f); }

}  // namespace

void Camera::Configure(const nlohmann::json& fields, TemplateContext& context) {
    const FieldPath path = FieldPath(context.ResourcePath()).Key(Object().Name()).Key(kTypeName);
    ReadField(fields, "fieldOfView", fieldOfView, path);
    ReadField(fields, "near", nearClipPlane, path);
    ReadField(fields, "far", farClipPlane, path);
    // These checks are negated so that NaN fails as well.
    if (!(fieldOfView > 0.0f && fieldOfView < 180.0f))
        path.Key("fieldOfView").Fail("expected degrees between 0 and 180");
    if (!(nearClipPlane > 0.0f)) path.Key("near").Fail("expected a distance above 0");
    if (!(farClipPlane > nearClipPlane)) path.Key("far").Fail("expected a distance beyond \"near\"");
}

void Camera::Awake() { LiveList<Camera>::Join(*this); }

Camera::~Camera() { LiveList<Camera>::Leave(*this); }

// The first match in list order wins; null when no listed camera carries the tag.
Camera* Camera::Main() {
    for (Camera* camera : LiveList<Camera>::All()) {
        if (camera->Object().Tag() == "MainCamera") return camera;
    }
    return nullptr;
}

// Inverts the object's pose directly: move by the negated position, then turn by the conjugate,
// which is the inverse for a unit quaternion. The object's scale plays no part.
glm::mat4 Camera::ViewMatrix() const {
    const SceneObject& object = Object();
    return glm::mat4_cast(glm::conjugate(object.Rotation())) * glm::translate(glm::mat4(1.0f), -object.Position());
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), kAspect, nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const glm::vec4 clip = ProjectionMatrix() * ViewMatrix() * glm::vec4(world, 1.0f);
    // A point in the camera's own plane has no projection; keep the result finite.
    const float w = std::abs(clip.w) < 1e-6f ? std::copysign(1e-6f, clip.w) : clip.w;
    const glm::vec2 ndc = glm::vec2(clip) / w;
    // The third value is the depth along the view direction in world units, negative behind the
    // camera, so callers can tell such points apart.
    return {(ndc.x + 1.0f) * 0.5f * kCanvasSize.x, (1.0f - ndc.y) * 0.5f * kCanvasSize.y, clip.w};
}

Ray Camera::ScreenPointToRay(glm::vec2 screenPoint) const {
    const float tanHalf = TanHalfFov(fieldOfView);
    const glm::vec2 ndc{screenPoint.x / kCanvasSize.x * 2.0f - 1.0f, 1.0f - screenPoint.y / kCanvasSize.y * 2.0f};
    const glm::vec3 local{ndc.x * tanHalf * kAspect, ndc.y * tanHalf, 1.0f};
    const SceneObject& object = Object();
    const glm::quat rotation = object.Rotation();
    // `local` has z = 1, so scaling it by the near distance starts the ray on the near plane. The
    // direction is normalized, so distances along the ray are world units from that start, not
    // from the camera.
    return {object.Position() + rotation * (local * nearClipPlane), glm::normalize(rotation * local)};
}

float Camera::PixelsPerUnitAt(float distance) const {
    if (!(distance > 0.0f)) return 0.0f;
    // The view is 2 * distance * tan(half angle) units tall: at 90 degrees and distance 10 that is
    // 20 units, so a unit covers a twentieth of the canvas height.
    return kCanvasSize.y / (2.0f * distance * TanHalfFov(fieldOfView));
}

}  // namespace platform
