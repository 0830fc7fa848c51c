#pragma once
#include <curl/curl.h>

#include <string>

namespace platform {

// libcurl, opened by the first fetch rather than linked: it brings two dozen libraries that
// cost every start time before its first frame, and most starts fetch later or never. Only the
// calls the remote configuration makes.
struct CurlLibrary {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;

    // The library, opened and globally initialised once for the process, from any thread; none
    // when it cannot be opened, and then `why` says what failed.
    static const CurlLibrary* Get(std::string& why);
};

}  // namespace platform
