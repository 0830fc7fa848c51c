/*
 * Follows the ad probability list from the start of the services to the place where the game reads
 * it. FirebaseInit starts a dependency check; when it passes, the default value is registered and
 * read and a fetch begins. A completed fetch starts an activation, whose callback reads the value
 * again. The two fakes hold these callbacks until a test runs them, so each stage can be examined
 * on its own. The list and the IsDone flag live outside the fixture and are put back before each
 * test and each table case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdvertisementData.h"
#include "ads/FireBaseAnalyticsProvider.h"
#include "ads/RemoteConfigManager.h"
#include "core/VellGameManager.h"
#include "platform/base/Log.h"
#include "platform/data/Resources.h"
#include "platform/services/Analytics.h"
#include "platform/services/RemoteConfig.h"

namespace {

using platform::RemoteConfig;
using Outcome = RemoteConfig::FetchOutcome;
using Status = RemoteConfig::LastFetchStatus;
using Reason = RemoteConfig::FetchFailureReason;

class FakeRemoteConfig : public RemoteConfig {
public:
    std::map<std::string, std::string> defaults;
    // No value and an empty value differ here: an empty string counts as fetched and hides the
    // default.
    std::optional<std::string> active;
    FetchInfo info;
    // Holds only the latest callback; a second Fetch before it is run replaces the first.
    std::function<void(FetchOutcome)> pendingFetch;
    // Separate from pendingFetch so that a test can tell whether an activation was started at all.
    std::function<void(FetchOutcome)> pendingActivation;
    int fetches = 0;

    // Only stored, never applied: a test that sets active puts a value past the check.
    ValueCheck check;

    void SetDefaults(const std::map<std::string, std::string>& values) override { defaults = values; }
    void SetValueCheck(ValueCheck valueCheck) override { check = std::move(valueCheck); }
    // The active value answers for any key. Without one the registered default is used, and a key
    // with no default gives an empty string.
    std::string GetValue(const std::string& key) const override {
        if (active) return *active;
        const auto found = defaults.find(key);
        return found == defaults.end() ? "" : found->second;
    }
    void Fetch(std::function<void(FetchOutcome)> done) override {
        ++fetches;
        pendingFetch = std::move(done);
    }
    FetchInfo Info() const override { return info; }
    void FetchAndActivate(std::function<void(FetchOutcome)> done) override { pendingActivation = std::move(done); }
};

class FakeAnalytics : public platform::Analytics {
public:
    DependencyStatus status = DependencyStatus::Available;
    bool failToStart = false;
    std::function<void(DependencyStatus)> pendingCheck;
    std::vector<std::string> events;

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override {
        // Thrown before the callback is stored, so pendingCheck stays empty and the check can
        // never complete.
        if (failToStart) throw std::runtime_error("no services on this device");
        pendingCheck = std::move(done);
    }
    DependencyStatus CheckDependencies() override { return status; }
    // Joined into one text, so rank 42 is recorded as "RankCount PlayerRank=42".
    void LogEvent(const std::string& name, const std::string& parameter, const std::string& value) override {
        events.push_back(name + " " + parameter + "=" + value);
    }
};

// The part of a list entry that these tests compare.
struct Entry {
    std::string Category;
    float gailv_android;
};

// The game manager's list, where the next Play reads it.
std::vector<Entry> ListInForce() {
    std::vector<Entry> entries;
    // Loaded once, so that all entries come from the same list even if another one is put in force
    // meanwhile.
    const auto list = VellGameManager::Instance().AdvertisementData.CurrendRemoteComfigJson.load();
    for (const RemoteConfigData& data : list->remoteConfigDatas) {
        entries.push_back({data.Category, data.gailv_android});
    }
    return entries;
}

// The floats are compared exactly: 0.7 read from the text has to become the same float as 0.7f.
bool operator==(const Entry& a, const Entry& b) {
    return a.Category == b.Category && a.gailv_android == b.gailv_android;
}

// GoogleTest calls this to show entries in a failed comparison.
void PrintTo(const Entry& e, std::ostream* out) { *out << e.Category << ":" << e.gailv_android; }

const std::vector<Entry> kDefaultList = {{"banner", 1.0f}, {"interstitial", 0.7f}, {"reward", 1.0f}};
// No remote value in these tests uses the category "asset", so finding it means that the list was
// not replaced.
const std::vector<Entry> kAssetList = {{"asset", 0.25f}};

// Looks for the texts as whole lines in this order, with other lines allowed between them. For a
// log of A, X, B and the texts {A, B}, next goes 1, 1, 2 and the result is true. One line can
// satisfy only one text, so a repeated text needs repeated lines.
bool LogHasInOrder(const std::vector<std::string>& texts) {
    size_t next = 0;
    for (const platform::LogLine& line : platform::Log::Lines()) {
        if (next < texts.size() && line.text == texts[next]) ++next;
    }
    return next == texts.size();
}

class RemoteConfigTest : public ::testing::Test {
protected:
    FakeRemoteConfig remote;
    FakeAnalytics analytics;

    // The root comes first because creating the game manager loads its data. The fakes are in
    // place before any test calls the provider or the manager, which reach them through
    // SetCurrent.
    void SetUp() override {
        platform::Resources::SetRoot(REX_ASSETS);
        VellGameManager::Instance();
        RemoteConfig::SetCurrent(&remote);
        platform::Analytics::SetCurrent(&analytics);
        ResetState();
    }
    // The fakes are members of the fixture, so the pointers to them are cleared before they are
    // destroyed. IsDone is static and would otherwise carry over into the next test.
    void TearDown() override {
        FireBaseAnalyticsProvider::IsDone = false;
        RemoteConfig::SetCurrent(nullptr);
        platform::Analytics::SetCurrent(nullptr);
        VellGameManager::ResetInstance();
    }

    // Before each case of a table: the asset list in force, nothing started, an empty log.
    void ResetState() {
        FireBaseAnalyticsProvider::IsDone = false;
        RemoteConfigJson asset;
        // The 0.25 is what ListInForce reports; the third number is not part of an Entry.
        asset.remoteConfigDatas.push_back({"asset", 0.25f, 0.5f});
        VellGameManager::Instance().AdvertisementData.Replace(asset);
        // Cleared last, so that the log holds only what the case itself causes.
        platform::Log::Clear();
    }

    // The dependency check completes on a worker thread, as the real service may do.
    void CompleteCheckOnWorker() {
        ASSERT_TRUE(analytics.pendingCheck);
        // The thread gets its own copy of the callback. Joining at once means that everything the
        // callback did is finished and visible when the helper returns.
        std::thread worker(analytics.pendingCheck, analytics.status);
        worker.join();
    }

    // Reads a value as if it had been fetched and activated already, without going through either
    // step.
    void ReadRemote(const std::string& value) {
        remote.active = value;
        RemoteConfigManager::Instance().GetDate();
    }

    platform::Log::Silence silence_;
};

TEST_F(RemoteConfigTest, APassedCheckRegistersTheDefaultReadsItAndStartsAFetch) {
    FireBaseAnalyticsProvider::FirebaseInit();
    // Starting the check changes nothing yet: the flag and the list move only when its callback
    // runs.
    EXPECT_FALSE(FireBaseAnalyticsProvider::IsDone);
    EXPECT_EQ(ListInForce(), kAssetList);
    CompleteCheckOnWorker();

    EXPECT_TRUE(FireBaseAnalyticsProvider::IsDone);
    EXPECT_EQ(remote.defaults.at("advertisement"), RemoteConfigManager::DefaultValue);
    EXPECT_TRUE(remote.check) << "fetched values would be kept unchecked";
    // The default is read before the fetch answers, so the asset list is already replaced while
    // the fetch is still pending.
    EXPECT_EQ(ListInForce(), kDefaultList);
    EXPECT_EQ(remote.fetches, 1);
    // The registered value is a bare array, and the read wraps it in an object under
    // "remoteConfigDatas", as the logged line shows. Lines are compared whole, so "执行" is not
    // satisfied by the "执行前" ahead of it.
    EXPECT_TRUE(LogHasInOrder(
        {"Firebase初始化开始", "Firebase初始化代码结束", "执行前", "执行",
         "收到数据 advertisement: {\"remoteConfigDatas\":" + std::string(RemoteConfigManager::DefaultValue) + "}",
         "Fetching data..."}));
}

TEST_F(RemoteConfigTest, AFailedCheckStartsNothingAndKeepsTheAssetList) {
    analytics.status = platform::Analytics::DependencyStatus::UnavailableOther;
    FireBaseAnalyticsProvider::FirebaseInit();
    CompleteCheckOnWorker();
    EXPECT_FALSE(FireBaseAnalyticsProvider::IsDone);
    EXPECT_TRUE(platform::Log::Contains("Could not resolve all Firebase dependencies: UnavailableOther"));
    // A failed check stops before the defaults are registered, so there is no read either and the
    // list stays as it was.
    EXPECT_TRUE(remote.defaults.empty());
    EXPECT_EQ(remote.fetches, 0);
    EXPECT_EQ(ListInForce(), kAssetList);
}

TEST_F(RemoteConfigTest, ACheckThatCannotStartLeavesTheServicesOff) {
    analytics.failToStart = true;
    // The fake throws during this call. The exception must not get out of FirebaseInit, and the
    // closing log line must still be written.
    FireBaseAnalyticsProvider::FirebaseInit();
    EXPECT_FALSE(FireBaseAnalyticsProvider::IsDone);
    EXPECT_TRUE(platform::Log::Contains("no services on this device"));
    EXPECT_TRUE(LogHasInOrder({"Firebase初始化开始", "Firebase初始化代码结束"}));
    FireBaseAnalyticsProvider::SendPlayerRankEvent(3);
    EXPECT_TRUE(analytics.events.empty());
}

TEST_F(RemoteConfigTest, TheRankEventIsSentOnlyOnceTheCheckHasPassed) {
    FireBaseAnalyticsProvider::FirebaseInit();
    // An event sent too early is dropped, not queued: after the check only rank 42 is found, never
    // 7.
    FireBaseAnalyticsProvider::SendPlayerRankEvent(7);
    EXPECT_TRUE(analytics.events.empty());
    CompleteCheckOnWorker();
    FireBaseAnalyticsProvider::SendPlayerRankEvent(42);
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"RankCount PlayerRank=42"}));
}

TEST_F(RemoteConfigTest, EachReadReplacesTheListOrFailsAndKeepsIt) {
    struct Case {
        const char* what;
        std::string value;
        std::optional<std::vector<Entry>> read;  // none: the read fails and the asset list stays
    };
    // An empty array is a good value that leaves a list with no entries, which differs from a
    // failed read that keeps the asset list. A missing field reads as 0, but a field of the wrong
    // type fails the whole value.
    const std::vector<Case> cases = {
        {"an empty array", "[]", std::vector<Entry>{}},
        {"an entry without gailv_android reads as 0", R"([{"Category":"interstitial","gailv_ios":1}])",
         std::vector<Entry>{{"interstitial", 0.0f}}},
        {"entries in text order, repeats kept",
         R"([{"Category":"reward","gailv_android":0.5},)"
         R"({"Category":"reward","gailv_android":1}])",
         std::vector<Entry>{{"reward", 0.5f}, {"reward", 1.0f}}},
        {"an object", R"({"Category":"banner","gailv_android":1})", std::nullopt},
        {"an empty value", "", std::nullopt},
        {"not JSON", "off", std::nullopt},
        {"a number as the category", R"([{"Category":1,"gailv_android":1}])", std::nullopt},
        {"a probability as text", R"([{"Category":"banner","gailv_android":"0.5"}])", std::nullopt},
        {"an entry that is not an object", "[0.5]", std::nullopt},
    };
    for (const Case& c : cases) {
        // Puts the asset list back, since a case that reads well leaves its own list in force.
        ResetState();
        ReadRemote(c.value);
        EXPECT_EQ(ListInForce(), c.read.value_or(kAssetList)) << c.what;
        // The line about keeping the list must appear exactly when the read fails, so a good value
        // may not log it.
        EXPECT_EQ(platform::Log::Contains("the probability list in force stays"), !c.read) << c.what;
        // A fetched value that would fail its read is never activated.
        EXPECT_EQ(RemoteConfigManager::CheckValue("advertisement", c.value).empty(), c.read.has_value()) << c.what;
        // The check judges only the key "advertisement"; under another name even "off" is
        // accepted, with an empty text as the answer.
        EXPECT_EQ(RemoteConfigManager::CheckValue("other", c.value), "") << c.what;
    }
}

TEST_F(RemoteConfigTest, AFailedReadNamesTheValueAndTheField) {
    // The text comes wrapped in an object, so the first entry is reported as remoteConfigDatas[0]
    // although the value itself starts with the array.
    ReadRemote(R"([{"Category":"banner","gailv_android":"0.5"}])");
    EXPECT_TRUE(
        platform::Log::Contains("RemoteConfig/advertisement: remoteConfigDatas[0].gailv_android: expected a number"));
}

TEST_F(RemoteConfigTest, AFetchThatDidNotSucceedIsLoggedAndActivatesNothing) {
    struct Case {
        Outcome outcome;
        Status status;
        Reason reason;
        std::vector<std::string> lines;
    };
    // The first line follows from the outcome and the second from the status and reason. The last
    // row has a failure with the reason Invalid, which adds no second line.
    const std::vector<Case> cases = {
        {Outcome::Cancelled, Status::Pending, Reason::Invalid, {"Fetch canceled.", "Latest Fetch call still pending."}},
        {Outcome::Faulted,
         Status::Failure,
         Reason::Throttled,
         {"Fetch encountered an error.", "Fetch throttled until 2024-03-01 12:00:00"}},
        {Outcome::Faulted,
         Status::Failure,
         Reason::Error,
         {"Fetch encountered an error.", "Fetch failed for unknown reason"}},
        {Outcome::Faulted, Status::Failure, Reason::Invalid, {"Fetch encountered an error."}},
    };
    for (const Case& c : cases) {
        ResetState();
        // ResetState does not touch the fakes, so a callback left from another case is removed
        // here; it would make the check for no activation fail.
        remote.pendingActivation = nullptr;
        // The third value is the end of the throttling, which only the Throttled row prints; the
        // fourth is the fetch time. Both are seconds since the epoch, shown in UTC.
        remote.info = {c.status, c.reason, 1709294400, 0};
        RemoteConfigManager::Instance().FetchDataAsync();
        remote.pendingFetch(c.outcome);
        std::vector<std::string> lines;
        for (const platform::LogLine& line : platform::Log::Lines()) lines.push_back(line.text);
        // Common to all rows, so the table leaves it out.
        lines.erase(lines.begin());  // "Fetching data..."
        EXPECT_EQ(lines, c.lines);
        EXPECT_FALSE(remote.pendingActivation);
        EXPECT_EQ(ListInForce(), kAssetList);
    }
}

TEST_F(RemoteConfigTest, ASuccessfulFetchActivatesAndReadsTheFreshValue) {
    remote.info = {Status::Success, Reason::Invalid, 0, 1709294400};
    RemoteConfigManager::Instance().FetchDataAsync();
    remote.pendingFetch(Outcome::Completed);
    ASSERT_TRUE(remote.pendingActivation);
    // A completed fetch alone does not change the list: the value is read only after the
    // activation.
    EXPECT_EQ(ListInForce(), kAssetList);

    // The activation's own fetch is 90 s later: its line tells that one.
    remote.active = R"([{"Category":"interstitial","gailv_android":0.2}])";
    remote.info.fetchTime += 90;
    // The activation is reported as faulted on purpose: the value is read again all the same, and
    // the fetch time is taken from Info at this moment, not from before.
    remote.pendingActivation(Outcome::Faulted);
    EXPECT_TRUE(LogHasInOrder(
        {"Fetch completed successfully!", "Remote data loaded and ready (last fetch time 2024-03-01 12:01:30)."}));
    EXPECT_EQ(ListInForce(), (std::vector<Entry>{{"interstitial", 0.2f}}));
}

TEST_F(RemoteConfigTest, TheShippedListIsTheRegisteredDefault) {
    AdvertisementData& inForce = VellGameManager::Instance().AdvertisementData;
    // Puts the shipped list in place of the asset list that SetUp left in force.
    inForce = AdvertisementData::Load();
    EXPECT_EQ(ListInForce(), kDefaultList);
    const auto shippedList = inForce.InForce();
    // The registered default has the same entries as the shipped list, so only the identity of the
    // list can show that the read took place.
    ReadRemote(std::string(RemoteConfigManager::DefaultValue));
    EXPECT_NE(inForce.InForce(), shippedList);  // replaced as a whole
    EXPECT_EQ(ListInForce(), kDefaultList);
}

}  // namespace
