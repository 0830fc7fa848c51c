/*
 * Finds and reads files under one root folder shared by the whole program. Find turns a resource
 * path and extension into an existing file; ReadText builds on it, and RequiredText turns its
 * empty result into a DataError.
 */
#include "platform/data/Resources.h"

#include <fstream>
#include <sstream>

#include "platform/data/JsonReader.h"

namespace platform {
namespace {

std::filesystem::path& RootPath() {
    // A relative root is resolved against the working directory.
    static std::filesystem::path root = "assets";
    return root;
}

bool StaysInside(const std::filesystem::path& relative) {
    // Joining an absolute path, or one with a drive name, to the root could replace the root.
    if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
    for (const auto& part : relative) {
        // Refused wherever it stands, so "Json/../Items" fails too.
        if (part == "..") return false;
    }
    return true;
}

}  // namespace

void Resources::SetRoot(std::filesystem::path root) { RootPath() = std::move(root); }

const std::filesystem::path& Resources::Root() { return RootPath(); }

std::optional<std::filesystem::path> Resources::Find(std::string_view resourcePath, std::string_view extension) {
    const std::filesystem::path relative{std::string(resourcePath) + std::string(extension)};
    if (!StaysInside(relative)) return std::nullopt;
    std::filesystem::path file = RootPath() / relative;
    std::error_code ec;
    // With the error code, a failed lookup counts as not found instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    return file;
}

std::optional<std::string> Resources::ReadText(std::string_view resourcePath, std::string_view extension) {
    const auto file = Find(resourcePath, extension);
    if (!file) return std::nullopt;
    // Binary mode keeps line ends as they are in the file.
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Resources::RequiredText(std::string_view resourcePath) {
    std::optional<std::string> text = ReadText(resourcePath);
    if (!text) throw DataError(resourcePath, "(file)", "not found under the assets folder");
    return std::move(*text);
}

}  // namespace platform
