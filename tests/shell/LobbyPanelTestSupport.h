#pragma once
// Shared by the lobby panel tests: a fresh device and account (the platform fixture: data
// folder, pinned clock and zone, headless run), the game's resources, a canvas with its UI
// root, a fresh wealth facade and the platform bridge started.
#include <filesystem>
#include <string>

#include "framework/UIManager.h"
#include "player/PDM.h"
#include "player/PlatformTestSupport.h"
#include "player/SDKManager.h"
#include "vantor/assets/Resources.h"
#include "vantor/audio/AudioRecorder.h"
#include "vantor/ui/Canvas.h"

namespace shell_testing {

class LobbyPanelTest : public platformtest::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    savedRoot_ = vantor::Resources::Root();
    savedGenerated_ = vantor::Resources::GeneratedRoot();
    vantor::Resources::SetRoot(std::string(TARNWICK_SOURCE_DIR) + "/resources");
    vantor::Resources::SetGeneratedRoot(TARNWICK_GENERATED_DIR);
    vantor::AudioRecorder::Clear();
    PDM::ResetForTests();
    vantor::Canvas::CreateRoot();
    SDKManager::I()->Init();
  }
  void TearDown() override {
    PDM::ResetForTests();
    vantor::AudioRecorder::Clear();
    vantor::Resources::SetRoot(savedRoot_);
    vantor::Resources::SetGeneratedRoot(savedGenerated_);
    PlatformTest::TearDown();
  }

  // The live panel node at "Canvas/UIRoot/<name>", or null.
  static vantor::Node* Panel(const std::string& name) {
    vantor::Node* root = vantor::Canvas::FindUIRoot();
    return root ? root->Find(name) : nullptr;
  }
  static std::string UIPath(const std::string& rest) { return "Canvas/UIRoot/" + rest; }

 private:
  std::filesystem::path savedRoot_;
  std::filesystem::path savedGenerated_;
};

}  // namespace shell_testing
