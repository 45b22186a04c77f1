/*
 * Binds four advert component classes to name strings, together with the fields and methods that
 * can be looked up by name, inside one run-once initialiser.
 */
#include "player/AdsComponentTypes.h"

#include "player/AdsSuperManager.h"
#include "player/EarnChipPopUpUICtrl.h"
#include "player/GapHintUI.h"
#include "player/TapjoyController.h"
#include "vantor/assets/TypeRegistry.h"

void RegisterAdsComponentTypes() {
  // The lambda runs only when this static is first initialised, so later calls register nothing
  // twice, and a concurrent first call waits until it finishes.
  static const bool registered = [] {
    vantor::TypeRegistry::Register<AdsSuperManager>("AdsSuperManager");
    vantor::TypeRegistry::Register<TapjoyController>("TapjoyController")
        .Field("usedCut", &TapjoyController::usedCut)
        .Field("usedWeb", &TapjoyController::usedWeb)
        .Field("url", &TapjoyController::url)
        .Field("urlHttps", &TapjoyController::urlHttps)
        .Field("key", &TapjoyController::key);
    vantor::TypeRegistry::Register<EarnChipPopUpUICtrl>("EarnChipPopUpUICtrl")
        .Method("OnClickEarnButton", &EarnChipPopUpUICtrl::OnClickEarnButton);
    vantor::TypeRegistry::Register<GapHintUI>("GapHintUI")
        .Field("animLength", &GapHintUI::animLength)
        .Field("willEndLead", &GapHintUI::willEndLead)
        .Method("OnAnimWillEnd", &GapHintUI::OnAnimWillEnd)
        .Method("OnAnimEnd", &GapHintUI::OnAnimEnd);
    // The value only gives the static something to hold.
    return true;
  }();
  (void)registered;
}
