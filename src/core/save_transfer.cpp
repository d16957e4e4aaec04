/*
 * Turns saved-state entries into one line of text and back. Going out, the entries are packed into
 * bytes, and the text carries those bytes in base 32 beside their CRC-32. Coming in, the steps run
 * in reverse, each guarding the next: the text is normalised, its frame is checked, the digits
 * become bytes, the checksum is compared, and only then are the entries unpacked and judged by the
 * rules of save_check.h. The store is replaced only after the whole text has passed, so a bad text
 * changes nothing.
 */
#include "core/save_transfer.h"

#include <array>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "core/save_check.h"

namespace kw {

namespace {

constexpr int kVersion = 1;
constexpr std::string_view kHead = "KW1-";
constexpr std::string_view kEnd = "END";
constexpr std::string_view kDigits = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

constexpr const char* kNoText = "There is no save text to read";
constexpr const char* kNotSave = "This is not a Kilowatt save text";
constexpr const char* kNewer = "This save comes from a newer version of the game";
constexpr const char* kCut = "The save text is cut short";
constexpr const char* kTrailing = "The save text goes on after its end marker";
constexpr const char* kDamaged = "The save text is damaged";
constexpr const char* kChecksum = "The save text is damaged (checksum)";
constexpr const char* kBadChar = "The save text is damaged (it holds characters that do not belong in it)";
constexpr const char* kNotWritten = "The save could not be written; nothing was changed";

// These numbers are part of the text format: changing one would make saves already exported decode
// wrongly or not at all.
enum : std::uint8_t { kTagInt = 0, kTagFloat = 1, kTagText = 2 };

// Entry i is the byte i put through eight shift steps of the reflected CRC-32 polynomial, worked
// out at compile time.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}
constexpr auto kCrcTable = MakeCrcTable();

// The common CRC-32, with all bits set at the start and inverted at the end: the ASCII text
// 123456789 gives CBF43926, and no bytes at all give 0.
std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// --- payload -------------------------------------------------------------------------------

void PutVarint(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Seven bits go in each byte, lowest group first, with the high bit set while more follow. 300
  // (0x12C) becomes AC 02, and 0 still takes one byte.
  while (v >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(v));
}

void PutBytes(std::vector<std::uint8_t>& out, std::string_view s) {
  PutVarint(out, static_cast<std::uint32_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

// A cursor over the payload whose reads give none instead of running past the end. It keeps a
// reference, so the vector must outlive it. A failed read may already have moved the position, so
// the caller has to give up rather than try again.
class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t>& b) : b_(b) {}
  bool AtEnd() const { return at_ == b_.size(); }
  size_t Left() const { return b_.size() - at_; }

  std::optional<std::uint32_t> Varint() {
    std::uint64_t v = 0;
    // Five groups of seven bits cover 32 bits; a fifth byte that still announces another one ends
    // the loop and gives none.
    for (int shift = 0; shift < 35; shift += 7) {
      if (AtEnd()) return std::nullopt;
      std::uint8_t byte = b_[at_++];
      v |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if (!(byte & 0x80)) {
        // The fifth byte can bring bits 28 to 34, hence the 64-bit sum: FF FF FF FF 0F is the
        // largest value accepted, and a last byte of 10 is refused.
        if (v > 0xFFFFFFFFu) return std::nullopt;
        return static_cast<std::uint32_t>(v);
      }
    }
    return std::nullopt;
  }
  std::optional<std::uint8_t> Byte() {
    if (AtEnd()) return std::nullopt;
    return b_[at_++];
  }
  std::optional<std::string> Bytes() {
    auto n = Varint();
    // The length comes from the pasted text, so it is compared with what is left before anything
    // is allocated or the position moves.
    if (!n || *n > Left()) return std::nullopt;
    std::string s(b_.begin() + static_cast<std::ptrdiff_t>(at_), b_.begin() + static_cast<std::ptrdiff_t>(at_ + *n));
    at_ += *n;
    return s;
  }
  std::optional<std::uint32_t> Fixed32() {
    if (Left() < 4) return std::nullopt;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b_[at_++]) << (8 * i);
    return v;
  }

