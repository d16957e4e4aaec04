// A save as text a player can copy to another device, through a chat app if need be:
//   KW1-<payload in base 32>-<CRC-32 of the payload, 8 hex digits>-END
// The base-32 digits are 0-9 and A-Z without I, L, O and U, so nothing reads ambiguously
// and no chat app has a reason to change them; reading forgives lower case, I/L for 1 and O
// for 0. Spaces, line breaks and the invisible characters chat apps insert are ignored,
// and typographic dashes count as "-". The end marker tells a cut-off paste from a damaged one.
#pragma once
#include <map>
#include <string>
#include <string_view>

#include "platform/pref_store.h"

namespace kw {

// Every saved-state key of the store whose value the game can read back within its bounds;
// other keys stay out.
std::string ExportSave(const PrefStore& store);
// The text of exactly these entries, unchecked (ExportSave chooses what goes in).
std::string EncodeSave(const std::map<std::string, PrefValue>& entries);

struct ImportResult {
  bool ok = false;
  // For the player: why nothing was changed, or what was restored.
  std::string message;
  int keys = 0;  // keys restored
  explicit operator bool() const { return ok; }
};

// Reads a save text without touching any store; on success `out` holds its keys.
ImportResult DecodeSave(std::string_view text, std::map<std::string, PrefValue>& out);

// Writes each value with its own kind; no flush.
void WriteValues(PrefStore& store, const std::map<std::string, PrefValue>& values);

// Replaces the store's whole contents with the save and flushes. On any failure (bad text,
// or a store that refuses the write) the store is left exactly as it was. A game running on
// the store still holds the old state: start it again without its pause or quit handler,
// whose bulk save would write the old state over the imported one.
ImportResult ImportSave(std::string_view text, PrefStore& into);

}  // namespace kw
