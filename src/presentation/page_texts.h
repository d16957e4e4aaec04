// The texts the page draws itself (the save's sheets), by key: the page asks for these in the
// player's language and for no others.
#pragma once
#include <array>
#include <string_view>

namespace kw {

inline constexpr std::array<std::string_view, 68> kPageTextKeys{
    "saveToFile", "loadFromFile", "sendToDevice", "fileSaved",  "loadFileHint", "chooseFile",  "fileTooLarge",
    "fileUnreadable", "importAskTitle", "importAskInfo", "importLevel", "loadIt", "sendHint", "shareButton",
    "copyLink", "copied", "sendLong", "linkBroken", "qrLabel", "qrMissing", "cancel",
    // The game services' sign-in and screens.
    "loading", "signIn", "gen0", "gen1", "gen2", "gen3", "gen4", "gen5", "gen6", "gen7", "gen8",
    "playSignedIn", "playSignInFailed", "playSignedInAs", "playSignedInOffline", "playSignedOut", "playNameAsk",
    "playNameLabel", "playNameRule", "playJoin", "playLater", "playNameTaken", "playNameRefused", "playWait",
    "playUnreachable", "playBoardTitle", "playAchTitle", "playYou", "playOffline", "playNotSignedIn",
    "playNotSignedInAch", "playNotJoined", "playBoardEmpty", "playBoardNobody", "playPlayers", "achGoal", "achDone",
    "achUnlocked", "ach0", "ach1", "ach2", "ach3", "ach4", "ach5", "ach6", "ach7", "ach8",
};

}  // namespace kw
