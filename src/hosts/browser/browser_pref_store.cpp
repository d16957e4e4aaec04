/*
 * Keeps all preferences in memory and saves them as one JSON record in a RecordMedium.
 * Construction loads the record, setting an unreadable one aside, and then the backups. Put,
 * DeleteKey and DeleteAll change only memory and mark it dirty; Flush encodes the whole map,
 * writes it, reads it back to check, and only then clears the mark and offers the text as a
 * backup. RestoreBackup goes through the same Flush, so a restored save is checked like any other.
 */
#include "hosts/browser/browser_pref_store.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace kw {

using nlohmann::json;

namespace {

json EncodeFloat(float f) {
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  // A double holds every finite float exactly, so the cast back in DecodeEntry gives the same
  // value.
  return static_cast<double>(f);
}

std::optional<PrefValue> DecodeEntry(const json& entry) {
  if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string()) return std::nullopt;
  const std::string& kind = entry[0].get_ref<const std::string&>();
  const json& v = entry[1];
  if (kind == "int") {
    // The parser stores non-negative integers as unsigned, and is_number_integer is true for them
    // too, so they are tested first. Read as signed, 18446744073709551615 would turn into -1 and
    // pass the range check below; here anything above 2147483647 is rejected.
    if (v.is_number_unsigned()) {
      auto u = v.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
      return PrefValue{static_cast<std::int32_t>(u)};
    }
    if (v.is_number_integer()) {
      auto i = v.get<std::int64_t>();
      if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
      return PrefValue{static_cast<std::int32_t>(i)};
    }
    return std::nullopt;
  }
  if (kind == "float") {
    // Whole numbers are accepted as well, so ["float", 3] reads as 3.0, while ["int", 3.0] is
    // malformed.
    if (v.is_number()) return PrefValue{static_cast<float>(v.get<double>())};
    if (v.is_string()) {
      const std::string& s = v.get_ref<const std::string&>();
      if (s == "nan") return PrefValue{std::numeric_limits<float>::quiet_NaN()};
      if (s == "inf") return PrefValue{std::numeric_limits<float>::infinity()};
      if (s == "-inf") return PrefValue{-std::numeric_limits<float>::infinity()};
    }
    return std::nullopt;
  }
  if (kind == "string" && v.is_string()) return PrefValue{v.get<std::string>()};
  return std::nullopt;
}

}  // namespace

std::string EncodePrefRecord(const std::map<std::string, PrefValue>& values) {
  json out = json::object();
  for (auto& [key, value] : values) {
    // The last branch takes whatever is neither int nor float to be a string; a new kind in
    // PrefValue needs its own branch here and in DecodeEntry, or std::get fails on it.
    if (auto* i = std::get_if<std::int32_t>(&value))
      out[key] = json::array({"int", *i});
    else if (auto* f = std::get_if<float>(&value))
      out[key] = json::array({"float", EncodeFloat(*f)});
    else
      out[key] = json::array({"string", std::get<std::string>(value)});
  }
  // Replace rather than throw on text that is not UTF-8: the web build cannot catch.
  return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

DecodedPrefRecord DecodePrefRecord(const std::string& text) {
  DecodedPrefRecord out;
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return out;
  // From here the record counts as readable: a bad entry costs only its own key, which goes to
  // skipped for the caller to report.
  out.ok = true;
  for (auto& [key, entry] : doc.items()) {
    if (auto v = DecodeEntry(entry))
      out.values[key] = std::move(*v);
    else
      out.skipped.push_back(key);
  }
  return out;
}

BrowserPrefStore::BrowserPrefStore(RecordMedium& medium, Log& log, const GameClock& clock)
    : medium_(medium), log_(log), clock_(clock) {
  Load();
  LoadBackups();
}

void BrowserPrefStore::Load() {
  auto text = medium_.Read(kRecord);
  if (!text) return;
  DecodedPrefRecord rec = DecodePrefRecord(*text);
  if (!rec.ok) {
    // The next flush replaces the record, so the old one is copied first.
    if (KeepAside(*text))
      log_.Error("The saved game could not be read; it was kept as " + keptAside_ + " and the game starts afresh");
    else
      log_.Error("The saved game could not be read, nor kept aside (browser storage refused the copy); the game "
                 "starts afresh");
    return;
  }
  for (auto& key : rec.skipped) log_.Warning("The saved value of " + key + " could not be read; it is left out");
  // dirty_ stays false, so the stored record keeps its skipped entries until a change makes Flush
  // write the store without them.
  values_ = std::move(rec.values);
}

bool BrowserPrefStore::KeepAside(const std::string& text) {
  const LocalDateTime now = clock_.LocalNow();
  // Six ints of at most 11 characters, a dash and the terminator need 68 bytes, so even absurd
  // clock values fit.
  char stamp[80];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute,
                now.second);
  const std::string base = std::string(kBrokenPrefix) + stamp;
  std::string name = base;
  // Tries the base name, then "-2", "-3" and so on, until a name is free or already holds this
  // very text, so a different copy is never overwritten.
  for (int n = 2;; ++n) {
    auto there = medium_.Read(name);
    if (!there) break;
    // Found again in the same second (a reload before any save): one copy is enough.
    if (*there == text) {
      keptAside_ = name;
      return true;
    }
    name = base + "-" + std::to_string(n);
  }
  if (!medium_.Write(name, text)) return false;
  keptAside_ = name;
  return true;
}

