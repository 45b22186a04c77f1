#include "vantor/front/TerminalFront.h"

#include <curses.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>

#include "vantor/core/Debug.h"
#include "vantor/front/ExitSave.h"
#include "vantor/front/StatusLine.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/PlayerPrefs.h"
#include "vantor/ui/EventSystem.h"
#include "vantor/ui/Input.h"
#include "vantor/ui/RectTransform.h"

namespace vantor {

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;
bool g_cursesUp = false;
std::terminate_handler g_previousTerminate = nullptr;

// Curses moves the cursor with a write of its own for every jump, dozens a frame. Its output
// goes into a pipe instead (standard output is pointed at it; the terminal's modes and size
// are then read on standard error, which is the same terminal), and each frame what
// gathered there is sent to the terminal in one write.
int g_tty = -1;      // the terminal, as standard output was
int g_pipe[2] = {-1, -1};

void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<size_t>(n);
  }
}

// Sends what curses wrote since the last call to the terminal, in one write.
void FlushScreen() {
  std::fflush(stdout);
  if (g_pipe[0] < 0) return;
  static std::string pending;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(g_pipe[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buf, static_cast<size_t>(n));
  }
  if (!pending.empty()) WriteAll(g_tty, pending.data(), pending.size());
  pending.clear();
}

// Gives standard output back to the terminal.
void RestoreStdout() {
  if (g_tty < 0) return;
  FlushScreen();
  ::dup2(g_tty, STDOUT_FILENO);
  ::close(g_tty);
  g_tty = -1;
  for (int& fd : g_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

// Points standard output at the pipe; false (nothing changed) when that cannot be done.
bool GatherStdout() {
  if (!::isatty(STDERR_FILENO)) return false;  // curses could not reach the terminal
  if (::pipe2(g_pipe, O_CLOEXEC) != 0) return false;
  // A frame's update must fit, or curses would wait on the pipe before it is read.
  ::fcntl(g_pipe[1], F_SETPIPE_SZ, 1 << 20);
  ::fcntl(g_pipe[0], F_SETFL, O_NONBLOCK);
  std::fflush(stdout);
  g_tty = ::dup(STDOUT_FILENO);
  if (g_tty < 0 || ::dup2(g_pipe[1], STDOUT_FILENO) < 0) {
    if (g_tty >= 0) ::close(g_tty);
    g_tty = -1;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
    return false;
  }
  return true;
}

void OnStopSignal(int signo) {
  g_stopSignal = signo;
}

// Puts the terminal back as it was, once.
void CloseCurses() {
  if (!g_cursesUp) return;
  g_cursesUp = false;
  endwin();
  RestoreStdout();
}

void OnTerminate() {
  CloseCurses();
  if (g_previousTerminate) g_previousTerminate();
  std::abort();
}

// The curses screen, the signal handlers and the terminate hook for the length of a run.
class CursesSession {
 public:
  CursesSession() {
    std::setlocale(LC_ALL, "");
    const bool gathered = GatherStdout();
    screen_ = newterm(nullptr, stdout, stdin);
    if (!screen_) {
      if (gathered) RestoreStdout();
      return;
    }
    set_term(screen_);
    g_cursesUp = true;
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    curs_set(0);
    FlushScreen();
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &sa, &previous_[i]);
    g_stopSignal = 0;
    g_previousTerminate = std::set_terminate(OnTerminate);
  }
  ~CursesSession() {
    if (!screen_) return;
    CloseCurses();
    delscreen(screen_);
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &previous_[i], nullptr);
    std::set_terminate(g_previousTerminate);
  }
  CursesSession(const CursesSession&) = delete;
  CursesSession& operator=(const CursesSession&) = delete;
  bool ok() const { return screen_ != nullptr; }

 private:
  static constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
  SCREEN* screen_ = nullptr;
  struct sigaction previous_[3]{};
};

bool Within(const Node* hit, const Node* target) {
  return hit && target && hit->IsChildOf(target);
}

}  // namespace

TerminalFront::TerminalFront() : world_(std::make_unique<World>()) {}

TerminalFront::~TerminalFront() = default;

void TerminalFront::SetStatus(const std::string& text) {
  StatusLine::Set(text);
}

int TerminalFront::FrameRate() {
  int fps = Application::targetFrameRate();
  return fps > 0 ? fps : kDefaultFrameRate;
}

