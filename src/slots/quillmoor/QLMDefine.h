#pragma once
// The module's folders and the names of its sound effects (the sounds live in SoundPath).
#include <string>

namespace SlotsGame::Quillmoor {

class QLMDefine {
 public:
  static constexpr const char* SpritePath = "Quillmoor/Sprite/";
  static constexpr const char* LevelMapSpritePath = "Quillmoor/Sprite/LevelMap/";
  static constexpr const char* PayoutSpritePath = "Quillmoor/Sprite/Payout/";
  static constexpr const char* SoundPath = "Quillmoor/Sound/";
};

// Distinct from the framework's CFramework::SoundType: the module's own effects.
class SoundType {
 public:
  static inline const std::string theme_move = "theme_move";
  static inline const std::string auto_active = "auto_active";
  static inline const std::string bet_down = "bet_down";
  static inline const std::string bet_raise = "bet_raise";
  static inline const std::string dailybonus_1 = "dailybonus_1";
  static inline const std::string dailybonus_2 = "dailybonus_2";
  static inline const std::string dailybonus_3 = "dailybonus_3";
  static inline const std::string spin = "spin";  // followed by a digit
  static inline const std::string win = "win";    // followed by a digit
  static inline const std::string click = "click";
};

}  // namespace SlotsGame::Quillmoor
