/*
 * Checks how scripts drive a game without a screen: ScriptRunner reads a script, carries out its
 * commands on a HeadlessDriver and reports to its streams, and RunFront starts the same thing from
 * a command line. The fixture builds one panel with two buttons whose handlers write each click
 * and its frame number into a shared log. Frame numbers go on from one Run to the next within a
 * test, so the expected values depend on the order of the calls. Application and StatusLine keep
 * state for the whole process, which is why it is reset around tests. The last test covers the
 * reading of ISO times.
 */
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
#include "vantor/platform/Random.h"
#include "vantor/platform/WallClock.h"
#include "vantor/ui/Controls.h"
#include "vantor/ui/Input.h"
#include "vantor/ui/RectTransform.h"
#include "vantor/ui/TextHints.h"

namespace vantor {
namespace {

using testing::MakeBox;

// The usage text of a bad command line goes to stderr; keep the test output clean.
class StderrToNull {
 public:
  // The flush comes first so that text already in the buffer still reaches the real stderr.
  // Switching descriptor 2, and not a stream object, catches what is written through stdio and
  // through std::cerr alike. If /dev/null cannot be opened, stderr stays as it is.
  StderrToNull() {
    std::fflush(stderr);
    saved_ = ::dup(2);
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, 2);
      ::close(null);
    }
  }
  // Flushes while descriptor 2 still points to /dev/null, so muted text cannot come out after the
  // restore. Then the saved descriptor goes back in place and its copy is closed.
  ~StderrToNull() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      ::dup2(saved_, 2);
      ::close(saved_);
    }
  }
  // A copy would restore and close the same saved descriptor a second time.
  StderrToNull(const StderrToNull&) = delete;
  StderrToNull& operator=(const StderrToNull&) = delete;

 private:
  // Stays -1 when dup fails, and the destructor then has nothing to restore.
  int saved_ = -1;
};

// Notes what reaches the game: back keys and focus changes, frame by frame.
class InputRecorder : public Component {
 public:
  // Has to be set right after AddComponent, because both callbacks write through it without a
  // check. The fixture's SetUp does so.
  std::vector<std::string>* log = nullptr;
  void Update() override {
    if (Input::GetKeyDown(KeyCode::Escape)) log->push_back("back@" + std::to_string(Time::frameCount()));
  }
  void OnApplicationFocus(bool focus) override { log->push_back(focus ? "focus on" : "focus off"); }
};

// The handler holds a reference to log, which must therefore outlive the button, and a copy of
// name. It writes for example "click Accept@2", where 2 is the frame it ran in, so tests can check
// the timing along with the order.
Button* AddButton(Node* parent, const std::string& name, Vector2 pos, std::vector<std::string>& log) {
  Node* n = MakeBox(name, parent, {200, 100}, pos);
  auto* b = n->AddComponent<Button>();
  b->onClick.AddListener(
      [&log, name] { log.push_back("click " + name + "@" + std::to_string(Time::frameCount())); });
  Node* label = Node::Create("Label", n);
  RectTransform::Stretch(*label);
  label->AddComponent<Text>()->text = name;
  // Keeps the label out of hit tests, so a press on the text lands on the button's own box.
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
  // Two streams let the tests check each kind of output alone: screens and node lists go to out,
  // errors and the closing summary to err.
  std::ostringstream out, err;

  // The resets drop what an earlier test may have left, such as a quit request or an opened link.
  // The buttons hang from Content inside the panel, which gives script paths like
  // WelcomeUI/Content/Accept, read from UIRoot down.
  void SetUp() override {
    Application::Reset();
    StatusLine::Reset();
    Node* root = Canvas::CreateRoot()->Find("UIRoot");
    panel = MakeBox("WelcomeUI", root, {800, 600});
    panel->AddComponent<PanelTitle>()->title = "WelcomeUI";
    Node* content = Node::Create("Content", panel);
    RectTransform::Stretch(*content);
    accept = AddButton(content, "Accept", {-200, 0}, log);
    decline = AddButton(content, "Decline Offer", {200, 0}, log);
    panel->AddComponent<InputRecorder>()->log = &log;
  }
  void TearDown() override { Application::Reset(); }

  // Each call makes a new runner on the same driver, so the tree, the log and the frame count
  // carry over from one script to the next.
  int Run(const std::string& script) {
    ScriptRunner runner(driver, out, err, {});
    return runner.Run(script);
  }
};

