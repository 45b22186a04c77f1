#pragma once
// A Quillmoor machine screen built in code, as a machine panel lays it out: a host component,
// three reel spinners under "MachineReels" (150 x 450 windows of 150-unit cells), the cell
// template with a looping "Win" clip, the win-line pictures, the bet panel's texts and buttons
// and a top bar. The machine is a real QuillmoorMachine whose draws come from a script, so
// the window is known; the renderer records the symbol id each cell node shows.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/HandlerAttribute.h"
#include "foundation/reflection/MethodInfo.h"
#include "framework/MessageManger.h"
#include "player/LoginManager.h"
#include "player/PDM.h"
#include "player/PlayerGD.h"
#include "player/PlayerGOD.h"
#include "player/StorageTestSupport.h"
#include "shell/TopBarCtrl.h"
#include "slots/common/MemoryMachineConfigSource.h"
#include "slots/quillmoor/MemorySpinCountStore.h"
#include "slots/quillmoor/QuillmoorGameMain.h"
#include "slots/quillmoor/QuillmoorGameMainUI.h"
#include "slots/quillmoor/QuillmoorMachine.h"
#include "vantor/anim/Animation.h"
#include "vantor/anim/AnimationClip.h"
#include "vantor/anim/AnimationCurve.h"
#include "vantor/assets/Resources.h"
#include "vantor/audio/AudioRecorder.h"
#include "vantor/core/Node.h"
#include "vantor/core/Time.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/PlayerPrefs.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/Selectable.h"
#include "slots/quillmoor/SlotsLevelConfig.h"

namespace machine_screen {

using ExcelReadCode::SlotsLevelConfig;
using SlotsGame::Commom::SGMCommand;
using SlotsGame::Commom::SGMEvent;
using SlotsGame::Quillmoor::Game;
using SlotsGame::Quillmoor::QuillmoorGameMain;
using SlotsGame::Quillmoor::QuillmoorGameMainUI;
using SlotsGame::Quillmoor::QuillmoorMachine;
using vantor::Node;

// Stands in for the machine panel's content component.
class ScreenHost : public vantor::Component {};

// The frames in which the bus delivered each flow message and command.
class ScreenJournal {
 public:
  std::vector<std::pair<std::string, uint64_t>> entries;

  // The frame of the n-th delivery of `name` (0 when there is none).
  uint64_t FrameOf(const std::string& name, int n = 0) const {
    for (const auto& [text, frame] : entries) {
      if (text == name && n-- == 0) return frame;
    }
    return 0;
  }
  int Count(const std::string& name) const {
    int count = 0;
    for (const auto& e : entries) count += e.first == name ? 1 : 0;
    return count;
  }

  static void TwMethods(ClientServerLib::MethodTable<ScreenJournal>& t) {
    t.PrivateMethod("OnEvent", &ScreenJournal::OnEvent,
                    ClientServerLib::LocalMsgHanderAttribute(
                        SGMEvent::SpinStart, SGMEvent::SpinFinish, SGMEvent::UserSpinTaskFinish,
                        SGMEvent::AutoSpinGroupStart, SGMEvent::BetChange, SGMEvent::SpinFail));
    t.PrivateMethod(
        "OnCommand", &ScreenJournal::OnCommand,
        ClientServerLib::LocalMsgHanderAttribute(SGMCommand::SpinActionStart, SGMCommand::SpinActionStop));
  }

 private:
  void OnEvent(SGMEvent code, ClientServerLib::Object) {
    entries.emplace_back(ClientServerLib::EnumInfoOf<SGMEvent>().NameOf(static_cast<int>(code)),
                         vantor::Time::frameCount());
  }
  void OnCommand(SGMCommand code, ClientServerLib::Object) {
    entries.emplace_back(ClientServerLib::EnumInfoOf<SGMCommand>().NameOf(static_cast<int>(code)),
                         vantor::Time::frameCount());
  }
};

class ScreenRig : public storagetest::StorageTest {
 public:
  static constexpr const char* kBetPanel = "Canvas/UIRoot/Machine/BetPanel/";

