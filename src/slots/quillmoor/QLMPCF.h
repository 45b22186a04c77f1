#pragma once
// Where the module turns names into packaged resources: machine-list icons, pay-table
// pictures, machine backgrounds, win captions, reel symbols, sound effects and music; and the
// transition that shows a freshly made machine panel. No state; main thread only. A missing
// picture gives null, a missing sound plays nothing.
#include <functional>
#include <memory>
#include <string>

#include "slots/quillmoor/Game.h"
#include "vantor/assets/Sprite.h"
#include "vantor/core/Node.h"

namespace SlotsGame::Quillmoor {

class QLMPCF {
 public:
  static std::shared_ptr<vantor::Sprite> LoadLevelMapIcon(const std::string& id);
  static std::shared_ptr<vantor::Sprite> LoadPayoutIcon(const std::string& id);
  static std::shared_ptr<vantor::Sprite> LoadMachineTheme(const std::string& id);
  // The machine's name as the player knows it, from its picture's label ("Five Times Pay
  // machine" -> "Five Times Pay"); empty without a labelled picture.
  static std::string MachineName(const std::string& id);
  // "txt_" + the member name cut before its first "__".
  static std::shared_ptr<vantor::Sprite> LoadWinType(Game::Types winType);
  static std::string WinTypeSpriteName(Game::Types winType);
  // The symbol picture of a module symbol id in the machine's folder ("_2" for the blurred
  // one); the blank picture for id 0.
  static std::shared_ptr<vantor::Sprite> GetIcon(const std::string& machineId, int qlmId, bool isBlur);

  static void PlaySound(const std::string& path);
  static void PlayMusic(const std::string& path);
  static void StopMusic(const std::string& path);

  // The machine panel fades in (0.2 s from 0.3 s) while the tapped item's first child grows to
  // twice its size in 0.5 s; callback runs once, 0.5 s after the call.
  static void DoOpenMachine(vantor::Node* levelItem, vantor::Node* machine, std::function<void()> callback);

 private:
  static std::shared_ptr<vantor::Sprite> LoadSprite(const std::string& folder, const std::string& name);
};

}  // namespace SlotsGame::Quillmoor
