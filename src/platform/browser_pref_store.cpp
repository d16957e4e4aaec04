/*
 * Holds preferences in a map and saves them as one JSON text record through the medium. The
 * constructor loads the record into the map; Put and the deletes then work on the map alone, with
 * dirty_ marking changes still unsaved. Flush encodes the whole map, writes it, and lowers dirty_
 * once the text read back matches. A failed flush leaves dirty_ up, so the next one sends the full
 * record again.
 */
#include "platform/browser_pref_store.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace kw {

using nlohmann::json;

namespace {

json EncodeFloat(float f) {
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  // Widening to double is exact, so the cast back in DecodeEntry returns the same float: 0.1f is
  // written as 0.10000000149011612.
  return static_cast<double>(f);
}

std::optional<PrefValue> DecodeEntry(const json& entry) {
  if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string()) return std::nullopt;
  const std::string& kind = entry[0].get_ref<const std::string&>();
  const json& v = entry[1];
  if (kind == "int") {
    // The parser stores non-negative integers as unsigned, and is_number_integer holds for those
    // too, so this test must come first. Read as int64, 18446744073709551615 would become -1 and
    // pass the range check below; here it exceeds 2147483647 and is refused.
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

// A malformed entry costs just its own key, while ok stays false when the text as a whole is no
// JSON object. The text {} is therefore a good record with no values.
DecodedPrefRecord DecodePrefRecord(const std::string& text) {
  DecodedPrefRecord out;
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return out;
  out.ok = true;
  for (auto& [key, entry] : doc.items()) {
    if (auto v = DecodeEntry(entry))
      out.values[key] = std::move(*v);
    else
      out.skipped.push_back(key);
  }
  return out;
}

BrowserPrefStore::BrowserPrefStore(RecordMedium& medium, Log& log) : medium_(medium), log_(log) { Load(); }

void BrowserPrefStore::Load() {
  auto text = medium_.Read(kRecord);
  if (!text) return;
  DecodedPrefRecord rec = DecodePrefRecord(*text);
  // dirty_ stays false on this path, so the bad record remains in place until a later change is
  // flushed.
  if (!rec.ok) {
    // Keep the unreadable save aside: the next flush replaces the record.
    bool kept = medium_.Write(kUnreadable, *text);
    log_.Error(std::string("The saved game could not be read; starting afresh") +
               (kept ? " (the old record is kept under " + std::string(kUnreadable) + ")" : ""));
    return;
  }
  for (auto& key : rec.skipped) log_.Warning("The saved value of " + key + " could not be read; it is left out");
  values_ = std::move(rec.values);
}

void BrowserPrefStore::Put(const std::string& key, PrefValue v) {
  auto it = values_.find(key);
  // An equal value leaves dirty_ alone, which can spare the next flush a write. The kind counts
  // too: int 1 over float 1.0 is a change. NaN never equals itself, so storing it again is also a
  // change.
  if (it != values_.end() && it->second == v) return;
  values_[key] = std::move(v);
  dirty_ = true;
}

void BrowserPrefStore::DeleteKey(const std::string& key) {
  if (values_.erase(key)) dirty_ = true;
}

void BrowserPrefStore::DeleteAll() {
  values_.clear();
  // Set even when the map was already empty, so the next flush replaces a record that could not be
  // loaded.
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
  auto back = medium_.Read(kRecord);
  if (!back || *back != text) {
    log_.Error("The game could not be saved (browser storage did not keep the write); retrying at the next save");
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace kw