int TerminalFront::Run() {
  if (!world_) return 2;
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fprintf(stderr,
                 "tarnwick: the terminal front needs a terminal; run `tarnwick --headless --script FILE`\n");
    return 2;
  }
  Application::SetRealUrlOpener(true);
  bool echo = Debug::EchoToStderr();
  int logToken = Debug::AddListener([this](const std::string& message, const std::string&, LogType type) {
    if (type != LogType::Error && type != LogType::Exception && type != LogType::Assert) return;
    std::lock_guard<std::mutex> lock(logMutex_);
    if (logErrors_.size() < 50) logErrors_.push_back(std::string(LogTypeName(type)) + ": " + message);
  });

  std::exception_ptr failure;
  {
    CursesSession session;
    if (!session.ok()) {
      Debug::RemoveListener(logToken);
      std::fprintf(stderr, "tarnwick: cannot open the terminal (is TERM set?)\n");
      return 2;
    }
    Debug::SetEchoToStderr(false);
    try {
      Loop();
    } catch (...) {
      failure = std::current_exception();
    }
  }  // the terminal is back from here on
  Debug::SetEchoToStderr(echo);
  Debug::RemoveListener(logToken);
  // Every way out (the quit keys, the quit dialog, a signal) ends here: everything pending is
  // written while the game is still there; then the game goes (its destroy callbacks may still
  // write preferences) and the preferences are saved once more.
  std::string saveFailed = ExitSave::Run();
  world_.reset();
  if (!PlayerPrefs::Save() && saveFailed.empty()) saveFailed = "the preferences could not be saved\n";
  {
    std::lock_guard<std::mutex> lock(logMutex_);
    for (const std::string& e : logErrors_) std::fprintf(stderr, "%s\n", e.c_str());
  }
  if (failure) std::rethrow_exception(failure);
  if (!saveFailed.empty()) {
    std::fprintf(stderr, "tarnwick: saving at exit failed:\n%s", saveFailed.c_str());
    return ExitSave::kFailedStatus;
  }
  return Application::QuitExitCode();
}

void TerminalFront::Loop() {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  auto next = last;
  Draw(true);
  while (true) {
    if (g_stopSignal) Application::Quit(0);
    if (Application::IsQuitRequested()) break;
    auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / FrameRate()));
    // Wait for the frame, taking keys as they come.
    while (!g_stopSignal && !Application::IsQuitRequested()) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
      if (left <= 0) break;
      timeout(static_cast<int>(left));
      int ch = getch();
      if (ch != ERR) HandleKey(ch);
    }
    timeout(0);
    for (int ch = getch(); ch != ERR; ch = getch()) HandleKey(ch);
    if (g_stopSignal || Application::IsQuitRequested()) continue;

    auto now = Clock::now();
    double dt = std::min(std::chrono::duration<double>(now - last).count(), kMaxDelta);
    last = now;
    next += period;
    if (next < now) next = now;  // a slow frame is not made up with a burst

    StartNextAction();
    world_->Tick(dt);
    AfterTick();
    Draw(false);
  }
}

bool TerminalFront::Busy() const {
  if (phase_ != Phase::Idle || !pending_.empty()) return true;
  // A panel opened or closed a moment ago: the keys on screen may be about to change.
  return world_ && world_->time().unscaledTime - panelsChangedAt_ < kSettleSeconds;
}

void TerminalFront::Press(bool hold, char key) {
  if (Busy()) {
    // Dropped, not queued: the key may no longer mean what the player saw.
    StatusLine::Set("Too quick: press again once the screen has settled");
    return;
  }
  const HotKey* hot = shown_.Find(key);
  if (!hot) {
    StatusLine::Set(std::string("No button has the key ") + key);
    return;
  }
  if (!hot->interactable) {
    StatusLine::Set(hot->label + " cannot be used now");
    return;
  }
  pending_.push_back({hold ? Action::Kind::Hold : Action::Kind::Click, *hot});
}

void TerminalFront::HandleKey(int ch) {
  // Shift with a digit, on the common layout.
  static const std::string kShiftedDigits = "!@#$%^&*(";
  if (ch == KEY_RESIZE) {
    Draw(true);
  } else if (ch == 27) {
    if (!Busy() && Input::BackKeyInUse()) pending_.push_back({Action::Kind::Back, {}});
  } else if (ch == KEY_F(10) || ch == 'q') {
    Application::Quit(0);
  } else if (ch == '\t') {
    holdArmed_ = !holdArmed_;
    Draw(false);
  } else if (ch >= 'A' && ch <= 'Z') {
    holdArmed_ = false;
    Press(true, static_cast<char>(std::tolower(ch)));
  } else if (ch > 0 && ch < 128 && kShiftedDigits.find(static_cast<char>(ch)) != std::string::npos) {
    holdArmed_ = false;
    Press(true, static_cast<char>('1' + kShiftedDigits.find(static_cast<char>(ch))));
  } else if ((ch >= '1' && ch <= '9') || (ch >= 'a' && ch <= 'z')) {
    bool hold = holdArmed_;
    holdArmed_ = false;
    Press(hold, static_cast<char>(ch));
  }
}