TEST_F(ScriptRunnerTest, ClicksRunTheHandlersAndTheScreenIsPrintedAtTheEnd) {
  // The comment and the blank line are skipped and not counted as commands. The path is the rest
  // of the line with the outer spaces cut off, so a node name may hold a space, as Decline Offer
  // does.
  int status =
      Run("# accept the terms\n"
          "\n"
          "click WelcomeUI/Content/Accept\n"
          "   click   WelcomeUI/Content/Decline Offer  \n");
  EXPECT_EQ(status, ScriptRunner::kOk) << out.str();
  // A click is a press frame and a release frame; the handler runs on the release.
  EXPECT_EQ(log, (std::vector<std::string>{"click Accept@2", "click Decline Offer@4"}));
  // Two clicks of two frames each. At 1/30 s a frame that is 0.133 s, printed as 0.13.
  EXPECT_EQ(driver.frame(), 4u);
  EXPECT_EQ(out.str(),
            "-- end of script, frame 4, 0.13 s --\n"
            "┌─ WelcomeUI ──────────────────────────────────────────────────────────────────┐\n"
            "│          (1) Accept                            (2) Decline Offer             │\n"
            "└──────────────────────────────────────────────────────────────────────────────┘\n");
  EXPECT_EQ(err.str(), "script: 2 of 2 commands ran\n");
}

TEST_F(ScriptRunnerTest, WaitRunsTheFramesOfItsTimeExactly) {
  struct Case {
    std::string seconds;
    uint64_t frames;
  };
  // At 30 frames a second, 0.05 s is 1.5 frames and runs two; 0.0333 s is 0.999 frames and runs
  // one.
  const std::vector<Case> cases = {{"0", 0},    {"1", 30},     {"0.05", 2},
                                   {"2.5", 75}, {"0.0333", 1}, {"1e1", 300}};
  uint64_t total = 0;
  for (const Case& c : cases) {
    out.str("");
    ASSERT_EQ(Run("wait " + c.seconds + "\n"), ScriptRunner::kOk) << out.str();
    // The driver is not reset between the cases, so the frame number is compared with the running
    // sum, which ends at 408.
    total += c.frames;
    EXPECT_EQ(driver.frame(), total) << c.seconds;
  }
  EXPECT_NEAR(driver.world().time().unscaledTime, static_cast<double>(total) / 30, 1e-9);
}

TEST_F(ScriptRunnerTest, ACommandThatCannotBeCarriedOutFailsTheRunNamingTheLine) {
  // Added to the root after the panel, so once it is active it lies on top and takes the press.
  Node* cover = MakeBox("Cover", Canvas::FindUIRoot(), {1080, 1920});
  cover->SetActive(false);
  struct Case {
    std::string script;
    std::string message;
    // Runs after the loop has put everything back to normal, so a case starts from the usual scene
    // with at most one thing changed.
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
    // Undoes what the case before has changed. Without this the locked button would still be
    // locked in the later cases, and they could fail with the wrong message.
    accept->SetInteractable(true);
    accept->node()->SetActive(true);
    cover->SetActive(false);
    EventSystem::Of(&driver.world())->SetEnabled(true);
    c.prepare();
    log.clear();
    out.str("");
    err.str("");
    EXPECT_EQ(Run(c.script), ScriptRunner::kFailed) << c.script;
    std::string text = err.str();
    // Only the start is compared, because the line that tells where the script stopped comes after
    // it.
    EXPECT_EQ(text.substr(0, c.message.size()), c.message) << c.script;
    EXPECT_NE(text.find("script: stopped at line "), std::string::npos) << text;
    EXPECT_EQ(out.str().find("-- end of script"), 0u) << "the screen still comes, alone: " << out.str();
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
                "click\n"
                "expect   \n"
                "expect-not\n"
                "snap\n"),
            ScriptRunner::kUnreadable);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(driver.frame(), 0u);
  EXPECT_EQ(out.str(), "") << "a script that does not parse shows nothing";
  EXPECT_EQ(err.str(),
            "script:2: unknown command 'clik' (commands: wait, click, hold, back, focus, show, list, expect, "
            "expect-not, snap, quit)\n"
            "script:3: wait: 'soon' is not a number of seconds\n"
            "script:4: wait: a time cannot be negative\n"
            "script:5: wait: at most 86400 seconds in one command\n"
            "script:6: wait needs a number of seconds\n"
            "script:7: hold needs a node path and a number of seconds\n"
            "script:8: hold: 'nan' is not a number of seconds\n"
            "script:9: back takes no argument\n"
            "script:10: focus takes 'on', 'off' or nothing\n"
            "script:11: click needs a node path under the UI root\n"
            "script:12: expect needs the text to look for\n"
            "script:13: expect-not needs the text to look for\n"
            "script:14: snap needs a file to write the picture to\n"
            "script: nothing was run\n");
}

