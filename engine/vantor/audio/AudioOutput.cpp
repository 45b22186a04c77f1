/*
 * Sends the mixer's output either to an SDL device, whose callback pulls samples on SDL's own
 * thread, or to a wave file, into which AdvanceFrame writes one step at a time. Each route keeps
 * its state in a function-local static and refuses to start while the other is active. Both attach
 * the mixer when they begin and detach it when they end. A capture runs as StartCapture,
 * AdvanceFrame per step, then StopCapture, which rewrites the header with the final length.
 */
#include "vantor/audio/AudioOutput.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

#include "vantor/audio/AudioMixer.h"
#include "vantor/core/Debug.h"

namespace vantor {

namespace {

constexpr int kDeviceBufferFrames = 1024;

struct DeviceState {
  SDL_AudioDeviceID device = 0;
  // True while this code holds an SDL_InitSubSystem reference, so that each successful init is
  // matched by one quit.
  bool sdlAudioUp = false;
  bool warned = false;
  std::string driver;
};

DeviceState& Device() {
  static DeviceState state;
  return state;
}

// SDL gives the length in bytes, while Render takes frames: with two channels, 8192 bytes / (4 *
// 2) = 1024 frames. The cast to float holds because OpenDevice asks for AUDIO_F32SYS and allows no
// changes.
void DeviceCallback(void*, Uint8* stream, int len) {
  AudioMixer::Instance().Render(reinterpret_cast<float*>(stream),
                                len / static_cast<int>(sizeof(float) * AudioMixer::kChannels));
}

// Some audio libraries (ALSA's among them) write their complaints straight to the terminal
// while a device is looked for; in the terminal front that would land on the game's screen.
// Standard error is pointed at /dev/null for the look-up only.
class QuietStderr {
 public:
  // Flushes first, so that text already buffered still reaches the real stderr.
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Redirects only if the original descriptor was saved, since otherwise the destructor could
    // not bring it back.
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    // Anything buffered during the look-up must go out while the descriptor still points at
    // /dev/null.
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

struct CaptureState {
  std::FILE* file = nullptr;
  std::filesystem::path path;
  double time = 0;
  uint64_t frames = 0;
  // Set by a short write and kept until the next StartCapture, so StopCapture can report an error
  // from any earlier step.
  bool failed = false;
  std::vector<float> buffer;
  std::vector<int16_t> pcm;
};

CaptureState& Capture() {
  static CaptureState state;
  return state;
}

// Writes the 44-byte header at the current file position. StartCapture calls it with 0 frames to
// reserve the space, and StopCapture calls it again from offset 0 with the real count.
void PutHeader(std::FILE* f, uint64_t frames) {
  // A frame is two 16-bit samples, so 4 bytes: 10 frames give 40 data bytes and a RIFF size of 76.
  // The cap keeps the count within the 32-bit field.
  const uint32_t dataBytes = static_cast<uint32_t>(std::min<uint64_t>(frames * 4, 0xFFFFFFF0u));
  auto u32 = [f](uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
  };
  auto u16 = [f](uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
  };
  std::fwrite("RIFF", 1, 4, f);
  u32(36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(AudioMixer::kChannels);
  u32(AudioMixer::kRate);
  u32(AudioMixer::kRate * AudioMixer::kChannels * 2);
  u16(AudioMixer::kChannels * 2);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(dataBytes);
}

}  // namespace

bool AudioOutput::OpenDevice() {
  DeviceState& s = Device();
  if (s.device != 0) return true;
  if (Capturing()) return false;
  std::string why;
  {
    // Lives only in this block: the warning below must be logged after stderr is restored, or it
    // would go to /dev/null.
    QuietStderr quiet;
    if (!s.sdlAudioUp) {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        s.sdlAudioUp = true;
      } else {
        why = SDL_GetError();
      }
    }
    if (s.sdlAudioUp) {
      SDL_AudioSpec want{};
      want.freq = AudioMixer::kRate;
      want.format = AUDIO_F32SYS;
      want.channels = AudioMixer::kChannels;
      want.samples = kDeviceBufferFrames;
      want.callback = DeviceCallback;
      SDL_AudioSpec have{};
      // No changes allowed: SDL converts to whatever the device wants.
      s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
      if (s.device == 0) why = SDL_GetError();
    }
  }
  if (s.device == 0) {
    // Gives the subsystem back after a failed open, so a later call starts again from the init.
    // The reason was copied into `why` before this, as later SDL calls may change the error text.
    if (s.sdlAudioUp) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      s.sdlAudioUp = false;
    }
    if (!s.warned) {
      s.warned = true;
      Debug::LogWarning("no sound device (" + (why.empty() ? std::string("unknown reason") : why) +
                        "): the game plays without sound");
    }
    return false;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  s.driver = driver ? driver : "";
  // A newly opened SDL device is paused, so the mixer is attached before the first callback can
  // ask it for samples.
  AudioMixer::Instance().Attach();
  SDL_PauseAudioDevice(s.device, 0);
  Debug::Log("sound plays through SDL's " + s.driver + " driver");
  return true;
}

void AudioOutput::CloseDevice() {
  DeviceState& s = Device();
  if (s.device == 0) return;
  SDL_CloseAudioDevice(s.device);  // waits for the callback to return
  s.device = 0;
  s.driver.clear();
  // Detached only after the close, when no callback can still be inside Render.
  AudioMixer::Instance().Detach();
  if (s.sdlAudioUp) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.sdlAudioUp = false;
  }
}

void AudioOutput::ResetWarningForTests() {
  Device().warned = false;
}

bool AudioOutput::DeviceIsOpen() {
  return Device().device != 0;
}

std::string AudioOutput::DriverName() {
  return Device().driver;
}

int AudioOutput::DeviceBufferFrames() {
  return kDeviceBufferFrames;
}

bool AudioOutput::StartCapture(const std::filesystem::path& file, std::string& why) {
  CaptureState& c = Capture();
  if (c.file) {
    why = "a capture is already being written to " + c.path.string();
    return false;
  }
  if (DeviceIsOpen()) {
    why = "the sound device is open";
    return false;
  }
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    why = "cannot create " + file.string();
    return false;
  }
  PutHeader(f, 0);
  // Resets the counters and the failure flag only once the file is open, so a refused start leaves
  // the last capture's frame count readable.
  c = CaptureState{};
  c.file = f;
  c.path = file;
  AudioMixer::Instance().Attach();
  return true;
}

