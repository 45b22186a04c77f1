/*
 * Moves clip animations forward once per frame and writes their poses to the node. Each component
 * joins its world's pass in Awake; the pass then calls Advance on those that are active, which
 * adds to every playing state's time, maps it through the wrap mode and samples the clip. Playing
 * and stopping only change a state's enabled flag and time, so the pose follows at the next pass
 * or at a call to Sample.
 */
#include "vantor/anim/Animation.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "vantor/core/World.h"
#include "vantor/tween/TweenManager.h"

namespace vantor {
namespace {

// Float sums of frame steps reach a clip's length within this.
constexpr float kEndEpsilon = 1e-5f;

// The animation pass of one world: every Animation component made in it, advanced after the
// tween pass. Gone with the world's system list.
class AnimationPass {
 public:
  explicit AnimationPass(World* world) : world_(world) {}

  // Finds the world's pass or makes it on first use. The system callback holds the owning pointer
  // and the registry only a weak one, so a pass dies with its world's system list. A new world at
  // a reused address then finds an expired entry and gets a pass of its own.
  static AnimationPass* For(World* world) {
    static std::unordered_map<World*, std::weak_ptr<AnimationPass>> registry;
    if (!world) return nullptr;
    if (auto it = registry.find(world); it != registry.end()) {
      if (auto live = it->second.lock()) return live.get();
    }
    std::erase_if(registry, [](const auto& e) { return e.second.expired(); });
    // The tween pass is registered first, so tweens always move before clips are sampled.
    TweenManager::For(world);
    auto pass = std::make_shared<AnimationPass>(world);
    world->AddSystem(FrameStage::AfterRoutines, [pass] { pass->Run(); });
    registry[world] = pass;
    return pass.get();
  }

  void Add(Animation* animation) { animations_.emplace_back(animation); }

  void Run() {
    const float dt = static_cast<float>(world_->time().deltaTime);
    // The count is taken first and the list is read by index, because sampling may wake new
    // components that append to it and move its storage. Those start in the next pass.
    const size_t count = animations_.size();
    for (size_t i = 0; i < count; ++i) {
      Animation* a = animations_[i].Get();
      if (a && a->isActiveAndEnabled()) a->Advance(dt);
    }
    // Dead references are dropped only after the loop, so the indices stay valid while it runs.
    std::erase_if(animations_, [](const Ref<Animation>& r) { return !r; });
  }

