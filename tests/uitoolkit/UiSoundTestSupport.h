#pragma once
// Shared by the panel sound tests: a resource folder with the panel sounds, preferences in a
// fresh data folder, and counts of the effects the sound manager played.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/EngineTestSupport.h"
#include "vantor/assets/Resources.h"
#include "vantor/audio/AudioRecorder.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/PlayerPrefs.h"

namespace uitoolkit_testing {

class UiSoundFolders {
 public:
  UiSoundFolders() {
    vantor::Application::SetPersistentDataPath(data_.str());
    vantor::PlayerPrefs::ResetForTests();
    savedRoot_ = vantor::Resources::Root();
    const auto sound = res_.path() / "Quillmoor" / "Sound";
    std::filesystem::create_directories(sound);
    for (const char* name : {"click", "menu_pop", "menu_close", "background", "lobby", "toggle"}) {
      std::ofstream(sound / (std::string(name) + ".audio.json")) << R"({"length": 0.1})";
    }
    vantor::Resources::SetRoot(res_.path());
    vantor::AudioRecorder::Clear();
  }
  ~UiSoundFolders() {
    vantor::Resources::SetRoot(savedRoot_);
    vantor::PlayerPrefs::ResetForTests();
    vantor::Application::SetPersistentDataPath("");
    vantor::AudioRecorder::Clear();
  }
  UiSoundFolders(const UiSoundFolders&) = delete;
  UiSoundFolders& operator=(const UiSoundFolders&) = delete;

  // One-shot effects played of the clip so far.
  static size_t Effects(const std::string& clip) {
    return vantor::AudioRecorder::Events(vantor::AudioEventKind::AtPoint, clip).size();
  }

 private:
  vantor::testing::TempFolder data_;
  vantor::testing::TempFolder res_;
  std::filesystem::path savedRoot_;
};

}  // namespace uitoolkit_testing