bool AudioOutput::StopCapture(std::string& why) {
  CaptureState& c = Capture();
  if (!c.file) {
    why = "no capture is being written";
    return false;
  }
  // Every step below runs even after a failure, so the file is closed and the capture ended
  // whatever the result.
  AudioMixer::Instance().Detach();
  bool ok = !c.failed;
  if (std::fseek(c.file, 0, SEEK_SET) != 0) ok = false;
  PutHeader(c.file, c.frames);
  if (std::ferror(c.file)) ok = false;
  // fclose flushes what is still buffered, so a full disk may show up only here.
  if (std::fclose(c.file) != 0) ok = false;
  if (!ok) why = "writing " + c.path.string() + " failed";
  c.file = nullptr;
  return ok;
}

bool AudioOutput::Capturing() {
  return Capture().file != nullptr;
}

// Keeps its value after StopCapture, until the next capture starts.
uint64_t AudioOutput::CapturedFrames() {
  return Capture().frames;
}

// Renders the samples that have come due since the last call. Does nothing without a capture, or
// for a step that is zero, negative or NaN.
void AudioOutput::AdvanceFrame(double seconds) {
  CaptureState& c = Capture();
  if (!c.file || !(seconds > 0)) return;
  c.time += seconds;
  // Counted from the start, so frames of a step that is no whole number of samples do not drift.
  const uint64_t due = static_cast<uint64_t>(std::llround(c.time * AudioMixer::kRate));
  // A step too short to reach the next sample writes nothing, but its time stays in the total. At
  // a rate of 100, steps of 1/60 s make 2, 3 and 5 frames due, so 2, 1 and 2 are rendered.
  if (due <= c.frames) return;
  const int frames = static_cast<int>(due - c.frames);
  c.buffer.resize(static_cast<size_t>(frames) * AudioMixer::kChannels);
  AudioMixer::Instance().Render(c.buffer.data(), frames);
  c.pcm.resize(c.buffer.size());
  for (size_t i = 0; i < c.buffer.size(); ++i) {
    // Clamping comes before the scaling, so a loud mix flattens at +/-32767 instead of wrapping
    // round in 16 bits.
    c.pcm[i] = static_cast<int16_t>(std::lround(std::clamp(c.buffer[i], -1.0f, 1.0f) * 32767.0f));
  }
  // Wave files are little-endian, as is every machine this builds for.
  if (std::fwrite(c.pcm.data(), sizeof(int16_t), c.pcm.size(), c.file) != c.pcm.size()) c.failed = true;
  c.frames = due;
}

}  // namespace vantor
