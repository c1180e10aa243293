// The uneven database holds on purpose what real indicator databases have and the regular sample
// lacks:
// - data at every level: a region with its own value, a province with its own value and
//   districts, a district directly under a region (its country and province codes are not in the
//   table: a missing level), a level-2 area without children, a region and a province with no
//   value of their own;
// - area codes with letters, in mixed case (the north) and lower case (the south); the maps hold
//   them in upper case (make-maps --upper-ids); the same names in different branches ("Riverside"
//   at two levels, "Old Town" in two countries); names with apostrophes, accents, and Greek,
//   Cyrillic and Arabic letters;
// - subgroups with "Total" last; an area whose latest period lacks one subgroup's value (Kovalia's
//   literacy rate for men in 2015); an area with a total but no value of one part of it in any
//   period (Maré's population has no urban figure); Null values; footnotes; one series with two
//   sources (the literacy rate from the global survey and from Kovalia's own, with other values);
//   two sources with one name (the population census, and Kovalia's census filed under the same
//   name, filling the points the first lacks in the north, and both giving a figure of their own,
//   2,222 and 1,111, for Νέα Άργος' total population in 2010);
// - map file names without ".shp" and in other cases than the files, one with ".SHP", so the
//   build names the files (Orbis.shp, Orbis_Provinces.shp, BigTowns.shp) with make-maps --file;
// - two first-level goals (plans), a target under both, a series under the second only, and a
//   series linked to two targets of one plan;
// - time periods whose numbers are not in the order of their texts (1998 came last);
// - a series of values below 1 and below 0, without any value in the latest period, every value
//   footnoted, whose indicator, unit, subgroup and source are named in Greek letters (net
//   migration, from Nea Argos' own statistics office);
// - an indicator whose identifier is blank (''), with a few values: it sorts before every other
//   identifier.
// Its values follow a fixed formula, so the file is the same on every run.
#include "UnevenDb.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "IndicatorDb.h"
#include "ToolDb.h"

