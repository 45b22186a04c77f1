/*
 * Shares sound names as string constants, with a set to test which of them need a gender variant.
 * The values carry no folder, while SoundManager looks clips up by path, so the folder has to be
 * put in front.
 */
#pragma once
// The framework's sound names (file names under a game's sound folder).
#include <set>
#include <string>

namespace CFramework {

class SoundType {
 public:
  static inline const std::string click = "click";
  static inline const std::string background = "background";
  // An identifier cannot begin with a digit, so the constant's name differs from its value.
  static inline const std::string go321 = "321go";
  static inline const std::string add_time = "add_time";
  static inline const std::string bad_daub = "bad_daub";
  static inline const std::string bonus_get = "bonus_get";
  static inline const std::string collect_now = "collect_now";
  static inline const std::string daub = "daub";
  static inline const std::string daub_coin = "daub_coin";
  static inline const std::string daub_gem = "daub_gem";
  static inline const std::string daub_events = "daub_events";
  static inline const std::string daub_bottle = "daub_bottle";
  static inline const std::string daub_chest = "daub_chest";
  static inline const std::string daub_wrong = "daub_wrong";
  static inline const std::string gem_move = "gem_move";
  static inline const std::string open_chest = "open_chest";
  static inline const std::string powerup_charge = "powerup_charge";
  static inline const std::string powerup_use = "powerup_use";
  static inline const std::string ready = "ready";
  // NeedGender holds values, so this one is found there as "go", not as "sound_go".
  static inline const std::string sound_go = "go";
  static inline const std::string rocket = "rocket";
  static inline const std::string round_over = "round_over";
  static inline const std::string cooldown = "cooldown";
  static inline const std::string level_up = "level_up";
  // "bingo" itself is not in NeedGender, but "bingo1" is. The set also lists "bingo2" to "bingo4",
  // which have no constant here.
  static inline const std::string bingo = "bingo";
  static inline const std::string bingo1 = "bingo1";
  static inline const std::string type = "type";
  static inline const std::string theme_change = "theme_change";
  static inline const std::string bet_down = "bet_down";
  static inline const std::string bet_raise = "bet_raise";
  // The value is "hour_coins", unlike the constant's name; menu_open below likewise stands for
  // "menu_pop".
  static inline const std::string hour_bonus = "hour_coins";
  static inline const std::string menu_open = "menu_pop";
  static inline const std::string menu_close = "menu_close";
  // String comparison is case-sensitive, so the capitals of these last three values matter in a
  // lookup.
  static inline const std::string BigWin = "BigWin";
  static inline const std::string HugeWin = "HugeWin";
  static inline const std::string EpicWin = "EpicWin";

  // The sounds that have a variant per announcer gender.
  static inline const std::set<std::string> NeedGender = {"321go",  "ready",  "go",     "round_over",
                                                          "bingo1", "bingo2", "bingo3", "bingo4"};
};

}  // namespace CFramework
