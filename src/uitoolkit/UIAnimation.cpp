#include "uitoolkit/UIAnimation.h"

#include "uitoolkit/FrameTime.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Time.h"

vantor::Node* UIAnimation::ChildAt(int counter) const {
  const int n = static_cast<int>(m_Children.size());
  if (n == 0) return nullptr;
  return m_Children[static_cast<size_t>(((counter % n) + n) % n)].Get();
}

void UIAnimation::Start() {
  m_Children.clear();
  for (vantor::Node* child : node()->children()) {
    child->SetActive(false);
    m_Children.emplace_back(child);
  }
  if (isAutoPlay) Play();
}

void UIAnimation::Play() {
  m_CurFrameIndex = 0;
  m_StartTime = 0;
  m_CanPlay = true;
  if (vantor::Node* first = ChildAt(0)) first->SetActive(true);
}

void UIAnimation::Stop(bool isHiddenCur) {
  m_CanPlay = false;
  if (isHiddenCur) HiddenCur();
}

void UIAnimation::HiddenCur(bool) {
  if (vantor::Node* current = ChildAt(m_CurFrameIndex)) current->SetActive(false);
}

void UIAnimation::Update() {
  const int n = static_cast<int>(m_Children.size());
  if (!m_CanPlay || n == 0) return;
  m_StartTime += vantor::Time::deltaTime();
  if (!uitoolkit_time::Reached(m_StartTime, m_TimeInterval)) return;
  if (m_CurFrameIndex >= n - 1 && rounderFinish && !rounderFinish()) {
    m_CanPlay = false;
    return;
  }
  ++m_CurFrameIndex;
  // Past the first cycle the counter only matters modulo n and as "at or past the last
  // child": keep it in [n - 1, 2n - 2] so it never overflows.
  if (m_CurFrameIndex >= 2 * n - 1) m_CurFrameIndex -= n;
  // The previous child goes off before the current one comes on, so a single child stays on.
  if (vantor::Node* previous = ChildAt(m_CurFrameIndex - 1)) previous->SetActive(false);
  if (vantor::Node* current = ChildAt(m_CurFrameIndex)) current->SetActive(true);
  m_StartTime -= m_TimeInterval;
}

void UIAnimation::RegisterType() {
  vantor::TypeRegistry::Register<UIAnimation>("UIAnimation")
      .Field("m_TimeInterval", &UIAnimation::m_TimeInterval)
      .Field("isAutoPlay", &UIAnimation::isAutoPlay)
      .Method("Play", &UIAnimation::Play)
      .Method("Stop", &UIAnimation::Stop);
}
