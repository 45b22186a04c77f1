#pragma once
// Shared by the tip layer tests: the game's resources, preferences in a fresh data folder, a
// canvas with its UI root, and the layer made on first use. Declare it before anything the
// layer's callbacks write to is destroyed; the driver it owns goes first.
#include <string>

#include "engine/EngineTestSupport.h"
#include "shell/TipUIManagerCtrl.h"
#include "vantor/assets/Resources.h"
#include "vantor/audio/AudioRecorder.h"
#include "vantor/core/Time.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/PlayerPrefs.h"
#include "vantor/ui/Canvas.h"

namespace shell_testing {

class TipLayerFolders {
 public:
  TipLayerFolders() {
    vantor::Application::SetPersistentDataPath(data_.str());
    vantor::PlayerPrefs::ResetForTests();
    savedRoot_ = vantor::Resources::Root();
    savedGenerated_ = vantor::Resources::GeneratedRoot();
    vantor::Resources::SetRoot(std::string(TARNWICK_SOURCE_DIR) + "/resources");
    vantor::Resources::SetGeneratedRoot(TARNWICK_GENERATED_DIR);
    vantor::AudioRecorder::Clear();
  }
  ~TipLayerFolders() {
    vantor::Resources::SetRoot(savedRoot_);
    vantor::Resources::SetGeneratedRoot(savedGenerated_);
    vantor::PlayerPrefs::ResetForTests();
    vantor::Application::SetPersistentDataPath("");
    vantor::AudioRecorder::Clear();
  }
  TipLayerFolders(const TipLayerFolders&) = delete;
  TipLayerFolders& operator=(const TipLayerFolders&) = delete;

 private:
  vantor::testing::TempFolder data_;
  std::filesystem::path savedRoot_;
  std::filesystem::path savedGenerated_;
};

// The layer in a fresh world. `Now()` is the scaled game time.
class TipLayerWorld {
 public:
  TipLayerWorld() {
    vantor::Canvas::CreateRoot();
    tip = TipUIManagerCtrl::I();
  }
  static double Now() { return vantor::Time::time(); }
  static constexpr const char* kLayer = "Canvas/UIRoot/TipManagerUI/";

  TipLayerFolders folders;
  vantor::HeadlessDriver driver;
  TipUIManagerCtrl* tip = nullptr;
};

}  // namespace shell_testing
