#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "ads/AdsController.h"
#include "ads/AdsFixture.h"
#include "ads/RemoteServices.h"
#include "platform/base/Log.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/services/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;

// The remote list shuts interstitials off: no draw can pass a probability of 0.
constexpr const char* kNoInterstitials =
    R"({"advertisement":"[{\"Category\":\"interstitial\",\"gailv_android\":0,\"gailv_ios\":0}]"})";

// The whole road of a remote value: analytics check, remote configuration over HTTP from a
// loopback server, activation, the published list, and the gate of the next Play.
class RemoteGateTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        dir_ = fs::temp_directory_path() / ("rex-gate-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        table = {Record("interstitial", AdsType::interstitial, {"max"})};
        AdsController::Instance().Init(table);
    }
    void TearDown() override {
        services_.Stop();
        AdsFixture::TearDown();
        fs::remove_all(dir_);
    }

    // One run of the game's start-up of the services, until the log line `until` or 5 s.
    void StartServices(const std::string& url, const std::string& until) {
        platform::Log::Clear();
        services_.Start(dir_, url);
        for (int i = 0; i < 5000 && !platform::Log::Contains(until); ++i) {
            platform::MainThreadQueue::RunPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(platform::Log::Contains(until)) << "no \"" << until << "\" within 5 s";
    }
    void StopServices() { services_.Stop(); }
    // Whether an interstitial Play got through the gate: an idle waterfall then starts a load.
    bool InterstitialPasses() {
        const int before = service.Count("LoadInterstitial:max-interstitial");
        AdsController::Instance().Play("interstitial");
        return service.Count("LoadInterstitial:max-interstitial") > before;
    }
    float InterstitialChance() {
        for (const auto& entry : Advertisement().InForce()->remoteConfigDatas) {
            if (entry.Category == "interstitial") return entry.gailv_android;
        }
        return -1.0f;
    }

    fs::path dir_;
    RemoteServices services_;
};

}  // namespace

TEST_F(RemoteGateTest, AnActivatedValueShutsTheGateAndStaysForTheNextRun) {
    LoopbackServer server({{"/config", 200, kNoInterstitials}});
    StartServices(server.Url("/config"), "Remote data loaded and ready");
    EXPECT_FLOAT_EQ(InterstitialChance(), 0.0f);
    EXPECT_FALSE(InterstitialPasses());
    StopServices();

    // The next run cannot reach the server; the value activated before is in force.
    StartServices("", "Fetch encountered an error.");
    EXPECT_FLOAT_EQ(InterstitialChance(), 0.0f);
    EXPECT_FALSE(InterstitialPasses());
    StopServices();
}

TEST_F(RemoteGateTest, AServerErrorKeepsTheDefaultList) {
    LoopbackServer server({{"/config", 503, kNoInterstitials}});
    StartServices(server.Url("/config"), "Fetch encountered an error.");
    EXPECT_FLOAT_EQ(InterstitialChance(), 0.7f);
    StopServices();
}
