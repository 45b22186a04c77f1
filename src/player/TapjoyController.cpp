/*
 * Decides whether the offerwall SDK gets connected, by a 0 or 1 kept in the preferences, where 1
 * means no connection. Start() picks the path: connect at once, draw from a fixed percentage,
 * reuse a stored answer, or fetch a percentage from the web. Draw() stores its result before
 * calling ConnectTest(), which reads it back.
 */
#include "player/TapjoyController.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>

#include "vantor/core/Debug.h"
#include "vantor/core/Node.h"
#include "vantor/net/HttpClient.h"
#include "vantor/platform/OfferwallSdk.h"
#include "vantor/platform/PlayerPrefs.h"
#include "vantor/platform/Random.h"

TapjoyController::TapjoyController()
    : url("http://" + AdsSettings::MakerWebHost + AdsSettings::kTapjoyGatePath),
      urlHttps("https://" + AdsSettings::MakerWebHost + AdsSettings::kTapjoyGatePath) {}

void TapjoyController::Awake() {
  node()->DontDestroyOnLoad();
}

void TapjoyController::Start() {
  if (!usedCut) {
    if (!vantor::OfferwallSdk::IsConnected()) vantor::OfferwallSdk::Connect(TapjoySdkKey);
    return;
  }
  if (!usedWeb) {
    Draw(kFixedPercentage);
    return;
  }
  // On this path the draw happens once; later starts reuse the stored answer without a web
  // request.
  if (hasKay()) {
    ConnectTest();
    return;
  }
  StartCoroutine(RunGate(this));
}

// The routine ends with its component, so `self` is alive whenever it resumes.
vantor::Routine TapjoyController::RunGate(TapjoyController* self) {
  auto plain = vantor::WebRequest::Get(self->url);
  co_await plain->Send();
  // A successful request ends the gate even when its text parses to 0; the second address serves
  // only a failed one.
  if (plain->result() == vantor::WebRequest::Result::Success) {
    self->Draw(ParsePercentage(plain->text()));
    co_return;
  }
  auto secure = vantor::WebRequest::Get(self->urlHttps);
  co_await secure->Send();
  int p = secure->result() == vantor::WebRequest::Result::Success ? ParsePercentage(secure->text()) : 0;
  vantor::Debug::Log("states SendNetWorlkHttps: " + std::to_string(p));
  self->Draw(p);
}

int TapjoyController::ParsePercentage(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return 0;
  size_t end = text.find_last_not_of(" \t\r\n") + 1;
  const char* first = text.data() + begin;
  const char* last = text.data() + end;
  if (*first == '+') {  // from_chars takes a minus only
    ++first;
    if (first == last || *first == '-') return 0;
  }
  int value = 0;
  auto [ptr, ec] = std::from_chars(first, last, value);
  // The whole trimmed text must be a number: "30" gives 30, while "30%" or an overflowing value
  // gives 0.
  if (ec != std::errc() || ptr != last || first == last) return 0;
  return value;
}

void TapjoyController::Draw(int p) {
  // In single precision, as the engine's value is: 0.999 draws 999, not 1000.
  const int64_t d = static_cast<int64_t>(std::ceil(vantor::Random::value() * 1000.0f));
  // With p = 30, draws of 0 to 299 store 1 and 300 to 1000 store 0. The 64-bit product cannot
  // overflow for a large p.
  vantor::PlayerPrefs::SetInt(key, d < static_cast<int64_t>(p) * 10 ? 1 : 0);
  vantor::PlayerPrefs::Save();
  ConnectTest();
}

void TapjoyController::ConnectTest() {
  if (vantor::PlayerPrefs::GetInt(key, 0) != 1 && !vantor::OfferwallSdk::IsConnected()) {
    vantor::OfferwallSdk::Connect(TapjoySdkKey);
  }
}

bool TapjoyController::GetValue() const {
  return vantor::PlayerPrefs::GetInt(key, 0) == 1;
}

bool TapjoyController::hasKay() const {
  return vantor::PlayerPrefs::HasKey(key);
}
