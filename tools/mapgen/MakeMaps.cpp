// make-maps: writes our own shapefiles for the areas of an indicator database.
//
//   make-maps --db <file.mdb> --out <maps folder> [--all <file.shp>]
//             [--file <Name.shp>[:utf8|:plain]]... [--upper-ids] [--figures]
//
// The world is a rectangle split among the top-level areas (each inset, so regions stand apart
// like continents); each area's cell is split in turn among its children in a near-square grid,
// in code order, down every level. Edges are sampled at a fixed spacing and bent by a smooth
// displacement of the whole plane, so neighbours share their borders, nothing is a plain
// rectangle, and no polygon crosses itself (the displacement moves points less than their
// distance).
//
// For each map file named in the default language's Area table (MapFile), one shapefile
// (.shp, .shx and a .dbf with the fields AREAID and NAME, Windows-1252) holds the areas naming
// it, except those with a descendant naming the same file: that descendant's cell covers part
// of theirs, and identifying a point must find one area. --all writes one more file with every
// area, nested ones included (the benchmark layer). Names that are not plain file names are
// skipped with a message. The output is the same on every run.
//
// The options that give the maps the irregular shape of maps made elsewhere:
//   --file Name.shp   the map the database names without case, with or without ".shp", is written
//                     under exactly this name; ":utf8" writes its table in UTF-8 with a .cpg file
//                     saying so, ":plain" in Windows-1252 with neither a .cpg file nor the code
//                     page in the table's header;
//   --upper-ids       the tables hold the area codes in upper case, whatever case the database has;
//   --figures         the tables carry POP, a whole number of 18 digits (most above 2^31), and
//                     DENSITY, a float (F) field.
// An area whose parent code is missing from the database is drawn inside its nearest ancestor.
#include <shapefil.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Area {
  std::string id, name, mapFile;
  double left = 0, bottom = 0, right = 0, top = 0;
};

enum class Encoding { kWindows1252, kUtf8, kPlain };

struct FileOptions {
  std::string name;  // the file's name as written
  Encoding encoding = Encoding::kWindows1252;
};

struct Options {
  bool upperIds = false, figures = false;
};

constexpr double kWorldLeft = -40, kWorldRight = 40, kWorldBottom = -25, kWorldTop = 25;
constexpr double kRegionGap = 0.8;  // half the sea between top-level areas
constexpr double kStep = 0.2;       // edge sampling, in map units

// A smooth displacement: four waves from continent-sized bends to small wiggles. The sum of
// amplitude times frequency stays under 0.6, so the displacement moves two points apart less
// than their distance (times 0.6 * sqrt 2 < 1) and distinct points never meet.
void Displace(double x, double y, double* ox, double* oy) {
  static const double kWaves[][2] = {{0.12, 2.0}, {0.35, 0.5}, {1.0, 0.1}, {2.5, 0.03}};  // frequency, amplitude
  double dx = 0, dy = 0;
  int k = 0;
  for (const auto& w : kWaves) {
    dx += w[1] * std::sin(w[0] * (0.8 * y + 0.6 * x) + 1.3 * k);
    dy += w[1] * std::sin(w[0] * (0.8 * x - 0.6 * y) + 0.7 * k + 2.1);
    ++k;
  }
  *ox = x + dx;
  *oy = y + dy;
}

// Points from a to b along one axis-parallel edge, a included, b not: a, then every multiple of
// the spacing strictly between.
void SampleEdge(double ax, double ay, double bx, double by, std::vector<double>* xs, std::vector<double>* ys) {
  xs->push_back(ax);
  ys->push_back(ay);
  const bool horizontal = ay == by;
  const double from = horizontal ? ax : ay, to = horizontal ? bx : by;
  const double dir = to > from ? 1 : -1;
  double k = dir > 0 ? std::floor(from / kStep) + 1 : std::ceil(from / kStep) - 1;
  for (;; k += dir) {
    const double v = k * kStep;
    if (dir > 0 ? v >= to - 1e-9 : v <= to + 1e-9) break;
    if (std::abs(v - from) < 1e-9) continue;
    xs->push_back(horizontal ? v : ax);
    ys->push_back(horizontal ? ay : v);
  }
}

