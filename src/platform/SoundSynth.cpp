#include "platform/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace platform {

namespace {

using Buffer = std::vector<float>;

constexpr double kRate = kSynthSampleRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Multiplying by this is far cheaper per sample than dividing by the rate.
constexpr double kSecondsPerSample = 1.0 / kRate;

size_t ToSamples(double seconds) {
  return seconds <= 0.0 ? 0 : static_cast<size_t>(std::lround(seconds * kRate));
}

Buffer Blank(double seconds) {
  return Buffer(ToSamples(seconds), 0.0f);
}

// ------------------------------------------------------------------------------ building blocks

// SplitMix64: small, fast and the same everywhere.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  double Range(double low, double high) { return low + (high - low) * Uniform(); }
  float Noise() { return static_cast<float>(Uniform() * 2.0 - 1.0); }

 private:
  std::uint64_t state_;
};

// std::sin per sample would cost more than all the rest of the music together.
float SinAt(double phase) {
  constexpr int kSize = 4096;
  static const std::array<float, kSize + 1> table = [] {
    std::array<float, kSize + 1> t{};
    for (int i = 0; i <= kSize; ++i) t[i] = static_cast<float>(std::sin(kTwoPi * i / kSize));
    return t;
  }();
  const double x = phase * kSize;
  const int i = static_cast<int>(x);
  const float f = static_cast<float>(x - i);
  return table[i] + (table[i + 1] - table[i]) * f;
}

// Softens the jump of a saw or square edge, so high notes do not alias into a buzz.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

float SawAt(double p, double dt) {
  return static_cast<float>(2.0 * p - 1.0 - PolyBlep(p, dt));
}

float SquareAt(double p, double dt, double duty = 0.5) {
  double v = p < duty ? 1.0 : -1.0;
  v += PolyBlep(p, dt);
  double q = p + 1.0 - duty;
  if (q >= 1.0) q -= 1.0;
  v -= PolyBlep(q, dt);
  return static_cast<float>(v);
}

// Starts at zero like the sine.
float TriangleAt(double p) {
  double q = p + 0.25;
  if (q >= 1.0) q -= 1.0;
  return static_cast<float>(1.0 - 4.0 * std::abs(q - 0.5));
}

// A phase in cycles, stepped on by the frequency of each sample.
struct Osc {
  double phase = 0.0;
  double dt = 0.0;
  double Next(double hz) {
    const double p = phase;
    dt = std::min(std::abs(hz) * kSecondsPerSample, 0.5);
    phase += dt;
    if (phase >= 1.0) phase -= std::floor(phase);
    return p;
  }
};

// Linear attack, exponential fall towards the sustain level, and a linear release that
// reaches zero exactly at the end of the note, so no note ever ends in a click.
class Envelope {
 public:
  Envelope(double length, double attack, double decay, double sustain = 0.0, double release = 0.005)
      : length_(ToSamples(length)),
        attack_(std::max<size_t>(1, ToSamples(attack))),
        release_(std::max<size_t>(1, ToSamples(release))),
        sustain_(sustain),
        fall_(decay > 0.0 ? std::exp(-1.0 / (decay * kRate)) : 1.0) {}

  float Next() {
    if (i_ >= length_) return 0.0f;
    double level;
    if (i_ < attack_) {
      level = static_cast<double>(i_) / static_cast<double>(attack_);
    } else {
      level = sustain_ + (1.0 - sustain_) * held_;
      held_ *= fall_;
    }
    if (i_ + release_ >= length_) {
      level *= static_cast<double>(length_ - i_) / static_cast<double>(release_);
    }
    ++i_;
    return static_cast<float>(level);
  }

 private:
  size_t length_, attack_, release_;
  double sustain_, fall_;
  double held_ = 1.0;
  size_t i_ = 0;
};

struct OnePole {
  explicit OnePole(double hz) { SetCutoff(hz); }
  void SetCutoff(double hz) { a = static_cast<float>(1.0 - std::exp(-kTwoPi * hz / kRate)); }
  float Low(float x) { return z += a * (x - z); }
  float High(float x) { return x - Low(x); }
  float a = 1.0f;
  float z = 0.0f;
};

// State-variable filter (trapezoidal), stable under fast sweeps of the cutoff.
class Svf {
 public:
  struct Out {
    float low, band, high;
  };
  Svf(double hz, double q) { Set(hz, q); }
  void Set(double hz, double q) {
    const double g = std::tan(std::numbers::pi * std::clamp(hz, 10.0, kRate * 0.45) / kRate);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  // Sweeps recompute the coefficients every 16 samples: inaudible, and far cheaper.
  bool Due() { return (tick_++ & 15u) == 0; }
  Out Process(float x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(x - k_ * v1 - v2)};
  }

 private:
  double k_ = 1.0, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
  double ic1_ = 0.0, ic2_ = 0.0;
  unsigned tick_ = 0;
};

// Adds voice(t) from start for length seconds, t counted from the voice's own start.
template <class Voice>
void Add(Buffer& out, double start, double length, Voice&& voice) {
  const size_t begin = ToSamples(start);
  if (begin >= out.size()) return;
  const size_t end = std::min(out.size(), begin + ToSamples(length));
  for (size_t i = begin; i < end; ++i) {
    out[i] += voice(static_cast<double>(i - begin) * kSecondsPerSample);
  }
}

void Stamp(Buffer& out, const Buffer& hit, double at, float gain) {
  const size_t begin = ToSamples(at);
  for (size_t i = 0; i < hit.size() && begin + i < out.size(); ++i) out[begin + i] += hit[i] * gain;
}

void MixInto(Buffer& out, const Buffer& in, float gain = 1.0f) {
  for (size_t i = 0; i < out.size() && i < in.size(); ++i) out[i] += in[i] * gain;
}

