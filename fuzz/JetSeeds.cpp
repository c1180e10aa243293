// Writes the seeds of the Jet target into the folder given: small Jet-like files of our own, a
// header page with the signature and version byte of each format, then room for the system
// pages (a data page and the start of a table definition where the table list is looked for),
// and one cut short of a whole page. Small, so each run is quick and mutations reach the header.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Seed {
  const char* name;
  const char* signature;  // 15 bytes at offset 4
  std::uint8_t version;   // offset 0x14: 0 Jet 3, 1 Jet 4, 2 and up ACE
  std::size_t pageSize;
  std::size_t pages;
  std::size_t extra;  // bytes past the last whole page
};

// The header's fields after the version byte are stored RC4-masked with a fixed key; storing the
// mask itself makes them read as zeros (no password, no page encryption).
void MaskHeader(char* header, std::size_t length) {
  const std::uint8_t key[] = {0xC7, 0xDA, 0x39, 0x6B};
  std::uint8_t state[256];
  for (int i = 0; i < 256; ++i) state[i] = static_cast<std::uint8_t>(i);
  for (int i = 0, j = 0; i < 256; ++i) {
    j = (j + state[i] + key[i % 4]) & 0xFF;
    std::swap(state[i], state[j]);
  }
  for (std::size_t n = 0, i = 0, j = 0; n < length; ++n) {
    i = (i + 1) & 0xFF;
    j = (j + state[i]) & 0xFF;
    std::swap(state[i], state[j]);
    header[n] = static_cast<char>(header[n] ^ state[(state[i] + state[j]) & 0xFF]);
  }
}

std::vector<char> Build(const Seed& s) {
  std::vector<char> bytes(s.pageSize * s.pages + s.extra, 0);
  bytes[1] = 0x01;  // page 0 is the header page
  std::memcpy(&bytes[4], s.signature, 15);
  bytes[0x14] = static_cast<char>(s.version);
  MaskHeader(&bytes[0x18], s.version == 0 ? 126 : 128);
  if (s.pages > 1) {
    bytes[s.pageSize] = 0x01;  // a data page
    bytes[s.pageSize + 1] = 0x01;
  }
  if (s.pages > 2) {
    bytes[2 * s.pageSize] = 0x02;  // a table definition page, where the table list starts
    bytes[2 * s.pageSize + 1] = 0x01;
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const Seed seeds[] = {
      {"jet3-header.mdb", "Standard Jet DB", 0, 2048, 1, 0},
      {"jet3-system.mdb", "Standard Jet DB", 0, 2048, 3, 0},
      {"jet4-header.mdb", "Standard Jet DB", 1, 4096, 1, 0},
      {"jet4-system.mdb", "Standard Jet DB", 1, 4096, 3, 0},
      {"jet4-cut.mdb", "Standard Jet DB", 1, 4096, 1, 100},
      {"ace-system.mdb", "Standard ACE DB", 2, 4096, 3, 0},
  };
  for (const Seed& s : seeds) {
    const std::vector<char> bytes = Build(s);
    std::ofstream out(std::string(argv[1]) + "/" + s.name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return 1;
  }
  return 0;
}