 private:
  const std::vector<std::uint8_t>& b_;
  size_t at_ = 0;
};

// The map hands out its keys in sorted order, so equal entries give the same bytes and therefore
// the same text.
std::vector<std::uint8_t> Encode(const std::map<std::string, PrefValue>& entries) {
  std::vector<std::uint8_t> out;
  PutVarint(out, static_cast<std::uint32_t>(entries.size()));
  for (const auto& [key, value] : entries) {
    if (auto* i = std::get_if<std::int32_t>(&value)) {
      out.push_back(kTagInt);
      PutBytes(out, key);
      // Zigzag, so small negative numbers stay short.
      const auto u = static_cast<std::uint32_t>(*i);
      // The sign moves to the lowest bit: 3 becomes 6 and -3 becomes 5. The work is done on
      // unsigned values, where the shift is defined for every bit pattern.
      PutVarint(out, (u << 1) ^ (*i < 0 ? 0xFFFFFFFFu : 0u));
    } else if (auto* f = std::get_if<float>(&value)) {
      out.push_back(kTagFloat);
      PutBytes(out, key);
      std::uint32_t bits;  // the web's libc++ has no std::bit_cast
      // The raw bits are stored, lowest byte first as Fixed32 reads them, so a float comes back
      // exactly with no decimal rounding.
      std::memcpy(&bits, &*f, sizeof bits);
      for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
    } else {
      out.push_back(kTagText);
      PutBytes(out, key);
      PutBytes(out, std::get<std::string>(value));
    }
  }
  return out;
}

// None when the bytes are not a well-formed list of distinct entries.
std::optional<std::map<std::string, PrefValue>> Decode(const std::vector<std::uint8_t>& bytes) {
  Reader r(bytes);
  auto count = r.Varint();
  if (!count) return std::nullopt;
  std::map<std::string, PrefValue> out;
  // The count is not trusted for reserving memory; one that is too large simply fails at the first
  // read past the end.
  for (std::uint32_t n = 0; n < *count; ++n) {
    auto tag = r.Byte();
    auto key = r.Bytes();
    if (!tag || !key) return std::nullopt;
    PrefValue value;
    if (*tag == kTagInt) {
      auto z = r.Varint();
      if (!z) return std::nullopt;
      // Undoes the zigzag: for 5 the half is 2, the low bit makes the mask all ones, and 2 with
      // every bit flipped is -3.
      value = static_cast<std::int32_t>((*z >> 1) ^ (0u - (*z & 1)));
    } else if (*tag == kTagFloat) {
      auto bits = r.Fixed32();
      if (!bits) return std::nullopt;
      float f;
      std::memcpy(&f, &*bits, sizeof f);
      value = f;
    } else if (*tag == kTagText) {
      auto text = r.Bytes();
      if (!text) return std::nullopt;
      value = std::move(*text);
    } else {
      return std::nullopt;
    }
    if (!out.emplace(std::move(*key), std::move(value)).second) return std::nullopt;
  }
  if (!r.AtEnd()) return std::nullopt;
  return out;
}

// --- text ----------------------------------------------------------------------------------

std::string Base32(const std::vector<std::uint8_t>& bytes) {
  // Bits leave from the top, five at a time, and the last digit is filled up with zero bits: the
  // single byte FF gives ZW. Old bits may run off the top of acc, since at most 12 are ever
  // needed.
  std::string out;
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::uint8_t b : bytes) {
    acc = (acc << 8) | b;
    bits += 8;
    while (bits >= 5) {
      bits -= 5;
      out += kDigits[(acc >> bits) & 31];
    }
  }
  if (bits > 0) out += kDigits[(acc << (5 - bits)) & 31];
  return out;
}

