# Web build with Debian's Emscripten 3.1.6: header folders, optimisation, the JS optimiser's path.

# Ports download and so fail here, and -I/usr/include would mix glibc headers into the wasm
# build: expose only Boost and nlohmann/json, through links in a folder of our own.
set(KW_WEB_SYSINC "${CMAKE_BINARY_DIR}/sysinc")
file(MAKE_DIRECTORY "${KW_WEB_SYSINC}")
foreach(dir IN ITEMS boost nlohmann)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup.sh")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${KW_WEB_SYSINC}/${dir}" SYMBOLIC)
endforeach()
target_include_directories(kw_thirdparty SYSTEM INTERFACE "${KW_WEB_SYSINC}")

# The release build is -O2 (from the preset) with LTO: a frame costs about 0.6 of -Os's in the
# page for 1.3 times the gzipped size, far inside the budget. Emscripten's closure compiler is
# too old.
add_compile_options("$<$<CONFIG:Release,MinSizeRel>:-flto>")
add_link_options("$<$<CONFIG:Release,MinSizeRel>:-flto>")
add_link_options("$<$<CONFIG:Debug>:-sASSERTIONS=1>")

# No exceptions: the game catches none (text is checked before it is parsed) and the page
# could not catch one either; Boost and nlohmann/json abort instead (apps/web/no_exceptions.cpp).
# No filesystem: data is compiled in and the save lives in browser storage.
add_compile_options(-fno-exceptions)
add_compile_definitions(BOOST_NO_EXCEPTIONS JSON_NOEXCEPTION)
add_link_options(-fno-exceptions -sFILESYSTEM=0)

# In a browser the rate button opens the store's web page of the game, not the store app.
set(KW_WEB_STORE_URL_PREFIX "https://play.google.com/store/apps/details?id="
    CACHE STRING "Address of the game's store page, up to its package id")
add_compile_definitions("KW_STORE_URL_PREFIX=\"${KW_WEB_STORE_URL_PREFIX}\"")

# Emscripten's JS optimiser needs Debian's acorn, which Node finds only through NODE_PATH.
set(KW_NODE_PATH "/usr/share/nodejs" CACHE PATH "Where Node finds acorn for Emscripten")
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND}" -E env "NODE_PATH=${KW_NODE_PATH}")