 protected:
  void SetUp() override {
    StorageTest::SetUp();
    vantor::PlayerPrefs::ResetForTests();
    PDM::ResetForTests();
    ASSERT_TRUE(LoginManager::I().OutInit());
    savedRoot_ = vantor::Resources::Root();
    savedGenerated_ = vantor::Resources::GeneratedRoot();
    vantor::Resources::SetRoot(std::string(TARNWICK_SOURCE_DIR) + "/resources");
    vantor::Resources::SetGeneratedRoot(TARNWICK_GENERATED_DIR);
    vantor::AudioRecorder::Clear();
    counters->SetCount(Game::SpinCountKey, 1000);
    QuillmoorGameMain::CreateQuillmoorMachine = [this](const SlotsLevelConfig& row) {
      auto source = std::make_shared<SlotsGame::Commom::MemoryMachineConfigSource>();
      source->workbooks["SlotLevelConfig_QLM"].vertSheets["MachineConfig"] = {{"Reels", "[3,3,3]"},
                                                                              {"BetList", betList}};
      auto machine = std::make_shared<QuillmoorMachine>(row, source, counters, [this](int min, int) {
        if (draws.empty()) return min;
        int v = draws.front();
        draws.pop_front();
        return v;
      });
      return machine;
    };
    QuillmoorGameMain::OpenStoreList = [] {};
    QuillmoorGameMain::ShowWinBanner = [](SlotsGame::Commom::WinType, int64_t, std::function<void()> done) {
      done();
    };
    QuillmoorGameMainUI::FlyCoins = [this](const TipUIManagerCtrl::MultipleFlyData& fly) {
      flights.push_back(fly);
      flightFrames.push_back(driver.frame());
    };
    CFramework::MessageManger::I()->AddEvent<ScreenJournal>(&journal);
  }
  void TearDown() override {
    if (screen) screen->Destroy();
    screen.reset();
    flow.reset();
    CFramework::MessageManger::I()->RemoveEvent<ScreenJournal>(&journal);
    QuillmoorGameMain::CreateQuillmoorMachine = nullptr;
    QuillmoorGameMain::OpenStoreList = nullptr;
    QuillmoorGameMain::ShowWinBanner = nullptr;
    QuillmoorGameMainUI::FlyCoins = nullptr;
    QuillmoorGameMain::LevelConfig.reset();
    vantor::Resources::SetRoot(savedRoot_);
    vantor::Resources::SetGeneratedRoot(savedGenerated_);
    vantor::AudioRecorder::Clear();
    PDM::ResetForTests();
    vantor::PlayerPrefs::ResetForTests();
    StorageTest::TearDown();
  }

  static Node* Box(const std::string& name, Node* parent, vantor::Vector2 size, vantor::Vector2 at = {}) {
    Node* n = Node::Create(name, parent);
    n->SetSizeDelta(size);
    n->SetAnchoredPosition(at);
    return n;
  }
  template <class T>
  static T* Control(const std::string& name, Node* parent, vantor::Vector2 at) {
    Node* n = Box(name, parent, {100, 60}, at);
    n->AddComponent<vantor::Image>();
    return n->AddComponent<T>();
  }

  // The panel's nodes and the flow of a machine of `theme` on a level row of `level`.
  void MakePanel(Game::Theme theme, int level) {
    auto row = std::make_shared<SlotsLevelConfig>();
    row->Id = level;
    row->Level = level;
    row->MachineId = "m" + std::to_string(level);
    row->GameType = theme;
    QuillmoorGameMain::LevelConfig = row;
    PlayerGD::w().CoinCount = 1000000;

    Node* root = vantor::Canvas::CreateRoot()->Find("UIRoot");
    panel = Box("Machine", root, {1000, 1400});
    host = panel->AddComponent<ScreenHost>();
    flow = std::make_unique<QuillmoorGameMain>();
    reels = Box("MachineReels", panel, {450, 450});
    for (int i = 0; i < 3; ++i) {
      Node* reel =
          Box("Reel" + std::to_string(i), reels, {150, 450}, {150.0f * static_cast<float>(i - 1), 0});
      spinners.push_back(reel->AddComponent<SlotsGame::Commom::SlotReelSpinner>());
    }
    cell = Box("ReelItem", panel, {150, 150});
    for (const char* part : {"Up", "Center", "Down", "DataIndex"}) Box(part, cell, {150, 150});
    cell->SetActive(false);
    winLines = Box("WinLinesEffect", panel, {450, 450});
    for (int i = 0; i < 5; ++i) Box("Line" + std::to_string(i), winLines, {450, 10})->SetActive(false);

    bets = Box("BetPanel", panel, {1000, 300}, {0, -550});
    lineBetText = Box("LineBet", bets, {200, 60}, {-300, 80})->AddComponent<vantor::Text>();
    totalBetText = Box("TotalBet", bets, {200, 60}, {0, 80})->AddComponent<vantor::Text>();
    totalWinText = Box("TotalWin", bets, {200, 60}, {300, 80})->AddComponent<vantor::Text>();
    betAdd = Control<vantor::Button>("BetAdd", bets, {-400, -60});
    betReduce = Control<vantor::Button>("BetReduce", bets, {-250, -60});
    maxBet = Control<vantor::Button>("MaxBet", bets, {-100, -150});
    stopAuto = Control<vantor::Button>("StopAuto", bets, {400, -60});
    spin = Control<HoldEventListener>("Spin", bets, {200, -60});
    payOut = Control<vantor::Button>("PayOut", bets, {0, -60});

    Node* bar = Box("TopBar", root, {1000, 100}, {0, 650});
    auto* top = bar->AddComponent<TopBarCtrl>();
    top->CoinIcon = Box("CoinIcon", bar, {50, 50}, {-300, 0});
  }

