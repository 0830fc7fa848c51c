#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Resolves the game's resource paths ("Json/Items", "Prefabs/UI/Menu") to files under
// the assets folder. A resource path names a file inside that folder and nothing else.
class Resources {
public:
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();

    // The file for a resource path with the given extension, or none when the path would leave
    // the assets folder (an absolute path, "..") or no such file exists.
    static std::optional<std::filesystem::path> Find(std::string_view resourcePath, std::string_view extension);
    // The whole text of a resource file, or none when it does not exist.
    static std::optional<std::string> ReadText(std::string_view resourcePath, std::string_view extension = ".json");
    // The whole text of a JSON resource file the game cannot start without; throws DataError
    // naming it when it does not exist.
    static std::string RequiredText(std::string_view resourcePath);
};

}  // namespace platform
