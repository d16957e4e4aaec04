// The persistent key-value preference store: 32-bit ints, 32-bit floats and strings.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace kw {

using PrefValue = std::variant<std::int32_t, float, std::string>;

class PrefStore {
 public:
  virtual ~PrefStore() = default;
  // A read of a missing key, or of a key held with another kind, passes the default back.
  virtual std::int32_t GetInt(const std::string& key, std::int32_t def) const;
  virtual float GetFloat(const std::string& key, float def) const;
  virtual std::string GetString(const std::string& key, const std::string& def) const;
  virtual void SetInt(const std::string& key, std::int32_t v) { Put(key, v); }
  virtual void SetFloat(const std::string& key, float v) { Put(key, v); }
  virtual void SetString(const std::string& key, std::string v) { Put(key, std::move(v)); }
  virtual bool HasKey(const std::string& key) const { return Raw(key).has_value(); }
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;
  // Makes every write so far durable; false when the medium refused it.
  virtual bool Flush() = 0;

  virtual std::optional<PrefValue> Raw(const std::string& key) const = 0;
  virtual std::map<std::string, PrefValue> All() const = 0;

 protected:
  virtual void Put(const std::string& key, PrefValue v) = 0;
};

// Held in memory; "flushed" is the state as of the last Flush, so tests can look at what
// a crash right now would leave behind.
class MemoryPrefStore : public PrefStore {
 public:
  void DeleteKey(const std::string& key) override { values_.erase(key); }
  void DeleteAll() override { values_.clear(); }
  bool Flush() override {
    flushed_ = values_;
    ++flushes_;
    return true;
  }
  std::optional<PrefValue> Raw(const std::string& key) const override {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }
  std::map<std::string, PrefValue> All() const override { return values_; }
  const std::map<std::string, PrefValue>& Flushed() const { return flushed_; }
  int FlushCount() const { return flushes_; }

 protected:
  void Put(const std::string& key, PrefValue v) override { values_[key] = std::move(v); }

 private:
  std::map<std::string, PrefValue> values_;
  std::map<std::string, PrefValue> flushed_;
  int flushes_ = 0;
};

}  // namespace kw
