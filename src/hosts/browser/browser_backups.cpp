/*
 * Thins a ring of save backups to a few spaced by age, and turns the ring into JSON text and back.
 * Ids give the order, since a clock can be set back, and times are corrected to agree with them.
 * Decoding drops a bad entry alone and returns a next id above those kept.
 */
#include "hosts/browser/browser_backups.h"

#include <algorithm>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

namespace kw {

using nlohmann::json;

namespace {

// Ids stay exact as the page's numbers, with room to grow.
constexpr std::int64_t kMaxId = std::int64_t{1} << 52;

std::optional<std::int64_t> ReadId(const json& j) {
  // The unsigned case goes first because is_number_integer also holds for unsigned values, and a
  // huge one would turn negative as int64.
  if (j.is_number_unsigned()) {
    auto u = j.get<std::uint64_t>();
    if (u < static_cast<std::uint64_t>(kMaxId)) return static_cast<std::int64_t>(u);
  } else if (j.is_number_integer()) {
    auto i = j.get<std::int64_t>();
    if (i >= 0 && i < kMaxId) return i;
  }
  return std::nullopt;
}

}  // namespace

std::vector<SaveBackup> KeepSpacedBackups(std::vector<SaveBackup> ring, SaveBackup added, LocalDateTime now) {
  ring.push_back(std::move(added));
  std::sort(ring.begin(), ring.end(), [](const SaveBackup& a, const SaveBackup& b) { return a.id > b.id; });

  const std::int64_t nowSeconds = now.ToSeconds();
  std::int64_t latest = nowSeconds;
  std::int64_t shift = 0;
  std::vector<std::int64_t> ages;
  for (SaveBackup& b : ring) {
    // Walking from newest to oldest, no backup may be later than the one before it, or than now.
    // The excess also moves the older ones, keeping their spacing: at now 100, times 160 and 150
    // become 100 and 90.
    std::int64_t t = b.time.ToSeconds() - shift;
    if (t > latest) {
      shift += t - latest;
      t = latest;
      b.time = LocalDateTime::FromSeconds(t);
    } else if (shift) {
      b.time = LocalDateTime::FromSeconds(t);
    }
    latest = t;
    ages.push_back(nowSeconds - t);
  }

  // Ages never fall along the ring, so each age splits it in two.
  std::set<size_t> keep;
  for (std::int64_t age : kBackupAges) {
    // Keeps the backups on both sides of each target age: with ages 0, 50, 400 and target 60,
    // indexes 2 and 1 stay.
    const size_t old = static_cast<size_t>(std::lower_bound(ages.begin(), ages.end(), age) - ages.begin());
    if (old < ring.size()) keep.insert(old);
    if (old > 0) keep.insert(old - 1);
  }
  std::vector<SaveBackup> out;
  for (size_t i : keep) out.push_back(std::move(ring[i]));
  return out;
}

std::string EncodeBackups(const std::vector<SaveBackup>& backups, std::int64_t nextId) {
  json list = json::array();
  for (const SaveBackup& b : backups)
    list.push_back(json{{"id", b.id}, {"time", b.time.Format()}, {"record", b.record}});
  // Invalid UTF-8 is replaced, as dump would otherwise throw.
  return json{{"next", nextId}, {"backups", std::move(list)}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

DecodedBackups DecodeBackups(const std::string& text) {
  DecodedBackups out;
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return out;
  auto list = doc.find("backups");
  if (list == doc.end() || !list->is_array()) return out;
  out.ok = true;
  std::set<std::int64_t> ids;
  for (const json& e : *list) {
    if (!e.is_object()) continue;
    auto id = e.find("id");
    auto time = e.find("time");
    auto record = e.find("record");
    if (id == e.end() || time == e.end() || !time->is_string() || record == e.end() || !record->is_string()) continue;
    auto number = ReadId(*id);
    auto when = LocalDateTime::Parse(time->get<std::string>());
    // The id is inserted last, so an entry with an unreadable time doesn't claim it; of duplicates
    // the first wins.
    if (!number || !when || !ids.insert(*number).second) continue;
    out.backups.push_back({*number, *when, record->get<std::string>()});
  }
  auto next = doc.find("next");
  if (next != doc.end())
    if (auto n = ReadId(*next)) out.nextId = std::max<std::int64_t>(1, *n);
  for (const SaveBackup& b : out.backups) out.nextId = std::max(out.nextId, b.id + 1);
  return out;
}

}  // namespace kw
