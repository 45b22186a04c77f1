#pragma once
// A marquee: moves a text across a visible area at moveSpeed local units a second (scaled
// time) and, once it has left the area entirely, brings it in again from the other side.
// The text moves whenever isMove is set, also when it fits the area: a caller that wants to
// scroll only long texts asks GetNeedMove() first. Main thread only.
#include "vantor/core/Component.h"
#include "vantor/core/Math.h"
#include "vantor/core/Node.h"

class TextMoveAniCtr : public vantor::Component {
 public:
  enum class MoveDir { Left2Right = 0, Right2Left = 1 };

  vantor::Ref<vantor::Node> text;
  vantor::Ref<vantor::Node> active;
  bool atuoMove = true;
  MoveDir dir = MoveDir::Left2Right;
  float moveSpeed = 1;
  vantor::Vector2 textSize;
  vantor::Vector2 activeSize;
  bool isMove = false;
  int moveSign = 1;

  void StartMove();
  // Measures the text and the area and puts the text's leading edge at the area's edge
  // (a text that fits sits at the centre).
  void ReSetDataAndTextPos();
  // The text is wider than the area, as last measured.
  bool GetNeedMove() const { return textSize.x > activeSize.x; }

  // With atuoMove the text starts moving on the next frame (through the scheduler).
  void Start() override;
  void Update() override;

  static void RegisterType();
};
