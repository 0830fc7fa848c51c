#include "platform/services/SystemInfo.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "platform/base/Log.h"
#include "platform/render/Renderer.h"

namespace platform {
namespace {

struct SystemState {
    std::string languageOverride;
    int screenHeightPixels = Renderer::kCanvasHeight;
};

SystemState& State() {
    static SystemState state;
    return state;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kLanguages{{
    {"en", "English"},
    {"de", "German"},
    {"fr", "French"},
    {"es", "Spanish"},
    {"it", "Italian"},
    {"pt", "Portuguese"},
    {"ru", "Russian"},
    {"ja", "Japanese"},
    {"ko", "Korean"},
    {"nl", "Dutch"},
    {"pl", "Polish"},
    {"tr", "Turkish"},
    {"sv", "Swedish"},
    {"ar", "Arabic"},
}};

std::string LocaleFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return "";
}

}  // namespace

std::string SystemInfo::LanguageOfLocale(std::string_view locale) {
    const std::string_view code = locale.substr(0, locale.find_first_of("_.@-"));
    if (code == "zh") {
        const std::string_view region = locale.size() > 3 ? locale.substr(3, 2) : "";
        const bool traditional =
            region == "TW" || region == "HK" || region == "MO" || locale.find("Hant") != std::string_view::npos;
        return traditional ? "ChineseTraditional" : "ChineseSimplified";
    }
    for (const auto& [prefix, name] : kLanguages) {
        if (code == prefix) return std::string(name);
    }
    return code.empty() || code == "C" || code == "POSIX" ? "English" : "Unknown";
}

std::string SystemInfo::Language() {
    const SystemState& s = State();
    return s.languageOverride.empty() ? LanguageOfLocale(LocaleFromEnvironment()) : s.languageOverride;
}

void SystemInfo::SetLanguageOverride(std::string name) { State().languageOverride = std::move(name); }

// A developer's build for checking the ad layer by hand (cmake -DREX_DEBUG_BUILD=ON), not the
// compiler's debug mode: the sanitizer builds play exactly as the shipped game.
bool SystemInfo::IsDebugBuild() {
#ifdef REX_DEBUG_BUILD
    return true;
#else
    return false;
#endif
}

int SystemInfo::ScreenHeightPixels() { return State().screenHeightPixels; }

void SystemInfo::SetScreenHeightPixels(int pixels) { State().screenHeightPixels = pixels; }

// This desktop build opens no browser: handing an address to another program is not worth
// its risk here, so the address is only logged.
void SystemInfo::OpenUrl(const std::string& url) { Log::Info("SystemInfo: would open {}", url); }

}  // namespace platform