double MidiHz(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// Bell: a sine with a quieter inharmonic partial, as struck metal has.
void Bell(Buffer& out, double start, double length, double hz, float gain, double decay,
          double partial = 2.76, float partialGain = 0.3f) {
  Add(out, start, length,
      [a = Osc{}, b = Osc{}, e = Envelope(length, 0.001, decay, 0.0, 0.02), hz, partial, gain,
       partialGain](double) mutable {
        const float v = SinAt(a.Next(hz)) + partialGain * SinAt(b.Next(hz * partial));
        return v * e.Next() * gain;
      });
}

// Band of noise whose centre follows centre(t).
template <class Centre>
void NoiseBand(Buffer& out, double start, double length, std::uint64_t seed, double q,
               Centre centre, float gain, double attack, double decay, double sustain = 0.0) {
  Add(out, start, length,
      [rng = Rng(seed), f = Svf(1000.0, q), e = Envelope(length, attack, decay, sustain, 0.02),
       centre, q, gain](double t) mutable {
        if (f.Due()) f.Set(centre(t), q);
        return f.Process(rng.Noise()).band * e.Next() * gain;
      });
}

// ------------------------------------------------------------------------------ finishing

void FadeEdges(Buffer& b, double in, double out) {
  const size_t n = b.size();
  const size_t fadeIn = std::min(n, std::max<size_t>(1, ToSamples(in)));
  const size_t fadeOut = std::min(n, std::max<size_t>(1, ToSamples(out)));
  for (size_t i = 0; i < fadeIn; ++i) b[i] *= static_cast<float>(i) / fadeIn;
  for (size_t i = 0; i < fadeOut; ++i) b[n - 1 - i] *= static_cast<float>(i) / fadeOut;
}

// Music rendered past its loop point: the notes ringing over the end sound at the start, as
// they would when the loop comes round.
void WrapTail(Buffer& b, size_t length) {
  for (size_t i = length; i < b.size(); ++i) b[i % length] += b[i];
  b.resize(length);
}

// A drone rendered past its loop point fades its overhang into the start. Uncorrelated noise
// needs equal power; tones that repeat with the loop need a straight crossfade.
void CrossfadeTail(Buffer& b, size_t length, bool equalPower) {
  const size_t overlap = b.size() - length;
  for (size_t i = 0; i < overlap; ++i) {
    const double w = (i + 0.5) / static_cast<double>(overlap);
    const double head = equalPower ? std::sin(w * std::numbers::pi / 2) : w;
    const double tail = equalPower ? std::cos(w * std::numbers::pi / 2) : 1.0 - w;
    b[i] = static_cast<float>(b[i] * head + b[length + i] * tail);
  }
  b.resize(length);
}

// A seamless loop may begin anywhere; beginning at a quiet upward zero crossing makes the
// first and last samples near zero, so starting or stopping it does not pop.
void StartAtZeroCrossing(Buffer& b, double searchSeconds) {
  const size_t search = std::min(b.size(), ToSamples(searchSeconds));
  size_t best = 0;
  float bestScore = std::abs(b.front()) + std::abs(b.back());
  for (size_t i = 1; i < search; ++i) {
    if (b[i - 1] < 0.0f && b[i] >= 0.0f) {
      const float score = std::abs(b[i - 1]) + std::abs(b[i]);
      if (score < bestScore) {
        bestScore = score;
        best = i;
      }
    }
  }
  std::rotate(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(best), b.end());
}

std::vector<std::int16_t> ToPcm(const Buffer& b, double peak) {
  float loudest = 0.0f;
  for (float v : b) loudest = std::max(loudest, std::abs(v));
  const double scale = loudest > 0.0f ? peak / loudest : 0.0;
  std::vector<std::int16_t> pcm(b.size());
  for (size_t i = 0; i < b.size(); ++i) {
    const double v = std::clamp(b[i] * scale, -1.0, 1.0);
    pcm[i] = static_cast<std::int16_t>(std::floor(v * 32767.0 + 0.5));
  }
  return pcm;
}

// ------------------------------------------------------------------------------ effects

Buffer Coin(double length) {
  // Two bright notes a fourth apart; the game lowers the pitch for a run of coins.
  Buffer b = Blank(length);
  const auto note = [&](double start, double len, double hz, float gain) {
    Add(b, start, len,
        [o = Osc{}, e = Envelope(len, 0.002, 0.09, 0.0, 0.03), lp = OnePole(7000.0), hz,
         gain](double) mutable {
          const double p = o.Next(hz);
          const float v = 0.55f * SquareAt(p, o.dt) + 0.45f * SinAt(p);
          return lp.Low(v) * e.Next() * gain;
        });
  };
  note(0.0, 0.075, MidiHz(88), 0.8f);            // E6
  note(0.065, length - 0.07, MidiHz(93), 1.0f);  // A6
  return b;
}

Buffer Button(double length) {
  Buffer b = Blank(length);
  // A dry tick over a small woody knock.
  Add(b, 0.0, 0.04, [o = Osc{}, e = Envelope(0.04, 0.0005, 0.006)](double) mutable {
    return SinAt(o.Next(2400.0)) * e.Next();
  });
  Add(b, 0.0, 0.15, [o = Osc{}, e = Envelope(0.15, 0.001, 0.03)](double t) mutable {
    return 0.8f * SinAt(o.Next(520.0 + 260.0 * std::exp(-t / 0.01))) * e.Next();
  });
  NoiseBand(
      b, 0.0, 0.02, 11, 0.8, [](double) { return 5000.0; }, 0.6f, 0.0003, 0.003);
  return b;
}

Buffer TapPlay(double length) {
  Buffer b = Blank(length);
  // A rising pair that says "go".
  const auto note = [&](double start, double len, double hz, float gain) {
    Add(b, start, len,
        [o = Osc{}, e = Envelope(len, 0.003, 0.08, 0.0, 0.03), hz, gain](double) mutable {
          const double p = o.Next(hz);
          return (0.7f * SinAt(p) + 0.3f * TriangleAt(p)) * e.Next() * gain;
        });
  };
  note(0.0, 0.12, MidiHz(76), 0.8f);  // E5
  note(0.07, 0.3, MidiHz(83), 1.0f);  // B5
  NoiseBand(
      b, 0.0, 0.02, 12, 0.8, [](double) { return 4000.0; }, 0.3f, 0.0003, 0.004);
  return b;
}

Buffer OpenBox(double length) {
  Buffer b = Blank(length);
  // The lid pops, then a quick arpeggio rings out of the box.
  NoiseBand(
      b, 0.0, 0.06, 21, 1.5, [](double t) { return 900.0 + 6000.0 * t; }, 1.2f, 0.001, 0.012);
  const int notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
  for (int i = 0; i < 4; ++i) {
    const double start = 0.03 + 0.05 * i;
    Bell(b, start, length - start, MidiHz(notes[i]), 0.5f, 0.09);
  }
  return b;
}

Buffer SwipeMove(double length) {
  Buffer b = Blank(length);
  // Air past the ear: a band of noise sweeping up and back as the runner changes lane.
  const double span = 0.28;
  Add(b, 0.0, span,
      [rng = Rng(31), f = Svf(600.0, 1.4), lp = OnePole(500.0), span](double t) mutable {
        const double x = t / span;
        if (f.Due()) f.Set(500.0 + 2600.0 * std::sin(std::numbers::pi * x) * (1.0 - 0.4 * x), 1.4);
        const float shape = static_cast<float>(std::pow(std::sin(std::numbers::pi * x), 2.0));
        const float n = rng.Noise();
        return (f.Process(n).band + 0.3f * lp.Low(n)) * shape;
      });
  return b;
}

Buffer SwipeUp(double length) {
  Buffer b = Blank(length);
  // A springy rise for the jump.
  Add(b, 0.0, 0.3, [o = Osc{}, e = Envelope(0.3, 0.004, 0.09, 0.0, 0.05)](double t) mutable {
    const double hz = 220.0 * std::pow(2.0, std::min(t, 0.16) / 0.16 * 1.7);
    const double p = o.Next(hz);
    return (0.6f * SinAt(p) + 0.4f * TriangleAt(p)) * e.Next();
  });
  NoiseBand(
      b, 0.0, 0.22, 41, 1.0, [](double t) { return 800.0 + 9000.0 * t; }, 0.5f, 0.02, 0.06);
  return b;
}

Buffer SwipeDown(double length) {
  Buffer b = Blank(length);
  // A falling whoosh with a tumble in it, and the body meeting the ground.
  Add(b, 0.0, 0.32, [rng = Rng(51), f = Svf(2000.0, 1.2)](double t) mutable {
    const double x = t / 0.32;
    if (f.Due()) f.Set(2200.0 * std::pow(0.15, x), 1.2);
    const float tumble = 0.75f + 0.25f * SinAt(std::fmod(t * 18.0, 1.0));
    const float shape = static_cast<float>(std::sin(std::numbers::pi * x));
    return f.Process(rng.Noise()).band * tumble * shape;
  });
  Add(b, 0.05, 0.25, [o = Osc{}, e = Envelope(0.25, 0.003, 0.07)](double t) mutable {
    return 0.6f * SinAt(o.Next(70.0 + 90.0 * std::exp(-t / 0.04))) * e.Next();
  });
  return b;
}

Buffer UpSkis(double length) {
  Buffer b = Blank(length);
  // Power-up: a warbling climb with a fifth on top.
  for (const double ratio : {1.0, 1.5}) {
    Add(b, 0.0, length,
        [o = Osc{}, e = Envelope(length, 0.01, 0.0, 1.0, 0.12), lp = OnePole(2500.0),
         ratio](double t) mutable {
          const double climb = 200.0 * std::pow(2.0, std::min(t, 0.3) / 0.3 * 2.0);
          const double hz = climb * ratio * (1.0 + 0.03 * SinAt(std::fmod(t * 30.0, 1.0)));
          const double p = o.Next(hz);
          const float gain = ratio > 1.0 ? 0.35f : 0.6f;
          return lp.Low(SquareAt(p, o.dt, 0.3)) * e.Next() * gain;
        });
  }
  return b;
}

Buffer Collider(double length) {
  Buffer b = Blank(length);
  // A dull side knock: low pitch drop and a puff of dark noise.
  Add(b, 0.0, 0.3, [o = Osc{}, e = Envelope(0.3, 0.001, 0.08)](double t) mutable {
    return SinAt(o.Next(55.0 + 110.0 * std::exp(-t / 0.025))) * e.Next();
  });
  Add(b, 0.0, 0.15,
      [rng = Rng(61), lp = OnePole(450.0), e = Envelope(0.15, 0.001, 0.035)](double) mutable {
        return 1.6f * lp.Low(rng.Noise()) * e.Next();
      });
  NoiseBand(
      b, 0.0, 0.02, 62, 0.7, [](double) { return 2500.0; }, 0.25f, 0.0005, 0.004);
  return b;
}

Buffer ColliderDie(double length) {
  Buffer b = Blank(length);
  // The crash: a heavy hit, metal ringing, a burst of noise darkening, then debris.
  Add(b, 0.0, 0.6, [o = Osc{}, e = Envelope(0.6, 0.001, 0.18)](double t) mutable {
    return SinAt(o.Next(42.0 + 120.0 * std::exp(-t / 0.04))) * e.Next();
  });
  Add(b, 0.0, length,
      [rng = Rng(71), f = Svf(5000.0, 0.7),
       e = Envelope(length, 0.001, 0.22, 0.0, 0.1)](double t) mutable {
        if (f.Due()) f.Set(350.0 + 5000.0 * std::exp(-t / 0.12), 0.7);
        return 0.9f * f.Process(rng.Noise()).low * e.Next();
      });
  const double partials[] = {1.0, 1.52, 2.31, 2.93, 3.71};
  for (int i = 0; i < 5; ++i) {
    Bell(b, 0.0, length, 310.0 * partials[i], 0.18f / (1.0f + 0.3f * i), 0.35 - 0.05 * i, 1.0,
         0.0f);
  }
  Rng rng(72);
  for (int i = 0; i < 7; ++i) {
    const double start = rng.Range(0.15, 0.6);
    Bell(b, start, 0.12, rng.Range(1800.0, 4200.0), static_cast<float>(rng.Range(0.05, 0.12)),
         0.025, 2.4, 0.4f);
  }
  return b;
}

// A brassy chord: pairs of detuned saws behind a filter that opens with the attack.
void Brass(Buffer& out, double start, double length, std::initializer_list<int> notes, float gain,
           double bright, double vibratoFrom = 10.0) {
  for (const int note : notes) {
    for (const double detune : {-0.004, 0.004}) {
      Add(out, start, length,
          [o = Osc{}, e = Envelope(length, 0.02, 0.4, 0.7, 0.08), f = Svf(1000.0, 0.9),
           hz = MidiHz(note) * (1.0 + detune), gain, bright, vibratoFrom](double t) mutable {
            const double vib =
                t > vibratoFrom ? 0.006 * SinAt(std::fmod((t - vibratoFrom) * 5.5, 1.0)) : 0.0;
            const double p = o.Next(hz * (1.0 + vib));
            if (f.Due())
              f.Set(500.0 + bright * (1.0 - std::exp(-t / 0.03)) * std::exp(-t / 0.5) + 900.0, 0.9);
            return f.Process(SawAt(p, o.dt)).low * e.Next() * gain;
          });
    }
  }
}

Buffer Surprise(double length) {
  Buffer b = Blank(length);
  // "Ta-daa": a short pickup chord, then a held major chord with a cymbal swell.
  Brass(b, 0.0, 0.13, {67, 71, 74}, 0.22f, 3000.0);
  Brass(b, 0.18, length - 0.18, {72, 76, 79, 84}, 0.22f, 3500.0, 0.35);
  Add(b, 0.16, length - 0.16,
      [rng = Rng(81), f = Svf(6000.0, 0.7), e = Envelope(length - 0.16, 0.01, 0.45, 0.0, 0.2)](
          double) mutable { return 0.35f * f.Process(rng.Noise()).high * e.Next(); });
  return b;
}

Buffer ShowMessage(double length) {
  Buffer b = Blank(length);
  // Two bubble pops as the panel appears.
  const auto pop = [&](double start, double from, double to, float gain) {
    Add(b, start, 0.14,
        [o = Osc{}, e = Envelope(0.14, 0.002, 0.045), from, to, gain](double t) mutable {
          const double hz = to + (from - to) * std::exp(-t / 0.02);
          return SinAt(o.Next(hz)) * e.Next() * gain;
        });
  };
  pop(0.0, 380.0, 1150.0, 1.0f);
  pop(0.075, 600.0, 1600.0, 0.6f);
  return b;
}

// A wobble that runs a whole number of cycles per loop, so it repeats with the loop.
auto LoopWobble(double length) {
  return [length](double t, int cycles) { return SinAt(std::fmod(t * cycles / length, 1.0)); };
}

Buffer Rocket(double length) {
  // The jetpack: dark roaring noise, a hiss on top and a rumble under it.
  const double overlap = 0.3;
  const double total = length + overlap;
  const auto lfo = LoopWobble(length);
  Buffer noise = Blank(total);
  Add(noise, 0.0, total,
      [rng = Rng(91), lp1 = OnePole(900.0), lp2 = OnePole(900.0), hiss = Svf(2600.0, 0.8),
       brown = 0.0f, lfo](double t) mutable {
        const float n = rng.Noise();
        brown = 0.995f * brown + 0.05f * n;
        const float flutter = 1.0f + 0.12f * lfo(t, 7) + 0.07f * lfo(t, 55);
        const float roar = lp2.Low(lp1.Low(n)) * 2.2f;
        return (roar + 0.18f * hiss.Process(n).band + 1.2f * brown) * flutter;
      });
  CrossfadeTail(noise, ToSamples(length), true);
  Buffer tone = Blank(total);
  Add(tone, 0.0, total, [o1 = Osc{}, o2 = Osc{}, lfo](double t) mutable {
    return 0.25f * SinAt(o1.Next(48.0)) + 0.1f * SinAt(o2.Next(96.0 + 2.0 * lfo(t, 3)));
  });
  CrossfadeTail(tone, ToSamples(length), false);
  MixInto(noise, tone);
  StartAtZeroCrossing(noise, 0.03);
  return noise;
}

Buffer Cable(double length) {
  // The hoverbike: a detuned saw hum firing in pulses, a sub under it and a turbine whine.
  const double overlap = 0.3;
  const double total = length + overlap;
  const auto lfo = LoopWobble(length);
  Buffer tone = Blank(total);
  Add(tone, 0.0, total,
      [a = Osc{}, c = Osc{}, sub = Osc{}, whine = Osc{}, f = Svf(700.0, 1.1), lfo,
       length](double t) mutable {
        const float firing = 0.75f + 0.25f * lfo(t, 120);
        const float hum = 0.5f * (SawAt(a.Next(82.0), a.dt) + SawAt(c.Next(82.4), c.dt));
        const float subTone = 0.5f * SquareAt(sub.Next(41.0), sub.dt);
        if (f.Due()) f.Set(650.0 + 150.0 * lfo(t, 2), 1.1);
        // The whine's frequency wobble integrates to whole cycles over the loop.
        const double whineHz = 1320.0 + 8.0 * std::cos(kTwoPi * t / length);
        return f.Process((hum + subTone) * firing).low + 0.05f * SinAt(whine.Next(whineHz));
      });
  CrossfadeTail(tone, ToSamples(length), false);
  Buffer noise = Blank(total);
  Add(noise, 0.0, total, [rng = Rng(101), f = Svf(1800.0, 0.9)](double) mutable {
    return 0.06f * f.Process(rng.Noise()).band;
  });
  CrossfadeTail(noise, ToSamples(length), true);
  MixInto(tone, noise);
  StartAtZeroCrossing(tone, 0.03);
  return tone;
}

Buffer Trampoline(double length) {
  Buffer b = Blank(length);
  // Boing: the pitch springs up and wobbles as the wobble dies away.
  Add(b, 0.0, length, [o = Osc{}, e = Envelope(length, 0.003, 0.14, 0.0, 0.06)](double t) mutable {
    const double spring = 110.0 + 280.0 * (1.0 - std::exp(-t / 0.035));
    const double wobble = 1.0 + 0.22 * std::exp(-t / 0.12) * SinAt(std::fmod(t * 15.0, 1.0));
    const double p = o.Next(spring * wobble);
    return (0.75f * SinAt(p) + 0.25f * TriangleAt(p)) * e.Next();
  });
  Add(b, 0.0, 0.12, [o = Osc{}, e = Envelope(0.12, 0.001, 0.03)](double t) mutable {
    return 0.5f * SinAt(o.Next(60.0 + 80.0 * std::exp(-t / 0.02))) * e.Next();
  });
  return b;
}

Buffer BrokenGlass(double length) {
  Buffer b = Blank(length);
  // A sharp crack, then shards tinkling down, thickest at first.
  Add(b, 0.0, 0.08,
      [rng = Rng(111), f = Svf(3500.0, 0.7), e = Envelope(0.08, 0.0005, 0.018)](double) mutable {
        return f.Process(rng.Noise()).high * e.Next();
      });
  Rng rng(112);
  for (int i = 0; i < 40; ++i) {
    const double u = rng.Uniform();
    const double start = 0.005 + 0.5 * u * u;
    const double decay = rng.Range(0.015, 0.07);
    const float gain = static_cast<float>(rng.Range(0.12, 0.35) * (1.0 - 0.8 * u));
    Bell(b, start, std::min(decay * 6.0, length - start), rng.Range(2500.0, 7500.0), gain, decay,
         rng.Range(1.9, 2.7), 0.35f);
  }
  NoiseBand(
      b, 0.0, 0.6, 113, 2.0, [](double) { return 5500.0; }, 0.35f, 0.002, 0.15);
  return b;
}

Buffer ParReborn(double length) {
  Buffer b = Blank(length);
  // Revive: a shimmer climbing a major pentatonic, with a doubled, slightly detuned bell.
  const int notes[] = {84, 86, 88, 91, 93, 96, 98, 100};
  for (int i = 0; i < 8; ++i) {
    const double start = 0.035 * i;
    const double len = std::min(0.18, length - start);
    Bell(b, start, len, MidiHz(notes[i]), 0.3f, 0.07, 3.0, 0.2f);
    Bell(b, start + 0.004, len - 0.004, MidiHz(notes[i]) * 1.004, 0.15f, 0.07, 3.0, 0.2f);
  }
  NoiseBand(
      b, 0.0, length, 121, 1.0, [](double t) { return 6000.0 + 6000.0 * t; }, 0.2f, 0.2, 0.08);
  return b;
}

Buffer ParColSkis(double length) {
  Buffer b = Blank(length);
  // The board breaks: two cracks with wooden knocks, and its power fizzling out.
  for (const double start : {0.0, 0.06}) {
    const float gain = start > 0.0 ? 0.55f : 1.0f;
    NoiseBand(
        b, start, 0.05, 131 + static_cast<int>(start * 100), 3.0, [](double) { return 1800.0; },
        1.8f * gain, 0.0005, 0.012);
    Bell(b, start, 0.2, 820.0, 0.5f * gain, 0.035, 1.67, 0.6f);
  }
  Add(b, 0.08, 0.3, [o = Osc{}, e = Envelope(0.3, 0.005, 0.09, 0.0, 0.05)](double t) mutable {
    const double p = o.Next(200.0 + 700.0 * std::exp(-t / 0.08));
    return 0.35f * SquareAt(p, o.dt, 0.25) * e.Next();
  });
  return b;
}

Buffer BonusText(double length) {
  Buffer b = Blank(length);
  // A three-note fanfare, the last held.
  Brass(b, 0.0, 0.075, {72}, 0.5f, 2500.0);
  Brass(b, 0.075, 0.075, {76}, 0.5f, 2500.0);
  Brass(b, 0.15, length - 0.15, {79, 84}, 0.4f, 3000.0, 0.08);
  return b;
}

Buffer EatBonusBox(double length) {
  Buffer b = Blank(length);
  // Bloop up into a sparkling pair of bells.
  Add(b, 0.0, 0.1, [o = Osc{}, e = Envelope(0.1, 0.002, 0.05, 0.0, 0.02)](double t) mutable {
    return 0.7f * SinAt(o.Next(450.0 + 1100.0 * t / 0.1)) * e.Next();
  });
  Bell(b, 0.07, length - 0.07, MidiHz(88), 0.45f, 0.1, 4.0, 0.15f);  // E6
  Bell(b, 0.11, length - 0.11, MidiHz(95), 0.4f, 0.1, 4.0, 0.15f);   // B6
  return b;
}

// A pea whistle: a high tone trilled by the pea, with breath around it.
void Whistle(Buffer& out, double start, double length, float gain, double darken) {
  Add(out, start, length,
      [o = Osc{}, rng = Rng(141 + static_cast<std::uint64_t>(start * 1000)),
       breath = Svf(3000.0, 1.5), lp1 = OnePole(darken), lp2 = OnePole(darken),
       e = Envelope(length, 0.015, 0.0, 1.0, 0.05), gain](double t) mutable {
        const float trill = SinAt(std::fmod(t * 27.0, 1.0));
        const double p = o.Next(2900.0 + 140.0 * trill);
        const float v = SinAt(p) * (0.7f + 0.3f * trill) + 0.12f * breath.Process(rng.Noise()).band;
        return lp2.Low(lp1.Low(v)) * e.Next() * gain;
      });
}

Buffer PoStart(double length) {
  Buffer b = Blank(length);
  Whistle(b, 0.0, 0.26, 0.9f, 16000.0);
  Whistle(b, 0.36, length - 0.42, 1.0f, 16000.0);
  return b;
}

Buffer PoNear(double length) {
  Buffer b = Blank(length);
  Whistle(b, 0.0, 0.32, 1.0f, 16000.0);
  return b;
}

Buffer PoFar(double length) {
  Buffer b = Blank(length);
  // Far away: shorter, and the air has taken the top off.
  Whistle(b, 0.0, 0.28, 1.0f, 1500.0);
  return b;
}

Buffer Horn(double length) {
  Buffer b = Blank(length);
  // A train horn's wide chord, bending up into pitch as the air comes in.
  for (const double note : {59.0, 63.0, 66.0, 68.0}) {  // B3 D#4 F#4 G#4
    for (const double detune : {-0.003, 0.003}) {
      Add(b, 0.0, length,
          [o = Osc{}, e = Envelope(length, 0.06, 0.0, 1.0, 0.2), f = Svf(1800.0, 0.8),
           hz = MidiHz(note) * (1.0 + detune)](double t) mutable {
            const double p = o.Next(hz * (1.0 - 0.03 * std::exp(-t / 0.05)));
            return 0.2f * f.Process(SawAt(p, o.dt)).low * e.Next();
          });
    }
  }
  return b;
}

// ------------------------------------------------------------------------------ music

constexpr int kMajorScale[7] = {0, 2, 4, 5, 7, 9, 11};

int Degree(int tonic, int degree) {
  const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
  return tonic + 12 * octave + kMajorScale[degree - 7 * octave];
}

// Root degree moved into the lead's register, so sequences stay within about an octave.
int LeadRoot(int root) {
  return root > 2 ? root - 7 : root;
}

// A motif note: start and length in sixteenths, pitch in scale steps above the chord root.
struct MotifNote {
  int step, length, offset;
};
using Motif = std::vector<MotifNote>;

class Band {
 public:
  Band(double bpm, double length, int tonic)
      : bpm_(bpm),
        tonic_(tonic),
        length_(length),
        main_(Blank(length + 2.0)),
        lead_(Blank(length + 2.0)),
        kick_(Kick()),
        snare_(Snare()),
        closedHat_(Hat(0.05, 0.011, 201)),
        openHat_(Hat(0.3, 0.07, 202)) {}

  double Sixteenth(double steps) const { return steps * 15.0 / bpm_; }
  int tonic() const { return tonic_; }

  void DrumKick(double step, float gain) { Stamp(main_, kick_, Sixteenth(step), gain); }
  void DrumSnare(double step, float gain) { Stamp(main_, snare_, Sixteenth(step), gain); }
  void DrumHat(double step, float gain, bool open = false) {
    Stamp(main_, open ? openHat_ : closedHat_, Sixteenth(step), gain);
  }

  // Plucked saw with a sub octave, the filter closing after each attack.
  void Bass(double step, double steps, int note, float gain) {
    const double len = Sixteenth(steps) * 0.9;
    const double hz = MidiHz(note);
    Add(main_, Sixteenth(step), len,
        [o = Osc{}, s = Osc{}, e = Envelope(len, 0.003, 0.25, 0.6, 0.02), f = Svf(800.0, 1.2), hz,
         gain](double t) mutable {
          const float v = SawAt(o.Next(hz), o.dt) + 0.5f * SinAt(s.Next(hz * 0.5));
          if (f.Due()) f.Set(250.0 + 1400.0 * std::exp(-t / 0.06), 1.2);
          return f.Process(v).low * e.Next() * gain;
        });
  }

  // Soft held chord of triangles, each drifting slowly in pitch so the chord breathes.
  void Pad(double step, double steps, const std::vector<int>& notes, float gain) {
    const double len = Sixteenth(steps);
    double drift = 0.23;
    for (const int note : notes) {
      Add(main_, Sixteenth(step), len,
          [o = Osc{}, lfo = Osc{}, e = Envelope(len, 0.25, 0.0, 1.0, 0.3), hz = MidiHz(note), drift,
           gain](double) mutable {
            const double p = o.Next(hz * (1.0 + 0.003 * SinAt(lfo.Next(drift))));
            return TriangleAt(p) * e.Next() * gain;
          });
      drift += 0.17;
    }
  }

  // Short off-beat chord stab.
  void Stab(double step, const std::vector<int>& notes, float gain) {
    const double len = Sixteenth(1.6);
    for (const int note : notes) {
      Add(main_, Sixteenth(step), len,
          [o = Osc{}, e = Envelope(len, 0.002, 0.05, 0.0, 0.015), lp = OnePole(2600.0),
           hz = MidiHz(note), gain](double) mutable {
            const double p = o.Next(hz);
            return lp.Low(SquareAt(p, o.dt, 0.35)) * e.Next() * gain;
          });
    }
  }

  void Pluck(double step, double steps, int note, float gain) {
    const double len = Sixteenth(steps);
    Bell(main_, Sixteenth(step), len, MidiHz(note), gain, 0.12, 3.0, 0.2f);
  }

  // Saw arpeggio through a filter that opens or closes with `bright`.
  void SawArp(double step, int note, float gain, double bright) {
    const double len = Sixteenth(0.9);
    Add(lead_, Sixteenth(step), len,
        [o = Osc{}, e = Envelope(len, 0.002, 0.06, 0.2, 0.015), f = Svf(bright, 1.6),
         hz = MidiHz(note), gain](double) mutable {
          return f.Process(SawAt(o.Next(hz), o.dt)).low * e.Next() * gain;
        });
  }

  // Square-and-saw lead with vibrato that arrives on held notes.
  void Lead(double step, double steps, int note, float gain) {
    const double len = Sixteenth(steps) * 0.92;
    Add(lead_, Sixteenth(step), len,
        [o = Osc{}, e = Envelope(len, 0.008, 0.3, 0.7, 0.04), lp = OnePole(3200.0),
         hz = MidiHz(note), gain](double t) mutable {
          const double vib = t > 0.15 ? 0.005 * SinAt(std::fmod((t - 0.15) * 5.5, 1.0)) : 0.0;
          const double p = o.Next(hz * (1.0 + vib));
          return lp.Low(0.6f * SquareAt(p, o.dt) + 0.4f * SawAt(p, o.dt)) * e.Next() * gain;
        });
  }

  void PlayMotif(int bar, const Motif& motif, int root, int octaveShift, float gain) {
    for (const MotifNote& n : motif) {
      const int note = Degree(tonic_ + 12 + 12 * octaveShift, LeadRoot(root) + n.offset);
      Lead(bar * 16 + n.step, n.length, note, gain);
    }
  }

  // Wraps tails round the loop, echoes the lead the same way, and mixes the two.
  Buffer Finish(double echoSteps, float feedback, float wet) {
    const size_t length = ToSamples(length_);
    WrapTail(main_, length);
    WrapTail(lead_, length);
    CircularEcho(lead_, ToSamples(Sixteenth(echoSteps)), feedback, wet);
    MixInto(main_, lead_);
    StartAtZeroCrossing(main_, 0.03);
    return std::move(main_);
  }

 private:
  static Buffer Kick() {
    Buffer b = Blank(0.35);
    Add(b, 0.0, 0.35, [o = Osc{}, e = Envelope(0.35, 0.001, 0.12)](double t) mutable {
      return SinAt(o.Next(48.0 + 110.0 * std::exp(-t / 0.03))) * e.Next();
    });
    NoiseBand(
        b, 0.0, 0.01, 203, 0.7, [](double) { return 3000.0; }, 0.3f, 0.0003, 0.002);
    return b;
  }
  static Buffer Snare() {
    Buffer b = Blank(0.25);
    NoiseBand(
        b, 0.0, 0.25, 204, 0.6, [](double) { return 2200.0; }, 1.0f, 0.001, 0.055);
    Add(b, 0.0, 0.12, [o = Osc{}, e = Envelope(0.12, 0.001, 0.035)](double) mutable {
      return 0.5f * SinAt(o.Next(185.0)) * e.Next();
    });
    return b;
  }
  static Buffer Hat(double length, double decay, std::uint64_t seed) {
    Buffer b = Blank(length);
    Add(b, 0.0, length,
        [rng = Rng(seed), f = Svf(7500.0, 0.8), e = Envelope(length, 0.0005, decay, 0.0, 0.01)](
            double) mutable { return f.Process(rng.Noise()).high * e.Next(); });
    return b;
  }

  // Feedback echo on a loop: the second pass round hears the echoes of the first, so the
  // echo is as seamless as the loop.
  static void CircularEcho(Buffer& b, size_t delay, float feedback, float wet) {
    if (delay == 0 || b.empty()) return;
    std::vector<float> line(delay, 0.0f);
    OnePole damp(3000.0);
    size_t j = 0;
    Buffer out(b.size());
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t i = 0; i < b.size(); ++i) {
        const float echoed = line[j];
        line[j] = b[i] + damp.Low(echoed) * feedback;
        if (pass == 1) out[i] = b[i] + echoed * wet;
        j = j + 1 == delay ? 0 : j + 1;
      }
    }
    b = std::move(out);
  }

  double bpm_;
  int tonic_;
  double length_;
  Buffer main_, lead_;
  Buffer kick_, snare_, closedHat_, openHat_;
};

