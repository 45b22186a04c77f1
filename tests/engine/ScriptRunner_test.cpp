#include "vantor/front/ScriptRunner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "UiTestUtil.h"
#include "vantor/front/FrontMain.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/front/StatusLine.h"
#include "vantor/platform/Application.h"
#include "vantor/ui/Controls.h"
#include "vantor/ui/Input.h"
#include "vantor/ui/RectTransform.h"

namespace vantor {
namespace {

using testing::MakeBox;

// The usage text of a bad command line goes to stderr; keep the test output clean.
class StderrToNull {
 public:
  StderrToNull() {
    std::fflush(stderr);
    saved_ = ::dup(2);
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, 2);
      ::close(null);
    }
  }
  ~StderrToNull() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      ::dup2(saved_, 2);
      ::close(saved_);
    }
  }
  StderrToNull(const StderrToNull&) = delete;
  StderrToNull& operator=(const StderrToNull&) = delete;

 private:
  int saved_ = -1;
};

// Notes what reaches the game: back keys and focus changes, frame by frame.
class InputRecorder : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  void Update() override {
    if (Input::GetKeyDown(KeyCode::Escape)) log->push_back("back@" + std::to_string(Time::frameCount()));
  }
  void OnApplicationFocus(bool focus) override { log->push_back(focus ? "focus on" : "focus off"); }
};

Button* AddButton(Node* parent, const std::string& name, Vector2 pos, std::vector<std::string>& log) {
  Node* n = MakeBox(name, parent, {200, 100}, pos);
  auto* b = n->AddComponent<Button>();
  b->onClick.AddListener(
      [&log, name] { log.push_back("click " + name + "@" + std::to_string(Time::frameCount())); });
  Node* label = Node::Create("Label", n);
  RectTransform::Stretch(*label);
  label->AddComponent<Text>()->text = name;
  label->GetComponent<Text>()->raycastTarget = false;
  return b;
}

class ScriptRunnerTest : public ::testing::Test {
 protected:
  std::vector<std::string> log;  // before the driver: components write here until it goes
  HeadlessDriver driver;
  Node* panel = nullptr;
  Button* accept = nullptr;
  Button* decline = nullptr;
  std::ostringstream out;

  void SetUp() override {
    Application::Reset();
    StatusLine::Reset();
    Node* root = Canvas::CreateRoot()->Find("UIRoot");
    panel = MakeBox("WelcomeUI", root, {800, 600});
    Node* content = Node::Create("Content", panel);
    RectTransform::Stretch(*content);
    accept = AddButton(content, "Accept", {-200, 0}, log);
    decline = AddButton(content, "Decline Offer", {200, 0}, log);
    panel->AddComponent<InputRecorder>()->log = &log;
  }
  void TearDown() override { Application::Reset(); }

  int Run(const std::string& script) {
    ScriptRunner runner(driver, out);
    return runner.Run(script);
  }
};

TEST_F(ScriptRunnerTest, ClicksRunTheHandlersAndTheScreenIsPrintedAtTheEnd) {
  int status =
      Run("# accept the terms\n"
          "\n"
          "click WelcomeUI/Content/Accept\n"
          "   click   WelcomeUI/Content/Decline Offer  \n");
  EXPECT_EQ(status, ScriptRunner::kOk) << out.str();
  // A click is a press frame and a release frame; the handler runs on the release.
  EXPECT_EQ(log, (std::vector<std::string>{"click Accept@2", "click Decline Offer@4"}));
  EXPECT_EQ(driver.frame(), 4u);
  EXPECT_EQ(out.str(),
            "-- end of script, frame 4, 0.13 s --\n"
            "┌─ WelcomeUI ──────────────────────────────────────────────────────────────────┐\n"
            "│          (1) Accept                            (2) Decline Offer             │\n"
            "└──────────────────────────────────────────────────────────────────────────────┘\n");
}

TEST_F(ScriptRunnerTest, WaitRunsTheFramesOfItsTimeExactly) {
  struct Case {
    std::string seconds;
    uint64_t frames;
  };
  const std::vector<Case> cases = {{"0", 0},    {"1", 30},     {"0.05", 2},
                                   {"2.5", 75}, {"0.0333", 1}, {"1e1", 300}};
  uint64_t total = 0;
  for (const Case& c : cases) {
    out.str("");
    ASSERT_EQ(Run("wait " + c.seconds + "\n"), ScriptRunner::kOk) << out.str();
    total += c.frames;
    EXPECT_EQ(driver.frame(), total) << c.seconds;
  }
  EXPECT_NEAR(driver.world().time().unscaledTime, static_cast<double>(total) / 30, 1e-9);
}

