/*
 * Scrolls a text node sideways and brings it back in on the far side. Start fixes the direction
 * sign and, when automatic, defers StartMove to the next frame. StartMove turns motion on and has
 * ReSetDataAndTextPos measure both widths, which Update then relies on for its wrap limit. A text
 * or area resized later needs ReSetDataAndTextPos again, because Update does not measure.
 */
#include "uitoolkit/TextMoveAniCtr.h"

#include <cmath>

#include "framework/SchudleManger.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/Time.h"

void TextMoveAniCtr::Start() {
  if (!text) return;
  moveSign = dir == MoveDir::Right2Left ? -1 : 1;
  if (!atuoMove) return;
  if (CFramework::SchudleManger* schudle = CFramework::SchudleManger::I()) {
    // The call must not outlive the component.
    schudle->NextFrame([self = vantor::Ref<TextMoveAniCtr>(this)] {
      if (TextMoveAniCtr* c = self.Get()) c->StartMove();
    });
  }
}

void TextMoveAniCtr::StartMove() {
  isMove = true;
  ReSetDataAndTextPos();
}

void TextMoveAniCtr::ReSetDataAndTextPos() {
  vantor::Node* t = text.Get();
  if (!t) return;
  textSize = t->rectSize();
  vantor::Node* area = active.Get();
  activeSize = area ? area->rectSize() : vantor::Vector2{};
  // With a text 300 wide, an area 100 wide and Right2Left, x starts at +100, so both left edges
  // meet at -50.
  if (activeSize.x < textSize.x)
    t->SetLocalPosition({std::fabs(textSize.x - activeSize.x) / 2 * static_cast<float>(-moveSign), 0, 0});
  else
    t->SetLocalPosition({0, 0, 0});
}

void TextMoveAniCtr::Update() {
  vantor::Node* t = text.Get();
  if (!isMove || !t) return;
  vantor::Vector3 p = t->localPosition();
  p.x += moveSpeed * static_cast<float>(moveSign) * vantor::Time::deltaTime();
  t->SetLocalPosition(p);
  // At half the summed widths from the centre the two no longer overlap: for 300 and 100 the text
  // leaves at -200 and re-enters from +200.
  const float wrap = (textSize.x + activeSize.x) / 2;
  if (std::fabs(p.x) > wrap) t->SetLocalPosition({wrap * static_cast<float>(-moveSign), 0, 0});
}

void TextMoveAniCtr::RegisterType() {
  vantor::TypeRegistry::Register<TextMoveAniCtr>("TextMoveAniCtr")
      .Field("text", &TextMoveAniCtr::text)
      .Field("active", &TextMoveAniCtr::active)
      .Field("atuoMove", &TextMoveAniCtr::atuoMove)
      .Field("dir", &TextMoveAniCtr::dir)
      .Field("moveSpeed", &TextMoveAniCtr::moveSpeed)
      .Method("StartMove", &TextMoveAniCtr::StartMove);
}
