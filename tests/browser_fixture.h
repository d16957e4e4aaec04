// Browser storage for the native tests of the browser's save: named records in memory that
// can refuse writes, as a full quota does, or drop them.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "hosts/browser/browser_pref_store.h"

namespace kw::browsertest {

class FakeMedium : public RecordMedium {
 public:
  std::optional<std::string> Read(const std::string& name) const override {
    auto it = records.find(name);
    if (it == records.end()) return std::nullopt;
    return it->second;
  }
  bool Write(const std::string& name, const std::string& text) override {
    ++writes;
    if (refuse || refuseOnly == name) return false;
    if (!forget) records[name] = text;
    return true;
  }
  std::map<std::string, std::string> records;
  bool refuse = false;     // a full quota
  std::string refuseOnly;  // a quota too small for this one record
  bool forget = false;     // storage that claims success and keeps nothing
  int writes = 0;
};

}  // namespace kw::browsertest
