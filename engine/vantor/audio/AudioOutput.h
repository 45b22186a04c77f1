#pragma once
// Where the mix goes.
//
// - The sound device, through SDL's audio: opened by the window and terminal fronts. With no
//   device (or no audio driver) the game plays silent and says so once in the log.
// - The capture, for the headless driver: each frame the driver runs renders exactly that
//   frame's span of the mix into a wave file, so what a run sounds like is the same on every
//   machine and can be checked frame by frame. SDL's own disk driver writes the same mix,
//   but paced by its own thread in real time, so its file does not line up with frames.
//
// Only one of the two at a time; both are main-thread calls.
#include <cstdint>
#include <filesystem>
#include <string>

namespace vantor {

class AudioOutput {
 public:
  // Opens the default device (SDL picks the driver; SDL_AUDIODRIVER chooses one by hand).
  // True when sound plays; false, with one warning in the log per process, when it cannot.
  static bool OpenDevice();
  static void CloseDevice();
  static bool DeviceIsOpen();
  // The SDL audio driver in use, empty without a device.
  static std::string DriverName();
  // Samples per channel of one device buffer.
  static int DeviceBufferFrames();

  // Starts writing the mix to `file` (16-bit stereo wave at AudioMixer::kRate), one frame's
  // span for every AdvanceFrame. False with `why` when the file cannot be made or the device
  // is open.
  static bool StartCapture(const std::filesystem::path& file, std::string& why);
  // Finishes the file; false with `why` when writing it failed at any point.
  static bool StopCapture(std::string& why);
  static bool Capturing();
  // Stereo frames written so far.
  static uint64_t CapturedFrames();
  // Called by the headless driver after each frame of `seconds`.
  static void AdvanceFrame(double seconds);

  // Tests: forget that the missing device was reported.
  static void ResetWarningForTests();
};

}  // namespace vantor
