/*
 * Loads libcurl at run time and hands out a table of its functions. The first Get runs Open, which
 * loads the library, binds each function by name and initialises libcurl; the outcome, good or
 * bad, is kept for the life of the process and shared by later calls.
 */
#include "platform/services/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace platform {
namespace {

// The name the library's package installs it under, as a linked program would load it.
constexpr const char* kLibraryName = "libcurl.so.4";

// The type of the field gives the type for the cast, so each symbol gets the signature declared in
// the curl header.
template <typename Function>
bool Bind(void* library, const char* name, Function& function, std::string& missing) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr) missing = name;
    return function != nullptr;
}

// `calls` may be partly filled after a failure; `ready` tells whether it can be used.
struct Opened {
    CurlLibrary calls;
    bool ready = false;
    std::string why;
};

Opened Open() {
    Opened opened;
    // Never closed: libcurl keeps global state for the process once initialised.
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // dlerror may return null, which must not reach a std::string.
        const char* error = dlerror();
        opened.why = std::string("libcurl cannot be loaded: ") + (error != nullptr ? error : kLibraryName);
        return opened;
    }
    CurlLibrary& c = opened.calls;
    std::string missing;
    // The chain stops at the first symbol not found, so `missing` names that one: without
    // curl_multi_poll, the reason reads "libcurl has no curl_multi_poll" and the later fields stay
    // null.
    const bool bound = Bind(library, "curl_global_init", c.globalInit, missing) &&
                       Bind(library, "curl_easy_init", c.easyInit, missing) &&
                       Bind(library, "curl_easy_setopt", c.easySetopt, missing) &&
                       Bind(library, "curl_easy_getinfo", c.easyGetinfo, missing) &&
                       Bind(library, "curl_easy_strerror", c.easyStrerror, missing) &&
                       Bind(library, "curl_easy_cleanup", c.easyCleanup, missing) &&
                       Bind(library, "curl_multi_init", c.multiInit, missing) &&
                       Bind(library, "curl_multi_add_handle", c.multiAddHandle, missing) &&
                       Bind(library, "curl_multi_perform", c.multiPerform, missing) &&
                       Bind(library, "curl_multi_poll", c.multiPoll, missing) &&
                       Bind(library, "curl_multi_info_read", c.multiInfoRead, missing) &&
                       Bind(library, "curl_multi_remove_handle", c.multiRemoveHandle, missing) &&
                       Bind(library, "curl_multi_cleanup", c.multiCleanup, missing);
    if (!bound) {
        opened.why = std::string("libcurl has no ") + missing;
        return opened;
    }
    // Called through the table, so it has to follow the binding, and it must succeed before a
    // caller gets the other functions.
    if (c.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        opened.why = "libcurl could not start";
        return opened;
    }
    opened.ready = true;
    return opened;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get(std::string& why) {
    static std::once_flag once;
    static Opened opened;
    // Threads arriving during the first call wait here until it is done. A failed load is not
    // tried again.
    std::call_once(once, [] { opened = Open(); });
    // Set on success too, which clears an older text in the caller's string.
    why = opened.why;
    return opened.ready ? &opened.calls : nullptr;
}

}  // namespace platform
