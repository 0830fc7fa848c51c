#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdsController.h"
#include "ads/AdsFixture.h"
#include "ads/RemoteConfigManager.h"
#include "ads/RemoteServices.h"
#include "app/GameSession.h"
#include "core/VellGameManager.h"
#include "hostile/HostileText.h"
#include "hostile/ServedRemoteValue.h"
#include "platform/base/Log.h"
#include "platform/data/JsonReader.h"
#include "platform/data/Resources.h"
#include "platform/data/Template.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/services/HttpRemoteConfig.h"
#include "platform/services/RemoteConfig.h"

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
        Advertisement().Replace(LastGoodList());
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
        for (const RemoteConfigData& entry : Advertisement().InForce()->remoteConfigDatas) {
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

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr size_t kMiB = 1024 * 1024;
const std::string kEntry = R"({\"Category\":\"interstitial\",\"gailv_android\":1},)";

// An answer that shuts interstitials off: the last good list of every case.
constexpr const char* kNoInterstitials =
    R"({"advertisement":"[{\"Category\":\"interstitial\",\"gailv_android\":0,\"gailv_ios\":0}]"})";
// A well-formed answer that lets every interstitial through, so a client that takes it shows.
constexpr const char* kAllInterstitials =
    R"({"advertisement":"[{\"Category\":\"interstitial\",\"gailv_android\":1,\"gailv_ios\":1}]"})";

// A well-formed answer of about `bytes`: one "advertisement" value, a list that lets every
// interstitial through.
std::string HugeAnswer(size_t bytes) {
    std::string answer = R"({"advertisement":"[)";
    answer.reserve(bytes + kEntry.size());
    while (answer.size() < bytes) answer += kEntry;
    answer.pop_back();
    return answer + R"(]"})";
}

// The most an answer can hold and still be taken: a probability list up to the value limit and
// other values filling the answer up to its limit.
std::string LargestTakenAnswer() {
    const std::string entry = R"({"Category":"interstitial","gailv_android":1},)";
    std::string list;
    while (list.size() + entry.size() < platform::HttpRemoteConfig::kMaxValueBytes) list += entry;
    platform::Json answer = {{"advertisement", "[" + list.substr(0, list.size() - 1) + "]"}};
    for (int i = 0; answer.dump().size() + 8 * 1024 < platform::HttpRemoteConfig::kMaxAnswerBytes; ++i) {
        answer["padding" + std::to_string(i)] = std::string(7 * 1024, 'p');
    }
    return answer.dump();
}

// A config server on 127.0.0.1 whose routes misbehave, each its own way. It counts the body
// bytes it got out; its endless and dripping bodies stop when the server does.
class HostileServer {
public:
    static constexpr size_t kEndlessCap = 256 * kMiB;  // past it the machine, not the client, would suffer

