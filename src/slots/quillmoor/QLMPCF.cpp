/*
 * Turns machine ids, symbol ids and win types into folder and file names, with picture loads going
 * through LoadSprite to the resource manager. A machine's display name comes from the label of its
 * background picture, so it needs that picture to load. Effects, music and music stops share one
 * sound manager call and differ only in its two flags. Opening a machine is timed so that fade,
 * zoom and callback all end together.
 */
#include "slots/quillmoor/QLMPCF.h"

#include "framework/ResourceManager.h"
#include "framework/SchudleManger.h"
#include "framework/SoundManager.h"
#include "slots/quillmoor/QLMDefine.h"
#include "vantor/tween/TweenShortcuts.h"
#include "vantor/ui/Canvas.h"

namespace SlotsGame::Quillmoor {

using CFramework::ResourceManager;

std::shared_ptr<vantor::Sprite> QLMPCF::LoadSprite(const std::string& folder, const std::string& name) {
  return ResourceManager::I()->LoadAsset<vantor::Sprite>(folder, name);
}

std::shared_ptr<vantor::Sprite> QLMPCF::LoadLevelMapIcon(const std::string& id) {
  return LoadSprite("Quillmoor/Sprite/LevelMap/", id);
}
std::shared_ptr<vantor::Sprite> QLMPCF::LoadPayoutIcon(const std::string& id) {
  return LoadSprite("Quillmoor/Sprite/Level/" + id + "/", "map_payouts");
}
std::shared_ptr<vantor::Sprite> QLMPCF::LoadMachineTheme(const std::string& id) {
  return LoadSprite("Quillmoor/Sprite/Level/" + id + "/", "map_bg");
}
std::string QLMPCF::MachineName(const std::string& id) {
  auto picture = LoadMachineTheme(id);
  if (!picture) return {};
  std::string name = picture->label;
  static const std::string kSuffix = " machine";
  // The size test keeps a label that is nothing but the suffix from becoming empty. "Five Times
  // Pay machine" has 22 characters and loses the last 8, leaving 14.
  if (name.size() > kSuffix.size() && name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0)
    name.resize(name.size() - kSuffix.size());
  return name;
}

std::string QLMPCF::WinTypeSpriteName(Game::Types winType) {
  std::string name = TypesName(winType);
  // Win types that differ only after the double underscore share one caption picture; a name
  // without it is used whole.
  if (size_t cut = name.find("__"); cut != std::string::npos) name.resize(cut);
  return "txt_" + name;
}
std::shared_ptr<vantor::Sprite> QLMPCF::LoadWinType(Game::Types winType) {
  return LoadSprite("Quillmoor/Sprite/WinTip/", WinTypeSpriteName(winType));
}

std::shared_ptr<vantor::Sprite> QLMPCF::GetIcon(const std::string& machineId, int qlmId, bool isBlur) {
  // The blank is shared by all machines, so the machine id and the blur flag play no part here.
  if (qlmId == 0) return LoadSprite("Quillmoor/Sprite/Common/", "Blank");
  return LoadSprite("Quillmoor/Sprite/Level/" + machineId + "/",
                    std::to_string(qlmId) + (isBlur ? "_2" : ""));
}

void QLMPCF::PlaySound(const std::string& path) {
  if (path.empty()) return;  // the banners without a sound of their own
  CFramework::SoundManager::I()->PlaySound(QLMDefine::SoundPath + path, false, false);
}
void QLMPCF::PlayMusic(const std::string& path) {
  CFramework::SoundManager::I()->PlaySound(QLMDefine::SoundPath + path, true, false);
}
void QLMPCF::StopMusic(const std::string& path) {
  CFramework::SoundManager::I()->PlaySound(QLMDefine::SoundPath + path, true, true);
}

void QLMPCF::DoOpenMachine(vantor::Node* levelItem, vantor::Node* machine, std::function<void()> callback) {
  if (machine) {
    if (auto* group = machine->GetComponent<vantor::CanvasGroup>()) {
      // Hidden at once, not by the tween, or the panel would show at full strength during the 0.3
      // s delay.
      group->alpha = 0;
      vantor::Ref<vantor::CanvasGroup> ref(group);
      vantor::DOFade([ref] { return ref ? ref->alpha : 1.0f; },
                     [ref](float a) {
                       if (ref) ref->alpha = a;
                     },
                     1.0f, 0.2f, group)
          .SetDelay(0.3f);
    }
  }
  if (levelItem && !levelItem->children().empty()) vantor::DOScale(levelItem->GetChild(0), 2.0f, 0.5f);
  // Scheduled outside both checks, so the callback still runs when either node is null.
  CFramework::SchudleManger::I()->Schudle(CFramework::SchudleManger::Action([callback = std::move(callback)] {
                                            if (callback) callback();
                                          }),
                                          0.5f);
}

}  // namespace SlotsGame::Quillmoor
