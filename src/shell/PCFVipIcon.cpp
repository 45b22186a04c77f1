/*
 * Loads the sprite for a VIP level by its asset name, so level 3 asks for "vip_3".
 */
#include "framework/ResourceManager.h"
#include "shell/PCF.h"
#include "shell/ProjectDefine.h"

std::shared_ptr<vantor::Sprite> PCF::LoadVipIcon(int vipLevel) {
  return CFramework::ResourceManager::I()->LoadAsset<vantor::Sprite>(ProjectDefine::VipIconPath,
                                                                     "vip_" + std::to_string(vipLevel));
}
