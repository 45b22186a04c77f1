// Every test program runs with the slot machines handed to the shell and the shell's services
// handed to the layers below, as the game program does before and at its start-up, so tests of
// one layer meet the real neighbours.
#include "shell/StartMain.h"
#include "slots/quillmoor/QuillmoorModule.h"

namespace {

const bool kModuleHandedOver = [] {
  SlotsGame::Quillmoor::RegisterModule();
  StartMain::HandOverServices();
  return true;
}();

}  // namespace
