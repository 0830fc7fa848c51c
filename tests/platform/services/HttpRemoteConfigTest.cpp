/*
 * Checks a remote config service against a small HTTP server on this machine and a real key-value
 * store in a temporary folder. A value passes through three places: it is fetched, then activated,
 * and the active one is kept in the store, where a service made later finds it. The tests follow
 * that path and its failures: bad answers, no server, and kept values that are damaged, too large
 * or refused by a check. Completions arrive through the main-thread queue, so the helpers pump it
 * while they wait.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/base/Log.h"
#include "platform/data/JsonReader.h"
#include "platform/save/KeyValueStore.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/services/HttpRemoteConfig.h"
#include "platform/services/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;
using platform::HttpRemoteConfig;
using platform::Json;
using platform::KeyValueStore;
using platform::Log;
using platform::MainThreadQueue;
using Outcome = platform::RemoteConfig::FetchOutcome;
using Status = platform::RemoteConfig::LastFetchStatus;

class HttpRemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("rex-remote-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        store_.emplace(dir_ / "save.db");
        MainThreadQueue::RunPending();
        // Tests search the log for messages, so lines of an earlier test must not be there to
        // match.
        Log::Clear();
    }
    void TearDown() override {
        // The store goes first, so that its file is no longer in use when the folder is deleted.
        store_.reset();
        fs::remove_all(dir_);
    }

    // Pumps the main-thread queue until the completion came; bounded well past the timeouts.
    template <typename Start>
    static std::optional<Outcome> Await(Start start) {
        std::optional<Outcome> outcome;
        start([&outcome](Outcome o) { outcome = o; });
        // 400 rounds of 25 ms make about 10 s. After that the result stays empty, which equals no
        // outcome, so the caller's check fails instead of hanging.
        for (int i = 0; i < 400 && !outcome; ++i) {
            MainThreadQueue::RunPending();
            if (!outcome) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return outcome;
    }
    static std::optional<Outcome> Fetch(HttpRemoteConfig& config) {
        return Await([&config](auto done) { config.Fetch(done); });
    }
    static std::optional<Outcome> Activate(HttpRemoteConfig& config) {
        return Await([&config](auto done) { config.FetchAndActivate(done); });
    }

    fs::path dir_;
    std::optional<KeyValueStore> store_;
    // "advertisement" is a text that itself holds JSON, hence the escaped quotes. "/not-text"
    // gives a real array under the same key, and that must be refused.
    LoopbackServer server_{{
        {"/config", 200, R"({"advertisement":"[{\"Category\":\"reward\"}]","other":"x"})"},
        {"/error", 500, R"({"advertisement":"never"})"},
        {"/not-json", 200, "<html>maintenance</html>"},
        {"/not-text", 200, R"({"advertisement":[1,2]})"},
    }};
};

TEST_F(HttpRemoteConfigTest, AFetchedValueIsActiveOnlyOnceActivatedAndStaysForTheNextRun) {
    {
        HttpRemoteConfig config(*store_, server_.Url("/config?token=hush"));
        config.SetDefaults({{"advertisement", "default"}});
        EXPECT_EQ(config.GetValue("advertisement"), "default");
        EXPECT_EQ(config.GetValue("unknown"), "");
        EXPECT_EQ(config.Info().lastFetchStatus, Status::Pending);

        EXPECT_EQ(Fetch(config), Outcome::Completed);
        EXPECT_EQ(config.Info().lastFetchStatus, Status::Success);
        EXPECT_GT(config.Info().fetchTime, 0);
        EXPECT_EQ(config.GetValue("advertisement"), "default") << "fetched but not yet active";

        EXPECT_EQ(Activate(config), Outcome::Completed);
        // The text comes out with one level of escaping removed, as the JSON inside it.
        EXPECT_EQ(config.GetValue("advertisement"), R"([{"Category":"reward"}])");
        EXPECT_FALSE(Log::Contains("hush")) << "the query of the address may hold a secret";
    }
    // With an empty address nothing can be fetched, so these values can come only from the store.
    // They also win over the default set below.
    HttpRemoteConfig nextRun(*store_, "");
    nextRun.SetDefaults({{"advertisement", "default"}});
    EXPECT_EQ(nextRun.GetValue("advertisement"), R"([{"Category":"reward"}])");
    EXPECT_EQ(nextRun.GetValue("other"), "x");
}

TEST_F(HttpRemoteConfigTest, AFailedFetchIsLoggedAndKeepsTheActiveValue) {
    // In order: an error status with a well-formed body, a page that is not JSON, a value that is
    // not text, a path without a route, no address, and a port where no server is expected.
    const std::string cases[] = {
        server_.Url("/error"),      server_.Url("/not-json"), server_.Url("/not-text"), server_.Url("/missing"), "",
        "http://127.0.0.1:1/config"};
    for (const std::string& url : cases) {
        SCOPED_TRACE(url);
        const Log::Silence silence;
        // Cleared for each address, so the message looked for below belongs to this case.
        Log::Clear();
        HttpRemoteConfig config(*store_, url);
        config.SetDefaults({{"advertisement", "default"}});
        EXPECT_EQ(Fetch(config), Outcome::Faulted);
        EXPECT_EQ(config.Info().lastFetchStatus, Status::Failure);
        EXPECT_EQ(config.Info().lastFetchFailureReason, platform::RemoteConfig::FetchFailureReason::Error);
        // Completed although the fetch inside it fails again: this outcome does not tell that a
        // new value came, and the default stays.
        EXPECT_EQ(Activate(config), Outcome::Completed);
        EXPECT_EQ(config.GetValue("advertisement"), "default");
        EXPECT_TRUE(Log::Contains("fetch from \"" + url + "\" failed"));
    }
    // None of the failures may leave anything for the next run.
    EXPECT_FALSE(store_->HasKey(HttpRemoteConfig::kActiveKey));
}

TEST_F(HttpRemoteConfigTest, ADamagedStoredValueIsIgnored) {
    store_->SetString(HttpRemoteConfig::kActiveKey, std::string("{not json"));
    const Log::Silence silence;
    HttpRemoteConfig config(*store_, "");
    config.SetDefaults({{"advertisement", "default"}});
    EXPECT_EQ(config.GetValue("advertisement"), "default");
    EXPECT_TRUE(Log::Contains(HttpRemoteConfig::kActiveKey));
}

TEST_F(HttpRemoteConfigTest, AKeptValueOverTheLimitIsRemovedAndAKeptValueThatFailsTheCheckIsDropped) {
    // The value alone fills the limit, so the key, quotes and braces around it take the whole text
    // over.
    const std::string overLimit = Json({{"advertisement", std::string(HttpRemoteConfig::kMaxAnswerBytes, 'x')}}).dump();
    store_->SetString(HttpRemoteConfig::kActiveKey, overLimit);
    const Log::Silence silence;
    {
        HttpRemoteConfig config(*store_, "");
        config.SetDefaults({{"advertisement", "default"}});
        EXPECT_EQ(config.GetValue("advertisement"), "default");
        EXPECT_TRUE(Log::Contains("removed: it is larger than 64 KiB"));
    }
    // The empty fallback tells a removed key from one that holds an empty text.
    EXPECT_EQ(store_->GetString(HttpRemoteConfig::kActiveKey, std::nullopt), std::nullopt)
        << "every later launch would read it again";

    store_->SetString(HttpRemoteConfig::kActiveKey, std::string(R"({"advertisement":"bad","other":"x"})"));
    HttpRemoteConfig config(*store_, "");
    config.SetDefaults({{"advertisement", "default"}});
    // Without a check the kept value is used as it is; setting the check below also judges values
    // already held.
    EXPECT_EQ(config.GetValue("advertisement"), "bad");
    // An empty text means the value is accepted; any other is the reason, which ends up in the
    // log. Only the refused key falls back to its default.
    config.SetValueCheck([](const std::string&, const std::string& value) {
        return value == "bad" ? std::string("not a list") : std::string();
    });
    EXPECT_EQ(config.GetValue("advertisement"), "default");
    EXPECT_EQ(config.GetValue("other"), "x");
    EXPECT_TRUE(Log::Contains("the kept value of \"advertisement\" is dropped: not a list"));
}

}  // namespace
