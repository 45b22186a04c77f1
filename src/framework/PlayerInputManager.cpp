#include "framework/PlayerInputManager.h"

#include "vantor/ui/Input.h"

#include "vantor/core/Time.h"

namespace CFramework {

bool EngineInputSource::BackKeyUp() { return vantor::Input::GetKeyUp(vantor::KeyCode::Escape); }
bool EngineInputSource::AnyKeyDown() { return vantor::Input::anyKeyDown(); }
int EngineInputSource::TouchCount() { return vantor::Input::touchCount(); }

void PlayerInputManager::StartCheckOpration(float outTime, std::function<void()> outTimeCallBack) {
  oprationOutime = outTime;
  oprationOutTimeCallBack = std::move(outTimeCallBack);
  isCheckOprationOutTime = true;
  lastOprationTime = vantor::Time::time();
}

void PlayerInputManager::Update() {
  const float now = vantor::Time::time();
  if (isCheckOprationOutTime) CheckOpration(now);
  if (canUseEscapeBack) CheckBackKey(now);
  // The fronts show the back key only while someone listens for it.
  vantor::Input::ReportBackKeyInUse(canUseEscapeBack && (!onAnglePress.Empty() || !onDoublePrss.Empty()));
}

void PlayerInputManager::CheckOpration(float now) {
  if (source_ && (source_->TouchCount() > 0 || source_->AnyKeyDown())) lastOprationTime = now;
  if (now - lastOprationTime > oprationOutime) {
    isCheckOprationOutTime = false;
    // Copied first: the callback may start a new watch and replace it.
    std::function<void()> callback = oprationOutTimeCallBack;
    if (callback) callback();
  }
}

void PlayerInputManager::CheckBackKey(float now) {
  if (source_ && source_->BackKeyUp()) {
    if (isWaitEscape) {
      if (now - lastPressEscape <= doublePressInterval) {
        isWaitEscape = false;
        onDoublePrss.Invoke();
        return;
      }
      // The first press is overdue: it was a single press.
      isWaitEscape = false;
      onAnglePress.Invoke();
    }
    isWaitEscape = true;
    lastPressEscape = now;
  }
  if (isWaitEscape && now - lastPressEscape > doublePressInterval) {
    isWaitEscape = false;
    onAnglePress.Invoke();
  }
}

}  // namespace CFramework
