// Reads fuzz bytes as the pieces the targets need: numbers, text and whole store contents.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "platform/pref_store.h"

namespace kw::fuzz {

class Input {
 public:
  Input(const std::uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return at_ >= size_; }
  // Past the end every read gives zeros, so any input is a complete one.
  std::uint8_t Byte() { return AtEnd() ? 0 : data_[at_++]; }
  std::uint32_t U32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return v;
  }
  std::string Bytes(size_t n) {
    n = std::min(n, size_ - std::min(at_, size_));
    std::string s(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return s;
  }
  std::string Rest() { return Bytes(size_); }

 private:
  const std::uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// The saved-state keys, so most entries hit a key the game reads.
inline constexpr std::array<std::string_view, 21> kFixedKeys{
    "money",         "level",           "recoin",        "cumulatedRecoin", "teslaCoin",
    "boostDuration", "lastQuit",        "idleStoredMoney", "isFirstGeneratorBought", "playerAvatar",
    "language",      "languageSelected", "sound",         "music",           "notification",
    "tutarial",      "statMoneyEarned", "statCycles",    "statReborns",     "statTimePlayed",
    "statBestIncome"};
inline constexpr std::array<std::string_view, 5> kPrefixes{"g", "mt", "m", "u", "avatar"};

inline std::string ReadKey(Input& in) {
  const std::uint8_t b = in.Byte();
  if (b < 128) return std::string(kFixedKeys[b % kFixedKeys.size()]);
  // Positions a little past the shipped lists too: those are never read and must stay.
  if (b < 224) return std::string(kPrefixes[(b - 128) % kPrefixes.size()]) + std::to_string(in.Byte() % 14);
  return in.Bytes(b - 224u);
}

inline std::string ReadText(Input& in) {
  const std::uint8_t n = in.Byte();
  if (n < 200) return in.Bytes(n);
  if (n < 228) {  // a decimal number, perhaps negative, perhaps with leading zeros
    std::string s = in.Byte() & 1 ? "-" : "";
    for (int i = 0; i < (n - 200) * 2 + 1; ++i) s += static_cast<char>('0' + in.Byte() % 10);
    return s;
  }
  // A date and time in the stored form, possibly impossible.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", 1900u + in.Byte() * 2u, in.Byte() % 14u,
                in.Byte() % 33u, in.Byte() % 26u, in.Byte() % 62u, in.Byte() % 62u);
  return buf;
}

// Store contents as kind, key, value triples until the bytes run out.
inline std::map<std::string, PrefValue> ReadEntries(Input& in) {
  std::map<std::string, PrefValue> out;
  while (!in.AtEnd()) {
    const std::uint8_t kind = in.Byte() % 3;
    std::string key = ReadKey(in);
    if (kind == 0) {
      out[key] = static_cast<std::int32_t>(in.U32());
    } else if (kind == 1) {
      const std::uint32_t bits = in.U32();
      float f;
      std::memcpy(&f, &bits, sizeof f);
      out[key] = f;
    } else {
      out[key] = ReadText(in);
    }
  }
  return out;
}

// Stops the run with a message libFuzzer keeps next to the input that caused it.
[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::abort();
}

}  // namespace kw::fuzz
