// make-sample-db: writes a synthetic indicator database with the full schema, in English (the
// default data language) and French.
//
//   make-sample-db --out <file.mdb> [--seed N] [--areas N] [--indicators N] [--periods N] [--values N]
//
// Without size options it writes the small sample: the hand-written world of SampleContent with
// about six in ten of its possible data values. Size options add generated regions, countries,
// provinces and districts, indicators and periods around that world; --values sets the exact number
// of data values (at most one per indicator-unit-subgroup, source, area and period). With --seed
// the output is the same on every run and machine; without it the seed comes from the clock.
//
// The benchmark database: make-sample-db --out big.mdb --seed 7 --areas 5000 --indicators 100
//                                        --periods 10 --values 1000000
//
//   make-sample-db --out <file.mdb> --uneven
//
// writes instead the uneven database, small and the same on every run, with the irregular shape
// of real databases (UnevenDb.cpp says what it holds).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "IndicatorDb.h"
#include "SampleContent.h"
#include "ToolDb.h"
#include "UnevenDb.h"

namespace {

using namespace qv::tools;
namespace s = qv::tools::sample;

// A fixed, portable generator (the standard distributions differ between libraries).
class Random {
 public:
  // The seed is the whole starting state, so equal seeds give equal sequences.
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    // Unsigned arithmetic wraps at 64 bits by definition, so the sequence does not depend on the
    // platform. The state moves on before it is mixed, and the mixing works on a copy.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Keeps the top 53 bits, as many as a double holds exactly. The largest result is 1 - 2^-53, so
  // 1 is never returned; the selection of data values relies on that.
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }  // [0, 1)

 private:
  uint64_t state_;
};

// The defaults mean "not given": 0 keeps the hand-written areas, indicators or periods. The seed
// is optional so that 0 can be a seed, and values starts at -1 because 0 is a valid request.
struct Options {
  std::string out;
  std::optional<uint64_t> seed;
  int areas = 0, indicators = 0, periods = 0;
  long long values = -1;
  bool uneven = false;
};

// The id holds three digits per level, so its length divided by 3 is the level: 001002 is at level
// 2. An area with noData is still written, but gets no rows in Data.
struct Area {
  std::string id, gid, en, fr;
  std::optional<std::string> mapFile;
  bool noData = false;
};

// Values lie between lo and hi, rounded to the given decimals. The first of the sources is written
// with flag 1 and the rest with 0. Sectors are linked once per indicator, the other
// classifications once per subgroup.
struct Indicator {
  std::string gid, en, fr;
  const char* info = nullptr;
  std::string unit;
  std::vector<std::string> subpops;
  std::vector<int> sources;
  double lo = 0, hi = 100;
  int decimals = 1;
  std::vector<std::string> sectors, goals, frameworks, themes, institutions, conventions;
  bool noData = false;
};

// The pointer refers to an element of the indicator vector in Generate, which must outlive this
// list and must not grow while it is in use.
struct Ius {
  int nid;
  const Indicator* indicator;
  std::string subpop;
};

// 7 becomes "007" and 42 becomes "042". Numbers above 999 come back longer, which would break the
// three digits per level of an area id.
std::string Pad3(int n) {
  std::string digits = std::to_string(n);
  return digits.size() >= 3 ? digits : std::string(3 - digits.size(), '0') + digits;
}

