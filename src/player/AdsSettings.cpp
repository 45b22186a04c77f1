/*
 * Overwrites every mutable advert setting with its compiled-in default.
 */
#include "player/AdsSettings.h"

// A mutable setting added to the class needs a line here, or its loaded value survives the reset.
void AdsSettings::ResetDefaults() {
  ChartBoostAppId = Defaults::ChartBoostAppId;
  ChartBoostAppSignatrue = Defaults::ChartBoostAppSignatrue;
  AdMobInterstitialUnitId = Defaults::AdMobInterstitialUnitId;
  AdMobRewardedUnitId = Defaults::AdMobRewardedUnitId;
  TapjoySdkKey = Defaults::TapjoySdkKey;
  MakerWebHost = Defaults::MakerWebHost;
  InterAdCloseTimeoutSeconds = Defaults::InterAdCloseTimeoutSeconds;
}
