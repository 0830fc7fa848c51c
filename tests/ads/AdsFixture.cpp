/*
 * Gives each test fresh ad singletons and builds the records its waterfalls start from. The
 * resource root is set before the game manager is created, because the manager is loaded from the
 * shipped data.
 */
#include "ads/AdsFixture.h"

#include "ads/AdsCenter.h"
#include "ads/AdsController.h"
#include "platform/base/Log.h"
#include "platform/data/Resources.h"
#include "platform/scene/Engine.h"

void AdsFixture::SetUp() {
    platform::Engine::Reset(11);
    platform::Log::Clear();
    AdsController::ResetInstance();
    AdsCenter::ResetInstance();
    platform::Resources::SetRoot(REX_ASSETS);
    VellGameManager::Instance();
}

void AdsFixture::TearDown() {
    // The waterfalls' adapters hold subscriptions on this test's service: drop them first.
    AdsController::ResetInstance();
    AdsCenter::ResetInstance();
    VellGameManager::ResetInstance();
}

AdsInfo AdsFixture::Record(const std::string& name, AdsType type, const std::vector<std::string>& sources) {
    AdsInfo record;
    record.Name = name;
    record.AdsType = type;
    // The position doubles as the third field: {"csj", "max"} for "reward" gives ids "csj-reward"
    // with 0 and "max-reward" with 1.
    for (size_t i = 0; i < sources.size(); ++i)
        record.AdsIDJsons.push_back(AdsIDJson{sources[i], sources[i] + "-" + name, static_cast<int32_t>(i)});
    return record;
}

int AdsFixture::LogCount(const std::string& text) {
    int n = 0;
    for (const platform::LogLine& line : platform::Log::Lines()) n += line.text == text ? 1 : 0;
    return n;
}
