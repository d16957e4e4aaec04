// Player tokens: 256 random bits, given to the player once; the server keeps their SHA-256.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kw::server {

// 64 lowercase hex characters from the kernel's random source; none if it failed.
std::optional<std::string> NewToken();
// SHA-256 of the token's text, in lowercase hex.
std::string HashToken(std::string_view token);
// The token of an "Authorization: Bearer <token>" header, if it is one of ours in form.
std::optional<std::string> BearerToken(std::string_view header);

}  // namespace kw::server
