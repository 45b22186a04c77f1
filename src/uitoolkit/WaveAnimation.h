#pragma once
// The children of a node hop up to `height` and back one after another, like a wave running
// along a word; with isLoop the wave repeats. A wave is one tween sequence: per child a
// pause of waveSpeed and a call that starts the child's hop, then a closing pause of
// 2 x moveUseTime + waveSpeed x children + interval. Delayed starts go through the game's
// scheduler, tied to this component.
//
// Stop ends the loop: the wave that is running finishes (every child lands back at rest) and
// no further wave starts, also not one already waiting for its delay. Play starts again.
#include <vector>

#include "vantor/core/Component.h"
#include "vantor/core/Object.h"
#include "vantor/tween/Tween.h"

class WaveAnimation : public vantor::Component {
 public:
  float height = 10;
  float moveUseTime = 0.3f;
  float waveSpeed = 0.15f;
  float interval = 1;
  bool isAutoPlay = true;
  float playDelay = -1;
  bool isLoop = true;

  std::vector<vantor::Ref<vantor::Node>> _childs;
  bool _isAbort = false;
  bool _isPlaying = true;
  bool _isPlayFisish = true;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void Play();
  void Stop();

  static void RegisterType();

 private:
  void PlayAni();
  // A wave that waited for its delay: runs only while playing is still wanted.
  void DelayedWave();
  vantor::Sequence wave_;
};
