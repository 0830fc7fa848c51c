#pragma once
#include <gtest/gtest.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/LevelSceneData.h"
#include "core/PDItemData.h"
#include "core/SceneData.h"
#include "platform/base/Log.h"
#include "platform/save/KeyValueStore.h"

namespace platform {
class SceneObject;
}  // namespace platform

class ItemStandby;
class VellSceneManager;

// A small world for the board: soldiers A, B (top) and dinosaurs X, Y (top) with their unit
// templates, a panel whose cells lie where the game's do, a main camera behind the player's
// side, the screen root, and a fresh save. Unit templates stand turned 30 degrees so that a
// new object can be told from a pooled one.
class BoardFixture : public ::testing::Test {
public:
    static constexpr float kTemplateYaw = 30.0f;

protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the saved army (cell to unit name, every other cell empty) and marks the first
    // game as played.
    void SaveArmy(const std::map<int, std::string>& army);
    // A new scene with the main camera and the screen root.
    static void ResetWorld();
    // Builds the board as the boot screen does, in a new scene.
    static VellSceneManager& StartBoard();

    // "Null" or "Kind:Name", as the cell holds it and as the save holds it.
    static std::string PlayerCell(int index);
    static std::string ComputerCell(int index);
    static std::string SavedCell(int index);
    static platform::SceneObject& UnitOn(int index);
    static glm::vec3 CellPosition(int index);

    // Pointer events on the canvas, one frame each.
    static glm::vec2 ScreenPointOf(glm::vec3 world);
    static void Press(glm::vec2 point);
    static void MoveTo(glm::vec2 point);
    static void Release(glm::vec2 point);
    static void Frame();
    // Presses the unit of player cell `from`, slides it over several frames and releases it
    // over player cell `to`.
    static void Drag(int from, int to);

    // Replaces a template of the fixture's assets.
    void WriteTemplate(const std::string& resourcePath, const std::string& text);

    platform::KeyValueStore& Store() { return *store_; }

    PDItemData catalogue_;
    LevelSceneData layouts_;
    SceneData economy_;

private:
    std::filesystem::path dir_;
    std::unique_ptr<platform::KeyValueStore> store_;
    platform::Log::Silence silence_;
};
