#include "platform/pref_store.h"

namespace kw {

// Each typed getter goes through the virtual Raw, so one lookup per store serves them. get_if
// matches the held kind exactly and converts nothing: an int 3 read through GetFloat gives def.
std::int32_t PrefStore::GetInt(const std::string& key, std::int32_t def) const {
  auto v = Raw(key);
  if (v)
    if (auto* p = std::get_if<std::int32_t>(&*v)) return *p;
  return def;
}

float PrefStore::GetFloat(const std::string& key, float def) const {
  auto v = Raw(key);
  if (v)
    if (auto* p = std::get_if<float>(&*v)) return *p;
  return def;
}

std::string PrefStore::GetString(const std::string& key, const std::string& def) const {
  auto v = Raw(key);
  if (v)
    if (auto* p = std::get_if<std::string>(&*v)) return *p;
  return def;
}

}  // namespace kw