// The cell's ring, clockwise (the shapefile's outer ring order), closed.
void Ring(const Area& a, std::vector<double>* xs, std::vector<double>* ys) {
  xs->clear();
  ys->clear();
  SampleEdge(a.left, a.top, a.right, a.top, xs, ys);
  SampleEdge(a.right, a.top, a.right, a.bottom, xs, ys);
  SampleEdge(a.right, a.bottom, a.left, a.bottom, xs, ys);
  SampleEdge(a.left, a.bottom, a.left, a.top, xs, ys);
  xs->push_back(a.left);
  ys->push_back(a.top);
  for (size_t i = 0; i < xs->size(); ++i) Displace((*xs)[i], (*ys)[i], &(*xs)[i], &(*ys)[i]);
}

// Splits a cell among n children in rows of near-square cells; the last row's cells widen to
// fill it, so the children cover the cell exactly.
void Split(double left, double bottom, double right, double top, std::vector<Area*>& children) {
  const int n = static_cast<int>(children.size());
  if (n == 0) return;
  const double w = right - left, h = top - bottom;
  int cols = std::max(1, static_cast<int>(std::lround(std::sqrt(n * w / h))));
  cols = std::min(cols, n);
  const int rows = (n + cols - 1) / cols;
  for (int i = 0; i < n; ++i) {
    const int r = i / cols, c = i % cols;
    const int inRow = r == rows - 1 ? n - r * cols : cols;
    Area* a = children[i];
    a->left = left + w * c / inRow;
    a->right = left + w * (c + 1) / inRow;
    a->top = top - h * r / rows;
    a->bottom = top - h * (r + 1) / rows;
  }
}

std::string Latin1252(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    unsigned cp = c;
    int len = 1;
    if (c >= 0xF0)
      len = 4, cp = c & 0x07;
    else if (c >= 0xE0)
      len = 3, cp = c & 0x0F;
    else if (c >= 0xC0)
      len = 2, cp = c & 0x1F;
    for (int k = 1; k < len && i + k < utf8.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += len;
    out.push_back(cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF) ? static_cast<char>(cp) : '?');
  }
  return out;
}