void BrowserPrefStore::LoadBackups() {
  auto text = medium_.Read(kBackups);
  if (!text) return;
  DecodedBackups set = DecodeBackups(*text);
  if (!set.ok) {
    log_.Warning("The save backups could not be read; new ones are kept from the next save on");
    return;
  }
  backups_ = std::move(set.backups);
  // Highest id first is the newest-first order Backups() promises, and AddBackup compares the sets
  // place by place, so the order matters there too.
  std::sort(backups_.begin(), backups_.end(), [](const SaveBackup& a, const SaveBackup& b) { return a.id > b.id; });
  nextBackupId_ = set.nextId;
}

void BrowserPrefStore::AddBackup(const std::string& text) {
  const LocalDateTime now = clock_.LocalNow();
  std::vector<SaveBackup> kept = KeepSpacedBackups(backups_, SaveBackup{nextBackupId_, now, text}, now);
  auto same = [](const SaveBackup& a, const SaveBackup& b) { return a.id == b.id && a.time == b.time; };
  // Ids and times are enough to compare, as a copy's text stays with its id. When thinning changes
  // nothing, no write is made and the unused number serves the next save.
  if (std::equal(kept.begin(), kept.end(), backups_.begin(), backups_.end(), same)) return;
  if (!medium_.Write(kBackups, EncodeBackups(kept, nextBackupId_ + 1))) {
    log_.Warning("The save backups could not be updated (browser storage refused the write)");
    return;
  }
  // Memory changes only after the write went through, so after a refusal the next good save thins
  // the old set again.
  backups_ = std::move(kept);
  ++nextBackupId_;
}

BrowserPrefStore::Restored BrowserPrefStore::RestoreBackup(std::int64_t id) {
  auto it = std::find_if(backups_.begin(), backups_.end(), [id](const SaveBackup& b) { return b.id == id; });
  if (it == backups_.end()) return {false, "That backup is no longer kept"};
  DecodedPrefRecord rec = DecodePrefRecord(it->record);
  if (!rec.ok) return {false, "That backup is damaged; nothing was changed"};
  // Copied now because a successful Flush may replace backups_ through AddBackup, after which `it`
  // no longer points to a copy.
  const std::string when = it->time.Format();
  std::map<std::string, PrefValue> before = std::exchange(values_, std::move(rec.values));
  // Set by hand, since the map was swapped without Put and Flush would otherwise return at once
  // without writing.
  dirty_ = true;
  if (!Flush()) {
    // Memory goes back to what the game holds; the next flush writes that again.
    values_ = std::move(before);
    return {false, "The backup could not be written; nothing was changed"};
  }
  log_.Info("The save was restored from the backup of " + when);
  return {true, "The backup of " + when + " was restored"};
}

void BrowserPrefStore::Put(const std::string& key, PrefValue v) {
  auto it = values_.find(key);
  // An equal value leaves the store clean and spares a write. The kind counts too: int 1 over
  // float 1 is a change.
  if (it != values_.end() && it->second == v) return;
  values_[key] = std::move(v);
  dirty_ = true;
}

void BrowserPrefStore::DeleteKey(const std::string& key) {
  if (values_.erase(key)) dirty_ = true;
}

void BrowserPrefStore::DeleteAll() {
  values_.clear();
  // Marked even if the store was already empty, so the next flush writes an empty object over the
  // stored record.
  dirty_ = true;
}

std::optional<PrefValue> BrowserPrefStore::Raw(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool BrowserPrefStore::Flush() {
  if (!dirty_) return true;
  std::string text = EncodePrefRecord(values_);
  if (!medium_.Write(kRecord, text)) {
    log_.Error("The game could not be saved (browser storage refused the write); retrying at the next save");
    return false;
  }
  // An accepted write is not enough: the record has to read back identical before dirty_ is
  // cleared, and until then each flush tries again.
  auto back = medium_.Read(kRecord);
  if (!back || *back != text) {
    log_.Error("The game could not be saved (browser storage did not keep the write); retrying at the next save");
    return false;
  }
  dirty_ = false;
  // Runs only for a verified save, and its own failure is logged without changing the result: the
  // save itself is already stored.
  AddBackup(text);
  return true;
}

}  // namespace kw
