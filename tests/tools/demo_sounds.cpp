/*
 * Synthesises the demo's sound effects and tunes as 8-bit unsigned mono WAV bytes. A Track sums
 * floating-point samples from any number of Note and Noise calls, so overlapping parts simply add.
 * Wav clamps the mix, turns it into bytes around 128 and wraps them with WavBytes. Sounds builds
 * each effect from a few such calls, plays each melody twice through Tune, and pairs every result
 * with its item name.
 */
#include "tests/tools/demo_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qm::test::demo {
namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A mix in floating point (-1..1) turned into 8-bit unsigned samples at the end.
struct Track {
  std::vector<double> s;

  void Reserve(double seconds) {
    // Only grows the buffer, zero-filling the new samples, so a later call can overlap or extend
    // earlier ones without losing them.
    const auto n = static_cast<std::size_t>(seconds * kRate);
    if (s.size() < n) s.resize(n, 0.0);
  }

  // A note with a soft attack and release; shape 0 triangle, 1 square, 2 sine.
  void Note(double start, double seconds, double freq, double volume, int shape, double slide = 0.0) {
    Reserve(start + seconds);
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(seconds * kRate);
    double phase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
      const double t = static_cast<double>(i) / kRate;
      // `slide` is the whole change in pitch over the note: 620 Hz with slide -380 ends near 240
      // Hz.
      const double f = freq + slide * t / seconds;
      // Phase is accumulated cycle by cycle rather than taken as f * t, so a sliding pitch stays
      // continuous.
      phase += f / kRate;
      const double p = phase - std::floor(phase);
      // For the triangle, p = 0 gives -1 and p = 0.5 gives 1.
      double v = shape == 0 ? (p < 0.5 ? 4 * p - 1 : 3 - 4 * p) : (shape == 1 ? (p < 0.5 ? 1.0 : -1.0)
                                                                              : std::sin(2 * kPi * p));
      const double attack = std::min(1.0, t / 0.01);
      // A 10 ms rise and a 50 ms fall; a note shorter than 50 ms never reaches full volume, e.g.
      // at 40 ms long the release starts at 0.8.
      const double release = std::min(1.0, (seconds - t) / 0.05);
      s[first + i] += v * volume * attack * std::max(0.0, release);
    }
  }

  // Noise with a decaying envelope; `smooth` (0..1) dulls it.
  void Noise(double start, double seconds, double volume, double smooth, double decay) {
    Reserve(start + seconds);
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(seconds * kRate);
    // A fixed seed gives every Noise call the same sequence, so the WAV bytes are the same on
    // every run.
    std::uint32_t seed = 12345;
    double last = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
      seed = seed * 1103515245u + 12345u;
      // Bits 16 to 30 give 0..32767, and dividing by 16384 and subtracting 1 maps that to about
      // -1..1.
      const double r = static_cast<double>((seed >> 16) & 0x7FFF) / 16384.0 - 1.0;
      // A one-pole low-pass: smooth 0 passes raw noise, values near 1 average over many samples.
      last = last * smooth + r * (1.0 - smooth);
      const double t = static_cast<double>(i) / kRate;
      s[first + i] += last * volume * std::exp(-decay * t);
    }
  }

  std::string Wav() const {
    std::vector<unsigned char> out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
      const double v = std::max(-1.0, std::min(1.0, s[i]));
      // Scaling by 120 rather than 127 maps -1 to 8, 0 to 128 and 1 to 248.
      out[i] = static_cast<unsigned char>(128 + static_cast<int>(v * 120));
    }
    return WavBytes(out, kRate);
  }
};

// Semitone 9 gives 440 Hz, so 0 gives about 261.6 Hz and 12 an octave above.
double Freq(int semitone) { return 440.0 * std::pow(2.0, (semitone - 9) / 12.0); }  // 0 = middle C

// A tune from a text of semitones ("." a rest), one beat each, with a bass
// note every bar; played twice.
std::string Tune(const std::vector<int>& melody, const std::vector<int>& bass, double beat, double volume) {
  Track t;
  const double bar = beat * 4;
  for (int round = 0; round < 2; ++round) {
    // Melody notes are one beat apart and bass notes one bar of four beats apart, so 32 melody
    // notes match 8 bass notes, and 16 match 4.
    const double base = round * beat * static_cast<double>(melody.size());
    for (std::size_t i = 0; i < melody.size(); ++i)
      if (melody[i] > -100) t.Note(base + beat * static_cast<double>(i), beat * 0.9, Freq(melody[i]), volume, 0);
    for (std::size_t i = 0; i < bass.size(); ++i)
      t.Note(base + bar * static_cast<double>(i), bar * 0.95, Freq(bass[i] - 12), volume * 0.6, 2);
  }
  return t.Wav();
}

