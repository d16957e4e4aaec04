/*
 * Makes random tokens, hashes them and reads them out of a request header. The hash is taken over
 * the token's text, so BearerToken first lowers the hex digits: otherwise a token sent in capitals
 * would hash differently from the one NewToken gave out.
 */
#include "server/tokens.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdint>

namespace kw::server {
namespace {

constexpr std::size_t kTokenBytes = 32;

std::string Hex(const unsigned char* bytes, std::size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out(n * 2, '0');
  for (std::size_t i = 0; i < n; ++i) {
    // High half first: the byte 0x3f becomes "3f".
    out[2 * i] = digits[bytes[i] >> 4];
    out[2 * i + 1] = digits[bytes[i] & 15];
  }
  return out;
}

}  // namespace

std::optional<std::string> NewToken() {
  unsigned char bytes[kTokenBytes];
  std::size_t got = 0;
  // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
  // on from `got` until all 32 are there.
  while (got < kTokenBytes) {
    const ssize_t n = getrandom(bytes + got, kTokenBytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    got += static_cast<std::size_t>(n);
  }
  return Hex(bytes, kTokenBytes);
}

std::string HashToken(std::string_view token) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(token.data(), token.size(), digest, &size, EVP_sha256(), nullptr);
  return Hex(digest, size);
}

std::optional<std::string> BearerToken(std::string_view header) {
  constexpr std::string_view scheme = "Bearer ";
  // Exactly 7 + 64 = 71 characters; this also makes the indexing below stay in range.
  if (header.size() != scheme.size() + 2 * kTokenBytes) return std::nullopt;
  // The scheme's name is case-insensitive in HTTP.
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    const char a = header[i], b = scheme[i];
    if (a != b && !(a >= 'A' && a <= 'Z' && a + 32 == b) && !(a >= 'a' && a <= 'z' && a - 32 == b)) return std::nullopt;
  }
  std::string token(header.substr(scheme.size()));
  for (char& c : token) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c + 32);
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  }
  return token;
}

}  // namespace kw::server