TEST_F(ScriptRunnerTest, HoldBackFocusShowAndQuit) {
  uint64_t pressFrame = 0, releaseFrame = 0;
  // A plain component with pointer handlers, not a Button: hold has to deliver the press and the
  // release to it as well.
  struct Watch : Component, IPointerDownHandler, IPointerUpHandler {
    uint64_t *down = nullptr, *up = nullptr;
    void OnPointerDown(PointerEventData&) override { *down = Time::frameCount(); }
    void OnPointerUp(PointerEventData&) override { *up = Time::frameCount(); }
  };
  Node* hold = MakeBox("Spin", panel, {100, 100}, {0, 200});
  auto* watch = hold->AddComponent<Watch>();
  watch->down = &pressFrame;
  watch->up = &releaseFrame;
  // Set before the link is opened, so the status line has to show the link, the later of the two.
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
  // quit ends the script as a success. The click after it does not run, so the log has no click in
  // it.
  EXPECT_EQ(status, ScriptRunner::kOk) << out.str();
  // Pressed on frame 1, held for 60 frames, released on the next.
  EXPECT_EQ(pressFrame, 1u);
  // Two seconds are 60 frames: pressed on frame 1, held through frames 2 to 61, released on 62.
  EXPECT_EQ(releaseFrame, 62u);
  // focus without a word switches to the other state, so the first gives off and the second on;
  // focus off then names the state itself.
  EXPECT_EQ(log, (std::vector<std::string>{"back@63", "focus off", "focus on", "focus off"}));
  // The hold took 62 frames; back and the three focus commands together add only two.
  EXPECT_EQ(driver.frame(), 64u);
  std::string text = out.str();
  // show stands on the sixth line, and 64 frames of 1/30 s are 2.13 s.
  size_t shown = text.find("-- screen at line 6, frame 64, 2.13 s --\n┌─ WelcomeUI");
  ASSERT_NE(shown, std::string::npos) << text;
  EXPECT_NE(text.find("status: Mail to help@tarnwick.example: Help me\n-- end of script"), std::string::npos)
      << text;
}

TEST_F(ScriptRunnerTest, TheRunEndsWhenTheGameQuits) {
  // A second listener on the button. The log entry checked below shows that the one from AddButton
  // ran too.
  accept->onClick.AddListener([] { Application::Quit(3); });
  // The game's exit code becomes the result of Run, and the second click is not sent.
  EXPECT_EQ(Run("click WelcomeUI/Content/Accept\nclick WelcomeUI/Content/Decline Offer\n"), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"click Accept@2"}));
  EXPECT_NE(err.str().find("script:1: the game quit (exit code 3)\n"), std::string::npos) << err.str();

  // A wait stops at the frame the quit came in.
  Application::Reset();
  // The frame count goes on from the first run, which ended at 2. Five seconds are 150 frames and
  // would end at 152, but the quit on frame 10 cuts the wait short.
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
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // runner opens it.
  std::ofstream(path) << "click WelcomeUI/Content/Accept\n";
  ScriptRunner::Options options;
  // Messages use this name and not the path, so the failure to read missing.txt below is still
  // reported as session.txt.
  options.name = "session.txt";
  options.width = 40;
  // Made without an error stream, the runner sends its messages to out as well, and the checks
  // below look for them there.
  ScriptRunner runner(driver, out, options);
  EXPECT_EQ(runner.RunFile(path), ScriptRunner::kOk);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_NE(out.str().find("│     (1) Accept     (2) Decline Offer │"), std::string::npos) << out.str();

  out.str("");
  EXPECT_EQ(runner.RunFile(dir.str() + "missing.txt"), ScriptRunner::kUnreadable);
  EXPECT_NE(out.str().find("session.txt: cannot read the script"), std::string::npos);

  // A directory opens like a file but reads as nothing: it must not pass for an empty script.
  out.str("");
  EXPECT_EQ(runner.RunFile(dir.str()), ScriptRunner::kUnreadable);
  EXPECT_NE(out.str().find("': it is a directory\n"), std::string::npos) << out.str();
  // Still the one click of the first file: neither failed read ran a command.
  EXPECT_EQ(log.size(), 1u);
}

