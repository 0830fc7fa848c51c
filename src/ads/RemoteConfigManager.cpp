/*
 * Keeps the ads' probability list in step with the remote configuration service. InitRemote
 * registers a value check and the default, puts the value the service holds at that moment in
 * force, and then starts a fetch. A successful fetch leads to activation, after which GetDate
 * reads the value again and replaces the list. The check and the read share Wrapped and ReadList,
 * so both accept exactly the same texts.
 */
#include "ads/RemoteConfigManager.h"

#include <ctime>
#include <string>

#include "ads/RemoteConfigJson.h"
#include "core/VellGameManager.h"
#include "platform/base/Log.h"
#include "platform/data/JsonReader.h"

namespace {

// Stands in for a file name in parse and field errors, so a message shows that the text came from
// the remote value.
constexpr std::string_view kValueSource = "RemoteConfig/advertisement";

// The date-time text of the log lines: UTC, so runs on different machines read alike.
std::string DateTimeText(int64_t secondsSinceEpoch) {
    const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    // The format yields 19 characters for a four-digit year, which fits the buffer with its
    // terminator: 0 seconds gives "1970-01-01 00:00:00".
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return std::string(text, length);
}

std::string_view FetchOutcomeLine(platform::RemoteConfig::FetchOutcome outcome) {
    switch (outcome) {
        case platform::RemoteConfig::FetchOutcome::Cancelled: return "Fetch canceled.";
        case platform::RemoteConfig::FetchOutcome::Faulted: return "Fetch encountered an error.";
        case platform::RemoteConfig::FetchOutcome::Completed: return "Fetch completed successfully!";
    }
    return "Fetch encountered an error.";
}

// Logs the reason of a failed fetch; a reason other than these two adds no line.
void LogFailedFetch(const platform::RemoteConfig::FetchInfo& info) {
    using Reason = platform::RemoteConfig::FetchFailureReason;
    if (info.lastFetchFailureReason == Reason::Throttled) {
        platform::Log::Info("Fetch throttled until {}", DateTimeText(info.throttledEndTime));
    } else if (info.lastFetchFailureReason == Reason::Error) {
        platform::Log::Info("Fetch failed for unknown reason");
    }
}

// The remote value is the bare array, while the reader expects an object: "[]" becomes
// {"remoteConfigDatas":[]}, which reads as an empty list.
std::string Wrapped(const std::string& value) { return "{\"remoteConfigDatas\":" + value + "}"; }

// Throws DataError naming the field that does not read.
RemoteConfigJson ReadList(const std::string& wrapped) {
    const platform::Json root = platform::ParseJsonText(kValueSource, wrapped);
    return RemoteConfigJson::FromJson(root, platform::FieldPath(kValueSource));
}

}  // namespace

// A value that would be refused at its read is refused before it can become active, so the value
// kept for the next launch is always one that reads.
std::string RemoteConfigManager::CheckValue(const std::string& key, const std::string& value) {
    // An empty result means no objection, so values under other keys pass unread; a refused value
    // returns the error text instead.
    if (key != Key) return {};
    try {
        ReadList(Wrapped(value));
    } catch (const platform::DataError& e) {
        return e.what();
    }
    return {};
}

void RemoteConfigManager::InitRemote() {
    platform::Log::Info("执行前");
    // The check is registered before the fetch starts, so it is in place by the time a new value
    // can arrive.
    platform::RemoteConfig::Current().SetValueCheck(CheckValue);
    platform::RemoteConfig::Current().SetDefaults({{std::string(Key), std::string(DefaultValue)}});
    platform::Log::Info("执行");
    // Reading before the fetch puts a list in force without waiting for the network; if the fetch
    // fails, this list simply remains.
    GetDate();
    FetchDataAsync();
}

void RemoteConfigManager::GetDate() {
    const std::string wrapped = Wrapped(platform::RemoteConfig::Current().GetValue(std::string(Key)));
    platform::Log::Info("收到数据 advertisement: {}", wrapped);
    try {
        // ReadList finishes before Replace is called, so a value that throws leaves the list in
        // force untouched.
        VellGameManager::Instance().AdvertisementData.Replace(ReadList(wrapped));
    } catch (const platform::DataError& e) {
        platform::Log::Error("{}; the probability list in force stays", e.what());
    }
}

void RemoteConfigManager::FetchDataAsync() {
    platform::Log::Info("Fetching data...");
    platform::RemoteConfig::Current().Fetch(
        [](platform::RemoteConfig::FetchOutcome outcome) { Instance().FetchComplete(outcome); });
}

void RemoteConfigManager::FetchComplete(platform::RemoteConfig::FetchOutcome fetchTask) {
    using Status = platform::RemoteConfig::LastFetchStatus;
    platform::Log::Info("{}", FetchOutcomeLine(fetchTask));
    platform::RemoteConfig& service = platform::RemoteConfig::Current();
    const platform::RemoteConfig::FetchInfo info = service.Info();
    // The outcome passed in is just logged; the service's own status decides. Pending and Failure
    // end here, and Success alone goes on to activation.
    switch (info.lastFetchStatus) {
        case Status::Pending: platform::Log::Info("Latest Fetch call still pending."); return;
        case Status::Failure: LogFailedFetch(info); return;
        case Status::Success: break;
    }
    // The fetch information is read when the activation completes: it may have moved on since.
    service.FetchAndActivate([](platform::RemoteConfig::FetchOutcome) {
        platform::Log::Info("Remote data loaded and ready (last fetch time {}).",
                            DateTimeText(platform::RemoteConfig::Current().Info().fetchTime));
        // The value is read again whatever outcome the activation reports; if nothing changed, the
        // same list is put in force once more.
        Instance().GetDate();
    });
}