// Returns the hand-written areas followed by as many generated ones as it takes to reach the
// wanted count. A smaller count does not shorten the hand-written list. The order matters, since a
// position plus one becomes the AreaNId.
std::vector<Area> BuildAreas(int wanted) {
  std::vector<Area> areas;
  for (const s::Area& a : s::kAreas) {
    Area area{a.id, a.gid, a.name.en, a.name.fr, std::nullopt, false};
    if (a.mapFile) area.mapFile = a.mapFile;
    // A prefix match shuts out a whole branch, while the list below names single areas whose
    // descendants may still have data.
    area.noData = std::strncmp(a.id, s::kNoDataAreaPrefix, std::strlen(s::kNoDataAreaPrefix)) == 0;
    for (const char* id : s::kAreasWithoutOwnData)
      if (std::strcmp(a.id, id) == 0) area.noData = true;
    areas.push_back(std::move(area));
  }
  long long extra = wanted - static_cast<long long>(areas.size());
  if (extra <= 0) return areas;
  // New regions after the hand-written ones, filled breadth first down to four levels with the
  // smallest fan-out that reaches the wanted count.
  int regions = static_cast<int>(std::max(1LL, (extra + 1249) / 1250));
  // One region with fan-out f holds 1 + f + f² + f³ areas. For 1000 extra areas there is one
  // region: 9 gives 820, too few, so 10 is used with room for 1111.
  int fan = 2;
  while (regions * (1LL + fan + fan * fan + 1LL * fan * fan * fan) < extra) ++fan;
  // Numbers above 999 would need a fourth digit, and then the id length would no longer give the
  // level.
  if (fan > 999 || regions + 3 > 999) throw std::runtime_error("too many areas");
  static const char* const kLevelEn[] = {"", "Region", "Country", "Province", "District"};
  static const char* const kLevelFr[] = {"", "Région", "Pays", "Province", "District"};
  // Ids in order of creation; the loop below walks them as a queue to fill one level before the
  // next.
  std::vector<std::string> queue;
  // Adds one area, queues it as a possible parent and lowers extra, which is what stops the loops
  // at the exact count. Levels 1 and 2 share the world map; deeper areas use their country's file,
  // so 004001002 gets 004001.shp.
  auto add = [&](const std::string& id) {
    int level = static_cast<int>(id.size() / 3);
    Area area{
        id,
        "GA" + id,
        std::string(kLevelEn[level]) + " " + id,
        std::string(kLevelFr[level]) + " " + id,
        level <= 2 ? std::optional<std::string>("World.shp") : std::optional<std::string>(id.substr(0, 6) + ".shp"),
        false};
    areas.push_back(std::move(area));
    queue.push_back(id);
    --extra;
  };
  // Starts one past the highest region number in use, so that generated ids cannot collide with
  // the hand-written ones.
  int firstRegion = 1;
  for (const Area& a : areas) firstRegion = std::max(firstRegion, std::stoi(a.id.substr(0, 3)) + 1);
  for (int r = 0; r < regions && extra > 0; ++r) add(Pad3(firstRegion + r));
  for (size_t next = 0; next < queue.size() && extra > 0; ++next) {
    // This must be a copy: add appends to the queue, which may move its strings and leave a
    // reference dangling.
    std::string parent = queue[next];
    // Twelve characters are level 4, the deepest. Ids are queued level by level, so the ones after
    // it are at least as deep and the loop can end.
    if (parent.size() >= 12) break;
    for (int c = 1; c <= fan && extra > 0; ++c) add(parent + Pad3(c));
  }
  return areas;
}

