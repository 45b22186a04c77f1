#pragma once
// A local stand-in for the offerwall SDK: the application connects with its SDK key and the
// SDK answers on a later frame (SdkEvents) whether the connection stands. No placement is ever
// shown. The key is never logged.
//
//   if (!OfferwallSdk::IsConnected()) OfferwallSdk::Connect(key);
//
// Knobs: the answer's delay and whether a connect succeeds (an empty key always fails).
// Settings are process-wide; the connection belongs to the current world. Main thread only.
#include <functional>
#include <string>

namespace vantor {

struct OfferwallSettings {
  double connectDelaySeconds = 0.5;
  bool connectSucceeds = true;
};

class OfferwallSdk {
 public:
  static OfferwallSettings& settings();
  static void ResetSettings();

  // Starts connecting; ignored while a connect is under way or the SDK is connected.
  static void Connect(const std::string& sdkKey);
  static bool IsConnected();
  static bool IsConnecting();
  // Called with the result of every connect; empty by default.
  static void SetConnectListener(std::function<void(bool connected)> listener);

  // --- inspection for tests ---
  // Connect calls in the current world (ignored ones included).
  static int ConnectCalls();
  // The key of the last connect in the current world ("" when none).
  static std::string LastConnectKey();
};

}  // namespace vantor
