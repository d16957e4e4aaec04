#include "records/CurrentyConvert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kw {

namespace {

// A float as the 7 significant decimal digits it can carry: value = 0.d1d2...d7 × 10^(exp + 1),
// i.e. `exp` is the power of ten of the first digit. Zero has exp 0 and all-zero digits.
struct Digits7 {
  bool negative = false;
  std::string digits;  // exactly 7
  int exp = 0;
};

Digits7 ToDigits7(float value) {
  Digits7 d;
  char buf[32];
  // "%.6e" rounds to 7 significant digits and moves the exponent when the rounding carries.
  std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(value));
  const char* p = buf;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
  if (*p == 'e') d.exp = std::atoi(p + 1);
  if (d.digits.find_first_not_of('0') == std::string::npos) d.exp = 0;
  return d;
}

std::string NonFinite(float value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Infinity" : "Infinity";
}

// Fixed point with exactly one decimal, halves away from zero, on the 7 digits a float shows
// (so 1050 / 1000 reads 1.1 although the float is a hair below 1.05).
std::string OneDecimal(float value) {
  if (!std::isfinite(value)) return NonFinite(value);
  Digits7 d = ToDigits7(value);
  // The digits as an integer count of tenths, kept as decimal text.
  const int intDigits = d.exp + 1;  // digits before the point (may be <= 0)
  const int keep = intDigits + 1;   // digits up to the tenths
  std::string tenths;
  if (keep <= 0) {
    tenths = "0";
    if (keep == 0 && d.digits[0] >= '5') tenths = "1";
  } else {
    bool roundUp = false;
    if (keep >= static_cast<int>(d.digits.size())) {
      tenths = d.digits + std::string(keep - d.digits.size(), '0');
    } else {
      tenths = d.digits.substr(0, keep);
      roundUp = d.digits[keep] >= '5';
    }
    if (roundUp) {
      int i = static_cast<int>(tenths.size()) - 1;
      for (; i >= 0 && tenths[i] == '9'; --i) tenths[i] = '0';
      if (i < 0)
        tenths.insert(tenths.begin(), '1');
      else
        ++tenths[i];
    }
  }
  if (tenths.size() < 2) tenths.insert(tenths.begin(), 2 - tenths.size(), '0');
  size_t lead = tenths.find_first_not_of('0');
  // Keep at least one integer digit and the tenths digit.
  if (lead == std::string::npos || lead > tenths.size() - 2) lead = tenths.size() - 2;
  tenths.erase(0, lead);
  bool zero = tenths.find_first_not_of('0') == std::string::npos;
  std::string out = d.negative && !zero ? "-" : "";
  out += tenths.substr(0, tenths.size() - 1);
  out += '.';
  out += tenths.back();
  return out;
}

void AppendSuffixes(std::string& s, bool perSec, bool perClick) {
  if (perSec) s += "gps";
  if (perClick) s += "gpc";
}

struct FloatUnit {
  float at;
  float unit;
  const char* suffix;
};
// The float table has its own magnitudes above "B".
constexpr std::array<FloatUnit, 6> kFloatUnits{{
    {1e15f, 1e15f, "Qi"},
    {1e12f, 1e12f, "QA"},
    {1e10f, 1e10f, "T"},
    {1e9f, 1e9f, "B"},
    {1e6f, 1e6f, "M"},
    {1e3f, 1e3f, "K"},
}};

struct BigUnit {
  int zeros;  // the row applies from 10^zeros up
  const char* suffix;
};
constexpr std::array<BigUnit, 6> kBigUnits{{
    {18, "Qi"},
    {15, "QA"},
    {12, "T"},
    {9, "B"},
    {6, "M"},
    {3, "K"},
}};

// The letters of magnitude k (10^(3k)) from 10^15 on: aa, ab ... zz, then aaa ...
std::string LetterSuffix(int k) {
  static constexpr const char* kFirst[] = {"", "K", "M", "B", "T"};
  if (k < 5) return kFirst[k];
  int n = k - 5;
  int len = 2;
  for (int block = 26 * 26; n >= block; block *= 26) {
    n -= block;
    ++len;
  }
  std::string s(static_cast<size_t>(len), 'a');
  for (int i = len - 1; i >= 0; --i) {
    s[static_cast<size_t>(i)] = static_cast<char>('a' + n % 26);
    n /= 26;
  }
  return s;
}

// `digits` (no sign, no leading zero) as a mantissa with `intDigits` digits before the point
// and `decimals` after it, cut.
std::string Mantissa(const std::string& digits, size_t intDigits, size_t decimals) {
  std::string out = digits.substr(0, intDigits);
  if (decimals == 0) return out;
  std::string frac = digits.substr(intDigits, decimals);
  frac.resize(decimals, '0');
  return out + "." + frac;
}

