#pragma once
#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace platform {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

// A perspective camera looking along its object's forward axis (+z), x right, y up. Screen
// points are canvas pixels of the 720 x 1280 canvas, (0, 0) top-left, y down. The object's
// scale plays no part.
class Camera : public Component {
public:
    static constexpr const char* kTypeName = "Camera";

    float fieldOfView = 40.0f;  // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 500.0f;

    // Reads "fieldOfView", "near", "far".
    void Configure(const nlohmann::json& fields, TemplateContext& context) override;
    void Awake() override;
    ~Camera() override;

    // The camera of the object tagged "MainCamera" (the first made), or none.
    static Camera* Main();

    // x, y: the canvas point; z: the distance in front of the camera (negative behind it).
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    // The ray from the camera's near plane through a canvas point; the exact inverse of
    // WorldToScreenPoint for points in front of the camera.
    Ray ScreenPointToRay(glm::vec2 screenPoint) const;
    // Canvas pixels per world unit for something at `distance` in front of the camera.
    float PixelsPerUnitAt(float distance) const;
    // World to camera space: x right, y up, z the distance along the forward axis.
    glm::mat4 ViewMatrix() const;
    // Camera space to clip space (left-handed, depth -1..1 between the clip planes, w = z).
    glm::mat4 ProjectionMatrix() const;
};

}  // namespace platform
