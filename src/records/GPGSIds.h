/*
 * Declares one leaderboard identifier and nine achievement identifiers as static strings shared by
 * the whole program. Each needs exactly one definition in a source file, and static initialisers
 * elsewhere must not read them before that definition has run.
 */
#pragma once
#include <string>

namespace kw {

// The game-services identifiers: build settings, overridable at compile time.
struct GPGSIds {
  static const std::string leaderboard_levelboard;
  static const std::string achievement_potato_1k;
  static const std::string achievement_wind_mill_1k;
  static const std::string achievement_solar_1k;
  static const std::string achievement_barrage_1k;
  static const std::string achievement_seapump_1k;
  static const std::string achievement_tesla_1k;
  static const std::string achievement_nuclear_1k;
  static const std::string achievement_fusion_1k;
  static const std::string achievement_dyson_hearth_1k;
};

}  // namespace kw