std::vector<int> Triad(int tonic, int root, int octave) {
  return {Degree(tonic + 12 * octave, root), Degree(tonic + 12 * octave, root + 2),
          Degree(tonic + 12 * octave, root + 4)};
}

// A small variation for repeats: some weak-beat notes step to a neighbour in the scale.
Motif Vary(const Motif& motif, Rng& rng) {
  Motif varied = motif;
  for (MotifNote& n : varied) {
    if (n.step % 4 != 0 && rng.Uniform() < 0.35) n.offset += rng.Uniform() < 0.5 ? 1 : -1;
  }
  return varied;
}

Buffer MainTheme(double length) {
  // 120 bpm in C major, three eight-bar sections; the last bar turns back to the first.
  constexpr double kBpm = 120.0;
  const int bars = static_cast<int>(std::lround(length * kBpm / 240.0));
  Band band(kBpm, length, 60);
  const int chords[24] = {0, 4, 5, 3, 0, 4, 5, 3, 5, 3, 0, 4, 5, 3, 0, 4, 3, 4, 2, 5, 3, 4, 0, 4};
  const Motif hook = {{0, 2, 2}, {2, 2, 4},  {4, 3, 7}, {7, 1, 6},
                      {8, 2, 4}, {10, 2, 2}, {12, 4, 4}};
  const Motif answer = {{0, 3, 7}, {3, 3, 6}, {6, 2, 4}, {8, 8, 5}};
  const Motif climb = {{0, 2, 0}, {2, 2, 1},  {4, 2, 2}, {6, 2, 3},
                       {8, 2, 4}, {10, 2, 5}, {12, 4, 6}};
  const Motif song = {{0, 6, 4}, {6, 2, 5}, {8, 4, 4}, {12, 2, 2}, {14, 2, 1}};
  const Motif drive = {{0, 1, 0}, {1, 1, 2}, {2, 2, 4},  {4, 1, 2}, {5, 1, 4},
                       {6, 2, 7}, {8, 2, 6}, {10, 2, 4}, {12, 4, 2}};
  Rng rng(301);

  for (int bar = 0; bar < bars; ++bar) {
    const int root = chords[bar % 24];
    const int next = chords[(bar + 1) % 24];
    const int section = (bar % 24) / 8;
    const int inSection = bar % 8;
    const double s0 = bar * 16.0;

    // Drums: four on the floor, snare on two and four, off-beat hats; a fill ends each section.
    for (int step = 0; step < 16; ++step) {
      if (step % 4 == 0) band.DrumKick(s0 + step, 0.75f);
      if (step == 4 || step == 12) band.DrumSnare(s0 + step, 0.55f);
      if (step % 4 == 2) band.DrumHat(s0 + step, 0.3f, step == 14 && bar % 2 == 1);
      if (step % 2 == 1 && section > 0) band.DrumHat(s0 + step, 0.1f);
    }
    if (inSection == 7) {
      for (int step = 13; step < 16; ++step) band.DrumSnare(s0 + step, 0.25f + 0.1f * (step - 13));
    }

    // Octave bass in eighths, with a step towards the next chord on the last one.
    for (int eighth = 0; eighth < 8; ++eighth) {
      int note = Degree(48, LeadRoot(root)) + (eighth % 2 == 1 ? 12 : 0);
      if (eighth == 7 && next != root) note = Degree(48, LeadRoot(next) - 1);
      band.Bass(s0 + eighth * 2, 2, note, 0.42f);
    }

    // Chords: a pad in the outer sections, off-beat stabs in the middle and last.
    if (section != 1) band.Pad(s0, 16, Triad(60, root, -1), 0.08f);
    if (section != 0) {
      for (int step = 2; step < 16; step += 4) band.Stab(s0 + step, Triad(60, root, 0), 0.07f);
    }
    if (section == 1) {
      const int arp[] = {0, 2, 4, 7, 4, 2, 4, 7};
      for (int step = 0; step < 16; ++step) {
        band.Pluck(s0 + step, 1.5, Degree(84, LeadRoot(root) + arp[step % 8]), 0.09f);
      }
    }

    // The melody: motifs carried over the chords by scale steps.
    const Motif* motif = &hook;
    if (section == 0) motif = inSection == 3 ? &answer : inSection == 7 ? &climb : &hook;
    if (section == 1) motif = inSection == 7 ? &climb : &song;
    if (section == 2) motif = inSection == 6 ? &hook : inSection == 7 ? &climb : &drive;
    const bool repeat = inSection >= 4 && motif != &climb;
    band.PlayMotif(bar, repeat ? Vary(*motif, rng) : *motif, root, 0, 0.2f);
  }
  return band.Finish(6, 0.3f, 0.22f);
}

