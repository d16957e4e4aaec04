// The one number formatter: shortens amounts to one decimal and a magnitude suffix.
#pragma once
#include <string>

#include "core/bigint.h"
#include "host/runtime.h"

namespace kw {

class CurrentyConvert : public Component {
 public:
  ~CurrentyConvert() override;
  static CurrentyConvert* Instance() { return instance; }
  void OnCreate() override { CreateInstance(); }
  void CreateInstance();

  // Both converters are pure; the static forms serve code that has no scene.
  std::string GetCurrentyIntToStringConvert(float valueToConvert, bool currencyPerSec, bool currenyPerClick) const {
    return FormatFloat(valueToConvert, currencyPerSec, currenyPerClick);
  }
  std::string GetCurrentyBigIntToStringConvert(const BigInt& valueToConvert, bool currencyPerSec,
                                               bool currenyPerClick) const {
    return FormatBigInt(valueToConvert, currencyPerSec, currenyPerClick);
  }
  static std::string FormatFloat(float value, bool perSec = false, bool perClick = false);
  static std::string FormatBigInt(const BigInt& value, bool perSec = false, bool perClick = false);
  // A float in general form: up to 7 significant digits, no trailing zeros, exponent form
  // below 1E-04 and from 1E+07 up ("1E-05", "-5E+09").
  static std::string GeneralFloat(float value);

 private:
  static inline CurrentyConvert* instance = nullptr;
};

}  // namespace kw
