// The texts the page draws itself (the save's sheets), by key: the page asks for these in the
// player's language and for no others.
#pragma once
#include <array>
#include <string_view>

namespace kw {

inline constexpr std::array<std::string_view, 20> kPageTextKeys{
    "saveToFile", "loadFromFile", "sendToDevice", "fileSaved",  "loadFileHint", "chooseFile",  "fileTooLarge",
    "fileUnreadable", "importAskTitle", "importAskInfo", "importLevel", "loadIt", "sendHint", "shareButton",
    "copyLink", "copied", "sendLong", "linkBroken", "qrLabel", "cancel",
};

}  // namespace kw
