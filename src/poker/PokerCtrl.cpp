/*
 * Turns card numbers into named, labelled sprites and drives a card view's images, flip clips and
 * highlight. The sprite functions share one decoding step and keep no state, while the views work
 * through references looked up in Awake, so their picture and flip calls take effect after Awake
 * has run. The base Awake ends in a hook where the hold'em view fetches its own references. Face
 * pictures come from the virtual GetPokerSprite, which returns null in both classes here, so a
 * concrete game supplies them by overriding it.
 */
#include "poker/PokerCtrl.h"

#include "uitoolkit/AnimationExtent.h"
#include "vantor/assets/TypeRegistry.h"

namespace ClientServerCodes {

namespace {

// Suit 1..4 -> index 0..3; rank 1..14 (14 is the Ace written high).
bool SplitCard(int card, int& rank, int& suit) {
  rank = card / 10;
  suit = card % 10;
  // An Ace written high folds onto rank 1, so 141 and 11 both give rank 1, suit 1 and end up with
  // the same name.
  if (rank == 14) rank = 1;
  // The joker splits into rank 15 and the wild cards into rank 16, which fail here, so callers
  // must test for them before splitting.
  return card >= 0 && rank >= 1 && rank <= 13 && suit >= 1 && suit <= 4;
}

std::string RankText(int rank) {
  switch (rank) {
    case 1:
      return "A";
    case 11:
      return "J";
    case 12:
      return "Q";
    case 13:
      return "K";
    default:
      return std::to_string(rank);
  }
}

constexpr const char* kSuitLetters[4] = {"S", "H", "C", "D"};
constexpr const char* kSuitSigns[4] = {"\u2660", "\u2665", "\u2663", "\u2666"};

bool IsJoker(int card) {
  return card == 152;
}
bool IsWild(int card) {
  return card >= 161 && card <= 164;
}

}  // namespace

std::string PokerCardSprites::Name(int card) {
  if (IsJoker(card)) return "JOKER";
  // The last digit keeps the four wild cards apart by name: 163 becomes "W3", while Label gives
  // all four the same text.
  if (IsWild(card)) return "W" + std::to_string(card % 10);
  int rank = 0, suit = 0;
  if (!SplitCard(card, rank, suit)) return {};
  return RankText(rank) + kSuitLetters[suit - 1];
}

std::string PokerCardSprites::Label(int card) {
  if (IsJoker(card)) return "Joker";
  if (IsWild(card)) return "Wild";
  int rank = 0, suit = 0;
  if (!SplitCard(card, rank, suit)) return {};
  return RankText(rank) + kSuitSigns[suit - 1];
}

std::shared_ptr<vantor::Sprite> PokerCardSprites::Make(int card) {
  std::string name = Name(card);
  // Name and Label accept the same numbers, so an empty name is enough to refuse a card before a
  // sprite is allocated.
  if (name.empty()) return nullptr;
  auto sprite = std::make_shared<vantor::Sprite>();
  sprite->name = name;
  sprite->label = Label(card);
  sprite->textureName = "Cards";
  sprite->size = {120, 168};
  return sprite;
}

std::shared_ptr<vantor::Sprite> PokerCardSprites::Back() {
  auto sprite = std::make_shared<vantor::Sprite>();
  sprite->name = "Back";
  sprite->label = "[#]";
  sprite->textureName = "Cards";
  sprite->size = {120, 168};
  return sprite;
}

// ---- PokerCtrl -------------------------------------------------------------------------------

void PokerCtrl::Awake() {
  vantor::Node* self = node();
  poker_ = self->Find("Poker");
  vantor::Node* back = self->Find("Poker/Back");
  vantor::Node* face = self->Find("Poker/Face");
  back_ = back ? back->GetComponent<vantor::Image>() : nullptr;
  face_ = face ? face->GetComponent<vantor::Image>() : nullptr;
  // The hook runs last so that an override can already use Poker(), Back() and Face().
  ChildAwake();
}

void PokerCtrl::Start() {
  ChildStart();
}

void PokerCtrl::SetBackAndFace(bool isback) {
  vantor::Image* back = Back();
  vantor::Image* face = Face();
  // Both images are checked before either is switched, so a view lacking one is not left half
  // turned.
  if (!back || !face) return;
  back->node()->SetActive(isback);
  face->node()->SetActive(!isback);
}

void PokerCtrl::ShowBackAndFace(bool isBack) {
  vantor::Node* card = Poker();
  if (!card) return;
  auto* animation = card->GetComponent<vantor::Animation>();
  if (!animation) return;
  if (isBack) {
    AnimationExtent::ReserverPlay(animation, "", 1);
  } else {
    AnimationExtent::OrderPlay(animation, "", 1);
  }
}

void PokerCtrl::SetPuker(int puker, bool isChangeFace) {
  pukerNumber_ = puker;
  // The number is stored even when the picture is left alone, so a card can be set face down and
  // revealed later with ChangeFace.
  if (isChangeFace && Face()) Face()->overrideSprite = GetPokerSprite(puker);
}

void PokerCtrl::ChangeFace(int puker) {
  if (Face()) Face()->overrideSprite = GetPokerSprite(puker);
}

std::shared_ptr<vantor::Sprite> PokerCtrl::GetPokerSprite(int /*puker*/) {
  return nullptr;
}

void PokerCtrl::RegisterType() {
  // The static initializer runs once per process, so repeated calls, including those from the
  // derived class, register nothing twice.
  [[maybe_unused]] static const bool registered = [] {
    vantor::TypeRegistry::Register<PokerCtrl>("PokerCtrl").Field("Id", &PokerCtrl::Id);
    return true;
  }();
}

// ---- TexasPukerCtrl --------------------------------------------------------------------------

void TexasPukerCtrl::ChildAwake() {
  PokerCtrl::ChildAwake();
  _light = node()->Find("Light");
  // This clip sits on the view's own node; ShowBackAndFace plays the one on the child "Poker"
  // instead.
  _pukerRotationAnimation = node()->GetComponent<vantor::Animation>();
}

void TexasPukerCtrl::ShowFace(float speed) {
  vantor::Animation* animation = _pukerRotationAnimation.Get();
  vantor::AnimationState* state = animation ? animation->DefaultState() : nullptr;
  if (!state) return;
  state->speed = speed;
  state->time = 0;
  animation->Play();
}

void TexasPukerCtrl::ShowBack(float speed) {
  vantor::Animation* animation = _pukerRotationAnimation.Get();
  vantor::AnimationState* state = animation ? animation->DefaultState() : nullptr;
  if (!state) return;
  state->speed = -speed;
  // Playing backward has to begin at the end: at time 0 a negative speed would have no clip left
  // to run through.
  state->time = state->length();
  animation->Play();
}

void TexasPukerCtrl::ChangeBackSprite(std::shared_ptr<vantor::Sprite> sprite) {
  if (Back()) Back()->sprite = std::move(sprite);
}

void TexasPukerCtrl::ShowLight(bool isShow) {
  if (_light) _light->SetActive(isShow);
}

std::shared_ptr<vantor::Sprite> TexasPukerCtrl::GetPokerSprite(int /*puker*/) {
  return nullptr;
}

void TexasPukerCtrl::RegisterType() {
  PokerCtrl::RegisterType();
  [[maybe_unused]] static const bool registered = [] {
    vantor::TypeRegistry::Register<TexasPukerCtrl>("TexasPukerCtrl").Base<PokerCtrl>();
    return true;
  }();
}

}  // namespace ClientServerCodes
