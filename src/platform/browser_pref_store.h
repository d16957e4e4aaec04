// The browser's preference store: every key lives in memory and a flush writes the whole
// store as one record, so a tab closed mid-save leaves either the old save or the new one.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <utility>  // log.h uses std::exchange without it
#include <vector>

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
  // An unreadable record is moved here before anything overwrites it.
  static constexpr const char* kUnreadable = "kilowatt.save.unreadable";

  // Reads the saved record back at once.
  BrowserPrefStore(RecordMedium& medium, Log& log);

  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  // Writes the whole store when anything changed since the last good write; a refused or
  // unverified write is logged and tried again at the next flush.
  bool Flush() override;
  std::optional<PrefValue> Raw(const std::string& key) const override;
  std::map<std::string, PrefValue> All() const override { return values_; }

  // Whether memory holds changes no record has yet.
  bool Dirty() const { return dirty_; }

 protected:
  void Put(const std::string& key, PrefValue v) override;

 private:
  void Load();

  RecordMedium& medium_;
  Log& log_;
  std::map<std::string, PrefValue> values_;
  bool dirty_ = false;
};

}  // namespace kw
