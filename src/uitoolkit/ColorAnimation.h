#pragma once
// Fades the image on its node from startColor to endColor over `time` seconds of game
// time, then, by loopType, swings back (PingPong), starts over from startColor (Reset) or
// removes itself keeping endColor (None). A pass ends once it has run its whole time (within
// a microsecond, so whole frames land on the end) or the colour has reached endColor. A time
// of zero or less ends each pass at once.
#include "vantor/core/Component.h"
#include "vantor/core/Math.h"
#include "vantor/core/Object.h"
#include "vantor/ui/Graphic.h"

class ColorAnimation : public vantor::Component {
 public:
  enum class LoopType { PingPong = 0, Reset = 1, None = 2 };

  vantor::Color startColor = vantor::Color::white();
  vantor::Color endColor = vantor::Color::white();
  float time = 1;
  LoopType loopType = LoopType::PingPong;
  vantor::Ref<vantor::Image> m_Image;
  float m_StartTime = 0;
  vantor::Color m_ImageColor = vantor::Color::white();

  void Start() override;
  void Update() override;

  // New end colour, time and loop type; the pass under way keeps its start time.
  void SetInfor(vantor::Color color, float time, LoopType loopType = LoopType::None);
  // Gives the image back the colour it had when the animation started.
  void Cover();

  // Adds (or reuses) the node's animation towards `color`; nothing for a null node or a time
  // of zero or less.
  static void ColorTo(vantor::Node* target, vantor::Color color, float time,
                      LoopType loopType = LoopType::None);
  // Removes the node's animation at the end of the frame (from now on it changes the colour
  // no more), first restoring the colour when isCover.
  static void Destroy(vantor::Node* target, bool isCover = false);

  static void RegisterType();

 private:
  void BeginPass();
  // Removal asked for: the colour is left as it is (or as Cover restored it) until the
  // component goes at the end of the frame.
  void Remove();
  double passStart_ = 0;
  bool removing_ = false;
};
