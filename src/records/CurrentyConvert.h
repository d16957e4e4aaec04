// The one number formatter: shortens amounts to one decimal and a magnitude suffix, or to
// the notation the player chose in the settings.
#pragma once
#include <cstdint>
#include <string>

#include "engine/runtime.h"
#include "records/bigint.h"

namespace kw {

// How large amounts read. The position is the saved value and the settings' option index.
enum class Notation : std::int32_t { Standard = 0, Scientific = 1, Engineering = 2, Letters = 3 };
inline constexpr std::int32_t kNotationCount = 4;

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

  // The notation every converter uses from now on. It is one choice for the whole game (the
  // player's setting); Standard unless set. The version grows at every change, so that
  // labels that keep a formatted text know when it is stale.
  static void SetNotation(Notation n);
  static Notation CurrentNotation() { return notation_; }
  static std::uint32_t NotationVersion() { return notationVersion_; }
  // `value` in notation `n`, whatever the current one: Scientific "1.23e45" (three
  // significant digits), Engineering "123.4e42" (a power of ten that is a multiple of three,
  // one decimal), Letters "1.2K", "M", "B", "T", then "aa", "ab" ... "zz", "aaa" ... (one
  // decimal, each letter pair a thousand times the one before). Digits are cut, never
  // rounded up, so an amount never reads more than it is. Below 1000 and for Standard: the
  // large-integer converter's own text.
  static std::string FormatBigIntAs(Notation n, const BigInt& value);

 private:
  static inline CurrentyConvert* instance = nullptr;
  static inline Notation notation_ = Notation::Standard;
  static inline std::uint32_t notationVersion_ = 0;
};

// A label that shows one fixed amount (a shop item's money): it follows the notation.
class scrAmountText : public Component {
 public:
  double amount = 0;  // a whole number
  std::string suffix;
  bool asFloat = false;  // through the float converter (recoin, coins), else the large-integer one
  void Show();
};

}  // namespace kw