// Copies the hand-written indicators, then appends generated ones up to the wanted count; a
// smaller count leaves the hand-written ones whole. At least one of those must be marked noData,
// because its links decide what the generated ones avoid.
std::vector<Indicator> BuildIndicators(int wanted) {
  std::vector<Indicator> indicators;
  for (const s::Indicator& i : s::kIndicators) {
    Indicator ind;
    ind.gid = i.gid;
    ind.en = i.name.en;
    ind.fr = i.name.fr;
    ind.info = i.info;
    ind.unit = i.unit;
    ind.subpops.assign(i.subpops.begin(), i.subpops.end());
    ind.sources = i.sources;
    ind.lo = i.lo;
    ind.hi = i.hi;
    ind.decimals = i.decimals;
    ind.sectors.assign(i.sectors.begin(), i.sectors.end());
    ind.goals.assign(i.goals.begin(), i.goals.end());
    ind.frameworks.assign(i.frameworks.begin(), i.frameworks.end());
    ind.themes.assign(i.themes.begin(), i.themes.end());
    ind.institutions.assign(i.institutions.begin(), i.institutions.end());
    ind.conventions.assign(i.conventions.begin(), i.conventions.end());
    ind.noData = i.noData;
    indicators.push_back(std::move(ind));
  }
  // Generated indicators link round the classification entries that already have data, so the
  // entries meant to stay without data keep that property in every size.
  const Indicator noDataIndicator =
      *std::find_if(indicators.begin(), indicators.end(), [](const Indicator& i) { return i.noData; });
  // Collects the distinct entries of one list over the indicators, without those linked to the
  // no-data indicator. The member pointer lets one function serve six lists. Entries keep the
  // order in which they are first met, so the result is repeatable.
  auto poolOf = [&](std::vector<std::string> Indicator::*member) {
    std::vector<std::string> pool;
    const std::vector<std::string>& avoid = noDataIndicator.*member;
    for (const Indicator& i : indicators)
      for (const std::string& g : i.*member)
        if (std::find(pool.begin(), pool.end(), g) == pool.end() &&
            std::find(avoid.begin(), avoid.end(), g) == avoid.end())
          pool.push_back(g);
    return pool;
  };
  const auto sectors = poolOf(&Indicator::sectors), goals = poolOf(&Indicator::goals),
             frameworks = poolOf(&Indicator::frameworks), themes = poolOf(&Indicator::themes),
             institutions = poolOf(&Indicator::institutions), conventions = poolOf(&Indicator::conventions);
  // Walks round the pool: with 4 entries, n = 6 picks index 2. The pool must not be empty, because
  // its size is the divisor.
  auto pick = [](const std::vector<std::string>& pool, size_t n) {
    return std::vector<std::string>{pool[n % pool.size()]};
  };
  static const std::vector<std::vector<std::string>> kSubpopSets = {
      {"-TOTAL"}, {"-TOTAL", "FEMALE", "MALE"}, {"-TOTAL", "URBAN", "RURAL"}};
  // Taken before the loop adds to the vector. With 8 hand-written indicators the first generated
  // one is GEN_IND009, with k = 1.
  const size_t core = indicators.size();
  for (int n = static_cast<int>(core) + 1; n <= wanted; ++n) {
    size_t k = n - core;
    Indicator ind;
    ind.gid = "GEN_IND" + Pad3(n);
    ind.en = "Indicator " + Pad3(n);
    ind.fr = "Indicateur " + Pad3(n);
    ind.unit = s::kUnits[k % s::kUnits.size()].gid;
    ind.subpops = kSubpopSets[k % kSubpopSets.size()];
    // Runs through source numbers 1 to 5, so these must exist among the sample sources: k = 4
    // gives 5 and k = 5 gives 1.
    ind.sources = {static_cast<int>(1 + k % 5)};
    ind.lo = 0;
    // The upper bound runs from 100 to 700 in steps of 100: k = 3 gives 400, k = 7 is back at 100.
    ind.hi = 100 + 100.0 * (k % 7);
    ind.sectors = pick(sectors, k);
    ind.goals = pick(goals, k);
    ind.frameworks = pick(frameworks, k);
    ind.themes = pick(themes, k);
    ind.institutions = pick(institutions, k);
    ind.conventions = pick(conventions, k);
    indicators.push_back(std::move(ind));
  }
  return indicators;
}

// A count of 0 keeps the hand-written periods, a smaller count keeps the first ones, and a larger
// one appends single years from 2013.
std::vector<std::string> BuildPeriods(int wanted) {
  std::vector<std::string> periods(s::kPeriods.begin(), s::kPeriods.end());
  if (wanted <= 0) return periods;
  if (wanted < static_cast<int>(periods.size())) periods.resize(wanted);
  for (int year = 2013; static_cast<int>(periods.size()) < wanted; ++year) periods.push_back(std::to_string(year));
  return periods;
}

// Any code other than "fr" gets the English text.
const char* Pick(const s::Text& text, const Language& lang) {
  return std::strcmp(lang.code, "fr") == 0 ? text.fr : text.en;
}

// Fills both language copies of a label table. The INSERT names no columns, so withInfo must agree
// with whether the table has a third one.
void WriteLabels(ToolDb& db, const std::string& table, const std::vector<s::Label>& labels, bool withInfo) {
  for (const Language& lang : kLanguages) {
    std::string sql = "INSERT INTO " + table + "_" + lang.code + " VALUES (?, ?" + (withInfo ? ", ?)" : ")");
    Statement insert(db, sql);
    for (const s::Label& label : labels) {
      insert.Bind(1, label.gid).Bind(2, Pick(label.label, lang));
      if (withInfo) insert.Bind(3, label.info);
      insert.Run();
    }
  }
}

// Totals for the closing message; values counts rows of Data, including those whose value is
// missing.
struct Counts {
  long long areas = 0, ius = 0, values = 0;
};

