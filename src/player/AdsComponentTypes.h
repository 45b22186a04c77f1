#pragma once
// Registers the advert components with the engine's TypeRegistry, so that templates and
// scenes can carry them: AdsSuperManager, TapjoyController (with its settings),
// EarnChipPopUpUICtrl (event method "OnClickEarnButton") and GapHintUI (event methods
// "OnAnimWillEnd" and "OnAnimEnd"). Safe to call again; the facade and the hint call it before
// they make their templates.
void RegisterAdsComponentTypes();
