#pragma once
#include <string>
#include <string_view>

namespace platform {

// Facts about the machine the game runs on, as the game asks for them.
class SystemInfo {
public:
    // The system language as a language enumeration spells it ("English", "ChineseSimplified",
    // "ChineseTraditional", ...): the override when one is set, else from the locale.
    static std::string Language();
    static void SetLanguageOverride(std::string name);
    // Maps a locale name such as "zh_CN.UTF-8" to the language name.
    static std::string LanguageOfLocale(std::string_view locale);
    static bool IsDebugBuild();
    // The height in pixels of the screen the game is shown on, as its host reports it; until a
    // host does, the canvas's own height (a screen that shows the canvas pixel for pixel).
    static int ScreenHeightPixels();
    static void SetScreenHeightPixels(int pixels);
    // Logs the address the platform's browser would be asked to open; it runs nothing.
    static void OpenUrl(const std::string& url);
};

}  // namespace platform