  // What the content component and the bet panel hand any machine screen.
  template <class Screen>
  void Wire(Screen& s, bool withMaxBet = false) {
    s.ReelItemPrefabs = {cell, cell, cell};
    // Copies of a template carry no clip component yet, so the renderer gives each cell its
    // "Win" clip (a looping pulse of the middle child) the first time it paints it.
    s.ShowReelItem = [this](const QuillmoorGameMainUI::Symbol& symbol, Node* node) {
      shown[node] = symbol ? symbol->QLMID() : -1;
      if (!node->GetComponent<vantor::Animation>()) {
        auto win = std::make_shared<vantor::AnimationClip>("Win", vantor::WrapMode::Loop);
        win->SetCurve("Center", "localScale.x", vantor::AnimationCurve::Linear(0, 1, 1, 1.2f));
        node->AddComponent<vantor::Animation>()->SetClip(win);
      }
    };
    s.AddInitSpinner({reels});
    s.LineBetText = lineBetText;
    s.TotalBetText = totalBetText;
    s.TotalWinText = totalWinText;
    s.BetAddButton = betAdd;
    s.BetReduceButton = betReduce;
    if (withMaxBet) s.MaxBetButton = maxBet;
    s.StopAutoButton = stopAuto;
  }

  // The module screen of a machine of `theme` on a level row of `level`, set up as the
  // content component finishes it on its second frame.
  void Make(Game::Theme theme, int level = 3) {
    MakePanel(theme, level);
    screen = std::make_unique<QuillmoorGameMainUI>(flow.get(), host);
    Wire(*screen);
    if (flow->Machines[0]->Engine()->PayLines().size() > 1) screen->InitWinLineEffects({winLines});
    screen->SpinButton = spin;
    screen->PayOutButton = payOut;
    driver.Step(1);
    screen->InitUI();
    screen->UpdateUIText();
    screen->InitTopbar();
    driver.Step(2);
    journal.entries.clear();
  }

  // The symbol ids shown in reel r's window, top to bottom (the cells whose centre is inside).
  std::vector<int> Window(int r) {
    std::vector<std::pair<float, int>> cells;
    for (const auto& c : spinners[static_cast<size_t>(r)]->ReelItems()) {
      float y = c.obj->localPosition().y;
      if (c.obj->activeSelf() && y > -225 && y < 225) cells.emplace_back(-y, shown[c.obj.Get()]);
    }
    std::sort(cells.begin(), cells.end());
    std::vector<int> ids;
    for (const auto& [y, id] : cells) ids.push_back(id);
    return ids;
  }
  // Machine 0's engine window of reel r, top row first (engine rows 2, 1, 0).
  std::vector<int> EngineTopDown(int r) const {
    std::vector<int> ids;
    for (int row = 2; row >= 0; --row) {
      auto item = flow->Machines[0]->Engine()->GetItem(r, row);
      ids.push_back(item && item->Id() ? item->Id()->QLMID() : -1);
    }
    return ids;
  }
  // Nodes whose "Win" clip plays.
  std::vector<Node*> Winning() const {
    std::vector<Node*> out;
    for (auto* spinner : spinners) {
      for (const auto& c : spinner->ReelItems()) {
        auto* clips = c.obj->GetComponent<vantor::Animation>();
        if (clips && clips->IsPlaying("Win")) out.push_back(c.obj.Get());
      }
    }
    return out;
  }
  static size_t Sounds(const std::string& name) {
    return vantor::AudioRecorder::Events(vantor::AudioEventKind::AtPoint, name).size();
  }
  // Steps until the flow waits again and the bus has nothing left.
  void Settle(double timeout = 10) {
    driver.RunUntil(
        [&] {
          return flow->GameMainState == SlotsGame::Commom::SGMState::ReadingSpin &&
                 CFramework::MessageManger::PendingCount() == 0;
        },
        timeout);
    driver.Step(2);
  }

  std::string betList = "[50,100,1000]";
  std::deque<int> draws;
  std::shared_ptr<SlotsGame::Quillmoor::MemorySpinCountStore> counters =
      std::make_shared<SlotsGame::Quillmoor::MemorySpinCountStore>();
  std::map<Node*, int> shown;
  std::vector<TipUIManagerCtrl::MultipleFlyData> flights;
  std::vector<uint64_t> flightFrames;
  ScreenJournal journal;
  vantor::HeadlessDriver driver;
  std::unique_ptr<QuillmoorGameMain> flow;
  std::unique_ptr<QuillmoorGameMainUI> screen;
  Node* panel = nullptr;
  ScreenHost* host = nullptr;
  Node* reels = nullptr;
  Node* cell = nullptr;
  Node* winLines = nullptr;
  Node* bets = nullptr;
  vantor::Text* lineBetText = nullptr;
  vantor::Text* totalBetText = nullptr;
  vantor::Text* totalWinText = nullptr;
  vantor::Button* betAdd = nullptr;
  vantor::Button* betReduce = nullptr;
  vantor::Button* maxBet = nullptr;
  vantor::Button* stopAuto = nullptr;
  HoldEventListener* spin = nullptr;
  vantor::Button* payOut = nullptr;
  std::vector<SlotsGame::Commom::SlotReelSpinner*> spinners;

 private:
  std::filesystem::path savedRoot_;
  std::filesystem::path savedGenerated_;
};

}  // namespace machine_screen
