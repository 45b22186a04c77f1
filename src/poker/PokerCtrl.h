#pragma once
// The view of one playing card: a child "Poker" (the card itself, carrying the flip clip) with
// the images "Poker/Back" and "Poker/Face". Which picture a card byte shows is up to a concrete
// card game (GetPokerSprite has none here); PokerCardSprites gives labelled stand-ins.
//
// The child references are resolved once, when the component is made; a missing child leaves
// its reference empty and the operations that need it do nothing.
//
// TexasPukerCtrl adds the hold'em table's flip at a chosen speed (the clip animation on the
// view's own node), a highlight child "Light" and a selection flag.
#include <cstdint>
#include <memory>
#include <string>

#include "vantor/anim/Animation.h"
#include "vantor/assets/Sprite.h"
#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Graphic.h"

namespace ClientServerCodes {

// Readable pictures for card bytes, for fronts that show sprite labels: name "AS", label "A♠".
// Suits 1 to 4 read as spades, hearts, clubs and diamonds (the order of PokerCardSuit); rank 1
// and rank 14 are both the Ace. 152 is the joker, 161 to 164 the wild cards.
class PokerCardSprites {
 public:
  // "AS", "10H", "KD", "JOKER", "W1"; "" for a byte that is no card.
  static std::string Name(int card);
  // "A♠", "10♥", "K♦", "Joker", "Wild"; "" for a byte that is no card.
  static std::string Label(int card);
  // A sprite named and labelled as above; null for a byte that is no card.
  static std::shared_ptr<vantor::Sprite> Make(int card);
  // The card back, labelled "[#]".
  static std::shared_ptr<vantor::Sprite> Back();
};

class PokerCtrl : public vantor::Component {
 public:
  // Free for the owner's use.
  int Id = -1;

  // The card shown (a card byte); -1 for none.
  int PukerNumber() const { return pukerNumber_; }
  void SetPukerNumber(int value) { pukerNumber_ = value; }
  vantor::Node* Poker() const { return poker_.Get(); }
  vantor::Image* Back() const { return back_.Get(); }
  vantor::Image* Face() const { return face_.Get(); }

  void Awake() override;
  void Start() override;

  // Back shown exactly when isback, face exactly when not; nothing unless both images exist.
  virtual void SetBackAndFace(bool isback);
  // Flips with the clip on the card node: backward from its end for the back, forward from its
  // start for the face, at speed 1. Nothing without the node or its clip animation.
  virtual void ShowBackAndFace(bool isBack);
  virtual void SetPuker(int puker, bool isChangeFace);
  // The face shows the card's picture; PukerNumber stays.
  virtual void ChangeFace(int puker);
  virtual std::shared_ptr<vantor::Sprite> GetPokerSprite(int puker);

  static void RegisterType();

 protected:
  virtual void ChildAwake() {}
  virtual void ChildStart() {}

 private:
  int pukerNumber_ = -1;
  vantor::Ref<vantor::Node> poker_;
  vantor::Ref<vantor::Image> back_;
  vantor::Ref<vantor::Image> face_;
};

class TexasPukerCtrl : public PokerCtrl {
 public:
  // Plays the default flip clip forward from time 0 at speed.
  void ShowFace(float speed);
  // Plays it backward from the clip's end at -speed.
  void ShowBack(float speed);
  void ChangeBackSprite(std::shared_ptr<vantor::Sprite> sprite);
  void SetSelect(bool isSelect) { _isSelect = isSelect; }
  bool selected() const { return _isSelect; }
  // The highlight child is active exactly when isShow.
  void ShowLight(bool isShow);
  std::shared_ptr<vantor::Sprite> GetPokerSprite(int puker) override;

  vantor::Animation* pukerRotationAnimation() const { return _pukerRotationAnimation.Get(); }
  vantor::Node* light() const { return _light.Get(); }

  static void RegisterType();

 protected:
  void ChildAwake() override;

 private:
  vantor::Ref<vantor::Animation> _pukerRotationAnimation;
  vantor::Ref<vantor::Node> _light;
  bool _isSelect = false;
  // Kept for a table that locks its cards; nothing reads it yet.
  [[maybe_unused]] bool _canOpretion = true;
};

}  // namespace ClientServerCodes
