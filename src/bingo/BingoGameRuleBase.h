#pragma once
// The rules demonstration: a bingo screen controller that plays one card by itself. After its
// own start chain (queue 1200) it takes the numbers of the card's must-call cells, tops them
// up with numbers of free cells to a drawn total of 10 to 14, shuffles them, and daubs one
// every DaubeSpeed seconds as an automatic daub, until the numbers run out or a bingo stops
// it. It calls no numbers and takes no taps. Main thread only.
#include <cstdint>
#include <vector>

#include "bingo/BingoGameMainBase.h"

namespace Bingo::Common {

class BingoGameRuleBase : public BingoGameMainBase {
 public:
  static constexpr int32_t BingoGameRuleTask = 1200;

  // The controller made last when it is a demonstration.
  static BingoGameRuleBase* I() { return dynamic_cast<BingoGameRuleBase*>(BingoGameMainBase::I()); }

  void Start() override;
  void OnDestroy() override;

  void StartInit() override;
  void InitGameStartTask() override;
  void CreatePanels(int32_t count) override;
  void InitPanels() override;
  void CreateStartFreeItems() override;
  void GameStart() override;
  bool IsNowPage(int32_t panelIndex) override {
    (void)panelIndex;
    return true;
  }
  int32_t GetPage(int32_t panelIndex) override {
    (void)panelIndex;
    return 1;
  }

  virtual void SetDaubeNumbers();
  // One daub; false ends the loop (no numbers left, or the game is not being played).
  virtual bool DaubeNumber(float passTime, int callTimes);
  virtual void DoSelectNode(const NodeSelectMsg& msg);
  virtual void OnPanelGetBingo(Event id, Object msg);
  virtual void ContiuneDaube();
  virtual void StopDaube();

  bool IsDaubing() const;

  int32_t PanelCount = 1;
  float DaubeSpeed = 1;
  // Still to daub; the last is taken first.
  std::vector<int32_t> daubeNumbers;

  static void TwMethods(ClientServerLib::MethodTable<BingoGameRuleBase>& t);

 private:
  void NextRuleStep();
  void StartDaubeLoop();
  void RemoveDaubeLoop();
};

}  // namespace Bingo::Common
