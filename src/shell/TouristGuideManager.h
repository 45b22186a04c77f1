#pragma once
// Numbered tutorial steps. Each step is a panel of its own (the template named by its number in
// TouristGuidePrefabsPath) and is shown until it has been finished once; the finished states
// live in the preference store as one JSON object, "touritstGuideData": {"3": 1, "10000": 1}.
// Finishing step 10000 (JumpTouristGuideIndex) skips every step.
//
// A screen that takes part implements ITouristGuide and hears when its step starts and ends:
//
//   TouristGuideManager::ToristGuide(3, this);   // opens step 3 unless it is finished
//
// Main thread only.
#include <map>
#include <string>

#include "framework/GameAsset.h"

enum class TouristGuideCode { FinishTorist = 1, UnFinishTorist = -1 };

class ITouristGuide {
 public:
  virtual ~ITouristGuide() = default;
  virtual void StartGuide(int index) = 0;
  virtual void EndGuide(int index) = 0;
};

class TouristGuideManager {
 public:
  static constexpr int JumpTouristGuideIndex = 10000;
  static constexpr const char* kTouristGuideDataKey = "touritstGuideData";
  static inline std::string TouristGuidePrefabsPath = "CommonAssets/Prefab/TouristGuide/";

  // 1 for every step once step 10000 is finished; otherwise the step's stored state, -1 when
  // it has none.
  static int GetTouristGuideState(int index);
  // Stores the state and saves the preference store at once.
  static void SetTouristGuideState(int index, int state);
  // Marks every step finished (unless step 10000 already has a state).
  static void JumpTouristGuide();
  // Opens the step's panel unless the step (or step 10000) is finished; once made, the panel's
  // TouristGuideUICtrl learns its address, its screen and its step.
  static void ToristGuide(int index, ITouristGuide* UIObj);

  // The address of a step's panel.
  static CFramework::GameAssetPtr StepAsset(int index);

  // Forgets the table loaded from the preferences, so the next use reads them again.
  static void ResetForTests();

 private:
  static std::map<std::string, int>& Table();
  static void Load();
  static void Store();
};
