// The save text reader: any text, any payload behind a correct checksum, any store contents
// exported. It never fails hard, changes nothing when it refuses, and what it accepts is
// exactly what it restores.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/save_check.h"
#include "core/save_transfer.h"
#include "fuzz_input.h"

namespace {

using namespace kw;
using Values = std::map<std::string, PrefValue>;

// The text format written independently of the reader, so arbitrary payloads get past the
// checksum and reach the payload parser.
std::string Wrap(const std::string& payload) {
  static const char digits[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
  std::string body;
  std::uint32_t acc = 0;
  int bits = 0;
  for (unsigned char b : payload) {
    acc = (acc << 8) | b;
    bits += 8;
    while (bits >= 5) body += digits[(acc >> (bits -= 5)) & 31];
  }
  if (bits > 0) body += digits[(acc << (5 - bits)) & 31];
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : payload) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(crc ^ 0xFFFFFFFFu));
  return "KW1-" + body + "-" + hex + "-END";
}

bool AllReadable(const Values& v) {
  for (const auto& [key, value] : v)
    if (!SavedKeyKind(key) || OutOfBounds(key, value)) return false;
  return true;
}

void Check(const std::string& text, const Values* expected) {
  MemoryPrefStore store;
  store.SetString("money", "5");
  store.SetInt("g1", 2);
  store.SetString("custom", "not the game's");
  store.Flush();
  const Values before = store.All();

  ImportResult r = ImportSave(text, store);
  if (!r) {
    if (store.All() != before || store.FlushCount() != 1) fuzz::Fail("a refused import changed the store");
    if (r.message.empty()) fuzz::Fail("a refusal without a reason");
    if (expected && AllReadable(*expected)) fuzz::Fail("refused a valid save: " + r.message);
    return;
  }
  if (store.Flushed() != store.All() || store.FlushCount() != 2) fuzz::Fail("an import was not flushed once");
  if (!AllReadable(store.All())) fuzz::Fail("accepted a key or value the game cannot read");
  if (expected && store.All() != *expected) fuzz::Fail("restored something else than the save held");
  // What was restored exports to a text that restores it again.
  MemoryPrefStore again;
  if (!ImportSave(ExportSave(store), again) || again.All() != store.All()) fuzz::Fail("no round trip");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  switch (in.Byte() % 3) {
    case 0: Check(in.Rest(), nullptr); break;
    case 1: Check(Wrap(in.Rest()), nullptr); break;
    default: {
      const Values entries = fuzz::ReadEntries(in);
      Check(EncodeSave(entries), &entries);
    }
  }
  return 0;
}