TEST(StatusLineTest, ShowsTheLatestLinkOrMessageSafely) {
  // There is no fixture here, so the shared state is reset by hand, and once more at the end for
  // the tests that follow.
  Application::Reset();
  StatusLine::Reset();
  EXPECT_EQ(StatusLine::Current(), "");
  struct Case {
    std::string url, shown;
  };
  // In a mail link %40 is decoded to @, a plus sign in the subject to a space and %21 to an
  // exclamation mark, while the body is left out. The last subject holds a control byte only once
  // it is decoded, so the cleaning has to come after the decoding.
  const std::vector<Case> cases = {
      {"https://tarnwick.example/terms", "Opened https://tarnwick.example/terms"},
      {"mailto:help@tarnwick.example", "Mail to help@tarnwick.example"},
      {"mailto:a%40b.example?body=x&subject=Hi+there%21", "Mail to a@b.example: Hi there!"},
      {"mailto:x@y.example?subject=%1b%5b2J", "Mail to x@y.example: ?[2J"},  // no escape reaches the terminal
  };
  for (const Case& c : cases) {
    // Nothing is reset between the cases, so each link must push out the one before it.
    Application::OpenURL(c.url);
    EXPECT_EQ(StatusLine::Current(), c.shown) << c.url;
  }
  StatusLine::Set("Your daily bonus is ready\n");
  // The line break becomes a space, which keeps the status on one line.
  EXPECT_EQ(StatusLine::Current(), "Your daily bonus is ready ");
  // After the list of opened links has been emptied, the next link must still count as new and
  // replace the message.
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
  // Calls RunFront as main would be called. args is a copy, so the writable pointers in argv stay
  // good for the whole call, and argv ends with a null pointer that the count leaves out.
  auto run = [](std::vector<std::string> args, const std::function<void()>& setup, std::string* printed) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::ostringstream captured;
    // std::cout writes into captured during the call. The old buffer has to go back before
    // captured is destroyed, or std::cout would be left pointing at a dead buffer.
    std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
    int status = RunFront(static_cast<int>(args.size()), argv.data(), setup);
    std::cout.rdbuf(old);
    if (printed) *printed = captured.str();
    return status;
  };
  Application::Reset();
  int setups = 0;
  // Counts its calls, so the checks can tell which command lines got as far as building the game.
  auto setup = [&setups] {
    ++setups;
    Node* root = Canvas::CreateRoot()->Find("UIRoot");
    Node* hello = MakeBox("Hello", root, {100, 100});
    hello->AddComponent<Text>()->text = "hello";
    hello->AddComponent<PanelTitle>()->title = "Hello";
  };
  std::string printed;
  EXPECT_EQ(run({"tarnwick", "--headless", "--script", path, "--width", "30"}, setup, &printed), 0);
  EXPECT_EQ(setups, 1);
  EXPECT_NE(printed.find("-- screen at line 2, frame 3, 0.10 s --\n┌─ Hello ────"), std::string::npos)
      << printed;
  EXPECT_NE(printed.find("│ hello"), std::string::npos) << printed;

  // The seed and the start time reach the game before it is set up; dates then move with the
  // frames (three frames of 1/30 s in this script).
  uint32_t seedSeen = 0;
  int64_t clockAtSetup = 0, clockAtEnd = 0;
  auto seeded = [&] {
    setup();
    seedSeen = Random::seed();
    clockAtSetup = WallClock::NowUnixMs();
  };
  {
    StderrToNull mute;
    EXPECT_EQ(run(
                  {"tarnwick", "--headless", "--seed", "4242", "--start-time", "2026-12-27T23:59:00Z",
                   "--script", path},
                  [&] {
                    seeded();
                    // Overwrites the value in each frame, so after the run clockAtEnd holds the
                    // time of the last one.
                    struct ReadClock : Component {
                      int64_t* at = nullptr;
                      void Update() override { *at = WallClock::NowUnixMs(); }
                    };
                    Node::Create("Clock")->AddComponent<ReadClock>()->at = &clockAtEnd;
                  },
                  nullptr),
              0);
  }
  EXPECT_EQ(seedSeen, 4242u);
  EXPECT_EQ(clockAtSetup, 1798415940000);
  // Three frames of 1/30 s are 100 ms. The clock follows the frames and not real time, so the
  // match is exact however long the run takes.
  EXPECT_EQ(clockAtEnd, 1798415940000 + 100);
  {
    StderrToNull mute;
    EXPECT_EQ(run({"tarnwick", "--headless", "--script", path}, seeded, nullptr), 0);
  }
  EXPECT_EQ(seedSeen, Random::kDefaultSeed) << "a headless run without a seed repeats";
  // One set-up for each of the three runs so far.
  EXPECT_EQ(setups, 3);

  testing::LogCapture quiet;
  StderrToNull mute;
  EXPECT_EQ(run({"tarnwick", "--headless", "--script", path, "--seed", "-1"}, setup, nullptr), 2);
  // A seed has to fit into 32 unsigned bits, and 4294967296 is one more than the largest such
  // value.
  EXPECT_EQ(run({"tarnwick", "--headless", "--script", path, "--seed", "4294967296"}, setup, nullptr), 2);
  EXPECT_EQ(run({"tarnwick", "--headless", "--script", path, "--start-time", "noon"}, setup, nullptr), 2);
  EXPECT_EQ(run({"tarnwick", "--headless", "--script", path, "--seed"}, setup, nullptr), 2);
  // The options need each other: --start-time and --script are refused without --headless, and
  // --headless is refused without --script.
  EXPECT_EQ(run({"tarnwick", "--start-time", "2026-12-27"}, setup, nullptr), 2);
  EXPECT_EQ(run({"tarnwick", "--headless"}, setup, nullptr), 2);
  EXPECT_EQ(run({"tarnwick", "--script", path}, setup, nullptr), 2);
  EXPECT_EQ(run({"tarnwick", "--bogus"}, setup, nullptr), 2);
  EXPECT_EQ(run({"tarnwick", "--headless", "--script", path, "--width", "5"}, setup, nullptr), 2);
  // This command line and the next are well formed; only the script cannot be read. They account
  // for the rise of setups from 3 to 5.
  EXPECT_EQ(run({"tarnwick", "--headless", "--script", dir.str() + "none"}, setup, nullptr), 2);
  EXPECT_EQ(run({"tarnwick", "--headless", "--script", dir.str()}, setup, nullptr), 2);
  // A set-up that throws gives status 1 and not 2, which is kept for bad input. This lambda does
  // not count in setups.
  EXPECT_EQ(
      run(
          {"tarnwick", "--headless", "--script", path}, [] { throw std::runtime_error("boom"); }, nullptr),
      1);
  EXPECT_EQ(setups, 5);  // bad command lines set nothing up
}

}  // namespace
}  // namespace vantor

