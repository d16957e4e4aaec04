# The playable site: kilowatt.js + kilowatt.wasm next to the page's own files, in build/web/site.

set(KW_SITE_DIR "${CMAKE_BINARY_DIR}/site")
file(MAKE_DIRECTORY "${KW_SITE_DIR}")

file(GLOB KW_WEB_SOURCES CONFIGURE_DEPENDS "${KW_ROOT}/apps/web/*.cpp")
if(KW_WEB_SOURCES)
  add_executable(kilowatt_web ${KW_WEB_SOURCES})
  target_link_libraries(kilowatt_web PRIVATE kw_browser kw_game kw_warnings)
  set_target_properties(kilowatt_web PROPERTIES
    OUTPUT_NAME kilowatt
    SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${KW_SITE_DIR}")
  target_link_options(kilowatt_web PRIVATE
    --bind
    -sALLOW_MEMORY_GROWTH=1
    -sMODULARIZE=1
    -sEXPORT_NAME=createKilowatt
    -sENVIRONMENT=web)
else()
  message(WARNING "apps/web has no C++ sources yet: the site will have no game module")
endif()

# The page's own scripts and style sheets, each set joined into one file in this order: on a
# phone's connection every request costs a round trip and takes a share of the bandwidth the
# game module (the largest file, which the first frame waits for) needs.
set(KW_PAGE_SCRIPTS art audio view batch motion ads online services saves travel guard input main)
set(KW_PAGE_STYLES style access guard feedback online)
list(TRANSFORM KW_PAGE_SCRIPTS APPEND ".js")
list(TRANSFORM KW_PAGE_STYLES APPEND ".css")
# Left in the site by builds that copied them one by one: the offline cache would take them.
foreach(part IN LISTS KW_PAGE_SCRIPTS KW_PAGE_STYLES)
  file(REMOVE "${KW_SITE_DIR}/${part}" "${KW_SITE_DIR}/${part}.br" "${KW_SITE_DIR}/${part}.gz")
endforeach()

# Copy the page's files (not its sources, npm files or tests); re-copied when they change.
file(GLOB KW_WEB_TOP LIST_DIRECTORIES true CONFIGURE_DEPENDS "${KW_ROOT}/apps/web/*")
set(KW_WEB_ASSETS "")
foreach(entry IN LISTS KW_WEB_TOP)
  get_filename_component(name "${entry}" NAME)
  if(IS_DIRECTORY "${entry}")
    if(NOT name MATCHES "^(node_modules|tests|\\..*)$")
      file(GLOB_RECURSE sub CONFIGURE_DEPENDS "${entry}/*")
      list(APPEND KW_WEB_ASSETS ${sub})
    endif()
  else()
    list(APPEND KW_WEB_ASSETS "${entry}")
  endif()
endforeach()
list(FILTER KW_WEB_ASSETS EXCLUDE REGEX "/package(-lock)?\\.json$")
list(FILTER KW_WEB_ASSETS EXCLUDE REGEX "\\.(cpp|h|hpp|md)$")
list(FILTER KW_WEB_ASSETS EXCLUDE REGEX "/\\.[^/]*$")
# The service worker is written with the build's version and file list below.
list(FILTER KW_WEB_ASSETS EXCLUDE REGEX "/apps/web/sw\\.js$")
set(KW_PAGE_SCRIPT_FILES ${KW_PAGE_SCRIPTS})
set(KW_PAGE_STYLE_FILES ${KW_PAGE_STYLES})
list(TRANSFORM KW_PAGE_SCRIPT_FILES PREPEND "${KW_ROOT}/apps/web/")
list(TRANSFORM KW_PAGE_STYLE_FILES PREPEND "${KW_ROOT}/apps/web/")
list(REMOVE_ITEM KW_WEB_ASSETS ${KW_PAGE_SCRIPT_FILES} ${KW_PAGE_STYLE_FILES})

set(KW_SITE_FILES "")
foreach(src IN LISTS KW_WEB_ASSETS)
  file(RELATIVE_PATH rel "${KW_ROOT}/apps/web" "${src}")
  set(dst "${KW_SITE_DIR}/${rel}")
  add_custom_command(
    OUTPUT "${dst}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${src}" "${dst}"
    DEPENDS "${src}"
    VERBATIM)
  list(APPEND KW_SITE_FILES "${dst}")
endforeach()
# The QR encoder of the npm package `qrcode` (installed by scripts/setup.sh), as one script.
find_program(KW_NODE NAMES node nodejs REQUIRED)
set(KW_QR_ENTRY "${KW_ROOT}/apps/web/node_modules/qrcode/lib/core/qrcode.js")
add_custom_command(
  OUTPUT "${KW_SITE_DIR}/qrcode.js"
  COMMAND "${KW_NODE}" "${KW_ROOT}/scripts/bundle_cjs.js" "${KW_ROOT}/apps/web/node_modules"
          qrcode/lib/core/qrcode.js qr "${KW_SITE_DIR}/qrcode.js"
  DEPENDS "${KW_ROOT}/scripts/bundle_cjs.js" "${KW_ROOT}/apps/web/package-lock.json" "${KW_QR_ENTRY}"
  VERBATIM)
list(APPEND KW_SITE_FILES "${KW_SITE_DIR}/qrcode.js")
foreach(kind IN ITEMS SCRIPT STYLE)
  set(out "${KW_SITE_DIR}/page.js")
  if(kind STREQUAL "STYLE")
    set(out "${KW_SITE_DIR}/page.css")
  endif()
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${KW_NODE}" "${KW_ROOT}/scripts/join_files.js" "${out}" ${KW_PAGE_${kind}_FILES}
    DEPENDS "${KW_ROOT}/scripts/join_files.js" ${KW_PAGE_${kind}_FILES}
    VERBATIM)
  list(APPEND KW_SITE_FILES "${out}")
