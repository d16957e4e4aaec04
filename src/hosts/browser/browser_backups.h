// Copies of the browser save at spaced ages, so that a player can go back to the game of a
// minute, ten minutes, an hour or a day ago after a save they regret or one that went bad.
// The copies live together in one record, so a tab closed mid-write never leaves half a set.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace kw {

struct SaveBackup {
  std::int64_t id = 0;  // new copies get higher numbers; names a copy for a restore
  LocalDateTime time;   // when its record was written
  std::string record;   // the save record as it was then
  bool operator==(const SaveBackup&) const = default;
};

// For each age, the youngest copy at least that old is kept, and the oldest copy still
// younger, which will take its place once it is old enough.
inline constexpr std::array<std::int64_t, 4> kBackupAges{60, 10 * 60, 60 * 60, 24 * 60 * 60};

// `ring` (any order) with `added` joined to it, thinned to the copies the ages call for,
// newest first. Copies dated after a newer one or after `now` (a clock set back) are moved
// back in time, keeping their spacing, so that ages grow with the copies' order.
std::vector<SaveBackup> KeepSpacedBackups(std::vector<SaveBackup> ring, SaveBackup added, LocalDateTime now);

// {"next":N,"backups":[{"id":..,"time":"YYYY-MM-DD HH:MM:SS","record":"..."}]}
std::string EncodeBackups(const std::vector<SaveBackup>& backups, std::int64_t nextId);
struct DecodedBackups {
  bool ok = false;  // the text was a set of copies; malformed copies are left out
  std::vector<SaveBackup> backups;
  std::int64_t nextId = 1;  // above every id in the set
};
DecodedBackups DecodeBackups(const std::string& text);

}  // namespace kw
