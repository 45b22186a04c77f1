/*
 * Plays a list of sprites on an image, attaches events to its frames, and sets up a material that
 * is given its own frame counts. Play only sets the state; Update gathers scaled time and calls
 * ChangeFrame, which moves the index by step, shows the sprite, fires that frame's event and then
 * applies the end rule of the play mode. SpriteAnimtionEvents fills the animation's event map
 * once, in its Start.
 */
#include "uitoolkit/SpriteAnimaiton.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "uitoolkit/FrameTime.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Time.h"

void SpriteAnimaiton::Awake() {
  // The animation needs an image on its node: one is added when the node has none.
  image = vantor::Ref<vantor::Image>(node()->GetOrAddComponent<vantor::Image>());
}

void SpriteAnimaiton::Start() {
  if (playSate != PlayState::Init) return;  // played before it started
  if (isAtuoPlay)
    Play();
  else if (noPlayIsHidden)
    SetImageShown(false);
}

void SpriteAnimaiton::SetImageShown(bool shown) {
  if (vantor::Image* img = image.Get()) img->SetEnabled(shown);
}

void SpriteAnimaiton::Play(int index) {
  // An index of -1 keeps the current position. The index is stored even when there are no sprites
  // and playing is refused.
  if (index != -1) nowIndex = index;
  if (sprites.empty()) return;
  SetImageShown(true);
  playSate = PlayState::Playing;
}

void SpriteAnimaiton::Stop(bool isRest, int resetIndex) {
  playSate = PlayState::Stop;
  if (noPlayIsHidden) SetImageShown(false);
  // Only the picture is reset: nowIndex stays, so Play(-1) goes on from where the animation
  // stopped.
  if (isRest && resetIndex >= 0 && resetIndex < Count()) {
    if (vantor::Image* img = image.Get()) img->sprite = sprites[static_cast<size_t>(resetIndex)];
  }
}

void SpriteAnimaiton::OlderPlay(std::function<void()> callback) {
  finishCallback = std::move(callback);
  playType = PlayType::Onece;
  nowIndex = 0;
  step = 1;
  Play();
}

void SpriteAnimaiton::ReversePlay(std::function<void()> callback) {
  finishCallback = std::move(callback);
  step = -1;
  playType = PlayType::Onece;
  // With no sprites this gives -1, and Play then returns without starting.
  nowIndex = Count() - 1;
  Play();
}

void SpriteAnimaiton::Update() {
  if (playSate != PlayState::Playing) return;
  timeFlage += vantor::Time::deltaTime();
  if (!uitoolkit_time::Reached(timeFlage, speech)) return;
  // The time left over is dropped, so one update moves at most one frame: with speech 0.1, an
  // update of 0.25 s still advances once.
  timeFlage = 0;
  ChangeFrame();
}

void SpriteAnimaiton::Restart() {
  playSate = PlayState::Init;
  Play();
}

void SpriteAnimaiton::ChangeFrame() {
  // The list can be emptied while playing; the run then ends without calling finishCallback.
  if (sprites.empty()) {
    playSate = PlayState::PlayFinish;
    return;
  }
  // A listener or callback may destroy this component, so the reference is tested after each of
  // them before any member is touched again.
  vantor::Ref<SpriteAnimaiton> self(this);
  nowIndex += step;
  if (nowIndex >= 0 && nowIndex < Count()) {
    if (vantor::Image* img = image.Get()) {
      img->sprite = sprites[static_cast<size_t>(nowIndex)];
      if (isNeedSetNativeSize) img->SetNativeSize();
    }
    // Event keys count from 1: the sprite at index 0 fires the event stored under 1.
    if (auto it = frameEvents.find(nowIndex + 1); it != frameEvents.end()) {
      vantor::UIEvent<> event = it->second;  // a listener may replace the map
      event.Invoke();
      if (!self) return;
    }
  }
  // Each rule reads the mode afresh: an event or callback that changes it takes effect now.
  if (playType == PlayType::Onece && (nowIndex < 0 || nowIndex >= Count())) {
    // The state is set before the callback runs, so a callback that starts playing again isn't
    // overwritten.
    playSate = PlayState::PlayFinish;
    if (noPlayIsHidden) SetImageShown(false);
    if (finishCallback) {
      auto callback = finishCallback;  // it may set another callback or play again
      callback();
      if (!self) return;
    }
  }
  // With 4 sprites and step 1, index 4 goes back to 0; running backwards, -1 goes to 3.
  if (playType == PlayType::Loop) {
    bool wrapped = false;
    if (step > 0 && nowIndex >= Count()) {
      nowIndex = 0;
      wrapped = true;
    } else if (step < 0 && nowIndex < 0) {
      nowIndex = Count() - 1;
      wrapped = true;
    }
    if (wrapped) Restart();
  }
  // With 3 sprites, index 3 is pulled back to 2 and step becomes -1, so the next frame shown is 1.
  if (playType == PlayType::LoopPingPong) {
    bool turned = false;
    if (step > 0 && nowIndex >= Count()) {
      nowIndex = Count() - 1;
      turned = true;
    } else if (step < 0 && nowIndex < 0) {
      nowIndex = 0;
      turned = true;
    }
    if (turned) {
      step = -step;
      Restart();
    }
  }
}

