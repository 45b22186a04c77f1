#pragma once
// The login manager: at start-up it opens the account of the last saved login, or "Guest".
//
//   LoginManager::I().OutInit();   // the account store, game database and records are usable
//
// Main thread only.
#include <string>

#include "foundation/SingleSysObj.h"

class LoginManager : public ClientServerLib::SingleSysObj<LoginManager> {
  friend class ClientServerLib::SingleSysObj<LoginManager>;

 public:
  static constexpr const char* kGuestId = "Guest";

  // Registers on the message bus of the running world (which makes the bus).
  void Init() override;
  // Opens the saved login's account; "Guest" when none is saved or the saved id cannot name
  // an account folder. False when the account could not be opened.
  bool OutInit();
  // The account OutInit opens.
  static std::string StartAccountId();

 private:
  LoginManager() = default;
  void RegisterOnBus();
};