 private:
  World* world_;
  std::vector<Ref<Animation>> animations_;
};

}  // namespace

// Not wrapped: a looping 0.5 s clip at time 1.25 gives 2.5. An empty clip gives 0 instead of
// dividing by zero.
float AnimationState::normalizedTime() const {
  float len = length();
  return len > 0 ? time / len : 0;
}

WrapMode AnimationState::EffectiveWrapMode() const {
  if (wrapMode != WrapMode::Default) return wrapMode;
  if (clip_ && clip_->wrapMode() != WrapMode::Default) return clip_->wrapMode();
  return WrapMode::Once;
}

void Animation::Awake() {
  if (World* w = node()->world()) {
    if (AnimationPass* pass = AnimationPass::For(w)) pass->Add(this);
  }
}

// Play does not rewind, so a state that was playing when the component was disabled goes on from
// its old time.
void Animation::OnEnable() {
  if (playAutomatically && defaultClip_) Play();
}

void Animation::SetClip(std::shared_ptr<AnimationClip> clip) {
  defaultClip_ = clip;
  if (clip && !GetState(clip->name())) AddClip(clip, clip->name());
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, std::string name) {
  if (!clip) return;
  if (name.empty()) name = clip->name();
  for (auto& s : states_) {
    if (s->name() == name) {
      // The old state is destroyed, so pointers from an earlier GetState no longer hold. The new
      // state starts stopped, at time 0 and speed 1.
      s = std::make_unique<AnimationState>(name, std::move(clip));
      return;
    }
  }
  states_.push_back(std::make_unique<AnimationState>(name, std::move(clip)));
}

// The default clip pointer is left alone; if its state was the one removed, DefaultState returns
// null and Play() returns false.
void Animation::RemoveClip(const std::string& name) {
  std::erase_if(states_, [&](const std::unique_ptr<AnimationState>& s) { return s->name() == name; });
}

AnimationClip* Animation::GetClip(const std::string& name) const {
  AnimationState* s = GetState(name);
  return s ? s->clip() : nullptr;
}

AnimationState* Animation::GetState(const std::string& name) const {
  for (auto& s : states_) {
    if (s->name() == name) return s.get();
  }
  return nullptr;
}

// Matches by clip, not by name, so a default clip added under another name is still found.
AnimationState* Animation::DefaultState() const {
  if (!defaultClip_) return nullptr;
  for (auto& s : states_) {
    if (s->clipPtr() == defaultClip_) return s.get();
  }
  return nullptr;
}

bool Animation::PlayState(AnimationState* state, PlayMode mode) {
  if (!state) return false;
  if (mode == PlayMode::StopAll) {
    for (auto& s : states_) {
      if (s.get() != state) {
        s->enabled = false;
        s->time = 0;
      }
    }
  }
  state->enabled = true;
  return true;
}

bool Animation::Play(PlayMode mode) {
  return PlayState(DefaultState(), mode);
}
bool Animation::Play(const std::string& name, PlayMode mode) {
  return PlayState(GetState(name), mode);
}

void Animation::Stop() {
  for (auto& s : states_) {
    s->enabled = false;
    s->time = 0;
  }
}

void Animation::Stop(const std::string& name) {
  if (AnimationState* s = GetState(name)) {
    s->enabled = false;
    s->time = 0;
  }
}

void Animation::Rewind() {
  for (auto& s : states_) s->time = 0;
}

void Animation::Rewind(const std::string& name) {
  if (AnimationState* s = GetState(name)) s->time = 0;
}

bool Animation::isPlaying() const {
  for (auto& s : states_) {
    if (s->enabled) return true;
  }
  return false;
}

bool Animation::IsPlaying(const std::string& name) const {
  AnimationState* s = GetState(name);
  return s && s->enabled;
}

void Animation::SampleState(AnimationState& state, float time) {
  if (state.clip()) state.clip()->SampleAnimation(node(), time);
}

void Animation::Sample() {
  for (auto& s : states_) {
    if (!s->enabled) continue;
    float len = s->length();
    float t = s->time;
    switch (s->EffectiveWrapMode()) {
      case WrapMode::Loop:
        // With a length of 0.5, time 1.25 becomes 0.25. Floor also handles backward play: -0.1
        // becomes 0.4.
        t = len > 0 ? t - std::floor(t / len) * len : 0;
        break;
      case WrapMode::PingPong:
        if (len > 0) {
          // One cycle is there and back. With a length of 0.5, time 0.7 lies on the way back and
          // gives 0.3.
          float cycle = t - std::floor(t / (2 * len)) * 2 * len;
          t = cycle <= len ? cycle : 2 * len - cycle;
        }
        break;
      default:
        t = std::clamp(t, 0.0f, len);
    }
    SampleState(*s, t);
  }
}

void Animation::Advance(float dt) {
  // Sampling may disable this component or destroy its node; work on a snapshot of states.
  std::vector<AnimationState*> playing;
  for (auto& s : states_) {
    if (s->enabled) playing.push_back(s.get());
  }
  for (AnimationState* s : playing) {
    if (IsDestroyed() || !GetState(s->name()) || GetState(s->name()) != s) continue;
    const float len = s->length();
    // The stored time keeps growing in the looping and clamped modes; only the time passed to the
    // sampler is wrapped or held.
    s->time += dt * s->speed;
    switch (s->EffectiveWrapMode()) {
      case WrapMode::Loop:
        SampleState(*s, len > 0 ? s->time - std::floor(s->time / len) * len : 0);
        break;
      case WrapMode::PingPong: {
        float t = 0;
        if (len > 0) {
          float cycle = s->time - std::floor(s->time / (2 * len)) * 2 * len;
          t = cycle <= len ? cycle : 2 * len - cycle;
        }
        SampleState(*s, t);
        break;
      }
      case WrapMode::ClampForever:
        SampleState(*s, std::clamp(s->time, 0.0f, len));
        break;
      default: {
        // The tolerance matters because fifteen float steps of 1/30 may add up to just under 0.5,
        // which would cost an extra pass. Going backward, a state started at time 0 ends in its
        // first pass, so set its time to the length first.
        const bool pastEnd = s->speed >= 0 ? s->time >= len - kEndEpsilon : s->time <= kEndEpsilon;
        if (pastEnd) {
          // The exact end pose is sampled, not the overshot time, and the reset to 0 after it
          // leaves that pose on the node.
          SampleState(*s, s->speed >= 0 ? len : 0);
          s->enabled = false;
          s->time = 0;
        } else {
          SampleState(*s, s->time);
        }
      }
    }
  }
}

}  // namespace vantor