namespace vantor {
namespace {

// A row of same-named entries, as a lobby's machine list is: only the place tells them apart.
class ScriptNodesTest : public ScriptRunnerTest {
 protected:
  // The base SetUp has to run first, since it makes the panel. The entries are 200 wide at x -300,
  // -100, 100 and 300, so they lie side by side without overlap.
  void SetUp() override {
    ScriptRunnerTest::SetUp();
    Node* list = Node::Create("List", panel);
    RectTransform::Stretch(*list);
    const char* labels[] = {"first", "second", "third", "fourth"};
    for (int i = 0; i < 4; ++i) {
      Button* b = AddButton(list, "Item", {-300.0f + 200.0f * static_cast<float>(i), 200}, log);
      b->node()->Find("Label")->GetComponent<Text>()->text = labels[i];
      // The handler runs long after this round of the loop, so it keeps its own copy. AddButton's
      // handler writes the same "click Item@" for all four entries; this second line in the log
      // tells which one was pressed.
      std::string label = labels[i];
      b->onClick.AddListener([this, label] { log.push_back("pressed " + label); });
      items.push_back(b);
    }
    // The third entry is hidden and the fourth locked. Both keep their places, so scripts still
    // reach them as Item[3] and Item[4].
    items[2]->node()->SetActive(false);
    items[3]->SetInteractable(false);
    Node* caption = MakeBox("Caption", list, {300, 50}, {0, -200});
    caption->GetComponent<Image>()->raycastTarget = false;
    Node* text = Node::Create("Text", caption);
    // The tags and the double space give the tests something to strip: lists and checks see "Pick
    // one".
    text->AddComponent<Text>()->text = "<b>Pick</b>  one";
    text->GetComponent<Text>()->supportRichText = true;
  }
  // In the order of the tree but counted from 0, while script paths count from 1: items[2] is
  // Item[3].
  std::vector<Button*> items;
};

TEST_F(ScriptNodesTest, ListNamesSameNamedSiblingsByPlaceAndClickTakesThatForm) {
  // A listed line holds the path, the state and the text, and a button repeats the text of its
  // label. Places appear only where siblings share a name, so Caption has none. Item[3] is hidden
  // and left out, but the entry after it is still Item[4]. Listing runs no frame.
  ASSERT_EQ(Run("list WelcomeUI/List\n"), ScriptRunner::kOk) << err.str();
  const std::string listed = out.str().substr(0, out.str().find("-- end of script"));
  EXPECT_EQ(listed,
            "-- nodes under WelcomeUI/List at line 1, frame 0 --\n"
            "WelcomeUI/List/Item[1] | pressable | \"first\"\n"
            "WelcomeUI/List/Item[1]/Label | - | \"first\"\n"
            "WelcomeUI/List/Item[2] | pressable | \"second\"\n"
            "WelcomeUI/List/Item[2]/Label | - | \"second\"\n"
            "WelcomeUI/List/Item[4] | off | \"fourth\"\n"
            "WelcomeUI/List/Item[4]/Label | - | \"fourth\"\n"
            "WelcomeUI/List/Caption | - | \"\"\n"
            "WelcomeUI/List/Caption/Text | - | \"Pick one\"\n");

  // Under a pop-up the same entries would not get a press.
  Node* cover = MakeBox("Cover", Canvas::FindUIRoot(), {1080, 1920});
  out.str("");
  // The named node itself is not listed, only what lies under it. Item[4] stays off and does not
  // turn to covered: the lock is reported before the cover.
  ASSERT_EQ(Run("list WelcomeUI/List/Item[2]\nlist WelcomeUI\n"), ScriptRunner::kOk) << err.str();
  EXPECT_EQ(out.str().substr(0, out.str().find("-- end of script")),
            "-- nodes under WelcomeUI/List/Item[2] at line 1, frame 0 --\n"
            "WelcomeUI/List/Item[2]/Label | - | \"second\"\n"
            "-- nodes under WelcomeUI at line 2, frame 0 --\n"
            "WelcomeUI/Content | - | \"\"\n"
            "WelcomeUI/Content/Accept | covered | \"Accept\"\n"
            "WelcomeUI/Content/Accept/Label | - | \"Accept\"\n"
            "WelcomeUI/Content/Decline Offer | covered | \"Decline Offer\"\n"
            "WelcomeUI/Content/Decline Offer/Label | - | \"Decline Offer\"\n"
            "WelcomeUI/List | - | \"\"\n"
            "WelcomeUI/List/Item[1] | covered | \"first\"\n"
            "WelcomeUI/List/Item[1]/Label | - | \"first\"\n"
            "WelcomeUI/List/Item[2] | covered | \"second\"\n"
            "WelcomeUI/List/Item[2]/Label | - | \"second\"\n"
            "WelcomeUI/List/Item[4] | off | \"fourth\"\n"
            "WelcomeUI/List/Item[4]/Label | - | \"fourth\"\n"
            "WelcomeUI/List/Caption | - | \"\"\n"
            "WelcomeUI/List/Caption/Text | - | \"Pick one\"\n");
  // Takes the cover away at once, without waiting for a frame, so that the first click below is
  // not blocked.
  World::Current()->DestroyImmediate(cover);

  // Every path the list printed is one a click can take.
  out.str("");
  // A name without a place means the first sibling of that name, so Item and Item[1] press the
  // same button. No frame has run yet, so the three releases fall on frames 2, 4 and 6.
  ASSERT_EQ(Run("click WelcomeUI/List/Item[2]\nclick WelcomeUI/List/Item\nclick WelcomeUI/List/Item[1]\n"),
            ScriptRunner::kOk)
      << err.str();
  EXPECT_EQ(log, (std::vector<std::string>{"click Item@2", "pressed second", "click Item@4", "pressed first",
                                           "click Item@6", "pressed first"}));

  struct Case {
    std::string script, message;
  };
  // A hidden entry is found but not active. Places 0 and 5 and a place that is not a number count
  // as no such node, also for hold, where the number of seconds follows the path.
  const std::vector<Case> cases = {
      {"click WelcomeUI/List/Item[3]\n", "script:1: node WelcomeUI/List/Item[3] is not active\n"},
      {"click WelcomeUI/List/Item[4]\n", "script:1: WelcomeUI/List/Item[4] is not interactable\n"},
      {"click WelcomeUI/List/Item[5]\n", "script:1: no such node: WelcomeUI/List/Item[5]\n"},
      {"click WelcomeUI/List/Item[0]\n", "script:1: no such node: WelcomeUI/List/Item[0]\n"},
      {"hold WelcomeUI/List/Item[x] 1\n", "script:1: no such node: WelcomeUI/List/Item[x]\n"},
      {"list WelcomeUI/Nope\n", "script:1: no such node: WelcomeUI/Nope\n"},
      {"list WelcomeUI/List/Item[3]\n", "script:1: node WelcomeUI/List/Item[3] is not active\n"},
  };
  for (const Case& c : cases) {
    log.clear();
    err.str("");
    EXPECT_EQ(Run(c.script), ScriptRunner::kFailed) << c.script;
    EXPECT_EQ(err.str().substr(0, c.message.size()), c.message) << err.str();
    EXPECT_TRUE(log.empty()) << c.script;
  }
}

TEST_F(ScriptNodesTest, ExpectChecksWhatTheScreenShows) {
  struct Case {
    std::string script;
    int status;
    std::string error;   // the first line on the error stream
    std::string report;  // the last
  };
  // A failed command does not count as run: stopping at the second of three gives 1 of 3. When all
  // goes well the summary is the only line on err, so the first and the last line are the same.
  const std::vector<Case> cases = {
      {"expect (1) Accept\nexpect Pick one\nexpect-not Nothing here\n", ScriptRunner::kOk,
       "script: 3 of 3 commands ran", "script: 3 of 3 commands ran"},
      // Runs of spaces on the screen match one space in the script, and the other way round.
      {"expect   Accept    (2)   Decline  \n", ScriptRunner::kOk, "script: 1 of 1 commands ran",
       "script: 1 of 1 commands ran"},
      // The hidden entry's text is not on the screen, whatever the tree holds.
      {"wait 1\nexpect third\nclick WelcomeUI/Content/Accept\n", ScriptRunner::kFailed,
       "script:2: expected \"third\" on the screen", "script: stopped at line 2 (1 of 3 commands ran)"},
      {"expect-not Decline   Offer\n", ScriptRunner::kFailed,
       "script:1: did not expect \"Decline Offer\" on the screen",
       "script: stopped at line 1 (0 of 1 commands ran)"},
  };
  for (const Case& c : cases) {
    err.str("");
    log.clear();
    EXPECT_EQ(Run(c.script), c.status) << c.script;
    std::string text = err.str();
    EXPECT_EQ(text.substr(0, text.find('\n')), c.error) << text;
    // The space in the search text matters: messages such as "script:2:" have none after the
    // colon, so the search from the end finds the summary.
    EXPECT_EQ(text.substr(text.rfind("script: ")), c.report + "\n") << text;
    EXPECT_TRUE(log.empty()) << "nothing after a failed check runs";
    if (c.status == ScriptRunner::kFailed) {
      // The report shows the screen the check was made on.
      EXPECT_NE(text.find(" on the screen\n-- the screen showed, frame "), std::string::npos) << text;
      EXPECT_NE(text.find("--\n┌─ WelcomeUI"), std::string::npos) << text;
      EXPECT_NE(text.find("(1) Accept"), std::string::npos) << text;
    }
  }
}

// A spin button that, held a second, starts automatic play: it hides, and a stop button
// takes its place under the pointer.
class AutoSpin : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  // Has to be set before a press has lasted its second, because Update then switches this node on.
  Node* stop = nullptr;
  // Chooses how the spin button goes away: destroyed when true, only switched off when false.
  bool destroy = false;
  uint64_t downAt = 0;
  bool held = false;
  void OnPointerDown(PointerEventData&) override {
    downAt = Time::frameCount();
    held = true;
  }
  void OnPointerUp(PointerEventData&) override { held = false; }
  void Update() override {
    // Thirty frames are one second: pressed on frame 1, it acts on frame 31. A release before that
    // clears held, and nothing happens.
    if (!held || Time::frameCount() < downAt + 30) return;
    // Cleared so that a later Update cannot start it a second time.
    held = false;
    stop->SetActive(true);
    if (destroy)
      World::Current()->Destroy(node());
    else
      node()->SetActive(false);
  }
};

TEST_F(ScriptNodesTest, AHoldWhoseControlGoesAwayEndsCleanly) {
  for (bool destroy : {false, true}) {
    log.clear();
    Button* stop = AddButton(panel, "Stop", {0, -400}, log);
    stop->node()->SetActive(false);
    // Put in the same place as Stop, so that Stop lies under the pointer while the press is still
    // down.
    Node* spin = MakeBox("Spin", panel, {200, 100}, {0, -400});
    auto* auto_ = spin->AddComponent<AutoSpin>();
    auto_->stop = stop->node();
    auto_->destroy = destroy;
    err.str("");
    // The hold lasts 60 frames but its control goes away after 30, so the release no longer finds
    // it. That has to count as a finished hold and not as a failed command.
    EXPECT_EQ(Run("hold WelcomeUI/Spin 2\nwait 1\nclick WelcomeUI/Stop\n"), ScriptRunner::kOk) << err.str();
    // The hold's release does not click what took the spin button's place; the script's
    // own click does.
    ASSERT_EQ(log.size(), 1u) << (destroy ? "destroyed" : "hidden");
    // These are the characters before the frame number, which differs between the two rounds
    // because the driver runs on.
    EXPECT_EQ(log[0].substr(0, 11), "click Stop@");
    // The next round adds nodes with the same names. A Stop left over would be the first sibling,
    // and the script's path would lead to it.
    World::Current()->DestroyImmediate(stop->node());
    // In the other round the frames of the script have already destroyed spin, so the pointer must
    // not be used again.
    if (!destroy) World::Current()->DestroyImmediate(spin);
  }
}

TEST_F(ScriptNodesTest, AClickThatClosesItsOwnPanelReachedIt) {
  // The handler runs on the release and takes the button away together with its panel. The runner
  // must still take the click as delivered, and expect-not then confirms that the panel has left
  // the screen.
  accept->onClick.AddListener([this] { World::Current()->Destroy(panel); });
  EXPECT_EQ(Run("click WelcomeUI/Content/Accept\nexpect-not Decline\n"), ScriptRunner::kOk) << err.str();
  EXPECT_EQ(log, (std::vector<std::string>{"click Accept@2"}));
}

TEST(IsoTimeTest, ParsesDatesAndTimesWithAndWithoutZones) {
  const char* tz = std::getenv("TZ");
  // Kept as a copy, because the text behind getenv's pointer may change once setenv is called.
  std::string saved = tz ? tz : "";
  setenv("TZ", "Asia/Shanghai", 1);  // +08:00 all year
  // Makes the C library take up the new TZ; the same is needed after the restore at the end.
  tzset();
  struct Case {
    std::string text;
    int64_t unixMs;  // -1: rejected
  };
  // The first rows write one instant in several ways: 00:59 at +01:00 and 22:59 at -01:00 are both
  // 23:59 UTC. Without a zone the time is local, and a date alone means local midnight, so eight
  // hours come off the UTC value. The fraction .25 gives 250 ms. Zero is a valid result, which is
  // why rejected rows use -1, and times before 1970 are refused.
  const std::vector<Case> cases = {
      {"2026-12-27T23:59:00Z", 1798415940000},
      {"2026-12-27t23:59Z", 1798415940000},
      {"2026-12-27 23:59:00+00:00", 1798415940000},
      {"2026-12-28T00:59:00+01:00", 1798415940000},
      {"2026-12-27T22:59:00-0100", 1798415940000},
      {"2026-12-28T07:59:00", 1798415940000},  // local, eight hours ahead
      {"2026-12-28T07:59:00+08", 1798415940000},
      {"2026-12-27", 1798329600000 - 8 * 3600000},
      {"2024-02-29T12:30:15.25Z", 1709209815250},
      {"1970-01-01T00:00:00Z", 0},
      {"2026-13-01", -1},
      {"2025-02-29", -1},
      {"2026-12-27T24:00", -1},
      {"2026-12-27T23:60", -1},
      {"2026-12-27T23", -1},
      {"2026-12-27T23:59:00.Z", -1},
      {"2026-12-27T23:59:00Z junk", -1},
      {"2026-12-27T23:59:00+25:00", -1},
      {"1969-12-31T23:59:59Z", -1},
      {"27/12/2026", -1},
      {"", -1},
      {"tomorrow", -1},
  };
  for (const Case& c : cases) {
    int64_t ms = -1;
    std::string why;
    bool ok = ParseIsoTime(c.text, ms, why);
    EXPECT_EQ(ok, c.unixMs >= 0) << c.text << ": " << why;
    // The value is compared only when the text was both accepted and meant to be, so a wrong
    // verdict is reported once, by the check above.
    if (ok && c.unixMs >= 0) {
      EXPECT_EQ(ms, c.unixMs) << c.text;
    }
    if (!ok) {
      EXPECT_NE(why.find("is not an ISO 8601 time"), std::string::npos) << why;
    }
  }
  // A variable that was not set is removed again, because an empty TZ does not mean the same as
  // none.
  if (tz)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace vantor
