// Writes the seeds of the Jet target into the folder given: small Jet-like files of our own, a
// header page with the signature and version byte of each format, then room for the system
// pages (a data page and the start of a table definition where the table list is looked for),
// and one cut short of a whole page. Small, so each run is quick and mutations reach the header.
//
// Beside them, whole small databases in the page format of Jet 4 (and of ACE, which shares it):
// a table list that libmdb reads (the system table on page 2 naming itself and one table) and
// that table with its rows, so that mutations start from files the conversion copies whole and
// reach the table list's rows, the column definitions and the rows' layout.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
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

// The database pages: the page format of Jet 4, little-endian fields.
constexpr std::size_t kPage = 4096;

void Put16(std::vector<char>& b, std::size_t at, unsigned v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::vector<char>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
// A name or text as Jet 4 stores it, two bytes a character (the texts here are ASCII).
std::string Wide(const std::string& text) {
  std::string out;
  for (char c : text) out += {c, '\0'};
  return out;
}

// A column of a table definition: its type (libmdb's numbering: 3 integer, 4 long integer,
// 7 double, 10 text, 11 OLE), its name and, for a fixed one, its size.
struct Column {
  std::uint8_t type;
  const char* name;
  unsigned size;  // 0 for a column of variable length
};

// One value of a row: absent (null), a number of the column's size, or a text.
struct Value {
  bool present = false;
  std::uint64_t bits = 0;  // a fixed column's bytes, little-endian
  std::string text;        // a variable column's bytes
};
Value Null() { return {}; }
Value Int(std::uint64_t bits) { return {true, bits, {}}; }
Value Dbl(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return {true, bits, {}};
}
Value Text(const std::string& t) { return {true, 0, Wide(t)}; }

// A row as Jet 4 lays it out: the column count, the fixed columns at their offsets, the variable
// ones after them, their offsets stored backwards with their count, and the null mask last.
std::string Row(const std::vector<Column>& columns, const std::vector<Value>& values) {
  std::vector<char> fixed;
  std::string variable;
  std::vector<unsigned> offsets;
  std::vector<char> mask((columns.size() + 7) / 8, 0);
  std::size_t fixedSize = 0;
  for (const Column& c : columns) fixedSize += c.size;
  fixed.assign(fixedSize, 0);
  std::size_t at = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Value& v = values[i];
    if (v.present) mask[i / 8] = static_cast<char>(mask[i / 8] | (1 << (i % 8)));
    if (columns[i].size) {
      for (unsigned k = 0; k < columns[i].size; ++k)
        fixed[at + k] = static_cast<char>(v.present ? (v.bits >> (8 * k)) & 0xFF : 0);
      at += columns[i].size;
    } else {
      offsets.push_back(static_cast<unsigned>(2 + fixedSize + variable.size()));
      if (v.present) variable += v.text;
    }
  }
  offsets.push_back(static_cast<unsigned>(2 + fixedSize + variable.size()));
  std::vector<char> row(2 + fixedSize);
  Put16(row, 0, static_cast<unsigned>(columns.size()));
  std::memcpy(row.data() + 2, fixed.data(), fixed.size());
  row.insert(row.end(), variable.begin(), variable.end());
  for (auto it = offsets.rbegin(); it != offsets.rend(); ++it) {
    row.resize(row.size() + 2);
    Put16(row, row.size() - 2, *it);
  }
  row.resize(row.size() + 2);
  Put16(row, row.size() - 2, static_cast<unsigned>(offsets.size() - 1));
  row.insert(row.end(), mask.begin(), mask.end());
  return std::string(row.begin(), row.end());
}

// A data page of the table defined on page `owner` holding `rows`, the first at the page's end.
void DataPage(std::vector<char>& b, std::size_t page, std::uint32_t owner, const std::vector<std::string>& rows) {
  const std::size_t base = page * kPage;
  b[base] = 0x01;
  b[base + 1] = 0x01;
  Put32(b, base + 4, owner);
  Put16(b, base + 12, static_cast<unsigned>(rows.size()));
  std::size_t end = kPage;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    end -= rows[i].size();
    std::memcpy(&b[base + end], rows[i].data(), rows[i].size());
    Put16(b, base + 14 + 2 * i, static_cast<unsigned>(end));
  }
  Put16(b, base + 2, static_cast<unsigned>(end - 14 - 2 * rows.size()));  // free space
}

// A usage map naming the one page `page`: the map's kind 0, its first page, one bit a page.
std::string UsageMap(std::uint32_t page) {
  std::vector<char> map(6, 0);
  Put32(map, 1, page);
  map[5] = 0x01;
  return std::string(map.begin(), map.end());
}