Buffer BonusTheme(double length) {
  // 160 bpm in G major, driving sixteenths: the bonus road runs hotter than the street.
  constexpr double kBpm = 160.0;
  const int bars = static_cast<int>(std::lround(length * kBpm / 240.0));
  Band band(kBpm, length, 55);
  const int chords[16] = {5, 3, 0, 4, 5, 3, 0, 4, 3, 4, 2, 5, 3, 4, 0, 4};
  const Motif call = {{0, 4, 4}, {4, 2, 2}, {6, 2, 4}, {8, 6, 7}, {14, 2, 6}};
  const Motif turn = {{0, 2, 7}, {2, 2, 6}, {4, 2, 4}, {6, 2, 2}, {8, 8, 4}};

  for (int bar = 0; bar < bars; ++bar) {
    const int root = chords[bar % 16];
    const int half = (bar % 16) / 8;
    const double s0 = bar * 16.0;

    for (int step = 0; step < 16; ++step) {
      if (step % 4 == 0) band.DrumKick(s0 + step, 0.75f);
      if (step == 4 || step == 12) band.DrumSnare(s0 + step, 0.55f);
      band.DrumHat(s0 + step, step % 4 == 2 ? 0.28f : 0.1f, half == 1 && step % 4 == 2);
    }
    if (bar % 4 == 3) {
      for (int step = 12; step < 16; ++step) band.DrumSnare(s0 + step, 0.2f + 0.08f * (step - 12));
    }

    // Galloping bass: root, root, octave, root in every beat.
    for (int step = 0; step < 16; ++step) {
      const int note = Degree(43, LeadRoot(root)) + (step % 4 == 2 ? 12 : 0);
      band.Bass(s0 + step, 1, note, step % 4 == 0 ? 0.42f : 0.3f);
    }

    band.Pad(s0, 16, Triad(55, root, 0), 0.065f);

    // A saw arpeggio opening up across each half.
    const int arp[] = {0, 2, 4, 7, 4, 2, 4, 7, 9, 7, 4, 2, 4, 7, 4, 2};
    const double bright = 900.0 + 350.0 * (bar % 8);
    for (int step = 0; step < 16; ++step) {
      band.SawArp(s0 + step, Degree(67, LeadRoot(root) + arp[step]), 0.09f, bright);
    }

    if (half == 1) band.PlayMotif(bar, bar % 2 == 0 ? call : turn, root, 1, 0.17f);
  }
  return band.Finish(3, 0.25f, 0.2f);
}

