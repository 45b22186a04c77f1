/*
 * Two flags steer the waves: _isPlaying says that waves are wanted, _isPlayFisish that none is
 * running. Play during a wave therefore only records the wish, and the end of that wave starts the
 * next one when isLoop is set.
 */
#include "uitoolkit/WaveAnimation.h"

#include "framework/SchudleManger.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Node.h"
#include "vantor/tween/DOTween.h"
#include "vantor/tween/TweenShortcuts.h"

using CFramework::SchudleManger;

void WaveAnimation::Awake() {
  _childs.clear();
  for (vantor::Node* child : node()->children()) _childs.emplace_back(child);
}

void WaveAnimation::Start() {
  if (isAutoPlay) {
    vantor::Ref<WaveAnimation> self(this);
    SchudleManger::I()->Schudle(
        [self] {
          if (self) self->DelayedWave();
        },
        playDelay, this);
  } else {
    _isPlaying = false;
  }
}

void WaveAnimation::OnDestroy() {
  _isAbort = true;
  wave_.Kill();
}

void WaveAnimation::Play() {
  _isPlaying = true;
  if (!_isPlayFisish) return;
  if (playDelay <= 0) {
    PlayAni();
    return;
  }
  vantor::Ref<WaveAnimation> self(this);
  SchudleManger::I()->Schudle(
      [self] {
        if (self) self->DelayedWave();
      },
      playDelay, this);
}

void WaveAnimation::Stop() {
  _isPlaying = false;
}

void WaveAnimation::DelayedWave() {
  // Both flags are read again after the delay: Stop may have come meanwhile, or another Play may
  // already have started a wave.
  if (_isPlaying && _isPlayFisish) PlayAni();
}

void WaveAnimation::PlayAni() {
  if (_isAbort) return;
  _isPlayFisish = false;
  vantor::Ref<WaveAnimation> self(this);
  vantor::Sequence seq = vantor::DOTween::Sequence();
  for (const vantor::Ref<vantor::Node>& child : _childs) {
    seq.AppendInterval(waveSpeed);
    seq.AppendCallback([self, child] {
      if (!self || !child) return;
      float t = self->moveUseTime;
      vantor::Ref<vantor::Node> hopper = child;
      vantor::DOLocalMoveY(child.Get(), self->height, t).SetLink(self.Get()).OnComplete([self, hopper, t] {
        if (self && hopper) vantor::DOLocalMoveY(hopper.Get(), 0, t).SetLink(self.Get());
      });
    });
  }
  // The hops run outside the sequence, so this pause must outlast them. With the defaults and 4
  // children the last hop starts at 0.6 s and lands at 1.2 s; the pause is 0.6 + 0.6 + 1 = 2.2 s,
  // ending the wave at 2.8 s.
  seq.AppendInterval(2 * moveUseTime + waveSpeed * static_cast<float>(_childs.size()) + interval);
  seq.SetLink(this).OnComplete([self] {
    if (!self) return;
    self->_isPlayFisish = true;
    // Going through Play makes every repeat wait playDelay again, on top of interval.
    if (self->isLoop && self->_isPlaying) self->Play();
  });
  wave_ = seq;
}

void WaveAnimation::RegisterType() {
  vantor::TypeRegistry::Register<WaveAnimation>("WaveAnimation")
      .Field("height", &WaveAnimation::height)
      .Field("moveUseTime", &WaveAnimation::moveUseTime)
      .Field("waveSpeed", &WaveAnimation::waveSpeed)
      .Field("interval", &WaveAnimation::interval)
      .Field("isAutoPlay", &WaveAnimation::isAutoPlay)
      .Field("playDelay", &WaveAnimation::playDelay)
      .Field("isLoop", &WaveAnimation::isLoop)
      .Method("Play", &WaveAnimation::Play)
      .Method("Stop", &WaveAnimation::Stop);
}