// The definition of a table on page `page` with `rows` rows; its usage and free-space maps are
// rows `mapRow` and `mapRow` + 1 of page 1.
void TableDefinition(std::vector<char>& b, std::size_t page, bool system, const std::vector<Column>& columns,
                     unsigned rows, unsigned mapRow) {
  std::vector<char> d(63, 0);
  d[0] = 0x02;
  d[1] = 0x01;
  Put32(d, 16, rows);
  d[40] = system ? 'S' : 'N';
  unsigned variable = 0;
  for (const Column& c : columns) variable += c.size == 0;
  Put16(d, 41, static_cast<unsigned>(columns.size()));
  Put16(d, 43, variable);
  Put16(d, 45, static_cast<unsigned>(columns.size()));
  Put32(d, 55, (1u << 8) | mapRow);
  Put32(d, 59, (1u << 8) | (mapRow + 1));
  unsigned fixedOffset = 0, variableNumber = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    std::vector<char> c(25, 0);
    c[0] = static_cast<char>(columns[i].type);
    Put16(c, 5, static_cast<unsigned>(i));
    Put16(c, 9, static_cast<unsigned>(i));
    if (columns[i].size) {
      c[15] = 0x03;  // fixed, may be null
      Put16(c, 21, fixedOffset);
      Put16(c, 23, columns[i].size);
      fixedOffset += columns[i].size;
    } else {
      c[15] = 0x02;
      Put16(c, 7, variableNumber++);
      Put16(c, 23, columns[i].type == 10 ? 510 : 0);
    }
    d.insert(d.end(), c.begin(), c.end());
  }
  for (const Column& c : columns) {
    const std::string name = Wide(c.name);
    d.resize(d.size() + 2);
    Put16(d, d.size() - 2, static_cast<unsigned>(name.size()));
    d.insert(d.end(), name.begin(), name.end());
  }
  Put32(d, 8, static_cast<std::uint32_t>(d.size()));
  std::memcpy(&b[page * kPage], d.data(), d.size());
}

// A whole database: the header of `seed`, the maps on page 1, the table list defined on page 2
// with its rows on page 3 (itself, a system table, and the one table), that table defined on
// page 4 with `rows` on page 5.
std::vector<char> Database(const Seed& seed, const char* table, const std::vector<Column>& columns,
                           const std::vector<std::vector<Value>>& rows) {
  std::vector<char> b = Build(seed);
  const std::vector<Column> list = {
      {4, "Id", 4}, {10, "Name", 0}, {3, "Type", 2}, {4, "Flags", 4}, {11, "LvProp", 0}};
  DataPage(b, 1, 0, {UsageMap(3), UsageMap(3), UsageMap(5), UsageMap(5)});
  TableDefinition(b, 2, true, list, 2, 0);
  DataPage(b, 3, 2,
           {Row(list, {Int(2), Text("MSysObjects"), Int(1), Int(0x80000002u), Null()}),
            Row(list, {Int(4), Text(table), Int(1), Int(0), Null()})});
  TableDefinition(b, 4, false, columns, static_cast<unsigned>(rows.size()), 2);
  std::vector<std::string> laid;
  for (const std::vector<Value>& r : rows) laid.push_back(Row(columns, r));
  DataPage(b, 5, 4, laid);
  return b;
}

bool Write(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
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
  const std::string folder = argv[1];
  for (const Seed& s : seeds)
    if (!Write(folder + "/" + s.name, Build(s))) return 1;

  // Whole databases: an area table with a text, a long integer and a double (one value null),
  // and an indicator table with every fixed type and two texts.
  const std::vector<Column> areas = {{4, "AreaNId", 4}, {10, "AreaName", 0}, {7, "DataValue", 8}};
  const std::vector<std::vector<Value>> areaRows = {
      {Int(1), Text("North"), Dbl(12.5)}, {Int(2), Text("South"), Null()}, {Int(3), Text("East"), Dbl(-0.25)}};
  const std::vector<Column> indicators = {
      {3, "Number", 2}, {10, "Indicator", 0}, {4, "Count", 4}, {10, "Unit", 0}, {7, "Value", 8}};
  const std::vector<std::vector<Value>> indicatorRows = {
      {Int(7), Text("Literacy rate"), Int(120), Text("Percent"), Dbl(81.5)},
      {Int(8), Null(), Int(0), Text(""), Dbl(0)}};
  const Seed jet4 = {"", "Standard Jet DB", 1, kPage, 6, 0};
  const Seed ace = {"", "Standard ACE DB", 2, kPage, 6, 0};
  if (!Write(folder + "/jet4-areas.mdb", Database(jet4, "Area", areas, areaRows)) ||
      !Write(folder + "/jet4-indicators.mdb", Database(jet4, "Indicator", indicators, indicatorRows)) ||
      !Write(folder + "/ace-areas.mdb", Database(ace, "Area", areas, areaRows)))
    return 1;
  return 0;
}