// Expects upper case, which Normalise has already made of any small letters.
int DigitValue(char c) {
  if (c == 'O') return 0;
  if (c == 'I' || c == 'L') return 1;
  auto at = kDigits.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// None for a character outside the alphabet or a length or padding no encoder makes.
std::optional<std::vector<std::uint8_t>> FromBase32(std::string_view text) {
  std::vector<std::uint8_t> out;
  std::uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    int v = DigitValue(c);
    if (v < 0) return std::nullopt;
    // Up to 7 bits can be waiting when 5 more arrive, so 12 are enough to keep.
    acc = ((acc << 5) | static_cast<std::uint32_t>(v)) & 0xFFFu;
    bits += 5;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(acc >> bits));
    }
  }
  // Five or more bits left over mean a digit that completed no byte, and the filler bits must be
  // zero. ZW reads as FF, while ZX leaves the bits 01 and is refused.
  if (bits >= 5 || (acc & ((1u << bits) - 1)) != 0) return std::nullopt;
  return out;
}

// Drops what chat apps add (spaces, line breaks, invisible joiners), turns their dashes back
// into "-" and reads letters in either case.
std::string Normalise(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == ' ' || (c >= '\t' && c <= '\r')) continue;
    if (c >= 'a' && c <= 'z') {
      out += static_cast<char>(c - 'a' + 'A');
      continue;
    }
    // Gives 0 beyond the end, so a UTF-8 sequence cut off there matches no case below and its
    // bytes are kept.
    auto next = [&](size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0; };
    if (c == 0xC2 && next(1) == 0xA0) {  // no-break space
      i += 1;
      continue;
    }
    if (c == 0xE2 && next(1) == 0x80) {
      const unsigned char d = next(2);
      if (d == 0x8B || d == 0x8C || d == 0x8D || d == 0xAF || d == 0xA8 || d == 0xA9) {  // invisible, breaks
        i += 2;
        continue;
      }
      if (d >= 0x90 && d <= 0x95) {  // hyphens and dashes
        out += '-';
        i += 2;
        continue;
      }
    }
    if (c == 0xE2 && next(1) == 0x81 && next(2) == 0xA0) {  // word joiner
      i += 2;
      continue;
    }
    if (c == 0xE2 && next(1) == 0x88 && next(2) == 0x92) {  // minus sign
      out += '-';
      i += 2;
      continue;
    }
    if (c == 0xEF && next(1) == 0xBB && next(2) == 0xBF) {  // byte order mark
      i += 2;
      continue;
    }
    // Anything else passes through unchanged, for DecodeSave to refuse with a fitting message
    // instead of silently losing it.
    out += static_cast<char>(c);
  }
  return out;
}

ImportResult Fail(std::string message) { return ImportResult{false, std::move(message), 0}; }

// The key in quotes for a message, or an empty string when it is empty, longer than 40 characters
// or not plain visible ASCII; DecodeSave then words the unknown-key message without it.
std::string KeyForPlayer(const std::string& key) {
  if (key.empty() || key.size() > 40) return {};
  for (char c : key)
    if (c < 0x21 || c > 0x7E) return {};
  return "\"" + key + "\"";
}

// What an import would refuse stays out: a player's own export always imports.
bool ValidEntry(const std::string& key, const PrefValue& value) {
  // The key is tested first because the value checks are meant for saved-state keys only.
  return SavedKeyKind(key) && !OutOfBounds(key, value);
}

// Clearing first keeps keys that are absent from the entries from surviving; WriteValues alone
// would merge. Flushing is left to the caller.
void Replace(PrefStore& store, const std::map<std::string, PrefValue>& entries) {
  store.DeleteAll();
  WriteValues(store, entries);
}

}  // namespace

void WriteValues(PrefStore& store, const std::map<std::string, PrefValue>& values) {
  for (const auto& [key, value] : values) {
    if (auto* i = std::get_if<std::int32_t>(&value))
      store.SetInt(key, *i);
    else if (auto* f = std::get_if<float>(&value))
      store.SetFloat(key, *f);
    else
      store.SetString(key, std::get<std::string>(value));
  }
}

std::string ExportSave(const PrefStore& store) {
  std::map<std::string, PrefValue> entries;
  for (auto& [key, value] : store.All())
    if (ValidEntry(key, value)) entries.emplace(key, value);
  return EncodeSave(entries);
}

