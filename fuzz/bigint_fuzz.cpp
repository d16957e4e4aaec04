// The decimal reader of money, level and stored income: it accepts exactly the decimal
// integers, and reads each one as the number its digits say.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "records/bigint.h"

namespace {

// The digits without sign and leading zeros, with "-" only for a number below zero.
std::string Canonical(std::string_view s) {
  const bool negative = s.front() == '-';
  if (negative) s.remove_prefix(1);
  const size_t first = s.find_first_not_of('0');
  if (first == std::string_view::npos) return "0";
  return (negative ? "-" : "") + std::string(s.substr(first));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace kw;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<BigInt> parsed = ParseBigInt(text);
  if (!IsDecimalInteger(text)) {
    if (parsed) fuzz::Fail("accepted text that is not a decimal integer");
    return 0;
  }
  if (!parsed) fuzz::Fail("refused a decimal integer");
  const std::string canonical = Canonical(text);
  if (ToDecimal(*parsed) != canonical) fuzz::Fail("read " + text + " as " + ToDecimal(*parsed));
  // Boost's own reader, a second opinion on the value.
  if (*parsed != BigInt(canonical)) fuzz::Fail("disagrees with the library's reader on " + text);
  if (ParseBigInt(ToDecimal(*parsed)) != parsed) fuzz::Fail("printing and reading back changed " + text);
  return 0;
}
