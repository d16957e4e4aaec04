// The browser's preference store: every key lives in memory and a flush writes the whole
// store as one record, so a tab closed mid-save leaves either the old save or the new one.
// Each good write may also become one of the rolling backups (hosts/browser/browser_backups.h).
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>  // log.h uses std::exchange without it
#include <vector>

#include "hosts/browser/browser_backups.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/pref_store.h"

namespace kw {

// Named text records that survive a reload (localStorage on the page).
class RecordMedium {
 public:
  virtual ~RecordMedium() = default;
  virtual std::optional<std::string> Read(const std::string& name) const = 0;
  // False when the medium refused the write; the previous record must then be intact.
  virtual bool Write(const std::string& name, const std::string& text) = 0;
};

// The record: a JSON object of {key: [kind, value]}, kind "int", "float" or "string".
// Floats that JSON cannot hold (infinities, NaN) are written as the text "inf", "-inf", "nan".
std::string EncodePrefRecord(const std::map<std::string, PrefValue>& values);
struct DecodedPrefRecord {
  bool ok = false;                         // the text was a JSON object
  std::map<std::string, PrefValue> values;  // entries that could be read
  std::vector<std::string> skipped;        // keys whose entry was malformed
};
DecodedPrefRecord DecodePrefRecord(const std::string& text);

class BrowserPrefStore : public PrefStore {
 public:
  static constexpr const char* kRecord = "kilowatt.save";
  static constexpr const char* kBackups = "kilowatt.save.backups";
  // An unreadable record is copied to this name and the local date and time it was found,
  // "kilowatt.save.broken-YYYYMMDD-HHMMSS", before anything overwrites it.
  static constexpr const char* kBrokenPrefix = "kilowatt.save.broken-";

  // Reads the saved record and its backups back at once; `clock` dates what is written.
  BrowserPrefStore(RecordMedium& medium, Log& log, const GameClock& clock);

  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  // Writes the whole store when anything changed since the last good write; a refused or
  // unverified write is logged and tried again at the next flush.
  bool Flush() override;
  std::optional<PrefValue> Raw(const std::string& key) const override;
  std::map<std::string, PrefValue> All() const override { return values_; }

  // Whether memory holds changes no record has yet.
  bool Dirty() const { return dirty_; }
  // Where the unreadable record found at start-up was kept, or empty.
  const std::string& KeptAside() const { return keptAside_; }

  // The rolling backups, newest first.
  const std::vector<SaveBackup>& Backups() const { return backups_; }
  struct Restored {
    bool ok = false;
    std::string message;  // for the player
  };
  // Replaces the whole store with backup `id` and writes it; on any failure the store keeps
  // what it held. A game running on the store must then start again without its pause or
  // quit handler, whose save would write its old state over the restored one.
  Restored RestoreBackup(std::int64_t id);

 protected:
  void Put(const std::string& key, PrefValue v) override;

 private:
  void Load();
  void LoadBackups();
  bool KeepAside(const std::string& text);
  void AddBackup(const std::string& text);

  RecordMedium& medium_;
  Log& log_;
  const GameClock& clock_;
  std::map<std::string, PrefValue> values_;
  bool dirty_ = false;
  std::string keptAside_;
  std::vector<SaveBackup> backups_;
  std::int64_t nextBackupId_ = 1;
};

}  // namespace kw
