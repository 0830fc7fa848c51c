// Writes any text as a template file beside a copy of the shipped templates (its possible bases),
// then loads and instantiates it: made, or refused with a DataError.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "hostile/StandInComponents.h"
#include "platform/base/Log.h"
#include "platform/data/JsonReader.h"
#include "platform/data/Resources.h"
#include "platform/data/Template.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace fs = std::filesystem;

namespace {

// Has no extension, as Instantiate takes it; InputFile adds ".json" for the file on disk.
constexpr const char* kInputPath = "Fuzz/Input";

fs::path& Root() {
    static fs::path root;
    return root;
}

fs::path InputFile() { return Root() / (std::string(kInputPath) + ".json"); }

void RemoveRoot() {
    // With an error code remove_all reports failure without throwing, which must not happen in an
    // exit handler.
    std::error_code ignored;
    fs::remove_all(Root(), ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetEcho(false);
    // The process id keeps fuzzers running side by side out of each other's directory.
    Root() = fs::temp_directory_path() / ("rex-template-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(Root() / "Fuzz");
    fs::copy(fs::path(REX_ASSETS) / "Prefabs", Root() / "Prefabs",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Registered after the first Root() call, so at exit the handler runs before the static path
    // is destroyed.
    std::atexit(RemoveRoot);
    platform::Resources::SetRoot(Root());
    RegisterStandInComponents();
    platform::Engine::Reset(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before Instantiate reads it.
    std::ofstream(InputFile(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Every input reuses the same path, so a cached template would hide the new text.
    platform::Templates::ClearCache();
    platform::Log::Clear();
    try {
        if (platform::SceneObject* made =
                platform::Templates::Instantiate(kInputPath, platform::Engine::Current().Root())) {
            // Takes the object off the root, so made objects do not pile up there from input to
            // input.
            made->Detach();
        }
    } catch (const platform::DataError&) {
    }
    return 0;
}
