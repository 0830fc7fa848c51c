/*
 * Checks the camera's mapping between the world and the canvas in both directions, its scale at a
 * given depth, and the choice of the main camera. The fixture aims one tagged camera at a fixed
 * point, and the tests use that point, the camera's own axes and round trips as references, so the
 * expected values need no copy of the projection formula. Screen y grows downward, which decides
 * the sign of the height comparisons.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

using platform::Camera;
using platform::SceneObject;

namespace {

// The game's view: behind the player's side, above the board, looking down toward +z.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject& root = platform::Engine::Reset(1).Root();
        holder_ = &root.CreateChild("Main Camera");
        holder_->SetTag("MainCamera");
        holder_->SetLocalPosition({0.3f, 5.0f, -6.0f});
        // Comes after the position is set, since the turn depends on where the camera stands.
        holder_->LookAt({0.0f, 0.0f, 0.5f});
        camera_ = &holder_->AddComponent<Camera>();
    }
    SceneObject* holder_ = nullptr;
    Camera* camera_ = nullptr;
};

// Takes away the part of the offset that runs along the ray and measures what is left. The
// direction must have length 1, and a point behind the origin counts as near too, so callers check
// separately that it lies ahead.
float DistanceToRay(const platform::Ray& ray, glm::vec3 point) {
    const glm::vec3 offset = point - ray.origin;
    return glm::length(offset - ray.direction * glm::dot(offset, ray.direction));
}

}  // namespace

TEST_F(CameraTest, ProjectsRightToTheRightUpToTheTopAndBehindAsNegative) {
    const glm::vec3 centre = camera_->WorldToScreenPoint({0.0f, 0.0f, 0.5f});
    // The point the camera looks at must land in the middle of the canvas.
    EXPECT_NEAR(centre.x, 360.0f, 1e-2f);
    EXPECT_NEAR(centre.y, 640.0f, 1e-2f);
    EXPECT_GT(centre.z, 0.0f);

    // One unit along the camera's own right axis keeps the depth and the height, so y must not
    // change.
    const glm::vec3 right = camera_->WorldToScreenPoint(glm::vec3(0.0f, 0.0f, 0.5f) + holder_->Right());
    const glm::vec3 above = camera_->WorldToScreenPoint({0.0f, 1.0f, 0.5f});
    EXPECT_GT(right.x, centre.x + 10.0f);
    EXPECT_NEAR(right.y, centre.y, 1e-2f);
    EXPECT_LT(above.y, centre.y - 10.0f);

    // The player's cell 0 (smallest x, front row) lies left of cell 4 on screen.
    EXPECT_LT(camera_->WorldToScreenPoint({-1.1f, 0.0f, -1.0f}).x, camera_->WorldToScreenPoint({1.1f, 0.0f, -1.0f}).x);
    EXPECT_LT(camera_->WorldToScreenPoint({0.3f, 5.0f, -8.0f}).z, 0.0f);
}

TEST_F(CameraTest, ScreenPointToRayAndWorldToScreenPointAreInverses) {
    const glm::vec2 screenPoints[] = {{360, 640}, {0, 0}, {720, 1280}, {100, 1100}, {650, 90}};
    for (const glm::vec2 screen : screenPoints) {
        const platform::Ray ray = camera_->ScreenPointToRay(screen);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // Points at any depth along one ray must fall back on the same pixel, which a ray with a
        // slightly wrong origin would fail close to the camera.
        for (const float along : {0.5f, 7.0f, 60.0f}) {
            const glm::vec3 back = camera_->WorldToScreenPoint(ray.origin + ray.direction * along);
            EXPECT_NEAR(back.x, screen.x, 1e-2f) << "screen point " << screen.x << "," << screen.y << " at " << along;
            EXPECT_NEAR(back.y, screen.y, 1e-2f) << "screen point " << screen.x << "," << screen.y << " at " << along;
        }
    }
    const glm::vec3 worldPoints[] = {{0, 0, 0}, {-1.1f, 0, -2.1f}, {1.1f, 0.4f, 2.1f}, {3, -1, 9}};
    for (const glm::vec3 world : worldPoints) {
        const platform::Ray ray = camera_->ScreenPointToRay(glm::vec2(camera_->WorldToScreenPoint(world)));
        EXPECT_LT(DistanceToRay(ray, world), 1e-4f) << world.x << "," << world.y << "," << world.z;
        EXPECT_GT(glm::dot(world - ray.origin, ray.direction), 0.0f) << "the point lies ahead on the ray";
    }
}

TEST_F(CameraTest, PixelsPerUnitMatchesTheProjectedSizeOfAnUprightMetre) {
    const glm::vec3 foot = holder_->Position() + holder_->Forward() * 8.0f;
    // Moving along the camera's up axis, not the world's, keeps head and foot at the same depth of
    // 8, where a single scale holds for both.
    const glm::vec3 head = foot + holder_->Up();
    const float projected = camera_->WorldToScreenPoint(foot).y - camera_->WorldToScreenPoint(head).y;
    EXPECT_NEAR(projected, camera_->PixelsPerUnitAt(8.0f), 1e-2f);
    EXPECT_NEAR(camera_->PixelsPerUnitAt(4.0f), 2.0f * camera_->PixelsPerUnitAt(8.0f), 1e-2f);
    // Depth zero has no finite scale; the answer is 0 instead of a division by zero.
    EXPECT_EQ(camera_->PixelsPerUnitAt(0.0f), 0.0f);
}

TEST_F(CameraTest, MainIsTheFirstLiveCameraTaggedMainCamera) {
    SceneObject& root = platform::Engine::Current().Root();
    SceneObject& ui = root.CreateChild("UICamera");
    ui.AddComponent<Camera>();
    SceneObject& second = root.CreateChild("Second");
    second.SetTag("MainCamera");
    Camera& later = second.AddComponent<Camera>();
    // The untagged camera and the later tagged one must both be passed over.
    EXPECT_EQ(Camera::Main(), camera_);

    holder_->Detach().reset();
    EXPECT_EQ(Camera::Main(), &later) << "a destroyed camera leaves the registry";
    // The UI camera is still alive here, so the null result rests on its missing tag.
    second.Detach().reset();
    EXPECT_EQ(Camera::Main(), nullptr) << "an untagged camera is never the main one";
}
