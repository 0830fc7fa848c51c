#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "ads/AdsController.h"
#include "ads/AdsFixture.h"
#include "ads/FireBaseAnalyticsProvider.h"
#include "ads/RemoteConfigManager.h"
#include "hostile/HostileText.h"
#include "hostile/ServedRemoteValue.h"
#include "platform/Log.h"
#include "platform/RemoteConfig.h"

namespace {

// The last good list before every case shuts interstitials off, so a value that is refused
// shows as a blocked play.
RemoteConfigJson LastGoodList() {
    RemoteConfigJson list;
    list.remoteConfigDatas.push_back({"interstitial", 0.0f, 0.0f});
    return list;
}

class RemoteConfigHostileTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        platform::RemoteConfig::SetCurrent(&remote_);
        table = {Record("interstitial", AdsType::interstitial, {"max"})};
    }
    void TearDown() override {
        platform::RemoteConfig::SetCurrent(nullptr);
        AdsFixture::TearDown();
    }
    void Read(const std::string& value) {
        FireBaseAnalyticsProvider::Publish(LastGoodList());
        platform::Log::Clear();
        remote_.value = value;
        RemoteConfigManager::Instance().GetDate();
    }
    // One interstitial Play on a fresh controller: an idle waterfall that passes the gate starts a load.
    bool InterstitialPasses() {
        AdsController::ResetInstance();
        AdsController::Instance().Init(table);
        const int before = service.Count("LoadInterstitial:max-interstitial");
        AdsController::Instance().Play("interstitial");
        return service.Count("LoadInterstitial:max-interstitial") > before;
    }
    static std::optional<float> InterstitialChance() {
        for (const RemoteConfigData& entry : FireBaseAnalyticsProvider::CurrentList()->remoteConfigDatas) {
            if (entry.Category == "interstitial") return entry.gailv_android;
        }
        return std::nullopt;
    }

    ServedRemoteValue remote_;
};

std::string Interstitial(const std::string& chance) {
    return R"([{"Category":"interstitial","gailv_android":)" + chance + "}]";
}

constexpr float kMax = std::numeric_limits<float>::max();

}  // namespace

TEST_F(RemoteConfigHostileTest, ABadValueKeepsTheLastGoodListAndAnyNumberIsAThreshold) {
    struct Case {
        const char* what;
        std::string value;
        bool refused;
        std::optional<float> chance;  // of "interstitial" in the list in force
        bool passes;
    };
    const Case cases[] = {
        {"above 1: always", Interstitial("1.5"), false, 1.5f, true},
        {"beyond a float: held at the float limit, always", Interstitial("1e300"), false, kMax, true},
        {"below 0: never", Interstitial("-0.5"), false, -0.5f, false},
        {"far below a float: held at the limit, never", Interstitial("-1e300"), false, -kMax, false},
        {"a number too large for a double", Interstitial("1e999"), true, 0.0f, false},
        {"NaN is not JSON", Interstitial("NaN"), true, 0.0f, false},
        {"a probability as text", Interstitial("\"0.9\""), true, 0.0f, false},
        {"a probability as an object", Interstitial("{}"), true, 0.0f, false},
        {"a probability nested 300 deep", Interstitial(hostile::DeepArray(300)), true, 0.0f, false},
        {"the value nested 100000 deep", hostile::DeepArray(100000), true, 0.0f, false},
        {"the value a 10 MB string", hostile::HugeString(), true, 0.0f, false},
        {"the value 10 MB of bare text", std::string(10 * 1024 * 1024, 'x'), true, 0.0f, false},
        {"a 10 MB category: read, and no gate for interstitials",
         R"([{"Category":)" + hostile::HugeString() + R"(,"gailv_android":0}])", false, std::nullopt, true},
    };
    for (const Case& c : cases) {
        Read(c.value);
        EXPECT_EQ(platform::Log::Contains("the probability list in force stays"), c.refused) << c.what;
        EXPECT_EQ(InterstitialChance(), c.chance) << c.what;
        EXPECT_EQ(InterstitialPasses(), c.passes) << c.what;
    }
}

// No text reads as NaN, but a list built in memory can hold one: it is refused, never compared.
TEST(RemoteConfigDataHostileTest, ANaNProbabilityIsRefusedByName) {
    const platform::Json entry = {{"Category", "interstitial"}, {"gailv_android", std::nan("")}};
    try {
        RemoteConfigData::FromJson(entry, platform::FieldPath("RemoteConfig/advertisement").Index(0));
        ADD_FAILURE() << "NaN was read";
    } catch (const platform::DataError& e) {
        EXPECT_STREQ(e.what(), "RemoteConfig/advertisement: [0].gailv_android: expected a number, not NaN");
    }
}
