#pragma once
// Connects the offerwall SDK once per start, behind a gate drawn once per installation: the
// maker's web host publishes a percentage (the text file AdsSettings::kTapjoyGatePath, asked
// over http and, when that fails, over https); a draw below it stores 1 under the preference
// `key`, which means "never connect on this installation", otherwise 0. Later starts read the
// stored value and skip the request.
//
// A scene component (the start scene places it); its node survives scene loads. Settings are
// public fields with the defaults below; the host comes from AdsSettings::MakerWebHost.
#include <string>

#include "player/AdsSettings.h"
#include "vantor/core/Component.h"
#include "vantor/core/Routine.h"

class TapjoyController : public vantor::Component {
 public:
  // Apply the gate; false connects unconditionally.
  bool usedCut = true;
  // Read the percentage from the web; false draws with kFixedPercentage.
  bool usedWeb = true;
  std::string url;
  std::string urlHttps;
  std::string key = "IsActiveTapjoyAdSdk_1";
  // The offerwall SDK key (a setting; never logged).
  static inline std::string& TapjoySdkKey = AdsSettings::TapjoySdkKey;
  static constexpr int kFixedPercentage = 70;

  TapjoyController();

  void Awake() override;
  void Start() override;

  // The stored gate value is 1.
  bool GetValue() const;
  // The gate value has been drawn on this installation.
  bool hasKay() const;
  void Tapjoy_Free() {}

  // Stores the gate value of one draw with percentage `p` (saved at once), then runs the
  // connect test.
  void Draw(int p);
  // The percentage text as a whole number; 0 for anything that is not one.
  static int ParsePercentage(const std::string& text);

 private:
  void ConnectTest();
  static vantor::Routine RunGate(TapjoyController* self);
};
