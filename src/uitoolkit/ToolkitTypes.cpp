/*
 * Gathers the toolkit's registrations into one call, delegating to each component's own static
 * RegisterType, which states the fields and methods it exposes. A component added to this list
 * needs both its header and its call here.
 */
#include "uitoolkit/ToolkitTypes.h"

#include "foundation/UITypeSign.h"
#include "uitoolkit/DragFixCountGrid.h"
#include "uitoolkit/DynamicScrollRect.h"
#include "uitoolkit/EffectTypes.h"
#include "uitoolkit/FixPosScrollRectCtrl.h"
#include "uitoolkit/GustureCapture.h"
#include "uitoolkit/HoldEventListener.h"
#include "uitoolkit/IconValueCtrl.h"
#include "uitoolkit/LerpText.h"
#include "uitoolkit/LoopDynamicScrollRect.h"
#include "uitoolkit/MulitText.h"
#include "uitoolkit/PointerListeners.h"
#include "uitoolkit/ScaleButton.h"
#include "uitoolkit/SpriteAnimaiton.h"
#include "uitoolkit/TextMoveAniCtr.h"
#include "uitoolkit/TextPrint.h"
#include "uitoolkit/UIAnimation.h"
#include "uitoolkit/UISoundCtrl.h"

// There is no guard against repetition: a second call runs all the registrations again.
void RegisterToolkitTypes() {
  UISoundCtrl::RegisterType();
  HoldEventListener::RegisterType();
  IconValueCtrl::RegisterType();
  LerpText::RegisterType();
  MulitText::RegisterType();
  TextPrint::RegisterType();
  TextMoveAniCtr::RegisterType();
  CFramework::DynamicScrollRect::RegisterType();
  // The snap control refers to the endless list, so the list comes first.
  LoopDynamicScrollRect::RegisterType();
  FixPosScrollRectCtrl::RegisterType();
  FixPosScrollRectEventBloack::RegisterType();
  // Types without an include under their own name, such as this one and DrawBoxLine, are declared
  // by one of the other headers above.
  ExecuteParentScroll::RegisterType();
  DragFixCountGrid::RegisterType();
  DrawBoxLine::RegisterType();
  GustureCapture::RegisterType();
  PointerDonwUpListener::RegisterType();
  PointerInOutListener::RegisterType();
  PointerMoveListener::RegisterType();
  DragEventListener::RegisterType();
  ScaleButton::RegisterType();
  SpriteAnimaiton::RegisterType();
  SpriteAnimtionEvents::RegisterType();
  SpriteAnimatonCtrl::RegisterType();
  UIAnimation::RegisterType();
  // A free function rather than a RegisterType, so new effect components belong in there, not in
  // this list.
  RegisterEffectTypes();
  // The code generator's markers ride along on panel nodes.
  MyUITools::UITypeSign::RegisterType();
}
