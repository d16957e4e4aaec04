// The saved-state keys as the game uses them, and the start-up repair of stored values the
// game could not read back sensibly (a hand-edited save, a damaged file, an old version).
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/pref_store.h"

namespace kw {

class Log;

enum class SavedKind { Int, Float, Text };

// The kind the game keeps `key` with, or none for a key the game never writes. Composed keys
// ("g" + id, "mt" + id, "m" + id, "u" + position, "avatar" + position) count for any
// canonical position (digits without leading zeros; avatar positions from 1, as the free
// avatar has no key), whatever the size of the current lists.
std::optional<SavedKind> SavedKeyKind(std::string_view key);

// Why the game could not read `value` back as `key`, or none when it can: the wrong kind,
// money-like text that is not a decimal integer, a date it cannot parse, a float that is
// not finite. `key` must be a saved-state key. Ranges are not judged here.
std::optional<std::string> UnreadableValue(std::string_view key, const PrefValue& value);

// Why a value may not come into the game from outside (an import), or none: the reasons of
// UnreadableValue, and any value outside the range the start-up check keeps values in.
std::optional<std::string> OutOfBounds(std::string_view key, const PrefValue& value);

// Run once at start-up, before anything reads the store: every saved-state key whose value
// the game cannot use (wrong kind, empty or unparsable text, impossible or absurd number)
// gets its default or the nearest sensible value, with one warning naming the key. Valid
// values and keys the game does not know are left alone. Flushes when it repaired anything.
// The counts are the lengths of the scene's generator, manager, upgrade and avatar lists.
void CheckSavedState(PrefStore& store, Log& log, int generatorCount, int managerCount, int upgradeCount,
                    int avatarCount);

}  // namespace kw
