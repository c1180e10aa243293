// The hand-written part of the sample indicator database: a small fictional world with its
// areas, indicators, sources and classifications in English and French. The generator writes it
// as it stands for the small sample and adds generated elements around it for larger databases.
//
// It carries on purpose the cases later code must cope with: names with an apostrophe, global
// elements (GIds beginning with "-"), Info that is a document, Null, the text "null" or blanks,
// an indicator whose one subgroup has no data, a period, a source and a region without data, an
// indicator under two sectors, a framework outside the diagram's eight boxes, an empty and a
// Null map file, and a period text ("2004-2005") that sorts between two years.
#pragma once

#include <vector>

namespace qv::tools::sample {

struct Text {
  const char* en;
  const char* fr;
};

struct Area {
  const char* id;  // three characters a level; the parent is the code without its last three
  const char* gid;
  Text name;
  const char* mapFile;  // nullptr: Null
};

struct Source {
  int nid;
  const char* gid;
  Text name;  // "<region>_<rest>"
  int regionNId;
  const char* info;
  bool noData;
};

struct Region {
  int nid;
  const char* gid;
  const char* name;
};

struct Label {
  const char* gid;
  Text label;
  const char* info;  // only where the table has Info
};

struct Indicator {
  const char* gid;
  Text name;
  const char* info;  // nullptr: Null
  const char* unit;
  std::vector<const char*> subpops;
  std::vector<int> sources;
  double lo, hi;
  int decimals;
  std::vector<const char*> sectors, goals, frameworks, themes, institutions, conventions;
  bool noData;
};

struct Framework {
  int nid;
  const char* gid;
  Text label;
  const char* info;
};

struct Tree2 {
  const char* l1;
  const char* l2;
};
struct Tree3 {
  const char* l1;
  const char* l2;
  const char* l3;
};

extern const std::vector<Area> kAreas;
extern const char* const kNoDataAreaPrefix;  // areas whose code begins with it have no data
// Areas with no data of their own whose flag comes from their descendants' data.
extern const std::vector<const char*> kAreasWithoutOwnData;
extern const std::vector<Label> kUnits, kSubpops, kFootnotes;
extern const std::vector<Indicator> kIndicators;
extern const std::vector<Region> kRegions;
extern const std::vector<Source> kSources;
extern const std::vector<const char*> kPeriods;
extern const char* const kNoDataPeriod;
extern const std::vector<Label> kSectorLabel1, kSectorLabel2;
extern const std::vector<Tree2> kSectors;
extern const std::vector<Label> kGoalLabel1, kGoalLabel2, kGoalLabel3;
extern const std::vector<Tree3> kGoals;
extern const std::vector<Framework> kFrameworks;
extern const std::vector<Label> kThemes;
extern const std::vector<Label> kInstitutionLabel1, kInstitutionLabel2;
extern const std::vector<Tree2> kInstitutions;
extern const std::vector<Label> kConventionLabel1, kConventionLabel2, kConventionLabel3;
extern const std::vector<Tree3> kConventions;

}  // namespace qv::tools::sample
