#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string_view>

#include "app/GameSession.h"

// The whole game on the shipped assets in a fresh save, driven a frame at a time.
class ScreenSessionFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    // Starts the game with the tutorial done at `level` and plays the boot screen through, in
    // the system's language or in `language` ("ChineseSimplified", ...).
    void Boot(int level = 1, std::string_view language = {});
    static void Advance(int frames);
    static void AdvanceSeconds(float seconds);
    // Advances until the screen is open; false when it is not within `seconds`.
    static bool AdvanceUntilOpen(std::string_view screen, float seconds);
    // A real press and release at the centre of the widget "SCREEN/PATH", one frame each.
    static void Click(std::string_view screenAndPath);

    // The save of the game that Boot starts.
    std::filesystem::path SaveFile() const { return data_ / "save.db"; }

    std::unique_ptr<GameSession> session_;

private:
    std::filesystem::path data_;
};