// A character's cheer on the character page: a buzzing voice through two vowel formants,
// its pitch sliding from `from` to `to` (Hz), the vowel moving from one formant pair to another.
Buffer Cheer(double length, double from, double to, double f1a, double f2a, double f1b,
             double f2b) {
  Buffer b = Blank(length);
  Add(b, 0.0, length,
      [o = Osc{}, vibrato = Osc{}, one = Svf(f1a, 6.0), two = Svf(f2a, 8.0),
       e = Envelope(length, 0.03, length * 0.6, 0.5, 0.12), from, to, f1a, f2a, f1b, f2b,
       length](double t) mutable {
        const double k = std::clamp(t / length, 0.0, 1.0);
        const double shape = k * k * (3.0 - 2.0 * k);
        if (one.Due()) {
          one.Set(f1a + (f1b - f1a) * shape, 6.0);
          two.Set(f2a + (f2b - f2a) * shape, 8.0);
        }
        const double hz = (from + (to - from) * shape) * (1.0 + 0.015 * SinAt(vibrato.Next(6.0)));
        const double p = o.Next(hz);
        const float source = SawAt(p, o.dt);
        const float vowel = one.Process(source).band + 0.6f * two.Process(source).band;
        return vowel * e.Next();
      });
  return b;
}

// "Hey!", "Yeah!", "Woo!" and others, each character at its own pitch.
Buffer VoiceMax(double l) {
  return Cheer(l, 260.0, 330.0, 500.0, 1700.0, 300.0, 2300.0);
}
Buffer VoiceStella(double l) {
  return Cheer(l, 420.0, 560.0, 650.0, 1100.0, 400.0, 2600.0);
}
Buffer VoiceKiki(double l) {
  return Cheer(l, 480.0, 380.0, 300.0, 800.0, 350.0, 700.0);
}
Buffer VoiceAkio(double l) {
  return Cheer(l, 200.0, 280.0, 700.0, 1200.0, 350.0, 2200.0);
}
Buffer VoiceRockStar(double l) {
  return Cheer(l, 150.0, 230.0, 700.0, 1100.0, 600.0, 1000.0);
}
Buffer VoiceTadita(double l) {
  return Cheer(l, 380.0, 520.0, 500.0, 1800.0, 300.0, 2400.0);
}
Buffer VoiceRunubis(double l) {
  return Cheer(l, 120.0, 100.0, 450.0, 850.0, 600.0, 1000.0);
}