// A whole number of at least four digits (`digits`: no sign, no leading zero) in notation n.
std::string NotationText(Notation n, bool negative, const std::string& digits) {
  const int exp = static_cast<int>(digits.size()) - 1;  // the power of ten of the first digit
  std::string out = negative ? "-" : "";
  switch (n) {
    case Notation::Scientific:
      return out + Mantissa(digits, 1, 2) + "e" + std::to_string(exp);
    case Notation::Engineering: {
      const int e3 = exp - exp % 3;
      return out + Mantissa(digits, static_cast<size_t>(exp - e3 + 1), 1) + "e" + std::to_string(e3);
    }
    case Notation::Letters:
    case Notation::Standard:
      break;
  }
  const int k = exp / 3;
  return out + Mantissa(digits, static_cast<size_t>(exp - 3 * k + 1), 1) + LetterSuffix(k);
}

std::string StandardBigInt(const BigInt& value) {
  std::string s = ToDecimal(value);
  if (value > 0) {
    // A positive value's digit count decides its row: 10^z has z + 1 digits.
    const int digits = static_cast<int>(s.size());
    for (const auto& u : kBigUnits)
      if (digits > u.zeros) {
        // Cut to one decimal of value / 10^zeros: drop zeros − 1 digits, point before the last.
        s.resize(s.size() - (u.zeros - 1));
        s.insert(s.size() - 1, ".");
        s += u.suffix;
        break;
      }
  }
  return s;
}

}  // namespace

void CurrentyConvert::SetNotation(Notation n) {
  if (n == notation_) return;
  notation_ = n;
  ++notationVersion_;
}

std::string CurrentyConvert::FormatBigIntAs(Notation n, const BigInt& value) {
  if (n == Notation::Standard) return StandardBigInt(value);
  std::string s = ToDecimal(value);
  const bool negative = s[0] == '-';
  // Below a thousand every notation reads the plain number.
  if (s.size() - (negative ? 1 : 0) < 4) return s;
  return NotationText(n, negative, negative ? s.substr(1) : s);
}

void scrAmountText::Show() {
  if (auto* t = Node().Get<UiText>())
    t->SetText((asFloat ? CurrentyConvert::FormatFloat(static_cast<float>(amount))
                        : CurrentyConvert::FormatBigInt(BigFromFloat(amount))) +
               suffix);
}

CurrentyConvert::~CurrentyConvert() {
  if (instance == this) instance = nullptr;
}

void CurrentyConvert::CreateInstance() {
  if (!instance) instance = this;
}

std::string CurrentyConvert::GeneralFloat(float value) {
  if (!std::isfinite(value)) return NonFinite(value);
  Digits7 d = ToDigits7(value);
  std::string digits = d.digits;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (digits == "0") return "0";
  std::string out = d.negative ? "-" : "";
  if (d.exp < -4 || d.exp >= 7) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", d.exp < 0 ? '-' : '+', std::abs(d.exp));
    return out + e;
  }
  if (d.exp < 0) return out + "0." + std::string(-d.exp - 1, '0') + digits;
  const size_t intDigits = static_cast<size_t>(d.exp) + 1;
  if (digits.size() <= intDigits) return out + digits + std::string(intDigits - digits.size(), '0');
  return out + digits.substr(0, intDigits) + "." + digits.substr(intDigits);
}

std::string CurrentyConvert::FormatFloat(float value, bool perSec, bool perClick) {
  std::string s;
  // The other notations read a float's whole part as the large-integer converter reads it;
  // below a thousand and past the float's range every notation keeps the general form.
  if (notation_ != Notation::Standard && std::isfinite(value) && std::fabs(value) >= 1000) {
    // On the 7 digits a float shows (1e15f is a hair below 10^15 in binary), then cut.
    const Digits7 d = ToDigits7(value);
    std::string whole = d.digits.substr(0, std::min<size_t>(d.digits.size(), static_cast<size_t>(d.exp) + 1));
    whole.resize(static_cast<size_t>(d.exp) + 1, '0');
    s = NotationText(notation_, d.negative, whole);
    AppendSuffixes(s, perSec, perClick);
    return s;
  }
  const FloatUnit* row = nullptr;
  for (const auto& u : kFloatUnits)
    if (value >= u.at) {
      row = &u;
      break;
    }
  if (row)
    s = OneDecimal(value / row->unit) + row->suffix;
  else
    s = GeneralFloat(value);
  AppendSuffixes(s, perSec, perClick);
  return s;
}

std::string CurrentyConvert::FormatBigInt(const BigInt& value, bool perSec, bool perClick) {
  std::string s = FormatBigIntAs(notation_, value);
  AppendSuffixes(s, perSec, perClick);
  return s;
}

}  // namespace kw