// Builds the content in memory, then writes it in dependency order: tables, labels, links, data,
// indexes, flags. The numbers given to areas, periods and subgroups are their positions plus one,
// and the data rows rely on that.
Counts Generate(const Options& options, uint64_t seed) {
  // One stream serves the selection and the special cases. An added or dropped draw changes the
  // rows after it for the same seed.
  Random random(seed);
  const std::vector<Area> areas = BuildAreas(options.areas);
  const std::vector<Indicator> indicators = BuildIndicators(options.indicators);
  const std::vector<std::string> periods = BuildPeriods(options.periods);

  ToolDb db(options.out);
  std::vector<std::string> deferred;
  // One transaction spans the whole build; otherwise each insert would be a transaction of its
  // own, which is far slower.
  db.Exec("BEGIN");
  CreateIndicatorTables(db, &deferred);
  for (const Language& lang : kLanguages) {
    const bool fr = std::strcmp(lang.code, "fr") == 0;
    const std::string c = std::string("_") + lang.code;
    Statement area(db, "INSERT INTO Area" + c +
                           " (AreaNId, AreaID, AreaName, AreaGId, AreaLevel, MapFile) VALUES (?, ?, ?, ?, ?, ?)");
    // Restarts for each language, so an area has the same number in both tables and one Data row
    // serves both.
    int nid = 0;
    for (const Area& a : areas) {
      area.Bind(1, ++nid)
          .Bind(2, a.id)
          .Bind(3, fr ? a.fr : a.en)
          .Bind(4, a.gid)
          .Bind(5, static_cast<int>(a.id.size() / 3));
      if (a.mapFile) area.Bind(6, *a.mapFile);
      area.Run();
    }
    Statement indicator(db, "INSERT INTO Indicator" + c + " VALUES (?, ?, ?)");
    for (const Indicator& i : indicators) indicator.Bind(1, i.gid).Bind(2, fr ? i.fr : i.en).Bind(3, i.info).Run();
    Statement source(
        db, "INSERT INTO Source" + c + " (SourceNId, SourceGId, Source, RegionNId, Info) VALUES (?, ?, ?, ?, ?)");
    for (const s::Source& src : s::kSources)
      source.Bind(1, src.nid)
          .Bind(2, src.gid)
          .Bind(3, Pick(src.name, lang))
          .Bind(4, src.regionNId)
          .Bind(5, src.info)
          .Run();
    Statement footnote(db, "INSERT INTO Footnote" + c + " VALUES (?, ?)");
    // The footnote's gid must be numeric text, since std::stoi throws otherwise. The data step
    // draws numbers from 1 to the number of footnotes, so the gids must cover that range.
    for (const s::Label& f : s::kFootnotes) footnote.Bind(1, std::stoi(f.gid)).Bind(2, Pick(f.label, lang)).Run();
    Statement cf(db, "INSERT INTO CF" + c + " (CFNId, CFGId, CFLabel1, Info) VALUES (?, ?, ?, ?)");
    for (const s::Framework& f : s::kFrameworks)
      cf.Bind(1, f.nid).Bind(2, f.gid).Bind(3, Pick(f.label, lang)).Bind(4, f.info).Run();
    Statement theme(db, "INSERT INTO Theme" + c + " (ThemeGId, ThemeLabel1, Info) VALUES (?, ?, ?)");
    for (const s::Label& t : s::kThemes) theme.Bind(1, t.gid).Bind(2, Pick(t.label, lang)).Bind(3, t.info).Run();
  }
  WriteLabels(db, "Unit", s::kUnits, false);
  WriteLabels(db, "Subpop", s::kSubpops, false);
  WriteLabels(db, "SectorLabel1", s::kSectorLabel1, false);
  WriteLabels(db, "SectorLabel2", s::kSectorLabel2, false);
  WriteLabels(db, "GoalLabel1", s::kGoalLabel1, false);
  WriteLabels(db, "GoalLabel2", s::kGoalLabel2, false);
  WriteLabels(db, "GoalLabel3", s::kGoalLabel3, true);
  WriteLabels(db, "InstitutionLabel1", s::kInstitutionLabel1, false);
  WriteLabels(db, "InstitutionLabel2", s::kInstitutionLabel2, false);
  WriteLabels(db, "ConventionLabel1", s::kConventionLabel1, false);
  WriteLabels(db, "ConventionLabel2", s::kConventionLabel2, false);
  WriteLabels(db, "ConventionLabel3", s::kConventionLabel3, true);
  {
    // These trees hold only GIds and exist once; their texts are in the label tables written above
    // for each language.
    Statement sector(db, "INSERT INTO Sector (SectorLabel1GId, SectorLabel2GId) VALUES (?, ?)");
    for (const s::Tree2& t : s::kSectors) sector.Bind(1, t.l1).Bind(2, t.l2).Run();
    Statement institution(db, "INSERT INTO Institution (InstitutionLabel1GId, InstitutionLabel2GId) VALUES (?, ?)");
    for (const s::Tree2& t : s::kInstitutions) institution.Bind(1, t.l1).Bind(2, t.l2).Run();
    Statement goal(db, "INSERT INTO Goal (GoalLabel1GId, GoalLabel2GId, GoalLabel3GId) VALUES (?, ?, ?)");
    for (const s::Tree3& t : s::kGoals) goal.Bind(1, t.l1).Bind(2, t.l2).Bind(3, t.l3).Run();
    Statement convention(
        db, "INSERT INTO Convention (ConventionLabel1GId, ConventionLabel2GId, ConventionLabel3GId) VALUES (?, ?, ?)");
    for (const s::Tree3& t : s::kConventions) convention.Bind(1, t.l1).Bind(2, t.l2).Bind(3, t.l3).Run();
    Statement region(db, "INSERT INTO Region VALUES (?, ?, ?)");
    for (const s::Region& r : s::kRegions) region.Bind(1, r.nid).Bind(2, r.gid).Bind(3, r.name).Run();
    Statement period(db, "INSERT INTO TimePeriod (TimePeriodNId, TimePeriod) VALUES (?, ?)");
    for (size_t p = 0; p < periods.size(); ++p) period.Bind(1, static_cast<int>(p + 1)).Bind(2, periods[p]).Run();
  }

  // Indicator-unit-subgroups and their links.
  std::vector<Ius> ius;
  {
    Statement insert(
        db, "INSERT INTO Indicator_Unit_Subpop (IUSNId, IndicatorGId, UnitGId, SubpopGId) VALUES (?, ?, ?, ?)");
    Statement source(db, "INSERT INTO Indicator_Source VALUES (?, ?, ?)");
    Statement sector(db, "INSERT INTO Indicator_Sector VALUES (?, ?)");
    Statement goal(db, "INSERT INTO Indicator_Goal VALUES (?, ?)");
    Statement cf(db, "INSERT INTO Indicator_CF VALUES (?, ?)");
    Statement theme(db, "INSERT INTO Indicator_Theme VALUES (?, ?)");
    Statement institution(db, "INSERT INTO Indicator_Institution VALUES (?, ?)");
    Statement convention(db, "INSERT INTO Indicator_Convention VALUES (?, ?)");
    // Writes one link row per GId; an empty list writes none.
    auto link = [](Statement& st, int nid, const std::vector<std::string>& gids) {
      for (const std::string& g : gids) st.Bind(1, nid).Bind(2, g).Run();
    };
    for (const Indicator& i : indicators) {
      // Sector links use the indicator's GId, so they stay outside the subgroup loop. Inside it,
      // an indicator with three subgroups would insert the same pair three times.
      for (const std::string& g : i.sectors) sector.Bind(1, i.gid).Bind(2, g).Run();
      for (const std::string& sub : i.subpops) {
        // The size before the push gives numbers 1, 2, 3 and so on without gaps.
        const int nid = static_cast<int>(ius.size() + 1);
        ius.push_back({nid, &i, sub});
        insert.Bind(1, nid).Bind(2, i.gid).Bind(3, i.unit).Bind(4, sub).Run();
        for (size_t k = 0; k < i.sources.size(); ++k)
          source.Bind(1, nid).Bind(2, i.sources[k]).Bind(3, k == 0 ? 1 : 0).Run();
        link(goal, nid, i.goals);
        link(cf, nid, i.frameworks);
        link(theme, nid, i.themes);
        link(institution, nid, i.institutions);
        link(convention, nid, i.conventions);
      }
    }
  }

  // Data: every possible (IUS, source, area, period) except those meant to stay empty is a
  // candidate; selection sampling takes exactly the wanted number of them, spread evenly.
  std::set<int> noDataSources;
  for (const s::Source& src : s::kSources)
    if (src.noData) noDataSources.insert(src.nid);
  // These hold positions in the full lists, not numbers: adding 1 gives the AreaNId or
  // TimePeriodNId even though entries were left out.
  std::vector<int> dataAreas, dataPeriods;
  for (size_t a = 0; a < areas.size(); ++a)
    if (!areas[a].noData) dataAreas.push_back(static_cast<int>(a));
  for (size_t p = 0; p < periods.size(); ++p)
    if (periods[p] != s::kNoDataPeriod) dataPeriods.push_back(static_cast<int>(p));
  // This count must skip exactly what the insert loops below skip. If the two differ, the
  // selection no longer yields the wanted number of rows.
  long long candidates = 0;
  for (const Ius& u : ius) {
    if (u.indicator->noData) continue;
    for (int src : u.indicator->sources)
      if (!noDataSources.count(src)) candidates += static_cast<long long>(dataAreas.size()) * dataPeriods.size();
  }
  // A request above the number of candidates is cut down to it. The default is six tenths, rounded
  // in integers: 7 candidates give 47 / 10 = 4, and 8 give 53 / 10 = 5.
  long long wanted = options.values >= 0 ? std::min(options.values, candidates) : (candidates * 6 + 5) / 10;

  Counts counts;
  counts.areas = static_cast<long long>(areas.size());
  counts.ius = static_cast<long long>(ius.size());
  {
    Statement insert(
        db,
        "INSERT INTO Data (IUSNId, TimePeriodNId, AreaNId, SourceNId, FootnoteNId, Datavalue) VALUES (?, ?, ?, ?, ?, ?)");
    // Candidates not yet decided, including the current one.
    long long left = candidates;
    for (const Ius& u : ius) {
      const Indicator& ind = *u.indicator;
      if (ind.noData) continue;
      const double scale = std::pow(10.0, ind.decimals);
      for (int src : ind.sources) {
        if (noDataSources.count(src)) continue;
        // The local generator is seeded from the seed, subgroup, area and source, so an area's
        // base level does not depend on which rows were selected before it.
        for (int a : dataAreas) {
          // Each area keeps a level of its own that drifts a little from period to period.
          Random local(seed ^ (static_cast<uint64_t>(u.nid) << 32) ^ static_cast<uint64_t>(a) * 0x9E3779B1ull ^ src);
          // Lies between 0.15 and 0.85 of the indicator's range, leaving room for the drift on
          // both sides.
          const double base = 0.15 + 0.7 * local.Unit();
          for (int p : dataPeriods) {
            // Takes a candidate with probability wanted / left. With 6 wanted of 10 left, a draw
            // of 0.5 gives 5 and is taken, 0.7 gives 7 and is not. Once wanted equals left every
            // draw succeeds, and at 0 none does, so the count comes out exact.
            const bool take = static_cast<double>(wanted) > random.Unit() * static_cast<double>(left);
            // Must come before the skip, because a rejected candidate is used up too.
            --left;
            if (!take) continue;
            --wanted;
            ++counts.values;
            // With base 0.5, p = 5 and a middle draw the share is 0.5 + 0.08 = 0.58, which is 58
            // on a range of 0 to 100. Over many periods the drift passes 1, and the clamp then
            // holds the value at hi.
            double share = std::clamp(base + 0.04 * (p - 3) + 0.03 * (local.Unit() - 0.5), 0.0, 1.0);
            double value = std::round((ind.lo + share * (ind.hi - ind.lo)) * scale) / scale;
            // The first rows carry one each of the special cases tests look for; after that they
            // come at random: a footnote, footnote number 0 (meaning none), a missing value, a zero.
            const long long row = counts.values;
            // One draw decides both kinds of special case. Footnotes use its low end and missing
            // or zero values its high end, so a randomly chosen row cannot have both.
            const double r = random.Unit();
            insert.Bind(1, u.nid).Bind(2, p + 1).Bind(3, a + 1).Bind(4, src);
            // About 4% of the later rows get a real footnote and another 0.5% get number 0.
            // Picking the footnote takes one more draw from the shared stream.
            if (row == 1 || (row > 4 && r < 0.04))
              insert.Bind(5, static_cast<int>(1 + random.Next() % s::kFootnotes.size()));
            else if (row == 2 || (row > 4 && r < 0.045))
              insert.Bind(5, 0);
            if (row == 3 || (row > 4 && r > 0.997))
              insert.BindNull(6);
            else if (row == 4 || (row > 4 && r > 0.994 && r <= 0.997))
              insert.Bind(6, 0.0);
            else
              insert.Bind(6, value);
            insert.Run();
          }
        }
      }
    }
  }
  // Runs before the flags are set, so that their many lookups in Data can use the indexes.
  for (const std::string& index : deferred) db.Exec(index);

  MarkDataExists(db);

  // The times are fixed text, not the clock, so that the same seed gives the same content.
  db.Exec(
      "INSERT INTO Database_Log (DatabaseFileName, Action, TimeStamp, User) VALUES"
      " ('Sample.mdb', 'Created', '2026-01-15 09:30:00', 'qvbuild'),"
      " ('Sample.mdb', 'Data updated', '2026-03-02 14:05:00', 'qvbuild');"
      "INSERT INTO Template_Log (TemplateFileName, Action, TimeStamp, User) VALUES"
      " ('Sample_Template.xlsx', 'Imported', '2026-01-15 09:12:00', 'qvbuild');");
  // An exception anywhere above skips both of these calls.
  db.Exec("COMMIT");
  db.Commit();
  return counts;
}

