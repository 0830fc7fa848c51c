#pragma once
#include <filesystem>
#include <string>

namespace platform {

// What the services need from outside: settings.json in the data folder, then environment
// variables, which win. No secret lives in the code.
class Settings {
public:
    // Throws DataError naming the file (or variable) and field when a value is malformed.
    static Settings Load(const std::filesystem::path& dataDir);
    // The settings of this run, for code far from the host; defaults until the host sets them.
    static const Settings& Active();
    static void SetActive(Settings settings);

    std::string sdkKey;
    std::string remoteConfigUrl;
    float adFillDelay = 0.5f;  // seconds
};

}  // namespace platform
