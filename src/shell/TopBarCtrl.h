#pragma once
// The top bar of the lobby and of every machine panel: coins, diamonds and powers with their
// icons, a back and a settings button. A wealth change counts its text from the old to the new
// value in 0.5 s and then floats the difference ("+N" / "-N") above it. Only the most recently
// made top bar that still exists (TopBarCtrl::I()) reacts; the flying coins, diamonds and
// powers go to its icons.
//
// The floating text and the flying objects are drawn by the tip layer (TipUIManagerCtrl);
// ShowFlyText and FlyObjects put something else in its place (tests, tools).
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/Reflection.h"
#include "vantor/core/Component.h"
#include "vantor/core/Math.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/Selectable.h"

class TopBarCtrl : public vantor::Component {
 public:
  static constexpr float kCountSeconds = 0.5f;
  static constexpr float kFlyTextRise = 50.0f;

  enum class FlyKind { Coin, Diamon, Power };
  // (text, world position, rise): a rising text of the tip layer.
  static inline std::function<void(const std::string&, vantor::Vector3, float)> ShowFlyText;
  // (kind, start, target node, count): objects flown by the tip layer.
  static inline std::function<void(FlyKind, vantor::Vector3, vantor::Node*, int)> FlyObjects;

  vantor::Node* DiamonIcon = nullptr;
  vantor::Text* DiammonText = nullptr;
  vantor::Node* CoinIcon = nullptr;
  vantor::Text* CoinText = nullptr;
  vantor::Node* PowerIcon = nullptr;
  vantor::Text* PowerText = nullptr;
  vantor::Button* BackButton = nullptr;
  vantor::Button* SetButton = nullptr;

  std::function<void()> onClickSet;
  std::function<void()> onClickBack;

  // The current top bar, or none.
  static TopBarCtrl* I();

  void InitUI(const std::function<void(TopBarCtrl*)>& callback);
  void UpdateWealthText();
  void InitShowType(std::function<void()> setAction, std::function<void()> backAction);
  void InitShowToSet(std::function<void()> setAction) { InitShowType(std::move(setAction), nullptr); }
  void InitShowToBack(std::function<void()> backAction) { InitShowType(nullptr, std::move(backAction)); }

  static void FlyCoin(vantor::Vector3 start, int count);
  static void FlyDiamon(vantor::Vector3 start, int count);
  static void FlyPower(vantor::Vector3 start, int count);

  // Registers the component for templates: the eight fields by node path
  // (resources/CommonAssets/Prefab/UI/TopBar.json, which panels include as a prefab).
  static void RegisterType();

  void Awake() override;
  void OnDestroy() override;

  static void TwMethods(ClientServerLib::MethodTable<TopBarCtrl>& t);

 private:
  void OnPlayerDataChange(int code, ClientServerLib::Object payload);
  void OnClickSet();
  void OnClickBack();
  static void Fly(FlyKind kind, vantor::Vector3 start, int count);

  int setToken_ = -1;
  int backToken_ = -1;
  vantor::Button* setBound_ = nullptr;
  vantor::Button* backBound_ = nullptr;
};
