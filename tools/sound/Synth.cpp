/*
 * Turns a JSON recipe into a buffer of float samples of a given length. RenderClip checks the
 * length and hands the recipe to RenderMusic, which lays steps on a grid of bars, or to
 * RenderSynth, which places layers at times in seconds. Both read voices through VoiceOf, let
 * Render make each note on its own and mix it in with AddAt, then run the optional echo, DcBlock
 * and Normalise, in that order. Music wraps tails and filters around the loop, and a synth sound
 * cuts them at its end. Randomness comes from seeds in the recipe, so equal input repeats its
 * noise, and bad input leaves as an exception.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace soundsynth {

namespace {

constexpr double kPi = 3.14159265358979323846;

using json = nlohmann::json;

// Being noreturn, it lets WaveNamed or RenderClip end in a call to it without a return value.
[[noreturn]] void Fail(const std::string& why) {
  throw std::runtime_error(why);
}

// A small, fully specified generator (xorshift32), so noise is the same everywhere.
struct Rng {
  uint32_t s;
  // A state of zero would stay zero through the shifts and give the same number for good, so seed
  // 0 is replaced.
  explicit Rng(uint32_t seed) : s(seed ? seed : 0x9E3779B9u) {}
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  // In [-1, 1).
  double Signed() { return static_cast<double>(Next()) / 2147483648.0 - 1.0; }
  // In [0, 1).
  double Unit() { return static_cast<double>(Next()) / 4294967296.0; }
};

// Band-limited step correction for the jumps of the square and saw waves.
double PolyBlep(double t, double dt) {
  // Just after the jump the correction runs from -1 at t = 0 to 0 at t = dt. With dt = 0 neither
  // branch is taken for a phase in [0, 1), so nothing is divided by zero.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  // Just before the jump it runs from 0 up to 1, so a wave that steps from -1 to 1 passes through
  // 0 at the wrap.
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Next gives the value at the current phase and then moves on, so the phase stays in [0, 1)
// between calls. One instance serves one continuous signal.
struct Oscillator {
  double phase = 0;
  // One cycle of noise is 32 held random values, redrawn at the wrap, so the frequency sets how
  // coarse the noise is. Until Seed fills the table, the first noise cycle is silent.
  double noise[32] = {};
  Rng rng{1};

  void Seed(uint32_t seed) {
    rng = Rng(seed);
    for (double& n : noise) n = rng.Signed();
  }
  double Next(Wave wave, double freq, double duty) {
    // The part of a cycle that one sample covers, held to half a cycle at most.
    const double dt = std::clamp(freq / kRate, 0.0, 0.5);
    const double t = phase;
    double v = 0;
    switch (wave) {
      case Wave::Square: {
        const double d = std::clamp(duty, 0.05, 0.95);
        // The square rises at 0 and falls at d, so the second correction is subtracted and
        // measured from d. With d = 0.25 and t = 0.30 the fmod gives 0.05 past the fall; the added
        // 1 keeps its argument positive when t is below d.
        v = (t < d ? 1.0 : -1.0) + PolyBlep(t, dt) - PolyBlep(std::fmod(t + 1.0 - d, 1.0), dt);
        break;
      }
      case Wave::Saw:
        // The saw drops from 1 to -1 at the wrap, hence the minus sign.
        v = 2.0 * t - 1.0 - PolyBlep(t, dt);
        break;
      case Wave::Triangle:
        // Goes from -1 at t = 0 to 1 at t = 0.5 and back. It has no jump, so it needs no
        // correction.
        v = 1.0 - 4.0 * std::fabs(t - 0.5);
        break;
      case Wave::Sine:
        v = std::sin(2.0 * kPi * t);
        break;
      case Wave::Noise:
        v = noise[std::min(31, static_cast<int>(t * 32.0))];
        break;
    }
    phase += dt;
    if (phase >= 1.0) {
      phase -= std::floor(phase);
      if (wave == Wave::Noise) {
        for (double& n : noise) n = rng.Signed();
      }
    }
    return v;
  }
};

// A state-variable low-pass in the trapezoidal form, stable at any cutoff.
struct LowPass {
  // The filter's memory from one sample to the next. Each signal needs its own instance, and
  // samples have to arrive in order.
  double ic1 = 0, ic2 = 0;
  // The coefficients of the last cutoff, kept while it does not move.
  double lastCutoff = -1, lastResonance = -1, a1 = 0, a2 = 0, a3 = 0;
  double Next(double x, double cutoff, double resonance) {
    if (cutoff != lastCutoff || resonance != lastResonance) {
      lastCutoff = cutoff;
      lastResonance = resonance;
      // The tangent grows without bound towards half the sample rate; stopping at 0.45 keeps g at
      // about 6.3 or less.
      const double fc = std::clamp(cutoff, 20.0, 0.45 * kRate);
      const double g = std::tan(kPi * fc / kRate);
      // k is the damping: resonance 0 gives 2, and the limit of 0.9 gives 0.2, so it never reaches
      // 0, where the filter would ring on without end.
      const double k = 2.0 - 2.0 * std::clamp(resonance, 0.0, 0.9);
      a1 = 1.0 / (1.0 + g * (g + k));
      a2 = g * a1;
      a3 = g * a2;
    }
    const double v3 = x - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    // Both states are updated after v1 and v2 are known, because those two are worked out from the
    // old values.
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    return v2;
  }
};

struct HighPass {
  double y = 0, prev = 0;
  double Next(double x, double cutoff) {
    const double rc = 1.0 / (2.0 * kPi * std::clamp(cutoff, 5.0, 0.45 * kRate));
    const double a = rc / (rc + 1.0 / kRate);
    // Passes on changes of the input and lets a constant level fade towards zero. It needs the
    // previous input, so prev is replaced after this line.
    y = a * (y + x - prev);
    prev = x;
    return y;
  }
};

Wave WaveNamed(const std::string& name) {
  static const std::map<std::string, Wave> names = {{"square", Wave::Square}, {"saw", Wave::Saw},
                                                    {"triangle", Wave::Triangle}, {"sine", Wave::Sine},
                                                    {"noise", Wave::Noise}};
  auto it = names.find(name);
  if (it == names.end()) Fail("unknown wave '" + name + "'");
  return it->second;
}

// Strings and booleans are refused, not converted. The key serves the error message alone.
double Num(const json& j, const char* key) {
  if (!j.is_number()) Fail(std::string("\"") + key + "\" must be a number");
  return j.get<double>();
}

// Semitones of each chord tone of a chord name ("C", "Am", "G7", "Fmaj7", "Dm7", "Esus4").
struct Chord {
  // The other fields count semitones above the root, and the defaults make a major triad. A
  // seventh of 12 is the octave and doubles as the mark for "no seventh", which RenderMusic tests
  // before adding a fourth note to a chord.
  int root = 0;  // pitch class, C = 0
  int third = 4, fifth = 7, seventh = 12;
};

// Moves `at` past the letter and its accidentals, so the caller finds the chord quality or the
// octave there. Letters must be capitals.
int PitchClass(const std::string& s, size_t& at) {
  static const std::map<char, int> base = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
  if (at >= s.size() || !base.contains(s[at])) Fail("bad note or chord '" + s + "'");
  int pc = base.at(s[at++]);
  while (at < s.size() && (s[at] == '#' || s[at] == 'b')) pc += s[at++] == '#' ? 1 : -1;
  // The remainder of a negative number is negative in C++, so "Cb" gives -1 and needs the added 12
  // to become 11.
  return (pc % 12 + 12) % 12;
}

// The rest after the root must match as a whole: "F#m7" gives root 6 and "m7", so third 3 and
// seventh 10. An empty rest keeps the major triad.
Chord ChordNamed(const std::string& name) {
  Chord c;
  size_t at = 0;
  c.root = PitchClass(name, at);
  const std::string q = name.substr(at);
  if (q.empty()) {
  } else if (q == "m") {
    c.third = 3;
  } else if (q == "7") {
    c.seventh = 10;
  } else if (q == "maj7") {
    c.seventh = 11;
  } else if (q == "m7") {
    c.third = 3;
    c.seventh = 10;
  } else if (q == "sus4") {
    c.third = 5;
  } else if (q == "dim") {
    c.third = 3;
    c.fifth = 6;
  } else {
    Fail("unknown chord '" + name + "'");
  }
  return c;
}

// Mixes a part in without changing the length of `out`. In a loop of 1000 samples a part of 30
// that starts at 990 puts its last 20 at 0 to 19; without wrap those 20 are dropped. The early
// return also keeps the modulo from dividing by zero.
void AddAt(std::vector<float>& out, const std::vector<float>& part, long start, double gain, bool wrap) {
  const long n = static_cast<long>(out.size());
  if (n == 0) return;
  for (size_t i = 0; i < part.size(); ++i) {
    long at = start + static_cast<long>(i);
    if (wrap) {
      at = ((at % n) + n) % n;
    } else if (at < 0 || at >= n) {
      continue;
    }
    out[static_cast<size_t>(at)] += static_cast<float>(part[i] * gain);
  }
}

// Echo: a delay line with feedback. Around a loop it runs twice, so the first beats hear the
// echoes of the last ones.
void Echo(std::vector<float>& x, const json& e, bool wrap) {
  // A misspelt key stops the build of the sound here, where it would otherwise be ignored without
  // a word.
  for (auto& [k, v] : e.items()) {
    if (k != "time" && k != "feedback" && k != "mix") Fail("unknown echo key '" + k + "'");
    (void)v;
  }
  const double time = e.contains("time") ? Num(e["time"], "time") : 0.12;
  // Held below 1, so the repeats die away.
  const double feedback = std::clamp(e.contains("feedback") ? Num(e["feedback"], "feedback") : 0.3, 0.0, 0.9);
  const double mix = std::clamp(e.contains("mix") ? Num(e["mix"], "mix") : 0.25, 0.0, 1.0);
  // At least one sample, since a delay of 0 would read the value being computed.
  const size_t d = static_cast<size_t>(std::max(1.0, std::round(time * kRate)));
  const size_t n = x.size();
  if (n == 0) return;
  std::vector<float> wet(n, 0.0f);
  const int laps = wrap ? 2 : 1;
  for (int lap = 0; lap < laps; ++lap) {
    for (size_t i = 0; i < n; ++i) {
      double back = 0;
      if (i >= d) {
        // With feedback 0.3 and mix 0.25 a click of 1.0 comes back at 0.075 and then at 0.0225,
        // because the wet signal feeds itself.
        back = wet[i - d] + x[i - d];
      } else if (wrap && d <= n) {
        // On the first lap the end of `wet` is still zero and just the dry end is heard; the
        // second lap finds the echoes there too. A delay longer than the buffer adds nothing, as d
        // <= n keeps the index from going below zero.
        back = wet[n - d + i] + x[n - d + i];
      }
      wet[i] = static_cast<float>(back * feedback);
    }
  }
  for (size_t i = 0; i < n; ++i) x[i] = static_cast<float>(x[i] + mix * wet[i]);
}

// Takes out any offset from zero (noise and narrow pulses have some), seamlessly around a loop.
void DcBlock(std::vector<float>& x, bool wrap) {
  double y = 0, prev = 0;
  const double a = 0.9995;
  // A first pass without output leaves the filter in the state it has at the loop's end, so the
  // second pass starts as if the loop had already been playing.
  if (wrap) {
    for (float v : x) {
      y = a * (y + v - prev);
      prev = v;
    }
  }
  for (float& v : x) {
    const double in = v;
    y = a * (y + in - prev);
    prev = in;
    v = static_cast<float>(y);
  }
}

void Normalise(std::vector<float>& x, double peak) {
  float top = 0;
  for (float v : x) top = std::max(top, std::fabs(v));
  // Silence has to be caught before the division by the loudest sample.
  if (top <= 0) Fail("the recipe makes no sound");
  // With a loudest sample of 0.5 and a peak of 0.7 the gain is 1.4. This runs last, because the
  // earlier steps change the level.
  const float g = static_cast<float>(std::clamp(peak, 0.01, 0.97) / top);
  for (float& v : x) v *= g;
}

// Presets stay raw JSON until a voice names one, so a mistake in an unused preset is not noticed.
std::map<std::string, json> Presets(const json& recipe) {
  std::map<std::string, json> out;
  if (recipe.contains("presets")) {
    for (auto& [k, v] : recipe["presets"].items()) out[k] = v;
  }
  return out;
}

// The preset is read first and the voice's own keys go on top: a preset with decay 0.2 and a voice
// with decay 0.5 give 0.5 and leave the preset's other values. Presets do not nest, since
// VoiceFrom refuses the key "preset".
Voice VoiceOf(const json& j, const std::map<std::string, json>& presets) {
  if (!j.is_object()) Fail("a voice must be an object");
  Voice base;
  json own = j;
  if (j.contains("preset")) {
    const std::string name = j["preset"].get<std::string>();
    auto it = presets.find(name);
    if (it == presets.end()) Fail("unknown preset '" + name + "'");
    base = VoiceFrom(it->second);
    // Taken out of the copy for the same reason.
    own.erase("preset");
  }
  return VoiceFrom(own, base);
}

std::vector<float> RenderSynth(const json& s, size_t n) {
  static const std::set<std::string> keys = {"peak", "layers", "echo", "presets", "lowpass"};
  for (auto& [k, v] : s.items()) {
    if (!keys.contains(k)) Fail("unknown synth key '" + k + "'");
    (void)v;
  }
  const auto presets = Presets(s);
  std::vector<float> out(n, 0.0f);
  if (!s.contains("layers") || !s["layers"].is_array()) Fail("a synth recipe needs \"layers\"");
  static const std::set<std::string> layerKeys = {"at",        "gain",  "times", "every", "pitchStep",
                                                  "gainStep",  "notes", "voice", "jitter", "seed"};
  for (const json& layer : s["layers"]) {
    for (auto& [k, v] : layer.items()) {
      if (!layerKeys.contains(k)) Fail("unknown layer key '" + k + "'");
      (void)v;
    }
    if (!layer.contains("voice")) Fail("a layer needs a \"voice\"");
    const Voice voice = VoiceOf(layer["voice"], presets);
    const double at = layer.contains("at") ? Num(layer["at"], "at") : 0;
    const double gain = layer.contains("gain") ? Num(layer["gain"], "gain") : 1;
    const int times = layer.contains("times") ? layer["times"].get<int>() : 1;
    const double every = layer.contains("every") ? Num(layer["every"], "every") : 0;
    const double pitchStep = layer.contains("pitchStep") ? Num(layer["pitchStep"], "pitchStep") : 0;
    const double gainStep = layer.contains("gainStep") ? Num(layer["gainStep"], "gainStep") : 1;
    double jitterTime = 0, jitterPitch = 0;
    if (layer.contains("jitter")) {
      jitterTime = layer["jitter"].value("time", 0.0);
      jitterPitch = layer["jitter"].value("pitch", 0.0);
    }
    // One generator per layer, drawn from in a fixed order (time, then pitch) and just for the
    // jitters in use. Changing that order changes how existing recipes sound.
    Rng rng(layer.value("seed", 7u));
    std::vector<double> notes;
    if (layer.contains("notes")) {
      for (const json& note : layer["notes"]) notes.push_back(NoteFrequency(note.get<std::string>()));
    } else {
      notes.push_back(voice.freq);
    }
    double g = gain;
    // A count of 0 or less still plays once.
    for (int r = 0; r < std::max(times, 1); ++r) {
      // Time jitter can only delay a repeat, while pitch jitter goes both ways.
      const double t = at + every * r + (jitterTime > 0 ? rng.Unit() * jitterTime : 0);
      const double semis = pitchStep * r + (jitterPitch > 0 ? rng.Signed() * jitterPitch : 0);
      for (size_t k = 0; k < notes.size(); ++k) {
        Voice v = voice;
        // Twelve semitones double the frequency, so with a pitchStep of 12 a note of 220 is
        // followed by 440 and 880.
        v.freq = notes[k] * std::pow(2.0, semis / 12.0);
        // Repeats and notes get different seeds, so noisy hits are not exact copies of one
        // another.
        v.seed = voice.seed + static_cast<uint32_t>(r * 31 + k);
        // Dividing by the square root of the number of notes keeps a chord about as loud as one
        // note: four notes play at half gain each.
        AddAt(out, Render(v), std::lround(t * kRate), g / std::sqrt(static_cast<double>(notes.size())), false);
      }
      // The gain is multiplied after each repeat, so gain 1 with gainStep 0.5 gives 1, 0.5, 0.25.
      g *= gainStep;
    }
  }
  if (s.contains("lowpass")) {
    LowPass lp;
    const double fc = Num(s["lowpass"], "lowpass");
    for (float& v : out) v = static_cast<float>(lp.Next(v, fc, 0));
  }
  if (s.contains("echo")) Echo(out, s["echo"], false);
  DcBlock(out, false);
  // The last few milliseconds fade, so a sound still ringing at the end does not click off.
  const size_t fade = std::min(out.size(), static_cast<size_t>(0.008 * kRate));
  // Counts back from the end, and the last sample gets exactly 0. It follows DcBlock, which could
  // otherwise lift the end off zero again. With an empty buffer the loop does not run and nothing
  // is divided by zero.
  for (size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  Normalise(out, s.contains("peak") ? Num(s["peak"], "peak") : 0.7);
  return out;
}

// One step of a track: the note numbers it starts (none for a rest or a hold) and its accent.
struct Step {
  std::vector<int> notes;  // MIDI numbers; -1 = the voice's own pitch
  bool hold = false;
  double accent = 0.75;
};

// A melody is split at spaces and a pattern into single characters; bar lines are dropped from
// both. "C4 - | E4" gives three tokens and "X.x." four. In a melody the bar line must stand alone,
// as "C4|E4" stays one token that NoteNumber rejects.
std::vector<std::string> Tokens(const std::string& s, bool melody) {
  std::vector<std::string> out;
  if (melody) {
    std::istringstream in(s);
    std::string t;
    while (in >> t) {
      if (t != "|") out.push_back(t);
    }
  } else {
    for (char c : s) {
      if (c != ' ' && c != '|') out.emplace_back(1, c);
    }
  }
  return out;
}

std::vector<float> RenderMusic(const json& m, size_t n) {
  static const std::set<std::string> keys = {"bpm", "beatsPerBar", "stepsPerBeat", "peak", "chords",
                                             "tracks", "presets", "echo"};
  for (auto& [k, v] : m.items()) {
    if (!keys.contains(k)) Fail("unknown music key '" + k + "'");
    (void)v;
  }
  const auto presets = Presets(m);
  const double bpm = Num(m.at("bpm"), "bpm");
  const int beatsPerBar = m.value("beatsPerBar", 4);
  const int stepsPerBeat = m.value("stepsPerBeat", 4);
  // At 120 bpm with 4 steps to the beat a step lasts 60 / 120 / 4 = 0.125 seconds, and a bar of 4
  // beats 2 seconds.
  const double stepSeconds = 60.0 / bpm / stepsPerBeat;
  const int stepsPerBar = beatsPerBar * stepsPerBeat;
  const double seconds = static_cast<double>(n) / kRate;
  const double barSeconds = stepSeconds * stepsPerBar;
  const double bars = seconds / barSeconds;
  // The distance to the nearest whole bar, in seconds, may be 2 ms. With bars of 2 seconds a clip
  // of 8 passes as 4 bars, and 8.5 fails at 4.25. Any more would be heard as a stumble at the
  // seam.
  if (std::fabs(bars - std::round(bars)) * barSeconds > 0.002) {
    Fail("the loop is not a whole number of bars (" + std::to_string(bars) + ")");
  }
  const int totalSteps = static_cast<int>(std::lround(seconds / stepSeconds));
  std::vector<Chord> chords;
  for (const json& c : m.at("chords")) chords.push_back(ChordNamed(c.get<std::string>()));
  if (chords.empty()) Fail("music needs chords");

  std::vector<float> out(n, 0.0f);
  static const std::set<std::string> trackKeys = {"voice", "gain", "octave", "pattern", "melody",
                                                  "bars",  "chord", "hold", "legato", "name"};
  for (const json& track : m.at("tracks")) {
    for (auto& [k, v] : track.items()) {
      if (!trackKeys.contains(k)) Fail("unknown track key '" + k + "'");
      (void)v;
    }
    const Voice voice = VoiceOf(track.at("voice"), presets);
    const double gain = track.value("gain", 1.0);
    const int octave = track.value("octave", 4);
    const bool chordHits = track.value("chord", false);
    const bool hold = track.value("hold", false);
    const double legato = track.value("legato", 0.9);
    const bool melody = track.contains("melody");
    const std::vector<std::string> tokens =
        Tokens(melody ? track["melody"].get<std::string>() : track.at("pattern").get<std::string>(), melody);
    if (tokens.empty()) Fail("a track needs steps");
    std::vector<std::pair<int, int>> barRanges;
    if (track.contains("bars")) {
      for (const json& r : track["bars"]) barRanges.emplace_back(r.at(0).get<int>(), r.at(1).get<int>());
    }
    // Ranges count bars from 0 and leave out their end: [0, 2] plays bars 0 and 1. Without ranges
    // the track plays throughout.
    auto plays = [&](int bar) {
      if (barRanges.empty()) return true;
      for (auto [from, to] : barRanges) {
        if (bar >= from && bar < to) return true;
      }
      return false;
    };
    for (int step = 0; step < totalSteps; ++step) {
      const int bar = step / stepsPerBar;
      if (!plays(bar)) continue;
      // Indexed by the step of the whole loop, so a pattern keeps running through bars it does not
      // play, and one of 20 steps shifts against bars of 16.
      const std::string& tok = tokens[static_cast<size_t>(step) % tokens.size()];
      // Neither a rest nor a hold starts a note; holds are counted below from the note before
      // them.
      if (tok == "." || tok == "-") continue;
      const Chord& chord = chords[static_cast<size_t>(bar) % chords.size()];
      // Octave 4 with a C chord gives 60, and with an A chord 69, the note of 440 Hz.
      const int root = 12 * (octave + 1) + chord.root;
      std::vector<int> notes;
      double accent = 0.75;
      if (melody) {
        notes.push_back(NoteNumber(tok));
      } else {
        const char c = tok[0];
        if (c == 'X' || c == 'x') {
          accent = c == 'X' ? 1.0 : 0.75;
          if (chordHits) {
            notes = {root, root + chord.third, root + chord.fifth};
            if (chord.seventh != 12) notes.push_back(root + chord.seventh);
          } else {
            // Stays below zero, so the voice keeps its own frequency. This suits drums, which
            // should not follow the chords.
            notes.push_back(-1);
          }
        } else if (c == 'R') {
          notes.push_back(root);
        } else if (c == '3') {
          notes.push_back(root + chord.third);
        } else if (c == '5') {
          notes.push_back(root + chord.fifth);
        } else if (c == '7') {
          notes.push_back(root + chord.seventh);
        } else if (c == '8') {
          notes.push_back(root + 12);
        } else if (c == '9') {
          notes.push_back(root + 14);
        } else if (c == 'L') {
          notes.push_back(root - 12 + chord.fifth);  // the fifth below
        } else {
          Fail(std::string("unknown pattern step '") + c + "'");
        }
      }
      // Counts the step itself and the holds after it, going round the end of the pattern: "R--."
      // gives 3. The token count is the upper limit.
      int held = 1;
      while (held < static_cast<int>(tokens.size()) &&
             tokens[static_cast<size_t>(step + held) % tokens.size()] == "-") {
        ++held;
      }
      for (size_t k = 0; k < notes.size(); ++k) {
        Voice v = voice;
        if (notes[k] >= 0) v.freq = 440.0 * std::pow(2.0, (notes[k] - 69) / 12.0);
        // Three held steps of 0.125 with legato 0.9 fill 0.3375 seconds; the attack comes off
        // that, and the decay rings on after it. Without "hold" the voice keeps its own length and
        // "-" acts as a rest.
        if (hold) v.sustain = std::max(0.0, held * stepSeconds * legato - v.attack);
        v.seed = voice.seed + static_cast<uint32_t>(step * 7 + static_cast<int>(k));
        // Worked out from the step number, not added up, so rounding does not drift along the
        // loop.
        const long start = std::lround(step * stepSeconds * kRate);
        AddAt(out, Render(v), start, gain * accent / std::sqrt(static_cast<double>(notes.size())), true);
      }
    }
  }
  if (m.contains("echo")) Echo(out, m["echo"], true);
  DcBlock(out, true);
  Normalise(out, m.contains("peak") ? Num(m["peak"], "peak") : 0.3);
  return out;
}

}  // namespace

int NoteNumber(const std::string& note) {
  size_t at = 0;
  const int pc = PitchClass(note, at);
  // The accidentals were folded into the pitch class; B#/Cb cross the octave.
  int shift = 0;
  {
    // Reads the accidentals once more without folding, to see whether they left the octave. "B#3"
    // has natural 12, so the shift is 12 and the result 48 + 0 + 12 = 60, the same as C4; "Cb4"
    // gives 60 + 11 - 12 = 59, which is B3.
    size_t a = 1;
    int raw = 0;
    while (a < note.size() && (note[a] == '#' || note[a] == 'b')) raw += note[a++] == '#' ? 1 : -1;
    static const std::map<char, int> base = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    const int natural = base.at(note[0]) + raw;
    shift = natural < 0 ? -12 : (natural > 11 ? 12 : 0);
  }
  if (at >= note.size()) Fail("note '" + note + "' has no octave");
  int octave = 0;
  // stoi throws kinds of logic_error for a missing or huge number, and these become the same
  // message. It also stops quietly at trailing characters, so "C4x" is caught by comparing
  // lengths. Fail throws a runtime_error, which passes this catch.
  try {
    size_t used = 0;
    octave = std::stoi(note.substr(at), &used);
    if (used != note.size() - at) Fail("bad note '" + note + "'");
  } catch (const std::logic_error&) {
    Fail("bad note '" + note + "'");
  }
  return 12 * (octave + 1) + pc + shift;
}

double NoteFrequency(const std::string& note) {
  return 440.0 * std::pow(2.0, (NoteNumber(note) - 69) / 12.0);
}

Voice VoiceFrom(const json& j, const Voice& base) {
  if (!j.is_object()) Fail("a voice must be an object");
  Voice v = base;
  // Keys come in alphabetical order, so when both are given "note" overrides "freq".
  for (auto& [k, val] : j.items()) {
    if (k == "wave") {
      v.wave = WaveNamed(val.get<std::string>());
    } else if (k == "note") {
      v.freq = NoteFrequency(val.get<std::string>());
    } else if (k == "arp") {
      // A list replaces the one from the base voice and does not extend it.
      v.arp.clear();
      for (const json& a : val) v.arp.push_back(Num(a, "arp"));
    } else if (k == "seed") {
      v.seed = val.get<uint32_t>();
    } else {
      // Maps keys to members, so a new numeric setting needs its field in Voice and one line here.
      static const std::map<std::string, double Voice::*> fields = {
          {"freq", &Voice::freq},
          {"slide", &Voice::slide},
          {"slideAccel", &Voice::slideAccel},
          {"minFreq", &Voice::minFreq},
          {"duty", &Voice::duty},
          {"dutySweep", &Voice::dutySweep},
          {"vibratoDepth", &Voice::vibratoDepth},
          {"vibratoRate", &Voice::vibratoRate},
          {"arpStep", &Voice::arpStep},
          {"attack", &Voice::attack},
          {"sustain", &Voice::sustain},
          {"decay", &Voice::decay},
          {"punch", &Voice::punch},
          {"decayCurve", &Voice::decayCurve},
          {"lowpass", &Voice::lowpass},
          {"lowpassSweep", &Voice::lowpassSweep},
          {"resonance", &Voice::resonance},
          {"highpass", &Voice::highpass},
          {"highpassSweep", &Voice::highpassSweep},
          {"repeat", &Voice::repeat},
          {"detune", &Voice::detune},
          {"volume", &Voice::volume},
      };
      auto it = fields.find(k);
      if (it == fields.end()) Fail("unknown voice key '" + k + "'");
      v.*(it->second) = Num(val, k.c_str());
    }
  }
  return v;
}

std::vector<float> Render(const Voice& v) {
  // The floors of 1 ms keep the divisions in the envelope away from zero and soften the edges.
  const double attack = std::max(v.attack, 0.001);
  const double sustain = std::max(v.sustain, 0.0);
  const double decay = std::max(v.decay, 0.001);
  const size_t n = static_cast<size_t>(std::ceil((attack + sustain + decay) * kRate));
  std::vector<float> out(n, 0.0f);
  Oscillator a, b;
  a.Seed(v.seed);
  b.Seed(v.seed * 2654435761u + 1);
  b.phase = 0.37;  // the twin starts out of step, so the two do not cancel
  LowPass lp;
  HighPass hp;
  // Detune is in hundredths of a semitone: 10 gives a factor of about 1.0058.
  const double twin = std::pow(2.0, v.detune / 1200.0);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Starts again at zero with each repeat. Slide and arpeggio follow it, while envelope,
    // vibrato, duty and filter sweeps run on with t.
    const double since = v.repeat > 0 ? std::fmod(t, v.repeat) : t;
    double semis = 0;
    if (!v.arp.empty() && v.arpStep > 0) {
      // The last entry holds once the list is through: with {0, 4, 7} and a step of 0.05, the time
      // 0.12 gives 7, and so does anything later.
      const size_t k = std::min(v.arp.size() - 1, static_cast<size_t>(since / v.arpStep));
      semis += v.arp[k];
    }
    if (v.vibratoDepth != 0 && v.vibratoRate > 0) semis += v.vibratoDepth * std::sin(2.0 * kPi * v.vibratoRate * t);
    // Counted in octaves, like a distance from speed and acceleration: a slide of -2 reaches -1
    // after half a second, which halves the frequency.
    const double octaves = v.slide * since + 0.5 * v.slideAccel * since * since;
    const double f = v.freq * std::exp2(octaves + semis / 12.0);
    // A falling pitch that passes the floor ends the sound, and the rest of the buffer stays
    // silent at full length. With a repeat it is silent just until the next restart lifts the
    // pitch again.
    if (f < v.minFreq && (v.slide < 0 || v.slideAccel < 0)) {
      if (v.repeat <= 0) break;
      continue;
    }
    if (f > 0.45 * kRate) continue;
    const double duty = v.duty + v.dutySweep * t;
    double s = a.Next(v.wave, f, duty);
    // The average of the two keeps the level of a single oscillator.
    if (v.detune != 0) s = 0.5 * (s + b.Next(v.wave, f * twin, duty));
    double env;
    if (t < attack) {
      env = t / attack;
    } else if (t < attack + sustain) {
      // Punch lifts the start of the sustain and fades over its length: 0.5 gives 1.5, then 1.25
      // halfway and 1 at the end.
      env = 1.0 + v.punch * (1.0 - (t - attack) / std::max(sustain, 1e-9));
    } else {
      const double left = std::max(0.0, 1.0 - (t - attack - sustain) / decay);
      // Halfway through the decay a curve of 1 gives 0.5 and a curve of 2 gives 0.25. The square
      // is written out to spare the call to pow.
      env = v.decayCurve == 2 ? left * left : std::pow(left, v.decayCurve);
    }
    if (v.lowpass > 0) {
      // Without a sweep the cutoff stays the same number, so LowPass keeps its coefficients and
      // does not compute a tangent per sample.
      s = lp.Next(s, v.lowpassSweep != 0 ? v.lowpass * std::exp2(v.lowpassSweep * t) : v.lowpass, v.resonance);
    }
    if (v.highpass > 0) {
      s = hp.Next(s, v.highpassSweep != 0 ? v.highpass * std::exp2(v.highpassSweep * t) : v.highpass);
    }
    // The envelope comes after the filters, so their ringing fades with the note.
    out[i] = static_cast<float>(s * env * v.volume);
  }
  return out;
}

std::vector<float> RenderClip(const json& resource) {
  if (!resource.is_object()) Fail("a clip must be a JSON object");
  if (!resource.contains("length") || !resource["length"].is_number()) Fail("a clip needs a \"length\"");
  const double length = resource["length"].get<double>();
  // Written as a negation so that a NaN is refused too. The upper limit bounds the size of the
  // buffer.
  if (!(length > 0) || length > 600) Fail("the length must be more than 0 and at most 600 seconds");
  const size_t n = static_cast<size_t>(std::llround(length * kRate));
  // When a clip has both recipes, the music is used and the synth recipe is not read.
  if (resource.contains("music")) return RenderMusic(resource["music"], n);
  if (resource.contains("synth")) return RenderSynth(resource["synth"], n);
  Fail("a clip needs a \"synth\" or a \"music\" recipe");
}

}  // namespace soundsynth
