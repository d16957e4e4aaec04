// A saved decimal amount read back: a text that is not one gives the default, with a warning.
#pragma once
#include <string>

#include "platform/log.h"
#include "platform/pref_store.h"
#include "records/bigint.h"

namespace kw {

inline BigInt ReadStoredBigInt(PrefStore& store, Log& log, const std::string& key, const std::string& def) {
  const std::string text = store.GetString(key, def);
  if (auto value = ParseBigInt(text)) return *value;
  log.Warning("Stored \"" + key + "\" is not a number; using " + def);
  return ParseBigInt(def).value_or(0);
}

}  // namespace kw
