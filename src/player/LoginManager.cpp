#include "player/LoginManager.h"

#include "framework/MessageManger.h"
#include "framework/NetworkManager.h"
#include "framework/PathIds.h"
#include "framework/Util.h"
#include "player/LoginSaveInfo.h"
#include "player/PDM.h"
#include "vantor/core/World.h"

void LoginManager::Init() {
  RegisterOnBus();
}

void LoginManager::RegisterOnBus() {
  // The singleton outlives a world; the bus belongs to one. Without a world there is nothing
  // to register on yet.
  if (!vantor::World::Current()) return;
  if (CFramework::MessageManger* bus = CFramework::MessageManger::I()) bus->AddEvent<LoginManager>(this);
  BindConnection();
}

std::string LoginManager::StartAccountId() {
  std::shared_ptr<LoginSaveInfo> info = LoginSaveInfo::Get();
  if (!info) return kGuestId;
  // A guest who never registered leaves an empty id; an id from elsewhere must be a folder name.
  if (!CFramework::IsSafeId(info->UniqueId)) {
    if (!info->UniqueId.empty()) {
      CFramework::Util::LogWarning("the saved login names no valid account; opening \"Guest\"");
    }
    return kGuestId;
  }
  return info->UniqueId;
}

bool LoginManager::OutInit() {
  // Start-up of a new world reads the bus through here as well.
  if (vantor::World::Current()) CFramework::MessageManger::I();
  BindConnection();
  return PDM::ChangeAccount(StartAccountId());
}

void LoginManager::BindConnection() {
  // The connection's handlers belong to one run; binding again replaces the earlier binding.
  CFramework::NetworkManager::RemoveEvent<LoginManager>(this);
  CFramework::NetworkManager::AddEvent<LoginManager>(this);
}
