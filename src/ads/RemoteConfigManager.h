#pragma once
#include <string>
#include <string_view>

#include "core/Single.h"
#include "platform/services/RemoteConfig.h"

// Reads the remote probability list "advertisement": the default at once, fresh values after a
// successful fetch has been activated.
class RemoteConfigManager : public Orvandel::Single<RemoteConfigManager> {
public:
    static constexpr std::string_view Key = "advertisement";
    // The default list registered with the service: interstitials pass with probability 0.7.
    static constexpr std::string_view DefaultValue =
        R"([{"Category":"banner","gailv_android":1,"gailv_ios":1},)"
        R"({"Category":"interstitial","gailv_android":0.7,"gailv_ios":0.7},)"
        R"({"Category":"reward","gailv_android":1,"gailv_ios":1}])";

    // Registers the default and the check of fetched values, reads the value and starts a fetch.
    void InitRemote();
    // Reads "advertisement" into the game manager's list in force; a value that does not read as a
    // list of entries is logged and the list in force stays.
    void GetDate();
    // Starts a fetch; its completion runs FetchComplete on the main thread.
    void FetchDataAsync();
    // Logs how the fetch ended and, after a successful one, activates the values and reads again.
    void FetchComplete(platform::RemoteConfig::FetchOutcome fetchTask);

    // Why a fetched value may not become active ("" when it may): "advertisement" must read as a
    // probability list. Any thread.
    static std::string CheckValue(const std::string& key, const std::string& value);

private:
    friend class Orvandel::Single<RemoteConfigManager>;
    RemoteConfigManager() = default;
};
