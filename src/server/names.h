// Display names: what may be one, the form kept, and the key that makes two names the same.
#pragma once
#include <string>

namespace kw::server {

struct NameCheck {
  bool ok = false;
  std::string display;  // trimmed, NFC: what is stored and shown
  std::string key;      // equal for names that differ only by case
  std::string error;    // why not, when !ok
};

constexpr int kNameMinChars = 3;
constexpr int kNameMaxChars = 20;

// 3 to 20 characters after trimming: letters of any script (with their combining marks),
// digits, space, '-' and '_'. The key is NFKC case folding with the Turkish dotted and
// dotless i folded together with i, so a name is taken whichever language's case rules the
// other player typed it by.
NameCheck CheckName(const std::string& utf8);

}  // namespace kw::server
