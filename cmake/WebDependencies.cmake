# The browser build's libraries, under the prefix that scripts/build-web-deps fills. They take
# the names the desktop build's packages give them, so the targets below link the same way.
set(REX_WEB_PREFIX "${CMAKE_SOURCE_DIR}/.web-deps/prefix" CACHE PATH "Where scripts/build-web-deps installed")
foreach(library SDL2 SDL2_image SDL2_ttf freetype sqlite3)
  if(NOT EXISTS "${REX_WEB_PREFIX}/lib/lib${library}.a")
    message(FATAL_ERROR "${REX_WEB_PREFIX}/lib/lib${library}.a is missing: run scripts/build-web-deps first")
  endif()
endforeach()

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
# SDL_image and SDL_ttf before SDL2 and FreeType, which they call.
target_link_libraries(PkgConfig::SDL2 INTERFACE
  ${REX_WEB_PREFIX}/lib/libSDL2_image.a ${REX_WEB_PREFIX}/lib/libSDL2_ttf.a
  ${REX_WEB_PREFIX}/lib/libfreetype.a ${REX_WEB_PREFIX}/lib/libSDL2.a)
target_include_directories(PkgConfig::SDL2 INTERFACE ${REX_WEB_PREFIX}/include/SDL2)

add_library(PkgConfig::SQLITE INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SQLITE INTERFACE ${REX_WEB_PREFIX}/lib/libsqlite3.a)
target_include_directories(PkgConfig::SQLITE INTERFACE ${REX_WEB_PREFIX}/include)

# Emscripten's own OpenAL, over Web Audio.
add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
target_link_options(PkgConfig::OPENAL INTERFACE -lopenal)

# Header-only, from the prefix's links to the machine's copies. Debian's spdlog has no bundled
# fmt, so fmt is header-only too.
add_library(rex_web_headers INTERFACE)
target_include_directories(rex_web_headers SYSTEM INTERFACE ${REX_WEB_PREFIX}/include)
foreach(name nlohmann_json::nlohmann_json glm::glm CLI11::CLI11)
  add_library(${name} ALIAS rex_web_headers)
endforeach()
add_library(spdlog::spdlog INTERFACE IMPORTED)
target_link_libraries(spdlog::spdlog INTERFACE rex_web_headers)
target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_HEADER_ONLY FMT_HEADER_ONLY)

# One thread in the browser: nothing to link.
add_library(Threads::Threads INTERFACE IMPORTED)

# The game throws and catches (a save that cannot open, bad data): the browser build keeps
# exceptions on, which Emscripten switches off by default.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Neither runs in a browser.
set(REX_TESTS OFF CACHE BOOL "" FORCE)

# Headers the browser build's standard library lacks. Its coroutines are std::experimental's
# under std's names, which this compiler warns about in every file that uses them.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/include)
add_compile_options(-Wno-deprecated-experimental-coroutine)
# A sequence hands over to the next with a tail call (a coroutine's symmetric transfer), which
# WebAssembly has only with this feature on.
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
