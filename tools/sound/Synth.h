#pragma once
// A small sound synthesiser for the game's clips, in the spirit of the sfxr family of game
// sound generators: one voice is an oscillator (square with a duty cycle, saw, triangle, sine
// or pitched noise) under an attack-sustain-decay envelope with punch, with a frequency slide,
// vibrato, an arpeggio, retriggering, low- and high-pass filters and an optional detuned twin.
// A clip is layers of voices placed in time (optionally repeated or scattered), then an echo,
// then normalised to a peak level. Music is a step sequencer over a chord progression that
// plays the same voices and loops seamlessly: what rings past the end sounds at the start.
//
// Everything is deterministic: noise and scattering come from seeded generators, so the same
// recipe gives the same samples on every machine.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace soundsynth {

constexpr int kRate = 44100;

enum class Wave { Square, Saw, Triangle, Sine, Noise };

struct Voice {
  Wave wave = Wave::Square;
  double freq = 440;        // Hz at the start
  double slide = 0;         // octaves per second (negative falls)
  double slideAccel = 0;    // octaves per second per second
  double minFreq = 20;      // a falling voice ends here
  double duty = 0.5;        // square only
  double dutySweep = 0;     // per second
  double vibratoDepth = 0;  // semitones
  double vibratoRate = 0;   // Hz
  std::vector<double> arp;  // semitone offsets, one every arpStep seconds, the last one held
  double arpStep = 0;
  double attack = 0.005;  // seconds
  double sustain = 0.05;
  double decay = 0.1;
  double punch = 0;       // extra loudness at the start of the sustain, fading out over it
  double decayCurve = 2;  // 1 linear, higher falls faster at first
  double lowpass = 0;     // Hz, 0 off
  double lowpassSweep = 0;  // octaves per second
  double resonance = 0;     // 0 .. 0.9
  double highpass = 0;      // Hz, 0 off
  double highpassSweep = 0;
  double repeat = 0;   // seconds: the pitch, slide and arpeggio start again
  double detune = 0;   // cents: a second oscillator this far above, for a fuller sound
  double volume = 1;
  uint32_t seed = 1;

  double length() const { return attack + sustain + decay; }
};

// The voice fields of a JSON object (names as above, "wave" by name, "note" in place of
// "freq": "C4", "F#5", "Bb3"); unknown keys are an error.
Voice VoiceFrom(const nlohmann::json& j, const Voice& base = {});
// Frequency of a note name ("A4" = 440 Hz); throws for a malformed one.
double NoteFrequency(const std::string& note);
// MIDI-style number of a note name (C4 = 60).
int NoteNumber(const std::string& note);

// The voice's samples (its own length).
std::vector<float> Render(const Voice& v);

// The whole clip of a resource file: {"length": s, "synth": {...}} or {"length": s,
// "music": {...}}; `length` seconds exactly, peak at the recipe's level. Throws
// std::runtime_error with the reason for a bad recipe.
std::vector<float> RenderClip(const nlohmann::json& resource);

}  // namespace soundsynth
