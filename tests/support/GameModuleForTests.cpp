// Every test program runs with the slot machines handed to the shell and the shell's services
// handed to the layers below, as the game program does before and at its start-up, so tests of
// one layer meet the real neighbours. It happens in a test environment, after main has begun:
// at static initialisation the tables it fills may not be constructed yet.
#include <gtest/gtest.h>

#include "shell/StartMain.h"
#include "slots/quillmoor/QuillmoorModule.h"

namespace {

class GameModuleEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    SlotsGame::Quillmoor::RegisterModule();
    StartMain::HandOverServices();
  }
};

// AddGlobalTestEnvironment only records the environment; SetUp runs before the first test.
::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GameModuleEnvironment);

}  // namespace
