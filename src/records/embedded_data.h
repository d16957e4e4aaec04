#pragma once

#include <string_view>

namespace kw {

// Contents of a file of data/, compiled into the program (the web build has no files).
// `name` is the path below data/, e.g. "balance.json". Unknown names give an empty view.
std::string_view EmbeddedFile(std::string_view name);

}  // namespace kw
