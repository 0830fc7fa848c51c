# The browser build's output in the build folder: rexrifles.js, .wasm and .data (the assets and
# fonts, packed), and the page that loads them.
set(REX_FONT_PYTHON /usr/bin/python3 CACHE FILEPATH "Debian's Python, which has Debian's fontTools")
set(REX_CJK_FONT /usr/share/fonts/truetype/wqy/wqy-microhei.ttc CACHE FILEPATH "The CJK font to cut")
set(REX_LATIN_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Where DejaVu Sans is")

file(GLOB REX_STRING_TABLES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/Strings/*.json)
set(REX_CJK_SUBSET ${CMAKE_BINARY_DIR}/fonts/cjk-subset.ttf)
add_custom_command(OUTPUT ${REX_CJK_SUBSET}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fonts
  COMMAND ${REX_FONT_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web/subset-cjk-font ${REX_CJK_FONT} ${REX_CJK_SUBSET}
    ${REX_STRING_TABLES}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/subset-cjk-font ${REX_STRING_TABLES}
  COMMENT "Cutting the CJK font to the string tables' glyphs")
add_custom_target(rex_web_fonts DEPENDS ${REX_CJK_SUBSET})
add_dependencies(rexrifles rex_web_fonts)

# The fonts sit where the desktop build finds them, the cut one where the text renderer looks
# in the browser.
target_link_options(rexrifles PRIVATE
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${REX_LATIN_FONT_DIR}/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "SHELL:--preload-file ${REX_LATIN_FONT_DIR}/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
  "SHELL:--preload-file ${REX_CJK_SUBSET}@/fonts/cjk-subset.ttf"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  -lidbfs.js
  -sFETCH=1
  -sFORCE_FILESYSTEM=1
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=1
  -sMAX_WEBGL_VERSION=2)
# A changed asset packs again.
file(GLOB_RECURSE REX_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET rexrifles APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/pre.js ${REX_CJK_SUBSET}
  ${REX_ASSET_FILES})
set_target_properties(rexrifles PROPERTIES SUFFIX ".js")

add_custom_command(TARGET rexrifles POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html $<TARGET_FILE_DIR:rexrifles>/index.html
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/FOR-TESTS.md $<TARGET_FILE_DIR:rexrifles>/FOR-TESTS.md)