TEST_F(ScriptRunnerTest, ACommandThatCannotBeCarriedOutFailsTheRunNamingTheLine) {
  Node* cover = MakeBox("Cover", Canvas::FindUIRoot(), {1080, 1920});
  cover->SetActive(false);
  struct Case {
    std::string script;
    std::string message;
    std::function<void()> prepare;
  };
  const std::vector<Case> cases = {
      {"wait 1\nclick WelcomeUI/Content/Nope\nclick WelcomeUI/Content/Accept\n",
       "script:2: no such node: WelcomeUI/Content/Nope\n", [] {}},
      {"click WelcomeUI/Content/Accept\n", "script:1: WelcomeUI/Content/Accept is not interactable\n",
       [&] { accept->SetInteractable(false); }},
      {"hold WelcomeUI/Content/Accept 1\n", "script:1: node WelcomeUI/Content/Accept is not active\n",
       [&] { accept->node()->SetActive(false); }},
      {"\nclick WelcomeUI/Content/Accept\n",
       "script:2: click on WelcomeUI/Content/Accept did not reach it: the press hit Cover\n",
       [&] { cover->SetActive(true); }},
      {"click WelcomeUI/Content/Accept\n",
       "script:1: input is locked (the event system is off), WelcomeUI/Content/Accept cannot be reached\n",
       [&] { EventSystem::Of(&driver.world())->SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    accept->SetInteractable(true);
    accept->node()->SetActive(true);
    cover->SetActive(false);
    EventSystem::Of(&driver.world())->SetEnabled(true);
    c.prepare();
    log.clear();
    out.str("");
    EXPECT_EQ(Run(c.script), ScriptRunner::kFailed) << c.script;
    std::string text = out.str();
    EXPECT_EQ(text.substr(0, text.find("-- end of script")), c.message) << c.script;
    EXPECT_NE(text.find("-- end of script"), std::string::npos);  // the screen still comes
    EXPECT_TRUE(log.empty()) << "nothing after the failure runs: " << c.script;
  }
}

TEST_F(ScriptRunnerTest, AScriptWithErrorsRunsNothing) {
  EXPECT_EQ(Run("click WelcomeUI/Content/Accept\n"
                "clik WelcomeUI/Content/Accept\n"
                "wait soon\n"
                "wait -1\n"
                "wait 1e9\n"
                "wait\n"
                "hold WelcomeUI/Content/Accept\n"
                "hold WelcomeUI/Content/Accept nan\n"
                "back now\n"
                "focus maybe\n"
                "click\n"),
            ScriptRunner::kFailed);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(driver.frame(), 0u);
  std::string text = out.str();
  EXPECT_EQ(text.substr(0, text.find("-- end of script")),
            "script:2: unknown command 'clik' (commands: wait, click, hold, back, focus, show, quit)\n"
            "script:3: wait: 'soon' is not a number of seconds\n"
            "script:4: wait: a time cannot be negative\n"
            "script:5: wait: at most 86400 seconds in one command\n"
            "script:6: wait needs a number of seconds\n"
            "script:7: hold needs a node path and a number of seconds\n"
            "script:8: hold: 'nan' is not a number of seconds\n"
            "script:9: back takes no argument\n"
            "script:10: focus takes 'on', 'off' or nothing\n"
            "script:11: click needs a node path under the UI root\n"
            "script: nothing was run\n");
}

TEST_F(ScriptRunnerTest, HoldBackFocusShowAndQuit) {
  uint64_t pressFrame = 0, releaseFrame = 0;
  struct Watch : Component, IPointerDownHandler, IPointerUpHandler {
    uint64_t *down = nullptr, *up = nullptr;
    void OnPointerDown(PointerEventData&) override { *down = Time::frameCount(); }
    void OnPointerUp(PointerEventData&) override { *up = Time::frameCount(); }
  };
  Node* hold = MakeBox("Spin", panel, {100, 100}, {0, 200});
  auto* watch = hold->AddComponent<Watch>();
  watch->down = &pressFrame;
  watch->up = &releaseFrame;
  StatusLine::Set("Daily bonus is ready");
  Application::OpenURL("mailto:help@tarnwick.example?subject=Help%20me");

  int status =
      Run("hold WelcomeUI/Spin 2\n"
          "back\n"
          "focus\n"
          "focus\n"
          "focus off\n"
          "show\n"
          "quit\n"
          "click WelcomeUI/Content/Accept\n");
  EXPECT_EQ(status, ScriptRunner::kOk) << out.str();
  // Pressed on frame 1, held for 60 frames, released on the next.
  EXPECT_EQ(pressFrame, 1u);
  EXPECT_EQ(releaseFrame, 62u);
  EXPECT_EQ(log, (std::vector<std::string>{"back@63", "focus off", "focus on", "focus off"}));
  EXPECT_EQ(driver.frame(), 64u);
  std::string text = out.str();
  size_t shown = text.find("-- screen at line 6, frame 64, 2.13 s --\n┌─ WelcomeUI");
  ASSERT_NE(shown, std::string::npos) << text;
  EXPECT_NE(text.find("status: Mail to help@tarnwick.example: Help me\n-- end of script"), std::string::npos)
      << text;
}

TEST_F(ScriptRunnerTest, TheRunEndsWhenTheGameQuits) {
  accept->onClick.AddListener([] { Application::Quit(3); });
  EXPECT_EQ(Run("click WelcomeUI/Content/Accept\nclick WelcomeUI/Content/Decline Offer\n"), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"click Accept@2"}));
  EXPECT_NE(out.str().find("script:1: the game quit (exit code 3)\n"), std::string::npos) << out.str();

  // A wait stops at the frame the quit came in.
  Application::Reset();
  struct QuitLater : Component {
    void Update() override {
      if (Time::frameCount() == 10) Application::Quit(0);
    }
  };
  panel->AddComponent<QuitLater>();
  EXPECT_EQ(Run("wait 5\nclick WelcomeUI/Content/Accept\n"), 0);
  EXPECT_EQ(driver.frame(), 10u);
}