// With no entries the payload is the single count byte 00, and the text is KW1-00-D202EF8D-END.
std::string EncodeSave(const std::map<std::string, PrefValue>& entries) {
  const std::vector<std::uint8_t> payload = Encode(entries);
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08X", static_cast<unsigned>(Crc32(payload)));
  return std::string(kHead) + Base32(payload) + "-" + crc + "-" + std::string(kEnd);
}

ImportResult DecodeSave(std::string_view raw, std::map<std::string, PrefValue>& out) {
  const std::string text = Normalise(raw);
  if (text.empty()) return Fail(kNoText);
  // A beginning of the head, such as KW1, counts as cut short rather than as foreign text.
  if (text.size() < kHead.size() && kHead.substr(0, text.size()) == text) return Fail(kCut);
  if (text.substr(0, 2) != "KW") return Fail(kNotSave);

  size_t at = 2;
  std::uint64_t version = 0;
  const size_t digitsFrom = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    // Adding digits stops once the number exceeds the known version, so a long run cannot
    // overflow: KW999 stays at 9 and is reported as newer.
    if (version <= kVersion) version = version * 10 + static_cast<unsigned>(text[at] - '0');
    ++at;
  }
  if (at == digitsFrom) return Fail(kNotSave);
  if (version > kVersion) return Fail(kNewer);
  if (version != kVersion) return Fail(kNotSave);
  if (at == text.size()) return Fail(kCut);
  if (text[at] != '-') return Fail(kNotSave);

  // The rest is data, checksum and end marker; "-" appears nowhere else.
  std::vector<std::string_view> parts;
  std::string_view rest = std::string_view(text).substr(at + 1);
  for (size_t dash; (dash = rest.find('-')) != std::string_view::npos; rest.remove_prefix(dash + 1))
    parts.push_back(rest.substr(0, dash));
  parts.push_back(rest);
  // A fourth part means extra text after the marker if the third is END, and a stray dash
  // otherwise.
  if (parts.size() > 3) return Fail(parts[2] == kEnd ? kTrailing : kDamaged);
  const std::string_view last = parts.back();
  if (parts.size() < 3) return Fail(kCut);
  if (last != kEnd) {
    // An empty last part counts too, so a text that stops right after the checksum's dash is
    // reported as cut short, like one ending in EN.
    if (last.size() < kEnd.size() && kEnd.substr(0, last.size()) == last) return Fail(kCut);
    if (last.substr(0, kEnd.size()) == kEnd) return Fail(kTrailing);
    return Fail(kDamaged);
  }

  const std::string_view crcText = parts[1];
  if (crcText.size() != 8) return Fail(kChecksum);
  std::uint32_t crc = 0;
  for (char c : crcText) {
    int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (v < 0) return Fail(kChecksum);
    crc = crc << 4 | static_cast<std::uint32_t>(v);
  }
  auto payload = FromBase32(parts[0]);
  if (!payload) return Fail(kBadChar);
  // The checksum covers the decoded bytes, not the characters, so reading O as 0 does not upset
  // it.
  if (Crc32(*payload) != crc) return Fail(kChecksum);
  auto entries = Decode(*payload);
  if (!entries) return Fail(kDamaged);

  // One unknown key or unacceptable value refuses the whole save, and out is assigned only after
  // this loop.
  for (const auto& [key, value] : *entries) {
    const std::string shown = KeyForPlayer(key);
    if (!SavedKeyKind(key)) return Fail(shown.empty() ? "The save holds a key the game does not know" : "Unknown key " + shown);
    if (auto problem = OutOfBounds(key, value)) return Fail("Key " + shown + " " + *problem);
  }
  const int count = static_cast<int>(entries->size());
  out = std::move(*entries);
  return ImportResult{true, "Save restored: " + std::to_string(count) + " keys", count};
}

ImportResult ImportSave(std::string_view text, PrefStore& into) {
  std::map<std::string, PrefValue> entries;
  ImportResult result = DecodeSave(text, entries);
  if (!result) return result;
  // The copy has to be taken before Replace clears the store, as it is what a refused flush puts
  // back.
  const std::map<std::string, PrefValue> before = into.All();
  Replace(into, entries);
  if (!into.Flush()) {
    Replace(into, before);
    return Fail(kNotWritten);
  }
  return result;
}

}  // namespace kw
