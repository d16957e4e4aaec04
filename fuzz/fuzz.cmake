# libFuzzer targets, with address and undefined-behaviour checks on the game code too.
# Clang only, in a build folder of its own (fuzz/run.sh uses build/fuzz).
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "KW_FUZZ needs clang++: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

set(KW_FUZZ_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
target_compile_options(kw_game PRIVATE ${KW_FUZZ_FLAGS} -fsanitize=fuzzer-no-link)
target_compile_options(kw_headless PRIVATE ${KW_FUZZ_FLAGS} -fsanitize=fuzzer-no-link)

find_package(SQLite3 REQUIRED)

file(GLOB KW_FUZZ_SOURCES CONFIGURE_DEPENDS "${KW_ROOT}/fuzz/*_fuzz.cpp")
foreach(src ${KW_FUZZ_SOURCES})
  get_filename_component(name "${src}" NAME_WE)
  add_executable(${name} "${src}")
  target_include_directories(${name} PRIVATE "${KW_ROOT}/fuzz" "${KW_ROOT}/apps/cli")
  target_compile_options(${name} PRIVATE ${KW_FUZZ_FLAGS} -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE ${KW_FUZZ_FLAGS} -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE kw_headless kw_game kw_warnings)
endforeach()

# Start-up and play are judged by the soak's invariants, which come with the native store.
target_sources(store_startup_fuzz PRIVATE "${KW_ROOT}/apps/cli/soak.cpp" "${KW_ROOT}/src/hosts/native/sqlite_pref_store.cpp")
target_link_libraries(store_startup_fuzz PRIVATE SQLite::SQLite3)
