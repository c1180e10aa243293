// Writes the program's own background sound: a soft, slowly swelling major chord that starts
// and ends in silence, so the player's endless repeat has no click at the seam. 16-bit PCM,
// mono, 22050 Hz, about six seconds, at a low level (the sound plays behind the work).
//
// make-sound <output.wav>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kSeconds = 6.0;
constexpr double kPi = 3.14159265358979323846;

void Put16(std::vector<char>& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::vector<char>& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}
void PutTag(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-sound <output.wav>\n");
    return 2;
  }
  const std::string target = argv[1];
  const int frames = static_cast<int>(kRate * kSeconds);
  // C major over two octaves, each tone with a faint octave above it; later tones a little softer.
  const double tones[] = {130.81, 196.00, 261.63, 329.63, 392.00};
  const double weights[] = {1.0, 0.8, 0.7, 0.55, 0.45};
  std::vector<std::int16_t> samples(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    double total = 0;
    for (size_t k = 0; k < std::size(tones); ++k) {
      v += weights[k] * (std::sin(2 * kPi * tones[k] * t) + 0.15 * std::sin(4 * kPi * tones[k] * t));
      total += weights[k] * 1.15;
    }
    // One slow swell over the whole sound: silent at both ends.
    const double swell = std::pow(std::sin(kPi * t / kSeconds), 2.0);
    const double level = 0.18 * swell * v / total;
    samples[static_cast<size_t>(i)] = static_cast<std::int16_t>(std::lround(level * 32767.0));
  }

  std::vector<char> out;
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  PutTag(out, "RIFF");
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, kRate);
  Put32(out, kRate * 2);  // bytes per second
  Put16(out, 2);          // bytes per frame
  Put16(out, 16);         // bits per sample
  PutTag(out, "data");
  Put32(out, dataBytes);
  for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));

  // Written beside the target and renamed over it, so a reader never sees half a file.
  const std::string temp = target + ".part";
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!f) {
      std::fprintf(stderr, "make-sound: cannot write %s\n", temp.c_str());
      std::remove(temp.c_str());
      return 1;
    }
  }
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    std::fprintf(stderr, "make-sound: cannot replace %s\n", target.c_str());
    std::remove(temp.c_str());
    return 1;
  }
  return 0;
}
