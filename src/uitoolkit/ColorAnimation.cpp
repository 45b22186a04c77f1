/*
 * Recomputes the image's colour each frame from the time since the pass began, not by adding
 * steps, so frame rate does not change the result. Start notes the image and its original colour,
 * Update blends and then decides by loop type what follows a finished pass. Removal raises a flag
 * first, which stops Update from touching the colour while the component waits to be destroyed.
 */
#include "uitoolkit/ColorAnimation.h"

#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Node.h"
#include "vantor/core/Time.h"
#include "vantor/core/World.h"

namespace {

// The engine's colour equality: components within 1e-5 as a whole.
bool SameColor(const vantor::Color& a, const vantor::Color& b) {
  // Compares squared distances, 1e-10 being 1e-5 squared. One channel off by 0.001 gives 1e-6 and
  // counts as different.
  float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

}  // namespace

void ColorAnimation::BeginPass() {
  // Update measures from the double: near 100000 seconds a float moves in steps of about 0.008,
  // too coarse for a smooth fade.
  passStart_ = vantor::Time::timeAsDouble();
  m_StartTime = static_cast<float>(passStart_);
}

void ColorAnimation::Remove() {
  removing_ = true;
  vantor::Destroy(this);
}

void ColorAnimation::Start() {
  m_Image = vantor::Ref<vantor::Image>(GetComponent<vantor::Image>());
  if (!m_Image) {
    Remove();
    return;
  }
  BeginPass();
  m_ImageColor = m_Image->color;
}

void ColorAnimation::Update() {
  if (!m_Image || removing_) return;
  double elapsed = vantor::Time::timeAsDouble() - passStart_;
  float t = 1;
  // A time of zero or less skips this branch and leaves t at 1, which ends the pass.
  if (time > 0 && elapsed < static_cast<double>(time) - 1e-6) {
    t = static_cast<float>(elapsed / static_cast<double>(time));
    if (t < 0) t = 0;
  }
  // At the end endColor is taken as it is, since a blend could miss it by rounding and fail the
  // test below.
  vantor::Color c = t >= 1 ? endColor
                           : vantor::Color{startColor.r + (endColor.r - startColor.r) * t,
                                           startColor.g + (endColor.g - startColor.g) * t,
                                           startColor.b + (endColor.b - startColor.b) * t,
                                           startColor.a + (endColor.a - startColor.a) * t};
  m_Image->color = c;
  if (!SameColor(c, endColor)) return;
  switch (loopType) {
    case LoopType::PingPong:
      // The next pass fades back from the colour just reached: white to red becomes red to white.
      std::swap(startColor, endColor);
      BeginPass();
      break;
    case LoopType::Reset:
      m_Image->color = startColor;
      BeginPass();
      break;
    case LoopType::None:
      Remove();
      break;
  }
}

void ColorAnimation::SetInfor(vantor::Color color, float seconds, LoopType loop) {
  // With the start time kept, progress is measured anew: half a second into a one second pass, a
  // new time of 2 moves t from 0.5 to 0.25.
  endColor = color;
  time = seconds;
  loopType = loop;
}

void ColorAnimation::Cover() {
  // Before Start has found the image there is no colour to restore, and nothing happens.
  if (m_Image) m_Image->color = m_ImageColor;
}

void ColorAnimation::ColorTo(vantor::Node* target, vantor::Color color, float seconds, LoopType loop) {
  if (!target || seconds <= 0) return;
  auto* anim = target->GetComponent<ColorAnimation>();
  if (!anim) anim = target->AddComponent<ColorAnimation>();
  // startColor is not set here: a component just added keeps its default white, a reused one its
  // current start.
  anim->time = seconds;
  anim->loopType = loop;
  anim->endColor = color;
}

void ColorAnimation::Destroy(vantor::Node* target, bool isCover) {
  if (!target) return;
  auto* anim = target->GetComponent<ColorAnimation>();
  if (!anim) return;
  if (isCover) anim->Cover();
  anim->Remove();
}

void ColorAnimation::RegisterType() {
  vantor::TypeRegistry::Register<ColorAnimation>("ColorAnimation")
      .Field("startColor", &ColorAnimation::startColor)
      .Field("endColor", &ColorAnimation::endColor)
      .Field("time", &ColorAnimation::time)
      .Field("loopType", &ColorAnimation::loopType)
      .Method("Cover", &ColorAnimation::Cover);
}
