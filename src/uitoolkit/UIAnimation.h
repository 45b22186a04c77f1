#pragma once
// Animates by switching the children of its node on and off, one visible child at a time,
// one step every m_TimeInterval seconds of scaled time (at most one step a frame, the
// remainder kept). Once the first cycle has reached the last child, rounderFinish (when set)
// is asked before every further step; false stops the animation on the child it shows.
//
// A node without children plays nothing; Play, Stop and HiddenCur then do nothing.
// Main thread only.
#include <functional>
#include <vector>

#include "vantor/core/Component.h"
#include "vantor/core/Node.h"

class UIAnimation : public vantor::Component {
 public:
  std::vector<vantor::Ref<vantor::Node>> m_Children;
  int m_CurFrameIndex = 0;
  float m_TimeInterval = 0.05f;
  float m_StartTime = 0;
  bool m_CanPlay = false;
  bool isAutoPlay = true;
  std::function<bool()> rounderFinish;

  // Plays from the first child. A child shown before stays shown until the cycle passes it.
  void Play();
  void Stop(bool isHiddenCur = false);
  // Hides the current child, whatever the flag.
  void HiddenCur(bool isHiddenCur = false);

  // Deactivates and lists the children, then plays when isAutoPlay.
  void Start() override;
  void Update() override;

  // Template events may call "Play" and "Stop" (argument: whether to hide the current child).
  static void RegisterType();

 private:
  vantor::Node* ChildAt(int counter) const;
};