bool PlainFileName(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name != "." && name != ".." &&
         name.find("..") == std::string::npos;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Base(const std::string& file) {
  if (file.size() > 4) {
    std::string ext = file.substr(file.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".shp") return file.substr(0, file.size() - 4);
  }
  return file;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void WriteShapefile(const std::string& shpPath, const std::vector<const Area*>& areas,
                    Encoding encoding = Encoding::kWindows1252, const Options& options = {}) {
  const std::string base = Base(shpPath);
  SHPHandle shp = SHPCreate(base.c_str(), SHPT_POLYGON);
  // Without a code page, shapelib writes neither a .cpg file nor the header's language driver.
  const char* codePage = encoding == Encoding::kUtf8 ? "UTF-8" : encoding == Encoding::kPlain ? nullptr : "LDID/87";
  DBFHandle dbf = DBFCreateEx((base + ".dbf").c_str(), codePage);
  if (!shp || !dbf) throw std::runtime_error("cannot write " + shpPath);
  auto text = [&](const std::string& utf8) { return encoding == Encoding::kUtf8 ? utf8 : Latin1252(utf8); };
  auto id = [&](const Area* a) { return options.upperIds ? Upper(a->id) : a->id; };
  size_t idWidth = 12, nameWidth = 10;
  for (const Area* a : areas) {
    idWidth = std::max(idWidth, a->id.size());
    nameWidth = std::max(nameWidth, text(a->name).size());
  }
  DBFAddField(dbf, "AREAID", FTString, static_cast<int>(std::min<size_t>(idWidth, 254)), 0);
  DBFAddField(dbf, "NAME", FTString, static_cast<int>(std::min<size_t>(nameWidth, 254)), 0);
  if (options.figures) {
    DBFAddNativeFieldType(dbf, "POP", 'N', 18, 0);
    DBFAddNativeFieldType(dbf, "DENSITY", 'F', 12, 3);
  }
  std::vector<double> xs, ys;
  int record = 0;
  for (const Area* a : areas) {
    Ring(*a, &xs, &ys);
    SHPObject* o = SHPCreateSimpleObject(SHPT_POLYGON, static_cast<int>(xs.size()), xs.data(), ys.data(), nullptr);
    SHPRewindObject(shp, o);
    const int written = SHPWriteObject(shp, -1, o);
    SHPDestroyObject(o);
    bool ok = written >= 0 && DBFWriteStringAttribute(dbf, record, 0, id(a).c_str()) &&
              DBFWriteStringAttribute(dbf, record, 1, text(a->name).c_str());
    if (options.figures) {
      // Every third record a small number, the others above 2^31 (2147483648).
      const double pop = record % 3 == 2 ? 48000.0 + record : 2147483648.0 + 987654321.0 * record;
      ok = ok && DBFWriteDoubleAttribute(dbf, record, 2, pop) &&
           DBFWriteDoubleAttribute(dbf, record, 3, 12.5 + 3.25 * record);
    }
    if (!ok) throw std::runtime_error("cannot write " + shpPath);
    ++record;
  }
  SHPClose(shp);
  DBFClose(dbf);
}

std::vector<Area> ReadAreas(const std::string& dbPath) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + dbPath);
  }
  auto query = [&](const std::string& sql, auto row) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      const std::string message = sqlite3_errmsg(db);
      sqlite3_close(db);
      throw std::runtime_error(message);
    }
    while (sqlite3_step(st) == SQLITE_ROW) row(st);
    sqlite3_finalize(st);
  };
  auto text = [](sqlite3_stmt* st, int c) {
    const unsigned char* t = sqlite3_column_text(st, c);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
  };
  std::string code = "en";
  query("SELECT LanguageCode FROM Language WHERE LanguageDefault <> 0 LIMIT 1",
        [&](sqlite3_stmt* st) { code = text(st, 0); });
  std::string table = "Area_" + code, quoted = "\"";
  for (char c : table) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  quoted += "\"";
  std::vector<Area> areas;
  query("SELECT AreaID, AreaName, MapFile FROM " + quoted + " ORDER BY AreaID", [&](sqlite3_stmt* st) {
    Area a;
    a.id = text(st, 0);
    a.name = text(st, 1);
    a.mapFile = text(st, 2);
    while (!a.mapFile.empty() && a.mapFile.back() == ' ') a.mapFile.pop_back();
    while (!a.mapFile.empty() && a.mapFile.front() == ' ') a.mapFile.erase(a.mapFile.begin());
    if (!a.id.empty()) areas.push_back(std::move(a));
  });
  sqlite3_close(db);
  return areas;
}

