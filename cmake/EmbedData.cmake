# Writes OUT: a C++ source holding every file below DATA_DIR as a byte array, with
# kw::EmbeddedFile() to look one up by its path relative to DATA_DIR.
# Run as: cmake -DDATA_DIR=... -DOUT=... -P EmbedData.cmake
cmake_minimum_required(VERSION 3.22)

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${DATA_DIR}" "${DATA_DIR}/*")
list(SORT files)

set(body "// Generated from data/ by cmake/EmbedData.cmake. Do not edit.\n")
string(APPEND body "#include \"records/embedded_data.h\"\n\n#include <cstddef>\n\nnamespace kw {\nnamespace {\n\n")
set(table "")
set(index 0)
foreach(rel IN LISTS files)
  # Skip editor and system leftovers; they are not game data.
  get_filename_component(base "${rel}" NAME)
  if(base MATCHES "^\\." OR base MATCHES "~$")
    continue()
  endif()
  file(READ "${DATA_DIR}/${rel}" hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR size "${hexlen} / 2")
  # Bytes, not a string literal: the data may hold any character sequence.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n" bytes "${bytes}")
  string(APPEND body "// ${rel}\nconst unsigned char kFile${index}[] = {\n${bytes}0x00};\n\n")
  string(REPLACE "\\" "\\\\" cname "${rel}")
  string(REPLACE "\"" "\\\"" cname "${cname}")
  string(APPEND table "    {\"${cname}\", kFile${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()

string(APPEND body "struct Entry {\n  std::string_view name;\n  const unsigned char* bytes;\n  std::size_t size;\n};\n\n")
if(index EQUAL 0)
  string(APPEND body "constexpr Entry* kFiles = nullptr;\nconstexpr std::size_t kCount = 0;\n")
else()
  string(APPEND body "const Entry kFiles[] = {\n${table}};\nconstexpr std::size_t kCount = ${index};\n")
endif()
string(APPEND body "
}  // namespace

std::string_view EmbeddedFile(std::string_view name) {
  for (std::size_t i = 0; i < kCount; ++i) {
    if (kFiles[i].name == name) {
      return {reinterpret_cast<const char*>(kFiles[i].bytes), kFiles[i].size};
    }
  }
  return {};
}

}  // namespace kw
")

# Rewrite only on a real change, so a touched but unchanged file rebuilds nothing.
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL body)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${body}")