void SpriteAnimaiton::RegisterType() {
  // The casts pick the overloads without arguments, since the bare names would be ambiguous.
  vantor::TypeRegistry::Register<SpriteAnimaiton>("SpriteAnimaiton")
      .Field("sprites", &SpriteAnimaiton::sprites)
      .Field("speech", &SpriteAnimaiton::speech)
      .Field("playType", &SpriteAnimaiton::playType)
      .Field("isNeedSetNativeSize", &SpriteAnimaiton::isNeedSetNativeSize)
      .Field("isAtuoPlay", &SpriteAnimaiton::isAtuoPlay)
      .Field("noPlayIsHidden", &SpriteAnimaiton::noPlayIsHidden)
      .Method("Play", &SpriteAnimaiton::Play)
      .Method("Stop", &SpriteAnimaiton::StopFromEvent)
      .Method("OlderPlay", static_cast<void (SpriteAnimaiton::*)()>(&SpriteAnimaiton::OlderPlay))
      .Method("ReversePlay", static_cast<void (SpriteAnimaiton::*)()>(&SpriteAnimaiton::ReversePlay));
}

namespace vantor {
// {"frame": 3, "frameEvent": [{"target": ".", "type": "...", "method": "..."}]}
template <>
struct FieldCodec<SpriteAnimtionEvents::FrameEvent> {
  static bool Read(const nlohmann::json& j, SpriteAnimtionEvents::FrameEvent& out, const ReadContext& ctx) {
    // A missing or non-integer frame, such as 2.5, makes the read fail, while a missing frameEvent
    // is accepted and leaves the event as it was.
    if (!j.is_object() || !j.contains("frame") || !j["frame"].is_number_integer()) return false;
    out.frame = j["frame"].get<int>();
    if (!j.contains("frameEvent")) return true;
    return FieldCodec<UIEvent<>>::Read(j["frameEvent"], out.frameEvent, ctx);
  }
  static void Copy(const SpriteAnimtionEvents::FrameEvent& src, SpriteAnimtionEvents::FrameEvent& dst,
                   const CloneMap& map) {
    dst.frame = src.frame;
    FieldCodec<UIEvent<>>::Copy(src.frameEvent, dst.frameEvent, map);
  }
};
}  // namespace vantor

void SpriteAnimtionEvents::Start() {
  spriteAnimation = vantor::Ref<SpriteAnimaiton>(GetComponent<SpriteAnimaiton>());
  SpriteAnimaiton* animation = spriteAnimation.Get();
  // With nothing to hand over, a map that code has already set on the animation is kept.
  if (!animation || frameEvents.empty()) return;
  std::map<int, vantor::UIEvent<>> events;
  // emplace keeps the first entry for a frame, so a second one for frame 3 is ignored.
  for (const FrameEvent& e : frameEvents) events.emplace(e.frame, e.frameEvent);
  animation->frameEvents = std::move(events);
}

void SpriteAnimtionEvents::RegisterType() {
  vantor::TypeRegistry::Register<SpriteAnimtionEvents>("SpriteAnimtionEvents")
      .Field("frameEvents", &SpriteAnimtionEvents::frameEvents);
}

void SpriteAnimatonCtrl::Start() {
  image = vantor::Ref<vantor::Image>(GetComponent<vantor::Image>());
  vantor::Image* img = image.Get();
  if (!img) return;
  img->material = animationMaterial;
  if (!animationMaterial) return;
  // The numbers are written once, here, so later changes to the fields don't reach the material.
  // They go into the material itself and not a copy, so images that share it share the values.
  animationMaterial->SetFloat("_Speed", speed);
  animationMaterial->SetFloat("_HriCount", static_cast<float>(widthCount));
  animationMaterial->SetFloat("_VerCount", static_cast<float>(heightCount));
  animationMaterial->SetFloat("_AllCount", static_cast<float>(allCount));
}

void SpriteAnimatonCtrl::RegisterType() {
  vantor::TypeRegistry::Register<SpriteAnimatonCtrl>("SpriteAnimatonCtrl")
      .Field("widthCount", &SpriteAnimatonCtrl::widthCount)
      .Field("heightCount", &SpriteAnimatonCtrl::heightCount)
      .Field("allCount", &SpriteAnimatonCtrl::allCount)
      .Field("speed", &SpriteAnimatonCtrl::speed)
      .Field("animationMaterial", &SpriteAnimatonCtrl::animationMaterial);
}