void Layout(std::vector<Area>& areas) {
  std::map<std::string, std::vector<Area*>> children;
  std::vector<Area*> top;
  std::set<std::string> ids;
  for (Area& a : areas) ids.insert(a.id);
  for (Area& a : areas) {
    // The nearest ancestor present (the parent, or above a missing level).
    std::string parent;
    for (size_t n = a.id.size() >= 3 ? a.id.size() - 3 : 0; n >= 3 && parent.empty(); n -= 3)
      if (ids.count(a.id.substr(0, n))) parent = a.id.substr(0, n);
    if (parent.empty())
      top.push_back(&a);
    else
      children[parent].push_back(&a);
  }
  Split(kWorldLeft, kWorldBottom, kWorldRight, kWorldTop, top);
  for (Area* a : top) {
    a->left += kRegionGap;
    a->right -= kRegionGap;
    a->bottom += kRegionGap;
    a->top -= kRegionGap;
  }
  // Areas come in code order, so a parent is always laid out before its children.
  for (Area& a : areas) {
    auto it = children.find(a.id);
    if (it != children.end()) Split(a.left, a.bottom, a.right, a.top, it->second);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string dbPath, out, all;
  Options options;
  std::map<std::string, FileOptions> named;  // by base name without case
  bool known = true;
  for (int i = 1; known && i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--upper-ids") {
      options.upperIds = true;
      continue;
    }
    if (option == "--figures") {
      options.figures = true;
      continue;
    }
    if (i + 1 >= argc) {
      known = false;
      break;
    }
    const std::string value = argv[++i];
    if (option == "--db") {
      dbPath = value;
    } else if (option == "--out") {
      out = value;
    } else if (option == "--all") {
      all = value;
    } else if (option == "--file") {
      FileOptions file;
      const size_t colon = value.rfind(':');
      file.name = value.substr(0, colon);
      const std::string encoding = colon == std::string::npos ? std::string() : value.substr(colon + 1);
      if (encoding == "utf8")
        file.encoding = Encoding::kUtf8;
      else if (encoding == "plain")
        file.encoding = Encoding::kPlain;
      else if (!encoding.empty())
        known = false;
      if (!PlainFileName(file.name)) known = false;
      named[Lower(Base(file.name))] = file;
    } else {
      known = false;
    }
  }
  if (!known || dbPath.empty() || (out.empty() && all.empty())) {
    std::fprintf(stderr,
                 "usage: make-maps --db <file.mdb> --out <maps folder> [--all <file.shp>]"
                 " [--file <Name.shp>[:utf8|:plain]]... [--upper-ids] [--figures]\n");
    return 2;
  }
  try {
    std::vector<Area> areas = ReadAreas(dbPath);
    Layout(areas);
    int files = 0;
    if (!out.empty()) {
      // Files by name without case, as the program finds them.
      std::map<std::string, std::string> names;
      std::map<std::string, std::vector<const Area*>> members;
      for (const Area& a : areas) {
        if (a.mapFile.empty()) continue;
        if (!PlainFileName(a.mapFile)) {
          std::fprintf(stderr, "make-maps: skipping map file \"%s\" of area %s: not a plain file name\n",
                       a.mapFile.c_str(), a.id.c_str());
          continue;
        }
        const std::string key = Lower(Base(a.mapFile));
        names.emplace(key, Base(a.mapFile) + ".shp");
        members[key].push_back(&a);
      }
      for (auto& [key, list] : members) {
        std::vector<const Area*> kept;
        for (const Area* a : list) {
          const bool covered = std::any_of(list.begin(), list.end(), [&](const Area* b) {
            return b->id.size() > a->id.size() && b->id.compare(0, a->id.size(), a->id) == 0;
          });
          if (!covered) kept.push_back(a);
        }
        auto given = named.find(key);
        if (given != named.end())
          WriteShapefile(out + "/" + Base(given->second.name) + ".shp", kept, given->second.encoding, options);
        else
          WriteShapefile(out + "/" + names[key], kept, Encoding::kWindows1252, options);
        ++files;
      }
    }
    if (!all.empty()) {
      std::vector<const Area*> every;
      for (const Area& a : areas) every.push_back(&a);
      std::stable_sort(every.begin(), every.end(),
                       [](const Area* a, const Area* b) { return a->id.size() < b->id.size(); });
      WriteShapefile(all, every, Encoding::kWindows1252, options);
      ++files;
    }
    std::printf("make-maps: %d shapefiles for %zu areas\n", files, areas.size());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-maps: %s\n", e.what());
    return 1;
  }
  return 0;
}