// ------------------------------------------------------------------------------ the clip list

struct Recipe {
  SynthClip clip;
  Buffer (*make)(double length);
  double peak;  // loudness relative to full scale
};

// Effects sit above the music; far and ambient sounds sit lower.
const Recipe kRecipes[] = {
    {{"audioBackgrond", 48.0f, true}, MainTheme, 0.5},
    {{"audioRoadBonus", 24.0f, true}, BonusTheme, 0.5},
    {{"audioButton", 0.4f, false}, Button, 0.55},
    {{"audioTapPlay", 0.4f, false}, TapPlay, 0.6},
    {{"audioOpenBox", 0.4f, false}, OpenBox, 0.6},
    {{"audioSwipeMove", 0.4f, false}, SwipeMove, 0.5},
    {{"audioSwipeUp", 0.4f, false}, SwipeUp, 0.55},
    {{"audioSwipeDown", 0.4f, false}, SwipeDown, 0.55},
    {{"audioUpSkis", 0.4f, false}, UpSkis, 0.55},
    {{"audioCollider", 0.4f, false}, Collider, 0.7},
    {{"audioColliderDie", 1.0f, false}, ColliderDie, 0.8},
    {{"audioSurprise", 1.5f, false}, Surprise, 0.65},
    {{"audioShowMessage", 0.4f, false}, ShowMessage, 0.5},
    {{"audioRocket", 5.0f, true}, Rocket, 0.45},
    {{"audioCable", 5.0f, true}, Cable, 0.4},
    {{"audioTrapoline", 0.4f, false}, Trampoline, 0.65},
    {{"audioBrokenGlass", 0.8f, false}, BrokenGlass, 0.6},
    {{"audioParReborn", 0.4f, false}, ParReborn, 0.55},
    {{"audioParColSkis", 0.4f, false}, ParColSkis, 0.6},
    {{"audioBonusText", 0.4f, false}, BonusText, 0.6},
    {{"audioEatBonusBox", 0.4f, false}, EatBonusBox, 0.6},
    {{"audioPoStart", 1.2f, false}, PoStart, 0.5},
    {{"audioPoNear", 0.4f, false}, PoNear, 0.55},
    {{"audioPoFar", 0.4f, false}, PoFar, 0.25},
    {{"audioCoin", 0.25f, false}, Coin, 0.7},
    {{"horn", 1.2f, false}, Horn, 0.6},
    {{"voiceMax", 0.6f, false}, VoiceMax, 0.6},
    {{"voiceStella", 0.6f, false}, VoiceStella, 0.6},
    {{"voiceKiki", 0.6f, false}, VoiceKiki, 0.6},
    {{"voiceAkio", 0.6f, false}, VoiceAkio, 0.6},
    {{"voiceRockStar", 0.7f, false}, VoiceRockStar, 0.6},
    {{"voiceTadita", 0.6f, false}, VoiceTadita, 0.6},
    {{"voiceRunubis", 0.8f, false}, VoiceRunubis, 0.6},
};

}  // namespace

const std::vector<SynthClip>& SynthClips() {
  static const std::vector<SynthClip> clips = [] {
    std::vector<SynthClip> list;
    for (const Recipe& r : kRecipes) list.push_back(r.clip);
    return list;
  }();
  return clips;
}

std::vector<std::int16_t> SynthesizeClip(std::string_view name) {
  for (const Recipe& r : kRecipes) {
    if (r.clip.name != name) continue;
    Buffer b = r.make(r.clip.length);
    b.resize(ToSamples(r.clip.length), 0.0f);
    if (!r.clip.loops) FadeEdges(b, 0.001, 0.01);
    return ToPcm(b, r.peak);
  }
  return {};
}

}  // namespace platform
