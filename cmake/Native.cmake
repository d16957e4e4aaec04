# Native build: the outside-world implementations, the `kilowatt` driver, tests, benchmarks.

find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
# Debian's cpp-httplib is a compiled library; its header must see the same feature macros.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

kw_layer_library(kw_native hosts/native kw_game SQLite::SQLite3 Threads::Threads)
kw_layer_library(kw_sim sim kw_headless kw_game)
# The game-services API and its stores.
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc)
find_package(OpenSSL REQUIRED)
kw_layer_library(kw_server server kw_game SQLite::SQLite3 PkgConfig::LIBPQ PkgConfig::ICU OpenSSL::Crypto
                 Threads::Threads)

# --- kilowatt ------------------------------------------------------------------------------
# Everything but main.cpp goes into a library, so tests can call the subcommands directly.
file(GLOB KW_CLI_SOURCES CONFIGURE_DEPENDS "${KW_ROOT}/apps/cli/*.cpp")
list(FILTER KW_CLI_SOURCES EXCLUDE REGEX "/main\\.cpp$")
add_library(kw_cli STATIC ${KW_CLI_SOURCES})
target_include_directories(kw_cli PUBLIC "${KW_ROOT}/apps/cli")
target_link_libraries(kw_cli PUBLIC kw_server kw_sim kw_headless kw_native kw_game PkgConfig::HTTPLIB Threads::Threads
                      PRIVATE kw_warnings)

add_executable(kilowatt "${KW_ROOT}/apps/cli/main.cpp")
target_link_libraries(kilowatt PRIVATE kw_cli kw_warnings)

# --- Tests -------------------------------------------------------------------------------
file(GLOB_RECURSE KW_TEST_SOURCES CONFIGURE_DEPENDS "${KW_ROOT}/tests/*.cpp")
if(KW_TEST_SOURCES)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_executable(kilowatt_tests ${KW_TEST_SOURCES})
  target_include_directories(kilowatt_tests PRIVATE "${KW_ROOT}/tests")
  target_link_libraries(kilowatt_tests PRIVATE kw_cli kw_server kw_sim kw_headless kw_browser kw_native kw_game
                        GTest::gtest_main GTest::gmock kw_warnings)
  # Tests that drive the real driver or read the tree find them here.
  target_compile_definitions(kilowatt_tests PRIVATE
    KW_SOURCE_DIR="${KW_ROOT}"
    KW_KILOWATT_BIN="$<TARGET_FILE:kilowatt>")
  add_dependencies(kilowatt_tests kilowatt)
  # Listed when ctest runs, so a build never has to execute the tests.
  gtest_discover_tests(kilowatt_tests
    WORKING_DIRECTORY "${KW_ROOT}"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endif()

# --- Benchmarks ----------------------------------------------------------------------------
file(GLOB_RECURSE KW_BENCH_SOURCES CONFIGURE_DEPENDS "${KW_ROOT}/bench/*.cpp")
if(KW_BENCH_SOURCES)
  find_package(benchmark REQUIRED)
  add_executable(kilowatt_bench ${KW_BENCH_SOURCES})
  target_include_directories(kilowatt_bench PRIVATE "${KW_ROOT}/bench")
  # benchmark_main only supplies main() when no bench file defines one.
  target_link_libraries(kilowatt_bench PRIVATE kw_sim kw_headless kw_browser kw_native kw_game
                        benchmark::benchmark benchmark::benchmark_main kw_warnings)
  find_path(GMP_INCLUDE_DIR gmp.h)
  find_library(GMP_LIBRARY gmp)
  find_library(GMPXX_LIBRARY gmpxx)
  if(GMP_INCLUDE_DIR AND GMP_LIBRARY)
    # GMP is a comparison point for the big-number benchmarks only; the game never uses it.
    target_include_directories(kilowatt_bench SYSTEM PRIVATE "${GMP_INCLUDE_DIR}")
    if(GMPXX_LIBRARY)
      target_link_libraries(kilowatt_bench PRIVATE ${GMPXX_LIBRARY})
    endif()
    target_link_libraries(kilowatt_bench PRIVATE ${GMP_LIBRARY})
    target_compile_definitions(kilowatt_bench PRIVATE KW_HAVE_GMP=1)
  endif()
endif()