    HostileServer() {
        server_.Get("/good", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(kNoInterstitials, "application/json");
        });
        server_.Get("/huge", [this](const httplib::Request&, httplib::Response& r) {
            huge_ = HugeAnswer(100 * kMiB);
            r.set_content_provider(huge_.size(), "application/json",
                                   [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                       return Send(sink, huge_.substr(offset, std::min<size_t>(length, 64 * 1024)));
                                   });
        });
        server_.Get("/endless", [this](const httplib::Request&, httplib::Response& r) {
            r.set_chunked_content_provider("application/json", [this](size_t offset, httplib::DataSink& sink) {
                if (sent_ > kEndlessCap) return false;
                std::string chunk = offset == 0 ? R"({"advertisement":"[)" : "";
                while (chunk.size() < 64 * 1024) chunk += kEntry;
                return Send(sink, chunk);
            });
        });
        server_.Get("/header", [](const httplib::Request&, httplib::Response& r) {
            r.set_header("X-Padding", std::string(10 * kMiB, 'h'));
            r.set_content(kAllInterstitials, "application/json");
        });
        server_.Get("/headers", [](const httplib::Request&, httplib::Response& r) {
            for (int i = 0; i < 1024; ++i) r.set_header("X-Padding-" + std::to_string(i), std::string(10 * 1024, 'h'));
            r.set_content(kAllInterstitials, "application/json");
        });
        server_.Get("/long-value", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(HugeAnswer(40 * 1024), "application/json");
        });
        server_.Get("/largest", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(LargestTakenAnswer(), "application/json");
        });
        server_.Get("/invalid", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(R"({"advertisement":"[{\"Category\":\"interstitial\",\"gailv_android\":\"0.9\"}]"})",
                          "application/json");
        });
        server_.Get("/drip", [this](const httplib::Request&, httplib::Response& r) {
            r.set_chunked_content_provider("application/json", [this](size_t offset, httplib::DataSink& sink) {
                if (offset > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return Send(sink, offset == 0 ? R"({"advertisement":")" : " ");
            });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 1000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HostileServer() {
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    size_t Sent() const { return sent_; }
    void ResetSent() { sent_ = 0; }

private:
    bool Send(httplib::DataSink& sink, const std::string& bytes) {
        if (stopping_ || !sink.write(bytes.data(), bytes.size())) return false;
        sent_ += bytes.size();
        return true;
    }

    httplib::Server server_;
    std::string huge_;
    std::atomic<size_t> sent_{0};
    std::atomic<bool> stopping_{false};
    int port_ = 0;
    std::thread thread_;
};

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The save's files together: the database and its write-ahead log.
uintmax_t SaveBytes(const fs::path& dir) {
    uintmax_t bytes = 0;
    for (const auto& file : fs::directory_iterator(dir)) {
        if (file.path().filename().string().rfind("save.db", 0) == 0) bytes += file.file_size();
    }
    return bytes;
}

float InterstitialChanceInForce() {
    for (const RemoteConfigData& entry : VellGameManager::Instance().AdvertisementData.InForce()->remoteConfigDatas) {
        if (entry.Category == "interstitial") return entry.gailv_android;
    }
    return -1.0f;
}

// Runs of the game's remote configuration (the analytics check, the reader, the HTTP client and
// the save), each a launch: it starts with the shipped list in force, as a fresh process does.
class HostileServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("rex-hostile-remote-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The game manager of the shipped data holds the list in force.
        platform::Resources::SetRoot(REX_ASSETS);
        VellGameManager::Instance();
    }
    void TearDown() override {
        Quit();
        VellGameManager::ResetInstance();
        fs::remove_all(dir_);
    }

    void Launch(const std::string& url) {
        RemoteConfigJson shipped;
        shipped.remoteConfigDatas.push_back({"interstitial", 0.7f, 0.7f});
        VellGameManager::Instance().AdvertisementData.Replace(shipped);
        platform::Log::Clear();
        services_.Start(dir_, url);
    }
    // The main thread's frames until `over` holds or 60 s: the longest of them.
    template <typename Over>
    Clock::duration Frames(Over over) {
        Clock::duration longest{};
        for (const auto end = Clock::now() + std::chrono::seconds(60); !over() && Clock::now() < end;) {
            const auto start = Clock::now();
            platform::MainThreadQueue::RunPending();
            longest = std::max(longest, Clock::now() - start);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return longest;
    }
    Clock::duration Quit() {
        const auto start = Clock::now();
        services_.Stop();
        return Clock::now() - start;
    }
    static std::vector<std::string> WarningsOfTheClient() {
        std::vector<std::string> warnings;
        for (const platform::LogLine& line : platform::Log::Lines()) {
            if (line.level != platform::LogLevel::Info && line.text.rfind("HttpRemoteConfig:", 0) == 0) {
                warnings.push_back(line.text);
            }
        }
        return warnings;
    }

    HostileServer server_;
    fs::path dir_;
    RemoteServices services_;
    platform::Log::Silence silence_;
};

}  // namespace

// Each hostile answer comes after a good one was activated in an earlier launch. The answer is
// refused with one line, the good list stays in force in this launch and the next, the save
// stays small, no frame of the main thread does the work, and quitting is prompt.
TEST_F(HostileServerTest, AHostileAnswerIsRefusedCheaplyAndTheLastGoodListStays) {
    struct Case {
        const char* what;
        const char* path;
        const char* refusal;  // what the one log line says; none: quit as soon as the server answers
    };
    const Case cases[] = {
        {"a 100 MB body", "/huge", "the answer is larger than 64 KiB"},
        {"an endless body", "/endless", "the answer is larger than 64 KiB"},
        {"a 10 MB header", "/header", "a header line is longer than 100 KiB"},
        {"10 MB of headers", "/headers", "the headers are larger than 16 KiB"},
        {"a value longer than a value may be", "/long-value", "the value of \"advertisement\" is longer than 8 KiB"},
        {"a value that is not a probability list", "/invalid",
         "the value of \"advertisement\" is refused: RemoteConfig/advertisement: remoteConfigDatas[0].gailv_android"},
        {"a slow drip at quit", "/drip", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Launch(server_.Url("/good"));
        Frames([] { return platform::Log::Contains("Remote data loaded and ready"); });
        ASSERT_FLOAT_EQ(InterstitialChanceInForce(), 0.0f) << "the good answer was not activated";
        Quit();

        server_.ResetSent();
        Launch(server_.Url(c.path));
        const Clock::duration longestFrame = Frames([&] {
            return c.refusal == nullptr ? server_.Sent() > 0 : platform::Log::Contains("Fetch encountered an error.");
        });
        const Clock::duration quit = Quit();
        const uintmax_t save = SaveBytes(dir_);
        const std::vector<std::string> warnings = WarningsOfTheClient();
        std::cout << "[ measured ] " << c.what << ": save " << save / 1024 << " KiB, longest main-thread frame "
                  << Milliseconds(longestFrame) << " ms, quit " << Milliseconds(quit) << " ms, server sent "
                  << server_.Sent() << " bytes; " << (warnings.empty() ? "" : warnings.front().substr(0, 200)) << "\n";
        EXPECT_LT(save, 1 * kMiB);
        EXPECT_LT(longestFrame, std::chrono::milliseconds(16)) << "one frame at 60 Hz";
        EXPECT_LT(quit, std::chrono::milliseconds(500));
        EXPECT_LT(server_.Sent(), 16 * kMiB) << "the client read on past its limit and what sockets buffer";
        EXPECT_FLOAT_EQ(InterstitialChanceInForce(), 0.0f) << "the last good list is not in force";
        if (c.refusal != nullptr) {
            ASSERT_EQ(warnings.size(), 1u) << "one line for the refused answer";
            EXPECT_NE(warnings.front().find(c.refusal), std::string::npos) << warnings.front();
        }

        Launch("");
        Frames([] { return platform::Log::Contains("Fetch encountered an error."); });
        EXPECT_FLOAT_EQ(InterstitialChanceInForce(), 0.0f) << "the next launch lost the last good list";
        Quit();
    }
}

// What an answer may cost the main thread at most: the largest one that is taken, activated, kept
// in the save and read.
TEST_F(HostileServerTest, TheLargestAnswerTakenCostsAFrameLittle) {
    Launch(server_.Url("/largest"));
    const Clock::duration longestFrame = Frames([] {
        return platform::Log::Contains("Remote data loaded and ready") || platform::Log::Contains("Fetch encountered");
    });
    ASSERT_FLOAT_EQ(InterstitialChanceInForce(), 1.0f) << "the answer was not taken";
    EXPECT_GT(VellGameManager::Instance().AdvertisementData.InForce()->remoteConfigDatas.size(), 100u);
    Quit();
    std::cout << "[ measured ] the largest answer taken (" << LargestTakenAnswer().size() / 1024
              << " KiB): longest main-thread frame " << Milliseconds(longestFrame) << " ms, save "
              << SaveBytes(dir_) / 1024 << " KiB\n";
    // The save's commit, whose disk flush varies with the machine, is most of it: the bound is loose.
    EXPECT_LT(longestFrame, std::chrono::milliseconds(100));
}

// The game's own quit: the session goes while the server drips, and the next launch on the same
// data folder finds the save free at once.
TEST(HostileServerQuitTest, QuittingDuringASlowAnswerEndsAtOnceAndTheSaveIsFree) {
    HostileServer server;
    const fs::path dir = fs::temp_directory_path() / ("rex-hostile-quit-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "settings.json") << R"({"remoteConfigUrl":")" << server.Url("/drip") << R"("})";
    const platform::Log::Silence silence;
    platform::Templates::ClearCache();
    LaunchOptions options;
    options.dataDir = dir;
    options.assetsDir = REX_ASSETS;
    auto session = std::make_unique<GameSession>(options);
    for (int i = 0; i < 600 && server.Sent() == 0; ++i) {
        session->Step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GT(server.Sent(), 0u) << "the fetch never started";

    const auto start = Clock::now();
    session.reset();
    const Clock::duration quit = Clock::now() - start;
    std::cout << "[ measured ] quitting the game during a slow answer: " << Milliseconds(quit) << " ms\n";
    EXPECT_LT(quit, std::chrono::milliseconds(500));
    EXPECT_NO_THROW(session = std::make_unique<GameSession>(options)) << "the relaunch found the save in use";
    session.reset();
    fs::remove_all(dir);
}