endforeach()
add_custom_target(kw_site ALL DEPENDS ${KW_SITE_FILES})

set(KW_SW_DEPENDS "${KW_ROOT}/apps/web/sw.js" "${KW_ROOT}/cmake/StampServiceWorker.cmake" ${KW_SITE_FILES})
if(TARGET kilowatt_web)
  list(APPEND KW_SW_DEPENDS kilowatt_web "$<TARGET_FILE:kilowatt_web>")
endif()
add_custom_command(
  OUTPUT "${KW_SITE_DIR}/sw.js"
  COMMAND "${CMAKE_COMMAND}" "-DSRC=${KW_ROOT}/apps/web/sw.js" "-DSITE=${KW_SITE_DIR}"
          -P "${KW_ROOT}/cmake/StampServiceWorker.cmake"
  DEPENDS ${KW_SW_DEPENDS}
  VERBATIM)
add_custom_target(kw_service_worker ALL DEPENDS "${KW_SITE_DIR}/sw.js")

# Every file of the site also compressed, brotli and gzip, beside it (style.css.br): the
# server sends the one a browser accepts and compresses nothing itself.
set(KW_PRECOMPRESS "${KW_ROOT}/scripts/precompress.js")
set(KW_COMPRESSED_FILES "")
set(KW_SITE_OUTPUTS ${KW_SITE_FILES} "${KW_SITE_DIR}/sw.js")
if(TARGET kilowatt_web)
  list(APPEND KW_SITE_OUTPUTS "${KW_SITE_DIR}/kilowatt.js" "${KW_SITE_DIR}/kilowatt.wasm")
endif()
foreach(f IN LISTS KW_SITE_OUTPUTS)
  # The linker writes the wasm beside the script, by no rule of its own.
  if(f MATCHES "/kilowatt\\.(js|wasm)$")
    set(deps kilowatt_web "$<TARGET_FILE:kilowatt_web>" "${KW_PRECOMPRESS}")
  else()
    set(deps "${f}" "${KW_PRECOMPRESS}")
  endif()
  add_custom_command(
    OUTPUT "${f}.br" "${f}.gz"
    COMMAND "${KW_NODE}" "${KW_PRECOMPRESS}" "${f}"
    DEPENDS ${deps}
    VERBATIM)
  list(APPEND KW_COMPRESSED_FILES "${f}.br" "${f}.gz")
endforeach()
add_custom_target(kw_site_compressed ALL DEPENDS ${KW_COMPRESSED_FILES})
