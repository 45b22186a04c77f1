#pragma once
// The base of a bingo screen's controller: ties the rules engine, the number caller and the
// card views together. The start of a game is a chain of steps on the task queue
// GameMainTask; bus messages of the caller and the card views become daubs; called numbers
// are daubed automatically when auto-daub is on; cards are grouped in pages; after the last
// call the controller waits (CallNumberFinishWait, every second) until a concrete game ends it.
//
// A concrete game sets Engine before the first frame, plays its opening in DoUIOpenAni (which
// must then run the next step: the base's chain stops there), and fills in the other hooks.
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "bingo/BingoEngine.h"
#include "bingo/BingoPanelBaseCtrl.h"
#include "foundation/Reflection.h"
#include "vantor/core/Component.h"
#include "vantor/core/Node.h"

namespace Bingo::Common {

class BingoGameMainBase : public vantor::Component {
 public:
  using Event = Core::BingoGameEvent;
  using Object = ClientServerLib::Object;

  // The controller made last, while it exists.
  static BingoGameMainBase* I() { return last_.Get(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // --- the start chain ---
  virtual void StartInit();
  virtual void InitGameStartTask();
  virtual void CreatePanels(int32_t count);
  virtual void InitPanels();
  virtual void DoUIOpenAni() {}
  virtual void CreateStartFreeItems();
  virtual void ShowReading();
  virtual void GameStart();

  // --- bus handlers ---
  virtual void OnSelectNode(Event id, Object msg);
  virtual void OnSelectNodeTaskFinish(Event id, Object msg);
  virtual void OnPanelBingoFail(Event id, Object msg);

  // --- pages ---
  virtual bool IsNowPage(int32_t panelIndex);
  virtual int32_t GetPage(int32_t panelIndex);
  virtual void DoChangePage(int32_t nowPage) { (void)nowPage; }

  virtual void UseRocket();
  virtual void OnCallNumberSpeechChange(Event id, Object msg);
  virtual void OnCallNumber(Event id, int32_t callNumber);
  virtual void AutoSelectNumber(int32_t number);
  virtual void OnUsePower(Event id, Object msg) {
    (void)id;
    (void)msg;
  }
  virtual void PlayerPowerDataChange(int32_t id, Object msg);
  virtual void OnCallNumberFinish(Event id, Object msg);
  virtual void OnAddCallNumber(Event id, Object msg);

  // --- the wait after the last call ---
  // Every second after the last call while it returns true (pt: seconds of the wait, ct: its
  // calls so far). The base waits until cancelled.
  virtual bool CallNumberFinishWait(float pt, int ct);
  virtual void CancelCallNumberFinishWait();
  virtual void StopCallNumberFinishWait();
  virtual void ContinueCallNumberFinishWait();

  virtual void DoGameOver(int32_t gameOverType);
  virtual void DoGameOverTask(int32_t gameOverType);
  virtual void DoQuitGameIn(int32_t id, Object msg) {
    (void)id;
    (void)msg;
  }
  virtual void Stop();
  virtual void Continue();

  // Whether the wait after the last call is scheduled.
  bool IsWaitingCallFinish() const;

  std::shared_ptr<Core::BingoEngine> Engine;
  std::vector<vantor::Ref<BingoPanelBaseCtrl>> PanelCtrls;
  int32_t PagePanelCount = 2;
  int32_t NowPage = 1;
  int32_t MaxPage = 0;
  bool AllowChangePage = false;
  vantor::Ref<vantor::Node> PanelContaner;
  vantor::Ref<vantor::Node> PanelPrefab;

  static void TwMethods(ClientServerLib::MethodTable<BingoGameMainBase>& t);

 protected:
  // Runs the next step of the start chain.
  void NextStep();
  // The card views whose card is in play, in list order.
  std::vector<BingoPanelBaseCtrl*> PlayingViews() const;
  // Makes or finds card view i under PanelContaner and appends it to PanelCtrls.
  void CreatePanelViews(int32_t count);
  void BindPanelViews();
  // The engine; a controller used without one is a set-up fault.
  Core::BingoEngine& Rules() const;

 private:
  static inline vantor::Ref<BingoGameMainBase> last_;
};

}  // namespace Bingo::Common