TEST_F(ScriptRunnerTest, ReadsScriptsFromFiles) {
  testing::TempFolder dir;
  std::string path = dir.str() + "session.txt";
  std::ofstream(path) << "click WelcomeUI/Content/Accept\n";
  ScriptRunner::Options options;
  options.name = "session.txt";
  options.width = 40;
  ScriptRunner runner(driver, out, options);
  EXPECT_EQ(runner.RunFile(path), ScriptRunner::kOk);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_NE(out.str().find("│     (1) Accept     (2) Decline Offer │"), std::string::npos) << out.str();

  out.str("");
  EXPECT_EQ(runner.RunFile(dir.str() + "missing.txt"), ScriptRunner::kUnreadable);
  EXPECT_NE(out.str().find("session.txt: cannot read the script"), std::string::npos);
}

TEST(StatusLineTest, ShowsTheLatestLinkOrMessageSafely) {
  Application::Reset();
  StatusLine::Reset();
  EXPECT_EQ(StatusLine::Current(), "");
  struct Case {
    std::string url, shown;
  };
  const std::vector<Case> cases = {
      {"https://tarnwick.example/terms", "Opened https://tarnwick.example/terms"},
      {"mailto:help@tarnwick.example", "Mail to help@tarnwick.example"},
      {"mailto:a%40b.example?body=x&subject=Hi+there%21", "Mail to a@b.example: Hi there!"},
      {"mailto:x@y.example?subject=%1b%5b2J", "Mail to x@y.example: ?[2J"},  // no escape reaches the terminal
  };
  for (const Case& c : cases) {
    Application::OpenURL(c.url);
    EXPECT_EQ(StatusLine::Current(), c.shown) << c.url;
  }
  StatusLine::Set("Your daily bonus is ready\n");
  EXPECT_EQ(StatusLine::Current(), "Your daily bonus is ready ");
  Application::ClearOpenedURLs();
  Application::OpenURL("https://a.example");
  EXPECT_EQ(StatusLine::Current(), "Opened https://a.example");
  Application::Reset();
  StatusLine::Reset();
}

TEST(FrontMainTest, ParsesTheCommandLineAndSetsTheGameUpOnce) {
  testing::TempFolder dir;
  std::string path = dir.str() + "s.txt";
  std::ofstream(path) << "wait 0.1\nshow\n";
  auto run = [](std::vector<std::string> args, const std::function<void()>& setup, std::string* printed) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::ostringstream captured;
    std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
    int status = RunFront(static_cast<int>(args.size()), argv.data(), setup);
    std::cout.rdbuf(old);
    if (printed) *printed = captured.str();
    return status;
  };
  Application::Reset();
  int setups = 0;
  auto setup = [&setups] {
    ++setups;
    Node* root = Canvas::CreateRoot()->Find("UIRoot");
    MakeBox("Hello", root, {100, 100})->AddComponent<Text>()->text = "hello";
  };
  std::string printed;
  EXPECT_EQ(run({"tarnwick", "--headless", "--script", path, "--width", "30"}, setup, &printed), 0);
  EXPECT_EQ(setups, 1);
  EXPECT_NE(printed.find("-- screen at line 2, frame 3, 0.10 s --\n┌─ Hello ────"), std::string::npos)
      << printed;
  EXPECT_NE(printed.find("│ hello"), std::string::npos) << printed;

  testing::LogCapture quiet;
  StderrToNull mute;
  EXPECT_EQ(run({"tarnwick", "--headless"}, setup, nullptr), 2);
  EXPECT_EQ(run({"tarnwick", "--script", path}, setup, nullptr), 2);
  EXPECT_EQ(run({"tarnwick", "--bogus"}, setup, nullptr), 2);
  EXPECT_EQ(run({"tarnwick", "--headless", "--script", path, "--width", "5"}, setup, nullptr), 2);
  EXPECT_EQ(run({"tarnwick", "--headless", "--script", dir.str() + "none"}, setup, nullptr), 2);
  EXPECT_EQ(
      run(
          {"tarnwick", "--headless", "--script", path}, [] { throw std::runtime_error("boom"); }, nullptr),
      1);
  EXPECT_EQ(setups, 2);  // bad command lines set nothing up
}

}  // namespace
}  // namespace vantor
