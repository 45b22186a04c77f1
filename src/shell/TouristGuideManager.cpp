/*
 * Keeps the state of each tutorial step in one process-wide map and opens step panels. Reads and
 * writes reach the map through Table(), which loads it from the preference store on first use; a
 * write changes the map and then rewrites the whole stored object. ToristGuide checks the states,
 * opens the panel and binds it once the UI manager hands it over.
 */
#include "shell/TouristGuideManager.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "framework/UIManager.h"
#include "framework/Util.h"
#include "shell/TouristGuideUICtrl.h"
#include "vantor/platform/PlayerPrefs.h"

namespace {

struct TableState {
  std::map<std::string, int> states;
  bool loaded = false;
};

TableState& State() {
  static TableState state;
  return state;
}

}  // namespace

std::map<std::string, int>& TouristGuideManager::Table() {
  Load();
  return State().states;
}

void TouristGuideManager::Load() {
  TableState& state = State();
  if (state.loaded) return;
  // Set before reading, so a missing or broken table is not read and reported again on each call.
  state.loaded = true;
  state.states.clear();
  std::string text = vantor::PlayerPrefs::GetString(kTouristGuideDataKey, "");
  if (text.empty()) return;
  // With exceptions off, bad text gives a discarded value, which fails the is_object test below.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) {
    CFramework::Util::LogWarning("tutorial steps: stored table does not decode; starting empty");
    return;
  }
  for (auto& [key, value] : json.items()) {
    // Entries of another type are dropped here and vanish from the store at the next Store().
    if (value.is_number_integer()) state.states[key] = value.get<int>();
  }
}

void TouristGuideManager::Store() {
  nlohmann::json json = nlohmann::json::object();
  for (auto& [key, value] : State().states) json[key] = value;
  vantor::PlayerPrefs::SetString(kTouristGuideDataKey, json.dump());
  vantor::PlayerPrefs::Save();
}

int TouristGuideManager::GetTouristGuideState(int index) {
  auto& table = Table();
  auto stateOf = [&table](int step) {
    auto it = table.find(std::to_string(step));
    return it == table.end() ? static_cast<int>(TouristGuideCode::UnFinishTorist) : it->second;
  };
  // With {"10000": 1} stored, step 3 answers 1 although it has no entry of its own.
  if (index != JumpTouristGuideIndex &&
      stateOf(JumpTouristGuideIndex) == static_cast<int>(TouristGuideCode::FinishTorist)) {
    return static_cast<int>(TouristGuideCode::FinishTorist);
  }
  return stateOf(index);
}

void TouristGuideManager::SetTouristGuideState(int index, int state) {
  Table()[std::to_string(index)] = state;
  Store();
}

void TouristGuideManager::JumpTouristGuide() {
  if (GetTouristGuideState(JumpTouristGuideIndex) == static_cast<int>(TouristGuideCode::UnFinishTorist)) {
    SetTouristGuideState(JumpTouristGuideIndex, static_cast<int>(TouristGuideCode::FinishTorist));
  }
}

CFramework::GameAssetPtr TouristGuideManager::StepAsset(int index) {
  // StepAsset(3) pairs the folder path with the name "3".
  return std::make_shared<CFramework::GameAsset>(TouristGuidePrefabsPath, std::to_string(index));
}

void TouristGuideManager::ToristGuide(int index, ITouristGuide* UIObj) {
  constexpr int kFinished = static_cast<int>(TouristGuideCode::FinishTorist);
  if (GetTouristGuideState(JumpTouristGuideIndex) == kFinished || GetTouristGuideState(index) == kFinished)
    return;
  TouristGuideUICtrl::RegisterTypes();
  CFramework::GameAssetPtr asset = StepAsset(index);
  // The screen may be gone by the time the panel is made: keep its liveness with it.
  TouristGuideUICtrl::Screen screen(UIObj);
  // Captured by value, since the callback may run after this call has returned.
  CFramework::UIManager::I()->OpenUI(asset, nullptr, [asset, screen, index](vantor::Node* panel) {
    if (!panel) return;
    if (auto* ctrl = panel->GetComponent<TouristGuideUICtrl>()) ctrl->Bind(asset, screen, index);
  });
}

// Clears memory only; the stored preferences stay.
void TouristGuideManager::ResetForTests() {
  State().states.clear();
  State().loaded = false;
}
