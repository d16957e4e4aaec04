// The amount formatter never fails, whatever the number: the integer form cuts to the
// digits its table says, the float form stays within its rounding of the value.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "records/CurrentyConvert.h"
#include "records/bigint.h"

namespace {

using kw::BigInt;

struct Row {
  int zeros;
  const char* suffix;
};
constexpr Row kBigRows[] = {{18, "Qi"}, {15, "QA"}, {12, "T"}, {9, "B"}, {6, "M"}, {3, "K"}};

std::string Flags(bool perSec, bool perClick) { return std::string(perSec ? "gps" : "") + (perClick ? "gpc" : ""); }

// The table read with arithmetic instead of cutting text: whole units, then the tenths digit.
std::string ReferenceBig(const BigInt& v, bool perSec, bool perClick) {
  for (const Row& r : kBigRows) {
    const BigInt unit = boost::multiprecision::pow(BigInt(10), static_cast<unsigned>(r.zeros));
    if (v >= unit) {
      const BigInt tenths = v / (unit / 10);
      return kw::ToDecimal(tenths / 10) + "." + kw::ToDecimal(tenths % 10) + r.suffix + Flags(perSec, perClick);
    }
  }
  return kw::ToDecimal(v) + Flags(perSec, perClick);
}

struct FloatRow {
  float at;
  const char* suffix;
};
constexpr FloatRow kFloatRows[] = {{1e15f, "Qi"}, {1e12f, "QA"}, {1e10f, "T"}, {1e9f, "B"}, {1e6f, "M"}, {1e3f, "K"}};

bool Near(double shown, double exact, double slack) {
  if (std::isnan(exact)) return std::isnan(shown);
  if (std::isinf(exact)) return shown == exact;
  return std::fabs(shown - exact) <= slack;
}

void CheckFloat(float value, bool perSec, bool perClick) {
  std::string text = kw::CurrentyConvert::FormatFloat(value, perSec, perClick);
  const std::string flags = Flags(perSec, perClick);
  if (text.size() < flags.size() || text.compare(text.size() - flags.size(), flags.size(), flags) != 0)
    kw::fuzz::Fail("float " + text + " lacks its flags");
  text.resize(text.size() - flags.size());
  for (const FloatRow& r : kFloatRows) {
    if (!(value >= r.at)) continue;
    const size_t n = std::strlen(r.suffix);
    if (text.size() <= n || text.compare(text.size() - n, n, r.suffix) != 0)
      kw::fuzz::Fail("float " + text + " should end in " + r.suffix);
    const std::string number = text.substr(0, text.size() - n);
    const double quotient = static_cast<double>(value / r.at);
    if (std::isfinite(quotient)) {
      const size_t dot = number.find('.');
      if (dot == std::string::npos || dot + 2 != number.size()) kw::fuzz::Fail("float " + text + " has not one decimal");
    }
    // One decimal, rounded from the seven digits a float shows.
    if (!Near(std::strtod(number.c_str(), nullptr), quotient, 0.05 + std::fabs(quotient) * 1e-6))
      kw::fuzz::Fail("float " + text + " is not " + std::to_string(quotient));
    return;
  }
  // General form: seven significant digits at most.
  const double shown = std::strtod(text.c_str(), nullptr);
  if (!Near(shown, value, std::fabs(static_cast<double>(value)) * 1e-6)) kw::fuzz::Fail("float " + text + " is off");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  kw::fuzz::Input in(data, size);
  const std::uint8_t mode = in.Byte();
  const bool perSec = mode & 2, perClick = mode & 4;
  if (mode & 1) {
    const std::uint32_t bits = in.U32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    CheckFloat(f, perSec, perClick);
    return 0;
  }
  // Any magnitude, big-endian from the bytes, either sign.
  BigInt v = 0;
  for (unsigned char c : in.Rest()) v = v * 256 + c;
  if (mode & 8) v = -v;
  const std::string got = kw::CurrentyConvert::FormatBigInt(v, perSec, perClick);
  const std::string want = ReferenceBig(v, perSec, perClick);
  if (got != want) kw::fuzz::Fail("FormatBigInt(" + kw::ToDecimal(v) + ") is " + got + ", not " + want);
  return 0;
}
