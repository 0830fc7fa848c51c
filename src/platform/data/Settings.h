#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// What the services need from outside: settings.json in the data folder, then environment
// variables, which win. No secret lives in the code.
class Settings {
public:
    // The variables are the game's `environmentPrefix` followed by SDK_KEY, REMOTE_CONFIG_URL
    // and AD_FILL_DELAY. Throws DataError naming the file (or variable) and field when a value
    // is malformed.
    static Settings Load(const std::filesystem::path& dataDir, std::string_view environmentPrefix);
    // The settings of this run, for code far from the host; defaults until the host sets them.
    static const Settings& Active();
    static void SetActive(Settings settings);

    std::string sdkKey;
    std::string remoteConfigUrl;
    float adFillDelay = 0.5f;  // seconds
};

}  // namespace platform