namespace qv::tools {

namespace {

struct Text {
  const char* en;
  const char* fr;
};

struct UArea {
  const char* id;
  const char* gid;
  Text name;
  const char* mapFile;
  bool ownData;
};

const UArea kAreas[] = {
    {"nOr", "UR_NOR", {"Northern Reach", "Confins du Nord"}, "ORBIS", true},
    {"nOrKv1", "UR_KOV", {"Kovalia", "Kovalie"}, "orbis", true},
    {"nOrKv1p01", "UR_KOV_LAK", {"Lakeshore Province", "Province du Rivage"}, "orbis_provinces", true},
    {"nOrKv1p01d01", "UR_KOV_LAK_RIV", {"Riverside", "Riverside"}, "bigtowns", true},
    {"nOrKv1p01d02", "UR_KOV_LAK_OLD", {"Old Town", "Vieille Ville"}, "bigtowns", true},
    {"nOrKv1p02", "UR_KOV_HIL", {"Hill Province", "Province des Collines"}, "Orbis_Provinces.SHP", false},
    {"nOrKv1p02d01", "UR_KOV_HIL_RIV", {"Riverside", "Riverside"}, "BIGTOWNS", true},
    {"nOrKv1p02d02", "UR_KOV_HIL_ERA", {"Saint-Érable d'Amont", "Saint-Érable d'Amont"}, "bigtowns", true},
    {"nOrZr2", "UR_ZAR", {"Зарево", "Zarevo"}, "orbis", true},
    // A district directly under the region: "nOrzz0" and "nOrzz0zz0" are not areas.
    {"nOrzz0zz0t01", "UR_FERRY", {"Ferry Landing District", "District du Débarcadère"}, "BigTowns", true},
    {"sud", "UR_SUD", {"Southern Shore", "Rivage du Sud"}, "orbis", false},
    {"sudel1", "UR_NEA", {"Νέα Άργος", "Nea Argos"}, "Orbis", true},
    {"sudel1p01", "UR_NEA_EME", {"Côte-d'Émeraude", "Côte-d'Émeraude"}, "orbis_provinces", true},
    {"sudel1p01d01", "UR_NEA_EME_OLD", {"Old Town", "Vieille Ville"}, "bigtowns", true},
    {"sudel1p01d02", "UR_NEA_EME_ANS", {"L'Anse-aux-Pêcheurs", "L'Anse-aux-Pêcheurs"}, "bigtowns", true},
    {"sudqs2", "UR_WAH", {"الواحة", "Al-Waha"}, "orbis", true},
    {"sudqs2p01", "UR_WAH_RIV", {"Riverside", "Riverside"}, "orbis_provinces", true},
    {"iSl", "-UR_ISL", {"O'Malley Isles", "Îles O'Malley"}, "orbis", true},
    {"iSlMa1", "UR_MAR", {"Maré", "Maré"}, "ORBIS", true},
};

struct Label {
  const char* gid;
  Text text;
};

// "Total" comes last, as databases that grew subgroup by subgroup have it.
const Label kSubpops[] = {
    {"SG_F", {"Female", "Femmes"}}, {"SG_M", {"Male", "Hommes"}}, {"SG_U", {"Urban", "Urbain"}},
    {"SG_R", {"Rural", "Rural"}},   {"SG_ALL", {"Όλοι οι κάτοικοι", "Όλοι οι κάτοικοι"}},
    {"SG_T", {"Total", "Total"}},
};
const Label kUnits[] = {
    {"UN_PCT", {"Percent", "Pour cent"}},
    {"UN_THOU", {"Thousands", "Milliers"}},
    {"UN_RATE", {"Deaths per 100 000 live births", "Décès pour 100 000 naissances vivantes"}},
    {"UN_YRS", {"Years", "Années"}},
    {"UN_MIL", {"Ανά 1.000 κατοίκους", "Ανά 1.000 κατοίκους"}},
};
const Label kFootnotes[] = {
    {"1", {"Provisional figure.", "Chiffre provisoire."}},
    {"2", {"Excludes the Isles' outer islands.", "Non compris les îles extérieures de l'archipel."}},
    {"3", {"Survey estimate; small sample.", "Estimation d'enquête ; petit échantillon."}},
};

// The source that shares its name with another (see kSources).
const int kNamesakeSource = 4;
// Net migration: values below 1 and below 0, none in the latest period, every one footnoted.
const char* const kMigration = "IN_MIG";
const int kGreekSource = 5;

struct UIndicator {
  const char* gid;
  Text name;
  const char* unit;
  std::vector<const char*> subpops;
  std::vector<int> sources;  // the first is recommended
  double lo, hi;
  int decimals;
  const char* sector;  // SectorLabel2GId
  const char* goal;    // GoalLabel3GId, or nullptr
  const char* cf;
  const char* institution;  // InstitutionLabel2GId
  const char* convention;   // ConventionLabel3GId, or nullptr
};

const UIndicator kIndicators[] = {
    {"IN_LIT",
     {"Adults' literacy rate", "Taux d'alphabétisation des adultes"},
     "UN_PCT",
     {"SG_F", "SG_M", "SG_T"},
     {1, 2},
     40,
     99,
     1,
     "CLS_EDU",
     "GL3_LIT",
     "CF_OUT",
     "IL2_SURV",
     "CL3_EDU"},
    {"IN_POP",
     {"Population", "Population"},
     "UN_THOU",
     {"SG_U", "SG_R", "SG_T"},
     {3, kNamesakeSource},
     5,
     9000,
     0,
     "CLS_DEM",
     "GL3_CEN",
     "CF_CTX",
     "IL2_CEN",
     nullptr},
    {"IN_MMR",
     {"Mothers dying in childbirth", "Mères mourant en couches"},
     "UN_RATE",
     {"SG_T"},
     {1},
     50,
     900,
     0,
     "CLS_HLT",
     "GL3_MAT",
     "CF_OUT",
     "IL2_SURV",
     "CL3_HLT"},
    {"IN_LIFE",
     {"Life expectancy at birth", "Espérance de vie à la naissance"},
     "UN_YRS",
     {"SG_M", "SG_F", "SG_T"},
     {1},
     45,
     85,
     1,
     "CLS_HLT",
     "GL3_MAT",
     "CF_OUT",
     "IL2_SURV",
     "CL3_HLT"},
    {kMigration,
     {"Καθαρή μετανάστευση", "Καθαρή μετανάστευση"},
     "UN_MIL",
     {"SG_ALL"},
     {kGreekSource},
     -4,
     1.5,
     2,
     "CLS_DEM",
     nullptr,
     "CF_CTX",
     "IL2_CEN",
     nullptr},
};

struct USource {
  int nid;
  const char* gid;
  Text name;
  int regionNId;
};
const USource kSources[] = {
    {1, "SRC_GHS2010", {"Global_Household Survey 2010", "Global_Enquête auprès des ménages 2010"}, 1},
    {2, "SRC_KOVLIT", {"Kovalia_National Literacy Survey", "Kovalia_Enquête nationale sur l'alphabétisation"}, 2},
    {3, "SRC_CEN2010", {"Global_Population Census Round 2010", "Global_Série de recensements 2010"}, 1},
    // Another source under the same name: only its identifier tells it from the third.
    {4, "SRC_CEN2010_KOV", {"Global_Population Census Round 2010", "Global_Série de recensements 2010"}, 2},
    {kGreekSource, "SRC_NEA_STAT", {"Νέα Άργος_Στατιστική Υπηρεσία", "Νέα Άργος_Στατιστική Υπηρεσία"}, 3},
};

// Text order and number order differ: 1998 was added last.
const char* const kPeriods[] = {"2000", "2003", "2005", "2007-2008", "2010", "2012", "2014", "2015", "1995", "1998"};
const char* const kLatestPeriod = "2015";

// The second source's literacy figures: the northern branch, three periods.
bool SecondSourceHas(const UArea& a, const char* period) {
  return std::strncmp(a.id, "nOr", 3) == 0 &&
         (std::strcmp(period, "2005") == 0 || std::strcmp(period, "2010") == 0 || std::strcmp(period, "2015") == 0);
}

uint64_t Mix(uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
double Unit(uint64_t h) { return static_cast<double>(h >> 11) * 0x1.0p-53; }

const char* Pick(const Text& t, const Language& lang) { return std::strcmp(lang.code, "fr") == 0 ? t.fr : t.en; }

void WriteLabels(ToolDb& db, const std::string& table, const std::vector<Label>& labels, bool withInfo = false) {
  for (const Language& lang : kLanguages) {
    Statement insert(db, "INSERT INTO " + table + "_" + lang.code + " VALUES (?, ?" + (withInfo ? ", ?)" : ")"));
    for (const Label& l : labels) {
      insert.Bind(1, l.gid).Bind(2, Pick(l.text, lang));
      if (withInfo) insert.BindNull(3);
      insert.Run();
    }
  }
}

}  // namespace

UnevenCounts WriteUnevenDatabase(const std::string& path) {
  ToolDb db(path);
  std::vector<std::string> deferred;
  db.Exec("BEGIN");
  CreateIndicatorTables(db, &deferred);
  UnevenCounts counts;

  for (const Language& lang : kLanguages) {
    const std::string c = std::string("_") + lang.code;
    Statement area(db, "INSERT INTO Area" + c +
                           " (AreaNId, AreaID, AreaName, AreaGId, AreaLevel, MapFile) VALUES (?, ?, ?, ?, ?, ?)");
    int nid = 0;
    for (const UArea& a : kAreas)
      area.Bind(1, ++nid)
          .Bind(2, a.id)
          .Bind(3, Pick(a.name, lang))
          .Bind(4, a.gid)
          .Bind(5, static_cast<int>(std::strlen(a.id) / 3))
          .Bind(6, a.mapFile)
          .Run();
    Statement indicator(db, "INSERT INTO Indicator" + c + " VALUES (?, ?, ?)");
    for (const UIndicator& i : kIndicators) {
      indicator.Bind(1, i.gid).Bind(2, Pick(i.name, lang));
      if (std::strcmp(i.gid, "IN_MMR") == 0)
        indicator.Bind(3,
                       "<html><body><h1>Mothers dying in childbirth</h1><p>Deaths of women while pregnant or within "
                       "42 days of the end of pregnancy, per 100 000 live births.</p></body></html>");
      indicator.Run();
    }
    Statement source(
        db, "INSERT INTO Source" + c + " (SourceNId, SourceGId, Source, RegionNId, Info) VALUES (?, ?, ?, ?, NULL)");
    for (const USource& s : kSources)
      source.Bind(1, s.nid).Bind(2, s.gid).Bind(3, Pick(s.name, lang)).Bind(4, s.regionNId).Run();
    Statement footnote(db, "INSERT INTO Footnote" + c + " VALUES (?, ?)");
    for (const Label& f : kFootnotes) footnote.Bind(1, std::stoi(f.gid)).Bind(2, Pick(f.text, lang)).Run();
    Statement cf(db, "INSERT INTO CF" + c + " (CFNId, CFGId, CFLabel1) VALUES (?, ?, ?)");
    cf.Bind(1, 1).Bind(2, "CF_OUT").Bind(3, Pick({"Outcome", "Résultat"}, lang)).Run();
    cf.Bind(1, 2).Bind(2, "CF_CTX").Bind(3, Pick({"Context", "Contexte"}, lang)).Run();
    Statement theme(db, "INSERT INTO Theme" + c + " (ThemeGId, ThemeLabel1) VALUES (?, ?)");
    theme.Bind(1, "TH_PEOPLE").Bind(2, Pick({"People's well-being", "Bien-être des personnes"}, lang)).Run();
  }
  WriteLabels(db, "Unit", {std::begin(kUnits), std::end(kUnits)});
  WriteLabels(db, "Subpop", {std::begin(kSubpops), std::end(kSubpops)});
  WriteLabels(db, "SectorLabel1", {{"SEC_SOC", {"Social", "Social"}}});
  WriteLabels(db, "SectorLabel2",
              {{"CLS_EDU", {"Education", "Éducation"}},
               {"CLS_HLT", {"Health", "Santé"}},
               {"CLS_DEM", {"Demography", "Démographie"}}});
  WriteLabels(
      db, "GoalLabel1",
      {{"GL1_AG", {"Agenda 2030", "Programme 2030"}}, {"GL1_NAT", {"National Plan 2025", "Plan national 2025"}}});
  WriteLabels(db, "GoalLabel2",
              {{"GL2_EDU", {"Goal 4: Learning for all", "Objectif 4 : Apprendre pour tous"}},
               {"GL2_WELL", {"Goal 3: Good health", "Objectif 3 : Bonne santé"}},
               {"GL2_CEN", {"Goal 9: Everyone counted", "Objectif 9 : Chacun compté"}}});
  WriteLabels(db, "GoalLabel3",
              {{"GL3_LIT", {"Target 4.6: Every adult reads", "Cible 4.6 : Chaque adulte sait lire"}},
               {"GL3_MAT", {"Target 3.1: Fewer mothers' deaths", "Cible 3.1 : Moins de décès maternels"}},
               {"GL3_CEN", {"Target 9.1: A census every ten years", "Cible 9.1 : Un recensement tous les dix ans"}}},
              true);
  WriteLabels(db, "InstitutionLabel1", {{"IL1_STAT", {"Statistics office", "Office de la statistique"}}});
  WriteLabels(db, "InstitutionLabel2",
              {{"IL2_SURV", {"Survey programme", "Programme d'enquêtes"}},
               {"IL2_CEN", {"Census programme", "Programme de recensement"}}});
  WriteLabels(db, "ConventionLabel1", {{"CL1_RGT", {"Rights", "Droits"}}});
  WriteLabels(db, "ConventionLabel2",
              {{"CL2_EDU", {"Article 28: Education", "Article 28 : Éducation"}},
               {"CL2_HLT", {"Article 24: Health", "Article 24 : Santé"}}});
  WriteLabels(db, "ConventionLabel3",
              {{"CL3_EDU", {"Right to education", "Droit à l'éducation"}},
               {"CL3_HLT", {"Right to health", "Droit à la santé"}}},
              true);
  db.Exec(
      "INSERT INTO Sector (SectorLabel1GId, SectorLabel2GId) VALUES ('SEC_SOC', 'CLS_EDU'), ('SEC_SOC', 'CLS_HLT'),"
      " ('SEC_SOC', 'CLS_DEM');"
      "INSERT INTO Goal (GoalLabel1GId, GoalLabel2GId, GoalLabel3GId) VALUES ('GL1_AG', 'GL2_EDU', 'GL3_LIT'),"
      " ('GL1_AG', 'GL2_WELL', 'GL3_MAT'), ('GL1_NAT', 'GL2_WELL', 'GL3_MAT'), ('GL1_NAT', 'GL2_CEN', 'GL3_CEN');"
      "INSERT INTO Institution (InstitutionLabel1GId, InstitutionLabel2GId) VALUES ('IL1_STAT', 'IL2_SURV'),"
      " ('IL1_STAT', 'IL2_CEN');"
      "INSERT INTO Convention (ConventionLabel1GId, ConventionLabel2GId, ConventionLabel3GId) VALUES"
      " ('CL1_RGT', 'CL2_EDU', 'CL3_EDU'), ('CL1_RGT', 'CL2_HLT', 'CL3_HLT');"
      "INSERT INTO Region VALUES (1, '-GLOBAL', 'Global'), (2, 'RG_KOV', 'Kovalia'), (3, 'RG_NEA', 'Νέα Άργος');");
  {
    Statement period(db, "INSERT INTO TimePeriod (TimePeriodNId, TimePeriod) VALUES (?, ?)");
    int nid = 0;
    for (const char* p : kPeriods) period.Bind(1, ++nid).Bind(2, p).Run();
  }

  // Indicator-unit-subgroups, their links, and their data.
  {
    Statement ius(db,
                  "INSERT INTO Indicator_Unit_Subpop (IUSNId, IndicatorGId, UnitGId, SubpopGId) VALUES (?, ?, ?, ?)");
    Statement link(db, "INSERT INTO Indicator_Source VALUES (?, ?, ?)");
    Statement sector(db, "INSERT INTO Indicator_Sector VALUES (?, ?)");
    Statement goal(db, "INSERT INTO Indicator_Goal VALUES (?, ?)");
    Statement cf(db, "INSERT INTO Indicator_CF VALUES (?, ?)");
    Statement theme(db, "INSERT INTO Indicator_Theme VALUES (?, ?)");
    Statement institution(db, "INSERT INTO Indicator_Institution VALUES (?, ?)");
    Statement convention(db, "INSERT INTO Indicator_Convention VALUES (?, ?)");
    Statement data(db,
                   "INSERT INTO Data (IUSNId, TimePeriodNId, AreaNId, SourceNId, FootnoteNId, Datavalue)"
                   " VALUES (?, ?, ?, ?, ?, ?)");
    int iusNId = 0;
    for (const UIndicator& ind : kIndicators) {
      sector.Bind(1, ind.gid).Bind(2, ind.sector).Run();
      for (size_t sub = 0; sub < ind.subpops.size(); ++sub) {
        const char* subpop = ind.subpops[sub];
        ++iusNId;
        ++counts.ius;
        ius.Bind(1, iusNId).Bind(2, ind.gid).Bind(3, ind.unit).Bind(4, subpop).Run();
        for (size_t k = 0; k < ind.sources.size(); ++k)
          link.Bind(1, iusNId).Bind(2, ind.sources[k]).Bind(3, k == 0 ? 1 : 0).Run();
        if (ind.goal) goal.Bind(1, iusNId).Bind(2, ind.goal).Run();
        cf.Bind(1, iusNId).Bind(2, ind.cf).Run();
        theme.Bind(1, iusNId).Bind(2, "TH_PEOPLE").Run();
        institution.Bind(1, iusNId).Bind(2, ind.institution).Run();
        if (ind.convention) convention.Bind(1, iusNId).Bind(2, ind.convention).Run();

        const double range = ind.hi - ind.lo, scale = std::pow(10.0, ind.decimals);
        for (size_t ai = 0; ai < std::size(kAreas); ++ai) {
          const UArea& a = kAreas[ai];
          if (!a.ownData) continue;
          const double level = 0.2 + 0.6 * Unit(Mix(0x5EED0000ull + ai * 131 + std::strlen(ind.gid) * 7 + ind.gid[3]));
          for (size_t k = 0; k < ind.sources.size(); ++k) {
            const int src = ind.sources[k];
            for (size_t pi = 0; pi < std::size(kPeriods); ++pi) {
              const char* period = kPeriods[pi];
              const uint64_t h =
                  Mix((static_cast<uint64_t>(iusNId) << 40) ^ (ai << 24) ^ (pi << 8) ^ static_cast<uint64_t>(src));
              const bool kovaliaLiteracy = std::strcmp(ind.gid, "IN_LIT") == 0 && std::strcmp(a.id, "nOrKv1") == 0;
              const bool namesakePoint = std::strcmp(ind.gid, "IN_POP") == 0 && std::strcmp(subpop, "SG_T") == 0 &&
                                          std::strcmp(a.id, "sudel1") == 0 && std::strcmp(period, "2010") == 0;
              bool take = k == 0 ? h % 7 != 0 : SecondSourceHas(a, period);
              // The namesake fills, in the north, exactly the points the first source lacks.
              if (src == kNamesakeSource) {
                const uint64_t first = Mix((static_cast<uint64_t>(iusNId) << 40) ^ (ai << 24) ^ (pi << 8) ^
                                           static_cast<uint64_t>(ind.sources[0]));
                take = std::strncmp(a.id, "nOr", 3) == 0 && first % 7 == 0;
              }
              // Kovalia's literacy rate: every subgroup in every period from either source, except men in
              // the latest period, from neither.
              if (kovaliaLiteracy)
                take =
                    (k == 0 || take) && (std::strcmp(period, kLatestPeriod) != 0 || std::strcmp(subpop, "SG_M") != 0);
              if (namesakePoint) take = true;
              const bool migration = std::strcmp(ind.gid, kMigration) == 0;
              if (migration && std::strcmp(period, kLatestPeriod) == 0) take = false;
              // Maré counts its people but not its towns'.
              if (std::strcmp(ind.gid, "IN_POP") == 0 && std::strcmp(subpop, "SG_U") == 0 &&
                  std::strcmp(a.id, "iSlMa1") == 0)
                take = false;
              if (!take) continue;
              // Years in text order drive the trend, whatever the period's number.
              const int rank = static_cast<int>(std::count_if(
                  std::begin(kPeriods), std::end(kPeriods), [&](const char* p) { return std::strcmp(p, period) < 0; }));
              double share = level + 0.015 * rank + 0.03 * static_cast<double>(sub) + 0.02 * (Unit(h) - 0.5);
              if (k > 0) share += 0.05;  // the second source finds other figures
              const double value = std::round((ind.lo + std::clamp(share, 0.0, 1.0) * range) * scale) / scale;
              data.Bind(1, iusNId).Bind(2, static_cast<int>(pi + 1)).Bind(3, static_cast<int>(ai + 1)).Bind(4, src);
              if (migration || (h >> 8) % 13 == 3)
                data.Bind(5, static_cast<int>(1 + (h >> 16) % std::size(kFootnotes)));
              else if (k == 0)
                data.Bind(5, 0);  // the second source's rows leave it Null
              // The namesake sources' one shared point: each its own figure.
              if (namesakePoint)
                data.Bind(6, k == 0 ? 2222.0 : 1111.0);
              else if (!kovaliaLiteracy && (h >> 20) % 41 == 5)
                data.BindNull(6);
              else
                data.Bind(6, value);
              data.Run();
              ++counts.values;
            }
          }
        }
      }
    }
  }
  // The indicator with a blank identifier: one series from the first source, four values in
  // the north and the south.
  {
    const long long ius = ++counts.ius;
    for (const Language& lang : kLanguages)
      Statement(db, std::string("INSERT INTO Indicator_") + lang.code + " VALUES ('', ?, NULL)")
          .Bind(1, Pick({"Households online", "Ménages connectés"}, lang))
          .Run();
    Statement(db, "INSERT INTO Indicator_Unit_Subpop (IUSNId, IndicatorGId, UnitGId, SubpopGId) VALUES (?, '', "
                  "'UN_PCT', 'SG_T')")
        .Bind(1, static_cast<int>(ius))
        .Run();
    db.Exec("INSERT INTO Indicator_Sector VALUES ('', 'CLS_DEM');");
    Statement(db, "INSERT INTO Indicator_Source VALUES (?, 1, 1)").Bind(1, static_cast<int>(ius)).Run();
    Statement(db, "INSERT INTO Indicator_CF VALUES (?, 'CF_CTX')").Bind(1, static_cast<int>(ius)).Run();
    Statement(db, "INSERT INTO Indicator_Theme VALUES (?, 'TH_PEOPLE')").Bind(1, static_cast<int>(ius)).Run();
    Statement data(db,
                   "INSERT INTO Data (IUSNId, TimePeriodNId, AreaNId, SourceNId, FootnoteNId, Datavalue)"
                   " VALUES (?, ?, ?, 1, 0, ?)");
    const struct {
      int area, period;
      double value;
    } kOnline[] = {{2, 5, 41.5}, {2, 8, 47.2}, {12, 5, 38.0}, {12, 8, 44.9}};
    for (const auto& v : kOnline) {
      data.Bind(1, static_cast<int>(ius)).Bind(2, v.period).Bind(3, v.area).Bind(4, v.value).Run();
      ++counts.values;
    }
  }
  // Women's literacy also counts towards the target on mothers' deaths: two targets of one plan.
  db.Exec(
      "INSERT INTO Indicator_Goal SELECT IUSNId, 'GL3_MAT' FROM Indicator_Unit_Subpop"
      " WHERE IndicatorGId = 'IN_LIT' AND SubpopGId = 'SG_F';");
  for (const std::string& index : deferred) db.Exec(index);
  MarkDataExists(db);
  db.Exec(
      "INSERT INTO Database_Log (DatabaseFileName, Action, TimeStamp, User) VALUES"
      " ('Uneven.mdb', 'Created', '2026-02-10 11:00:00', 'qvbuild');");
  // The template log in several scripts, blanks around the stamp and the user, and a row of
  // Nulls: what the about box's log export writes must come through whole.
  db.Exec(
      "INSERT INTO Template_Log (TemplateFileName, Action, TimeStamp, User) VALUES"
      " ('Πρότυπο Ορμπις.xlsx', 'Импорт', '  2026-02-11 09:05:00 ', '  مستخدم  '),"
      " ('Orbis_Provinces.xlsx', NULL, NULL, NULL);");
  db.Exec("COMMIT");
  db.Commit();
  counts.areas = static_cast<long long>(std::size(kAreas));
  return counts;
}

}  // namespace qv::tools