// Any value of -100 or below makes Tune skip the note but keep its beat.
constexpr int R = -1000;  // a rest

}  // namespace

std::string WavBytes(const std::vector<unsigned char>& samples, int rate) {
  auto le = [](std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  std::string out = "RIFF";
  // 36 counts the header bytes after this field up to the samples: "WAVE", the "fmt " chunk of 8 +
  // 16 bytes, and the "data" id and size.
  le(out, static_cast<std::uint32_t>(36 + samples.size()), 4);
  out += "WAVEfmt ";
  le(out, 16, 4);
  le(out, 1, 2);  // PCM
  le(out, 1, 2);  // mono
  le(out, static_cast<std::uint32_t>(rate), 4);
  // Byte rate equals the sample rate, since each sample is one byte of one channel.
  le(out, static_cast<std::uint32_t>(rate), 4);
  le(out, 1, 2);
  le(out, 8, 2);
  out += "data";
  le(out, static_cast<std::uint32_t>(samples.size()), 4);
  out.append(samples.begin(), samples.end());
  return out;
}

std::vector<std::pair<std::string, std::string>> Sounds() {
  std::vector<std::pair<std::string, std::string>> out;
  {
    Track t;  // a blade cutting the air
    t.Noise(0, 0.18, 0.6, 0.3, 14);
    t.Note(0, 0.12, 900, 0.15, 2, -500);
    out.emplace_back("Sound\\epee.wav", t.Wav());
  }
  {
    Track t;
    t.Note(0, 0.22, 620, 0.35, 1, -380);
    out.emplace_back("Sound\\aie.wav", t.Wav());
  }
  {
    Track t;
    t.Noise(0, 0.35, 0.45, 0.85, 5);
    t.Note(0, 0.35, 95, 0.4, 1, -20);
    out.emplace_back("Sound\\grogne.wav", t.Wav());
  }
  {
    Track t;
    t.Noise(0, 0.2, 0.3, 0.6, 9);
    t.Note(0.02, 0.2, 1400, 0.2, 2, 600);
    out.emplace_back("Sound\\stridule.wav", t.Wav());
  }
  {
    Track t;
    for (int i = 0; i < 5; ++i) t.Note(0.06 * i, 0.12, Freq(12 + 4 * i), 0.3, 2);
    out.emplace_back("Sound\\magie.wav", t.Wav());
  }
  {
    Track t;
    // The notes start 0, 0.04, 0.07 and 0.12 s in, a rising arpeggio.
    for (int n : {12, 16, 19, 24}) t.Note(0.04 * (n - 12) / 4.0, 0.7, Freq(n), 0.22, 2);
    out.emplace_back("Sound\\Holy2.wav", t.Wav());
  }
  {
    Track t;
    t.Note(0, 0.07, 880, 0.35, 0);
    t.Note(0.07, 0.07, 1320, 0.3, 0);
    out.emplace_back("Sound\\Item1.wav", t.Wav());
  }
  {
    Track t;
    t.Note(0, 0.04, 1320, 0.3, 0);
    out.emplace_back("Sound\\Cursor1.wav", t.Wav());
  }
  {
    Track t;
    // Decay 0 keeps the rain at one level for the whole two seconds.
    t.Noise(0, 2.0, 0.25, 0.55, 0);
    out.emplace_back("Sound\\pluie.wav", t.Wav());
  }
  out.emplace_back("Sound\\prairie.wav",
                   Tune({12, 16, 19, 16, 17, 21, 19, R, 16, 19, 24, 21, 19, 17, 16, R, 12, 16, 19, 16, 17, 14, 12, R,
                         14, 17, 21, 19, 17, 14, 12, R},
                        {0, 5, 7, 0, 0, 5, 7, 0}, 0.3, 0.16));
  out.emplace_back("Sound\\foret.wav",
                   Tune({9, 12, 16, 12, 14, 12, 11, R, 9, 12, 16, 19, 17, 16, 14, R, 12, 11, 9, 11, 12, 14, 16, R, 14,
                         12, 11, 7, 9, R, R, R},
                        {-3, 2, -3, 4, -3, 2, 4, -3}, 0.36, 0.14));
  out.emplace_back("Sound\\grotte.wav",
                   Tune({4, R, 7, R, 3, R, 2, R, 4, R, 7, 8, 7, R, R, R}, {-8, -8, -9, -8}, 0.5, 0.12));
  return out;
}

}  // namespace qm::test::demo
