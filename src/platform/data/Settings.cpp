/*
 * Builds settings in layers: Load starts from the defaults in the class, lays settings.json over
 * them and then the environment variables, field by field. A bad delay in the file throws even
 * when a variable would replace it. Load only returns the result; code that reads Active sees it
 * once SetActive has stored it.
 */
#include "platform/data/Settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/data/JsonReader.h"

namespace platform {
namespace {

void RequireDelay(float seconds, std::string_view source, std::string_view field) {
    // Written as a negated >= so that NaN, for which >= is false, is refused along with negative
    // numbers.
    if (!(seconds >= 0.0f)) throw DataError(source, field, "expected a number of seconds, 0 or more");
}

void ReadFile(const std::filesystem::path& file, Settings& settings) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened is no error: the settings stay as they were.
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
    const std::string source = file.string();
    const Json json = ParseJsonText(source, text.str());
    const FieldPath root(source);
    RequireObject(json, root);
    ReadField(json, "sdkKey", settings.sdkKey, root);
    ReadField(json, "remoteConfigUrl", settings.remoteConfigUrl, root);
    ReadField(json, "adFillDelay", settings.adFillDelay, root);
    RequireDelay(settings.adFillDelay, source, "adFillDelay");
}

const char* Environment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // A variable set to an empty text counts as unset, so it cannot blank a value from the file.
    return value != nullptr && *value != '\0' ? value : nullptr;
}

float ParseDelay(const char* text, std::string_view variable) {
    std::istringstream in(text);
    float seconds = -1.0f;
    in >> seconds;
    // The number must use up the whole text: "0.5" passes, while "0.5s" stops at the s and is
    // refused.
    if (in.fail() || !in.eof()) throw DataError("environment", variable, "expected a number of seconds");
    RequireDelay(seconds, "environment", variable);
    return seconds;
}

void ReadEnvironment(std::string_view prefix, Settings& settings) {
    const std::string delayVariable = std::string(prefix) + "AD_FILL_DELAY";
    if (const char* key = Environment(std::string(prefix) + "SDK_KEY")) settings.sdkKey = key;
    if (const char* url = Environment(std::string(prefix) + "REMOTE_CONFIG_URL")) settings.remoteConfigUrl = url;
    if (const char* delay = Environment(delayVariable)) settings.adFillDelay = ParseDelay(delay, delayVariable);
}

Settings& ActiveSettings() {
    static Settings settings;
    return settings;
}

}  // namespace

const Settings& Settings::Active() { return ActiveSettings(); }

void Settings::SetActive(Settings settings) { ActiveSettings() = std::move(settings); }

Settings Settings::Load(const std::filesystem::path& dataDir, std::string_view environmentPrefix) {
    Settings settings;
    ReadFile(dataDir / "settings.json", settings);
    ReadEnvironment(environmentPrefix, settings);
    return settings;
}

}  // namespace platform