void TerminalFront::StartNextAction() {
  World::SetCurrent(world_.get());
  while (phase_ == Phase::Idle && !pending_.empty()) {
    active_ = std::move(pending_.front());
    pending_.pop_front();
    if (active_.kind == Action::Kind::Back) {
      Input::QueueKeyDown(KeyCode::Escape);
      phase_ = Phase::Down;
      return;
    }
    Node* node = active_.target.node.Get();
    if (!node || !node->activeInHierarchy()) {
      StatusLine::Set(active_.target.label + " is gone");
      continue;
    }
    point_ = RectTransform::WorldCenter(*node).xy();
    Input::QueuePointerMove(point_);
    Input::QueuePointerDown(0);
    releaseAt_ = world_->time().unscaledTime + (active_.kind == Action::Kind::Hold ? kHoldSeconds : 0);
    pressChecked_ = false;
    phase_ = Phase::Down;
  }
}

void TerminalFront::AfterTick() {
  World::SetCurrent(world_.get());
  if (phase_ == Phase::Up) {
    phase_ = Phase::Idle;
    return;
  }
  if (phase_ != Phase::Down) return;
  if (active_.kind == Action::Kind::Back) {
    Input::QueueKeyUp(KeyCode::Escape);
    phase_ = Phase::Up;
    return;
  }
  if (!pressChecked_) {
    // The press was taken in this frame: say so when it landed elsewhere.
    pressChecked_ = true;
    EventSystem* es = EventSystem::Of(world_.get());
    if (es && !es->enabled()) {
      StatusLine::Set(active_.target.label + ": input is locked");
    } else if (es && (es->lastPressFrame() != world_->time().frameCount ||
                      !Within(es->lastPressHit(), active_.target.node.Get()))) {
      Node* hit = es->lastPressHit();
      StatusLine::Set(active_.target.label + ": the press hit " +
                      (hit ? hit->Path() : std::string("nothing")));
    }
  }
  if (world_->time().unscaledTime + 1e-9 < releaseAt_) return;
  if (Node* node = active_.target.node.Get()) point_ = RectTransform::WorldCenter(*node).xy();
  Input::QueuePointerMove(point_);
  Input::QueuePointerUp(0);
  phase_ = Phase::Up;
}

std::string TerminalFront::Count(size_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string TerminalFront::HelpLine(bool anyKey, bool backKey, bool holdArmed, size_t errors) {
  std::string help;
  if (holdArmed) {
    help = "HOLD: press a key to hold it 2 s (Tab cancels)";
  } else {
    if (anyKey) help += "key: press  Tab then key: hold 2 s  ";
    if (backKey) help += "Esc back  ";
    help += "q/F10 quit";
  }
  if (errors) help += "  [" + Count(errors, "error", "errors") + ", shown on exit]";
  return help;
}

void TerminalFront::Draw(bool force) {
  World::SetCurrent(world_.get());
  int rows = LINES, cols = COLS;
  ScreenTextOptions opts;
  opts.width = cols;
  opts.height = std::max(1, rows - 2);
  opts.reservedKeys = kReservedKeys;
  opts.keyBook = &keyBook_;
  shown_ = ScreenText::Render(world_.get(), opts);
  const double now = world_->time().unscaledTime;
  if (shown_.panels != panels_) {
    panels_ = shown_.panels;
    panelsChangedAt_ = now;
  }

  std::vector<std::string> lines = shown_.lines;
  lines.resize(static_cast<size_t>(std::max(0, rows - 2)));
  std::string status = StatusLine::Current(now, kStatusSeconds);
  bool anyKey = std::any_of(shown_.hotKeys.begin(), shown_.hotKeys.end(), [](const HotKey& h) { return h.interactable; });
  size_t errors;
  {
    std::lock_guard<std::mutex> lock(logMutex_);
    errors = logErrors_.size();
  }
  lines.push_back(status);
  lines.push_back(HelpLine(anyKey, Input::BackKeyInUse(), holdArmed_, errors));
  if (!force && lines == drawn_) return;
  drawn_ = lines;
  // Drawn into the curses buffer, then sent in one update.
  erase();
  int row = 0;
  for (const std::string& line : lines) {
    if (row >= rows) break;
    bool statusRow = row == rows - 2;
    if (statusRow) attron(A_REVERSE);
    std::string text = ScreenText::Fit(line, cols);
    if (statusRow)
      text += std::string(static_cast<size_t>(std::max(0, cols - ScreenText::DisplayWidth(text))), ' ');
    mvaddstr(row, 0, text.c_str());
    if (statusRow) attroff(A_REVERSE);
    ++row;
  }
  wnoutrefresh(stdscr);
  doupdate();
  FlushScreen();
}

}  // namespace vantor
