#pragma once
// The states of a slot game's spin flow, the events and commands it sends on the message bus,
// and the keys of its task queues.
#include <cstdint>

#include "foundation/Reflection.h"

namespace SlotsGame::Commom {

enum class SGMState : int32_t {
  StartInit = 0,    // during construction only
  ReadingSpin = 1,  // waiting: a spin may start
  Spining = 2,      // drawn, reels turning
  SpinTask = 3,     // after-spin tasks running
};
TW_ENUM(SGMState, "SlotsGame.Commom.SGMState", StartInit, ReadingSpin, Spining, SpinTask)

enum class SGMTask : int32_t {
  UserSpinFnish = 0,   // the after-spin chain
  FreeSpinFinish = 1,  // not used
};
TW_ENUM(SGMTask, "SlotsGame.Commom.SGMTask", UserSpinFnish, FreeSpinFinish)

// Commands from the flow to its screen; payload: the flow's result array.
enum class SGMCommand : int32_t {
  SpinActionStart = 1,  // start the reels
  SpinActionStop = 2,   // stop the reels
};
TW_ENUM(SGMCommand, "SlotsGame.Commom.SGMCommand", SpinActionStart, SpinActionStop)

enum class SGMEvent : int32_t {
  InitFinish = 1,
  SpinStart = 100,             // the request (SpinInputPtr)
  SpinFinish = 101,            // the result array
  SpinFail = 102,              // none
  SpinTypeChange = 103,        // std::vector<SlotSpinType> {old, new}
  AutoSpinGroupStart = 104,    // none
  AutoSpinGroupSuspend = 105,  // none
  AutoSpinGroupFinish = 106,   // none
  FreeSpinGroupStart = 107,    // none
  FreeSpinGroupFinish = 108,   // none
  ReSpinGroupStart = 109,
  ReSpinGroupFinish = 110,  // none
  SmallSpinStart = 111,
  SmallSpinFinish = 112,
  ForzenItems = 113,
  ReleaseItems = 114,
  WinJackpot = 115,
  JackpotValueUpdate = 116,
  UserSpinTaskStart = 120,   // the result array
  UserSpinTaskFinish = 121,  // none
  BetChange = 200,           // std::vector<int> {old index, new index}
  WinCountChange = 201,      // the amount added (int64_t), or none
  SmallGameStart = 250,
  SmallGameFinish = 251,
  SmallGameFixWild = 252,
  SmallGameReleaseWild = 253,
};
TW_ENUM(SGMEvent, "SlotsGame.Commom.SGMEvent", InitFinish, SpinStart, SpinFinish, SpinFail, SpinTypeChange,
        AutoSpinGroupStart, AutoSpinGroupSuspend, AutoSpinGroupFinish, FreeSpinGroupStart,
        FreeSpinGroupFinish, ReSpinGroupStart, ReSpinGroupFinish, SmallSpinStart, SmallSpinFinish,
        ForzenItems, ReleaseItems, WinJackpot, JackpotValueUpdate, UserSpinTaskStart, UserSpinTaskFinish,
        BetChange, WinCountChange, SmallGameStart, SmallGameFinish, SmallGameFixWild, SmallGameReleaseWild)

}  // namespace SlotsGame::Commom