// Accepts text that is a number to its very end: "12x", "-5" and an empty text throw. A number too
// large for long long comes back as the largest one, as strtoll defines.
long long Number(const char* option, const char* text) {
  char* end = nullptr;
  long long value = std::strtoll(text, &end, 10);
  if (!*text || *end || value < 0)
    throw std::runtime_error(std::string(option) + " needs a whole number, not \"" + text + "\"");
  return value;
}

}  // namespace

// Returns 2 with the usage text for bad options, 1 when writing the database fails and 0 on
// success.
int main(int argc, char** argv) {
  Options options;
  try {
    for (int i = 1; i < argc; ++i) {
      std::string option = argv[i];
      // The one option without a value, so it is handled before the check that a value follows.
      if (option == "--uneven") {
        options.uneven = true;
        continue;
      }
      if (i + 1 >= argc) throw std::runtime_error(option + " needs a value");
      // Moves past the value, so the loop's own step lands on the next option. The sizes below are
      // capped before they are narrowed to int, so the casts keep their value.
      const char* value = argv[++i];
      if (option == "--out")
        options.out = value;
      else if (option == "--seed")
        options.seed = static_cast<uint64_t>(Number("--seed", value));
      else if (option == "--areas")
        options.areas = static_cast<int>(std::min(Number("--areas", value), 1000000LL));
      else if (option == "--indicators")
        options.indicators = static_cast<int>(std::min(Number("--indicators", value), 9999LL));
      else if (option == "--periods")
        options.periods = static_cast<int>(std::min(Number("--periods", value), 1000LL));
      else if (option == "--values")
        options.values = Number("--values", value);
      else
        throw std::runtime_error("unknown option " + option);
    }
    if (options.out.empty()) throw std::runtime_error("--out is required");
    // The uneven database has a fixed content, so a seed or size would have no effect; it is
    // refused instead of ignored.
    if (options.uneven &&
        (options.seed || options.areas || options.indicators || options.periods || options.values >= 0))
      throw std::runtime_error("--uneven takes no other option than --out");
  } catch (const std::exception& e) {
    std::fprintf(stderr,
                 "make-sample-db: %s\nusage: make-sample-db --out <file.mdb> [--seed N] [--areas N] [--indicators N]"
                 " [--periods N] [--values N]\n       make-sample-db --out <file.mdb> --uneven\n",
                 e.what());
    return 2;
  }
  try {
    if (options.uneven) {
      const UnevenCounts counts = WriteUnevenDatabase(options.out);
      std::printf("make-sample-db: %s: %lld areas, %lld indicator-unit-subgroups, %lld data values (uneven)\n",
                  options.out.c_str(), counts.areas, counts.ius, counts.values);
      return 0;
    }
    // The option is tested for presence, not for its value, so --seed 0 is used as given.
    const uint64_t seed = options.seed
                              ? *options.seed
                              : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    auto start = std::chrono::steady_clock::now();
    // The time measured covers the whole build, including the closing of the database when
    // Generate returns.
    Counts counts = Generate(options, seed);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("make-sample-db: %s: %lld areas, %lld indicator-unit-subgroups, %lld data values (%.2f s)\n",
                options.out.c_str(), counts.areas, counts.ius, counts.values, seconds);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-sample-db: %s\n", e.what());
    return 1;
  }
  return 0;
}
