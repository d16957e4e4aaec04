#include "server/names.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace kw::server {
namespace {

bool IsWhite(UChar32 c) { return u_isUWhiteSpace(c); }

}  // namespace

NameCheck CheckName(const std::string& utf8) {
  NameCheck out;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
  if (U_FAILURE(status)) {
    out.error = "names cannot be checked on this server";
    return out;
  }
  icu::UnicodeString raw = icu::UnicodeString::fromUTF8(utf8);
  // fromUTF8 puts U+FFFD where the bytes were not UTF-8; such a name is refused below,
  // because U+FFFD is no letter.
  int32_t start = 0, end = raw.length();
  while (start < end && IsWhite(raw.char32At(start))) start = raw.moveIndex32(start, 1);
  while (end > start && IsWhite(raw.char32At(raw.moveIndex32(end, -1)))) end = raw.moveIndex32(end, -1);
  const icu::UnicodeString trimmed = raw.tempSubStringBetween(start, end);
  icu::UnicodeString name = nfc->normalize(trimmed, status);
  if (U_FAILURE(status)) {
    out.error = "the name is not valid text";
    return out;
  }

  const int32_t chars = name.countChar32();
  if (chars < kNameMinChars || chars > kNameMaxChars) {
    out.error = "a name has 3 to 20 characters";
    return out;
  }
  bool after_letter = false;
  for (int32_t i = 0; i < name.length(); i = name.moveIndex32(i, 1)) {
    const UChar32 c = name.char32At(i);
    const int8_t type = u_charType(c);
    const bool letter = U_GET_GC_MASK(c) & U_GC_L_MASK;
    const bool mark = U_GET_GC_MASK(c) & U_GC_M_MASK;
    const bool digit = type == U_DECIMAL_DIGIT_NUMBER;
    if (mark && !after_letter) {
      out.error = "a name may hold only letters, digits, spaces, - and _";
      return out;
    }
    if (!letter && !mark && !digit && c != ' ' && c != '-' && c != '_') {
      out.error = "a name may hold only letters, digits, spaces, - and _";
      return out;
    }
    after_letter = letter || (mark && after_letter);
  }

  // I, ı, İ and i are one letter for the key: Turkish folds I to ı and İ to i, every other
  // language I to i; whichever the two players meant, their names meet.
  icu::UnicodeString keyed;
  for (int32_t i = 0; i < name.length(); i = name.moveIndex32(i, 1)) {
    const UChar32 c = name.char32At(i);
    keyed.append(c == 0x0130 || c == 0x0131 ? UChar32('i') : c);
  }
  icu::UnicodeString key = fold->normalize(keyed, status);
  // A dot above left on an i ("I" + U+0307 typed apart) is the same dotted i.
  icu::UnicodeString plain;
  for (int32_t i = 0; i < key.length(); i = key.moveIndex32(i, 1)) {
    const UChar32 c = key.char32At(i);
    if (c == 0x0307 && plain.length() > 0 && plain.char32At(plain.length() - 1) == 'i') continue;
    plain.append(c);
  }
  if (U_FAILURE(status)) {
    out.error = "the name is not valid text";
    return out;
  }
  name.toUTF8String(out.display);
  plain.toUTF8String(out.key);
  out.ok = true;
  return out;
}

}  // namespace kw::server
