#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdsInfo.h"
#include "ads/FakeAdMediation.h"
#include "core/VellGameManager.h"
#include "platform/base/Log.h"

// A fresh engine, controller and fake ad service per test, with the log kept quiet, and a game
// manager of the shipped data, which holds the probability list in force.
class AdsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A record whose sources are the given keys in order; each source's id is "<key>-<name>".
    static AdsInfo Record(const std::string& name, AdsType type, const std::vector<std::string>& sources);
    static int LogCount(const std::string& text);
    static AdvertisementData& Advertisement() { return VellGameManager::Instance().AdvertisementData; }

    FakeAdMediation service;
    std::vector<AdsInfo> table;
    platform::Log::Silence silence_;
};
