/*
 * Holds the sample world as constant tables whose rows refer to each other by code or number, not
 * by pointer. Indicators are the hub: each names its unit, subgroups, sources and the lowest level
 * of each classification, and tree rows lead up from there where a classification has levels. The
 * compiler checks none of these references, so a renamed code must be changed in every table that
 * uses it. Without the header's extern declarations these const objects would be private to this
 * file. The vectors are filled at start-up, so initialisers of globals in other files must not
 * read them.
 */
#include "SampleContent.h"

namespace qv::tools::sample {

// Rows run depth first, so a parent stands before its children: for 001001002001, dropping three
// characters gives 001001002, the row just above it. Keep that order, and three digits a level,
// when adding areas. Codes are text because the leading zeros count. Branches stop at different
// depths: 002002 ends at the second level while 001001001001 reaches the fourth. Port d'Avel has
// its apostrophe in both languages, so names must be bound or escaped on their way into SQL.
const std::vector<Area> kAreas = {
    {"001", "-QVNR", {"Northern Region", "Région du Nord"}, "World.shp"},
    {"001001", "VDA", {"Valdoria", "Valdoria"}, "World.shp"},
    {"001001001", "VDA_E", {"Eastern Province", "Province de l'Est"}, "Valdoria.shp"},
    {"001001001001", "VDA_E_HAR", {"Harrow District", "District de Harrow"}, "Valdoria_Districts.shp"},
    {"001001001002", "VDA_E_LEN", {"Lenn District", "District de Lenn"}, "Valdoria_Districts.shp"},
    {"001001002", "VDA_W", {"Western Province", "Province de l'Ouest"}, "Valdoria.shp"},
    {"001001002001", "VDA_W_OST", {"Ostry District", "District d'Ostry"}, "Valdoria_Districts.shp"},
    {"001002", "PDA", {"Port d'Avel", "Port d'Avel"}, "World.shp"},
    {"001002001", "PDA_C", {"Coastal Province", "Province côtière"}, ""},
    {"002", "QVSR", {"Southern Region", "Région du Sud"}, "World.shp"},
    {"002001", "MRK", {"Marenka", "Marenka"}, "World.shp"},
    {"002001001", "MRK_H", {"Highland Province", "Province des Hautes Terres"}, nullptr},
    {"002001001001", "MRK_H_MCA", {"McAllister Bay District", "District de la baie McAllister"}, nullptr},
    {"002002", "TSL", {"Tesselia", "Tesselia"}, "World.shp"},
    {"003", "QVIR", {"Island Region", "Région insulaire"}, "World.shp"},
    {"003001", "CRV", {"Corvane Isles", "Îles Corvane"}, "World.shp"},
};
// A plain prefix test works because every level has the same width: 003 and 003001 match, whereas
// a code such as 001003 would not. The prefix takes in all descendants too, so no flag can come up
// to 003 from below.
const char* const kNoDataAreaPrefix = "003";
// Each of these needs a descendant that has data: 001001001 has two districts, and 002 has the
// branches 002001 and 002002. An area under 003 would not do here, as there is nothing below it to
// take a flag from.
const std::vector<const char*> kAreasWithoutOwnData = {"001001001", "002"};

// The leading "-" is part of the code, so indicators must write -PCT in full. Every unit is used
// by some indicator, but PUPILS only by PTR, which has no data; the list therefore includes a unit
// that no value is given in.
const std::vector<Label> kUnits = {
    {"-PCT", {"Percent", "Pour cent"}, nullptr},
    {"RATE1000", {"Deaths per 1,000 live births", "Décès pour 1 000 naissances vivantes"}, nullptr},
    {"RATE100K", {"Deaths per 100,000 live births", "Décès pour 100 000 naissances vivantes"}, nullptr},
    {"THOUSANDS", {"Thousands", "Milliers"}, nullptr},
    {"USD", {"US dollars", "Dollars des États-Unis"}, nullptr},
    {"TONNES", {"Metric tonnes", "Tonnes métriques"}, nullptr},
    {"PUPILS", {"Pupils per teacher", "Élèves par enseignant"}, nullptr},
};

// An indicator need not have -TOTAL: PARL and WAGEW are given for FEMALE only, so it cannot be
// taken as a default that always exists. Where an indicator does have it, it comes first in the
// list. AGE1524 is used by UNEMP alone.
const std::vector<Label> kSubpops = {
    {"-TOTAL", {"Total", "Total"}, nullptr},
    {"FEMALE", {"Female", "Femmes"}, nullptr},
    {"MALE", {"Male", "Hommes"}, nullptr},
    {"URBAN", {"Urban", "Urbain"}, nullptr},
    {"RURAL", {"Rural", "Rural"}, nullptr},
    {"AGE1524", {"15-24 years", "15-24 ans"}, nullptr},
};

// These codes look like numbers but are text, like every other GId. No other table here refers to
// them.
const std::vector<Label> kFootnotes = {
    {"1", {"Provisional figure.", "Chiffre provisoire."}, nullptr},
    {"2", {"Estimate based on a sample survey.", "Estimation fondée sur une enquête par sondage."}, nullptr},
    {"3", {"Excludes the nomadic population.", "Non compris la population nomade."}, nullptr},
};

// Info documents are HTML, as the metadata editor reads and writes them.
#define QV_DOC(title, body) "<html><body><h1>" title "</h1><p>" body "</p></body></html>"

// Fields are positional, and the six lists after the decimals share one type, so two swapped lists
// would still compile. The code prefixes show the right order: CLS_, GL3_, CF_, TH_, IL2_, CL3_.
// Every row has at least one sector and one framework; the other four lists may be empty, as all
// four are for GDPPC, which can then be reached only through those two. Sources are given by
// number, not by GId. Each lower bound is below its upper bound, and those in -PCT stay within 0
// to 100.
const std::vector<Indicator> kIndicators = {
    {"U5MR", {"Under-five mortality rate", "Taux de mortalité des moins de cinq ans"},
     QV_DOC("Under-five mortality rate", "Probability of dying between birth and the fifth birthday, per 1,000 live births."),
     "RATE1000", {"-TOTAL", "FEMALE", "MALE"}, {1, 4}, 20, 180, 1,
     {"CLS_CHILD"}, {"GL3_4A"}, {"CF_OUTC"}, {"TH_CHILD"}, {"IL2_MCH"}, {"CL3_LIFE"}, false},
    {"IMR", {"Infant mortality rate", "Taux de mortalité infantile"}, nullptr,
     "RATE1000", {"-TOTAL", "FEMALE", "MALE"}, {1, 4}, 15, 120, 1,
     {"CLS_CHILD"}, {"GL3_4A"}, {"CF_IMP"}, {"TH_CHILD"}, {"IL2_MCH"}, {"CL3_LIFE"}, false},
    {"NER", {"Net enrolment ratio in primary education", "Taux net de scolarisation dans le primaire"}, "null",
     "-PCT", {"-TOTAL", "FEMALE", "MALE"}, {2, 3}, 40, 99, 1,
     {"CLS_PRIM"}, {"GL3_2A"}, {"CF_OUT"}, {"TH_CHILD"}, {"IL2_SCH"}, {"CL3_EDU"}, false},
    {"LIT", {"Literacy rate of 15-24 year-olds", "Taux d'alphabétisation des 15-24 ans"}, "   ",
     "-PCT", {"-TOTAL", "FEMALE", "MALE"}, {2, 3}, 50, 99.5, 1,
     {"CLS_LIT"}, {"GL3_2A"}, {"CF_OUTC"}, {}, {"IL2_SCH"}, {"CL3_EDU"}, false},
    {"POV", {"Population below the national poverty line", "Population sous le seuil national de pauvreté"}, "",
     "-PCT", {"-TOTAL", "URBAN", "RURAL"}, {5, 3}, 5, 70, 1,
     {"CLS_INC"}, {"GL3_1A"}, {"CF_IMP"}, {"TH_RURAL"}, {"IL2_HHS"}, {"CL3_LIVING"}, false},
    {"WATER", {"Population using an improved drinking water source", "Population utilisant une source d'eau potable améliorée"},
     QV_DOC("Improved drinking water", "Share of the population whose drinking water comes from a protected source."),
     "-PCT", {"-TOTAL", "URBAN", "RURAL"}, {1, 5}, 30, 100, 1,
     {"CLS_WAT"}, {"GL3_7C"}, {"CF_OUT"}, {"TH_RURAL"}, {"IL2_HHS"}, {"CL3_HLTH"}, false},
    {"SANIT", {"Population using improved sanitation", "Population utilisant un assainissement amélioré"}, nullptr,
     "-PCT", {"-TOTAL", "URBAN", "RURAL"}, {1}, 10, 95, 1,
     {"CLS_WAT"}, {"GL3_7C"}, {"CF_OUT"}, {"TH_URBAN"}, {"IL2_HHS"}, {"CL3_HLTH"}, false},
    {"-POP", {"Total population", "Population totale"}, nullptr,
     "THOUSANDS", {"-TOTAL"}, {3}, 50, 90000, 0,
     {"CLS_DEMO"}, {}, {"CF_CTX"}, {}, {"IL2_CEN"}, {}, false},
    {"SBA", {"Births attended by skilled health personnel", "Accouchements assistés par du personnel de santé qualifié"}, nullptr,
     "-PCT", {"-TOTAL"}, {4}, 20, 100, 1,
     {"CLS_MAT"}, {"GL3_5A"}, {"CF_PROC"}, {"TH_WOMEN"}, {"IL2_MCH"}, {"CL3_HLTH"}, false},
    {"MEASLES", {"One-year-olds immunized against measles", "Enfants d'un an vaccinés contre la rougeole"}, nullptr,
     "-PCT", {"-TOTAL"}, {1, 4}, 40, 99, 0,
     {"CLS_CHILD", "CLS_DIS"}, {"GL3_4A"}, {"CF_PROC"}, {"TH_CHILD"}, {"IL2_IMM"}, {"CL3_HLTH"}, false},
    {"MMR", {"Maternal mortality ratio", "Taux de mortalité maternelle"}, nullptr,
     "RATE100K", {"-TOTAL"}, {1}, 50, 1200, 0,
     {"CLS_MAT"}, {"GL3_5A"}, {"CF_IMP"}, {"TH_WOMEN"}, {"IL2_MCH"}, {"CL3_LIFE"}, false},
    {"UNDERWT", {"Children under five who are underweight", "Enfants de moins de cinq ans présentant une insuffisance pondérale"}, nullptr,
     "-PCT", {"-TOTAL", "FEMALE", "MALE"}, {4}, 3, 45, 1,
     {"CLS_NUT"}, {"GL3_1C"}, {"CF_OUTC"}, {"TH_CHILD"}, {"IL2_HHS"}, {"CL3_LIVING"}, false},
    {"HIV", {"HIV prevalence among 15-24 year-olds", "Prévalence du VIH chez les 15-24 ans"}, nullptr,
     "-PCT", {"-TOTAL", "FEMALE", "MALE"}, {1}, 0, 12, 2,
     {"CLS_DIS"}, {}, {"CF_OUTC"}, {}, {"IL2_HHS"}, {"CL3_HLTH"}, false},
    {"PARL", {"Seats held by women in the national parliament", "Sièges occupés par des femmes au parlement national"}, nullptr,
     "-PCT", {"FEMALE"}, {5}, 2, 45, 1,
     {"CLS_PART"}, {}, {"CF_OUT"}, {"TH_WOMEN"}, {}, {"CL3_VIEWS"}, false},
    {"GDPPC", {"Gross domestic product per capita", "Produit intérieur brut par habitant"}, nullptr,
     "USD", {"-TOTAL"}, {2}, 300, 45000, 0,
     {"CLS_GROW"}, {}, {"CF_CTX", "CF_MON"}, {}, {}, {}, false},
    {"UNEMP", {"Unemployment rate", "Taux de chômage"}, nullptr,
     "-PCT", {"-TOTAL", "FEMALE", "MALE", "AGE1524"}, {5, 6}, 2, 35, 1,
     {"CLS_EMP"}, {"GL3_1A"}, {"CF_CTX"}, {"TH_URBAN"}, {"IL2_HHS"}, {}, false},
    {"FOREST", {"Forest area as a share of land area", "Superficie forestière en proportion de la superficie des terres"}, nullptr,
     "-PCT", {"-TOTAL"}, {2}, 1, 80, 1,
     {"CLS_LAND"}, {"GL3_7A"}, {"CF_CTX"}, {"TH_RURAL"}, {}, {}, false},
    {"CO2", {"Carbon dioxide emissions per capita", "Émissions de dioxyde de carbone par habitant"}, nullptr,
     "TONNES", {"-TOTAL"}, {2}, 0.1, 15, 2,
     {"CLS_LAND", "CLS_ENER"}, {"GL3_7A"}, {"CF_IMP"}, {}, {}, {}, false},
    {"ELEC", {"Households with electricity", "Ménages ayant l'électricité"}, nullptr,
     "-PCT", {"-TOTAL", "URBAN", "RURAL"}, {3, 5}, 10, 100, 1,
     {"CLS_ENER"}, {}, {"CF_OUT"}, {"TH_RURAL"}, {"IL2_HHS"}, {"CL3_LIVING"}, false},
    {"WAGEW", {"Women's share of wage employment", "Part des femmes dans l'emploi salarié"}, nullptr,
     "-PCT", {"FEMALE"}, {5}, 15, 55, 1,
     {"CLS_EMP", "CLS_PART"}, {}, {"CF_OUTC"}, {"TH_WOMEN"}, {"IL2_HHS"}, {}, false},
    // Selectable but without any data; every classification has an entry linked only to it.
    {"PTR", {"Pupils per teacher in primary education", "Nombre d'élèves par enseignant dans le primaire"}, nullptr,
     "PUPILS", {"-TOTAL"}, {2}, 15, 80, 0,
     {"CLS_TEACH"}, {"GL3_2B"}, {"CF_INP"}, {"TH_SCHOOL"}, {"IL2_TTR"}, {"CL3_TEACH"}, true},
};

// A source's name begins with its region's name as spelled here, in the French text too. Renaming
// region 2 therefore means changing sources 3 and 4 in both languages. Region names themselves
// exist in one language only.
const std::vector<Region> kRegions = {
    {1, "-GLOBAL", "Global"},
    {2, "RG_VDA", "Valdoria"},
    {3, "RG_MRK", "Marenka"},
    {4, "RG_TSL", "Tesselia"},  // no source belongs to it
};

// The region number and the name's prefix state the same fact and must agree: source 5 has region
// 3 and begins with "Marenka_". Indicators refer to the number in the first field, so it cannot be
// changed alone. Source 6 has no data, but UNEMP, its only user, also lists source 5, which is not
// marked so. The names of sources 2 and 6 carry no year, so code cannot count on finding one at
// the end.
const std::vector<Source> kSources = {
    {1, "SRC_WHS2005", {"Global_World Health Survey 2005", "Global_Enquête mondiale sur la santé 2005"}, 1,
     QV_DOC("World Health Survey 2005", "A household survey of health and health services in forty countries."), false},
    {2, "SRC_ESR", {"Global_Education Statistics Review", "Global_Revue des statistiques de l'éducation"}, 1, nullptr, false},
    {3, "SRC_VDCEN2000", {"Valdoria_National Census 2000", "Valdoria_Recensement national 2000"}, 2, "NULL", false},
    {4, "SRC_VDDHS2008", {"Valdoria_Demographic and Health Survey 2008", "Valdoria_Enquête démographique et de santé 2008"}, 2,
     QV_DOC("Demographic and Health Survey 2008", "A nationally representative survey of 9,000 households."), false},
    {5, "SRC_MKHBS2010", {"Marenka_Household Budget Survey 2010", "Marenka_Enquête sur le budget des ménages 2010"}, 3, nullptr, false},
    {6, "SRC_MKLFS", {"Marenka_Labour Force Survey", "Marenka_Enquête sur la population active"}, 3, nullptr, true},
};

// Kept in ascending text order. "2004-2005" falls between "2003" and "2005" because the fourth
// character already decides: 3, then 4, then 5. Reading a period as a number would lose the range,
// since atoi makes plain 2004 of it.
const std::vector<const char*> kPeriods = {"2000", "2003", "2004-2005", "2005", "2008", "2010", "2012"};
// Has to equal one of the entries above, character for character. Compare it with strcmp or as a
// string: two equal literals need not share an address, so comparing the pointers proves nothing.
const char* const kNoDataPeriod = "2012";

// No indicator names these codes; they are reached from the second level through kSectors. A
// sector added here without a pair there would have no indicators under it.
const std::vector<Label> kSectorLabel1 = {
    {"SEC_HLTH", {"Health", "Santé"}, nullptr},
    {"SEC_EDU", {"Education", "Éducation"}, nullptr},
    {"SEC_POV", {"Poverty", "Pauvreté"}, nullptr},
    {"SEC_ENV", {"Environment", "Environnement"}, nullptr},
    {"SEC_ECON", {"Economy", "Économie"}, nullptr},
    {"SEC_GEN", {"Gender", "Genre"}, nullptr},
};
// The level that indicators link to. CLS_TEACH is the only class whose sole indicator, PTR, has no
// data, and linking another indicator to it would lose that case. Its parent SEC_EDU still has
// indicators with data, through CLS_PRIM and CLS_LIT.
const std::vector<Label> kSectorLabel2 = {
    {"CLS_CHILD", {"Child health", "Santé de l'enfant"}, nullptr},
    {"CLS_MAT", {"Maternal health", "Santé maternelle"}, nullptr},
    {"CLS_DIS", {"Disease control", "Lutte contre les maladies"}, nullptr},
    {"CLS_PRIM", {"Primary education", "Enseignement primaire"}, nullptr},
    {"CLS_LIT", {"Literacy", "Alphabétisation"}, nullptr},
    {"CLS_TEACH", {"Teaching staff", "Personnel enseignant"}, nullptr},
    {"CLS_INC", {"Income poverty", "Pauvreté monétaire"}, nullptr},
    {"CLS_NUT", {"Nutrition", "Nutrition"}, nullptr},
    {"CLS_WAT", {"Water and sanitation", "Eau et assainissement"}, nullptr},
    {"CLS_LAND", {"Land and air", "Terres et air"}, nullptr},
    {"CLS_ENER", {"Energy", "Énergie"}, nullptr},
    {"CLS_GROW", {"Growth", "Croissance"}, nullptr},
    {"CLS_EMP", {"Employment", "Emploi"}, nullptr},
    {"CLS_DEMO", {"Population", "Population"}, nullptr},
    {"CLS_PART", {"Participation", "Participation"}, nullptr},
};
// Each second-level code occurs exactly once, so a class has one parent. An indicator may still
// meet a sector twice: CO2 names CLS_LAND and CLS_ENER, and both lead to SEC_ENV, so counts by
// sector must drop duplicates. WAGEW, by contrast, belongs to two sectors, SEC_ECON through
// CLS_EMP and SEC_GEN through CLS_PART.
const std::vector<Tree2> kSectors = {
    {"SEC_HLTH", "CLS_CHILD"}, {"SEC_HLTH", "CLS_MAT"}, {"SEC_HLTH", "CLS_DIS"},
    {"SEC_EDU", "CLS_PRIM"},   {"SEC_EDU", "CLS_LIT"},  {"SEC_EDU", "CLS_TEACH"},
    {"SEC_POV", "CLS_INC"},    {"SEC_POV", "CLS_NUT"},  {"SEC_ENV", "CLS_WAT"},
    {"SEC_ENV", "CLS_LAND"},   {"SEC_ENV", "CLS_ENER"}, {"SEC_ECON", "CLS_GROW"},
    {"SEC_ECON", "CLS_EMP"},   {"SEC_ECON", "CLS_DEMO"}, {"SEC_GEN", "CLS_PART"},
};

// The single root of every row in kGoals. Choosing it still leaves out the indicators without a
// goal: -POP, HIV, PARL, GDPPC, ELEC and WAGEW.
const std::vector<Label> kGoalLabel1 = {
    {"GL1_DEV", {"Development Agenda 2015", "Programme de développement 2015"}, nullptr},
};
// The goal number is only part of the text and has gaps: the third row is Goal 4. It cannot be
// worked out from the position.
const std::vector<Label> kGoalLabel2 = {
    {"GL2_POV", {"Goal 1: Halve extreme poverty and hunger", "Objectif 1 : Réduire de moitié l'extrême pauvreté et la faim"}, nullptr},
    {"GL2_EDU", {"Goal 2: Primary schooling for all", "Objectif 2 : L'école primaire pour tous"}, nullptr},
    {"GL2_CHILD", {"Goal 4: Lower child mortality", "Objectif 4 : Réduire la mortalité des enfants"}, nullptr},
    {"GL2_MAT", {"Goal 5: Better maternal health", "Objectif 5 : Améliorer la santé maternelle"}, nullptr},
    {"GL2_ENV", {"Goal 7: A sustainable environment", "Objectif 7 : Un environnement durable"}, nullptr},
};
// The level that indicators link to, and the only goal level with Info. The "null" of GL3_2A is a
// text of four letters, unlike the nullptr of the rows beside it, and the two must stay distinct
// when written.
const std::vector<Label> kGoalLabel3 = {
    {"GL3_1A", {"Target 1.A: Halve the share of people living in poverty", "Cible 1.A : Réduire de moitié la part de la population pauvre"},
     QV_DOC("Target 1.A", "Between 1990 and 2015, halve the share of people whose income is below the poverty line.")},
    {"GL3_1C", {"Target 1.C: Halve the share of people who suffer from hunger", "Cible 1.C : Réduire de moitié la part de la population qui souffre de la faim"}, nullptr},
    {"GL3_2A", {"Target 2.A: Every child completes primary schooling", "Cible 2.A : Chaque enfant achève le cycle primaire"}, "null"},
    {"GL3_2B", {"Target 2.B: Enough trained teachers in every school", "Cible 2.B : Assez d'enseignants formés dans chaque école"}, nullptr},
    {"GL3_4A", {"Target 4.A: Cut under-five mortality by two thirds", "Cible 4.A : Réduire des deux tiers la mortalité des moins de cinq ans"},
     QV_DOC("Target 4.A", "Between 1990 and 2015, reduce the under-five mortality rate by two thirds.")},
    {"GL3_5A", {"Target 5.A: Cut maternal mortality by three quarters", "Cible 5.A : Réduire de trois quarts la mortalité maternelle"}, nullptr},
    {"GL3_7A", {"Target 7.A: Reverse the loss of environmental resources", "Cible 7.A : Inverser la perte des ressources environnementales"}, nullptr},
    {"GL3_7C", {"Target 7.C: Halve the share without safe water and sanitation", "Cible 7.C : Réduire de moitié la part de la population sans eau potable ni assainissement"}, nullptr},
};
// One row for each target, from root to leaf, so upper codes repeat: GL2_POV stands in two rows,
// and a list of goals must drop duplicates. Read upwards, UNDERWT names GL3_1C, whose row gives
// GL2_POV and then GL1_DEV. A target without a row here would be cut off from its goal.
const std::vector<Tree3> kGoals = {
    {"GL1_DEV", "GL2_POV", "GL3_1A"},   {"GL1_DEV", "GL2_POV", "GL3_1C"}, {"GL1_DEV", "GL2_EDU", "GL3_2A"},
    {"GL1_DEV", "GL2_EDU", "GL3_2B"},   {"GL1_DEV", "GL2_CHILD", "GL3_4A"}, {"GL1_DEV", "GL2_MAT", "GL3_5A"},
    {"GL1_DEV", "GL2_ENV", "GL3_7A"},   {"GL1_DEV", "GL2_ENV", "GL3_7C"},
};

// The number is not the position: CF_MON is seventh in the list but has number 12. Codes must be
// compared whole, because CF_OUT is also the beginning of CF_OUTC and a prefix match would mix
// outputs with outcomes. The ampersand in the CF_MON label needs escaping wherever it goes into
// HTML. Only GDPPC links to CF_MON, and it has CF_CTX as well, so it can also be found through a
// box of the diagram.
const std::vector<Framework> kFrameworks = {
    {1, "CF_CTX", {"Context", "Contexte"}, QV_DOC("Context", "The setting in which programmes work: population, economy, environment.")},
    {2, "CF_INP", {"Inputs", "Moyens"}, nullptr},
    {3, "CF_PROC", {"Process", "Processus"}, "NULL"},
    {4, "CF_OUT", {"Outputs", "Réalisations"}, nullptr},
    {5, "CF_OUTC", {"Outcomes", "Résultats"}, nullptr},
    {6, "CF_IMP", {"Impact", "Impact"}, nullptr},
    {12, "CF_MON", {"Monitoring & review", "Suivi & examen"}, nullptr},  // beyond the diagram's boxes
};

// Themes have a single level, so there is no tree table for them. LIT, -POP, HIV, GDPPC and CO2
// have no theme, which means a listing by theme does not show every indicator.
const std::vector<Label> kThemes = {
    {"TH_CHILD", {"Children", "Enfants"}, QV_DOC("Children", "Indicators on the survival, health and schooling of children.")},
    {"TH_WOMEN", {"Women", "Femmes"}, nullptr},
    {"TH_RURAL", {"Rural development", "Développement rural"}, ""},
    {"TH_URBAN", {"Urban life", "Vie urbaine"}, nullptr},
    {"TH_SCHOOL", {"School resources", "Ressources scolaires"}, nullptr},
};

// The apostrophe in "Ministère de l'Éducation" has no counterpart in the English text, so a
// quoting mistake with this table would show in French only.
const std::vector<Label> kInstitutionLabel1 = {
    {"IL1_MOH", {"Ministry of Health", "Ministère de la Santé"}, nullptr},
    {"IL1_MOE", {"Ministry of Education", "Ministère de l'Éducation"}, nullptr},
    {"IL1_NSO", {"National Statistics Office", "Office national de la statistique"}, nullptr},
};
// IL2_IMM is linked by MEASLES alone and IL2_CEN by -POP alone. Removing either indicator would
// leave its programme with none.
const std::vector<Label> kInstitutionLabel2 = {
    {"IL2_IMM", {"Immunization programme", "Programme de vaccination"}, nullptr},
    {"IL2_MCH", {"Mother and child health programme", "Programme de santé maternelle et infantile"}, nullptr},
    {"IL2_SCH", {"School statistics programme", "Programme de statistiques scolaires"}, nullptr},
    {"IL2_TTR", {"Teacher training programme", "Programme de formation des enseignants"}, nullptr},
    {"IL2_HHS", {"Household survey programme", "Programme d'enquêtes auprès des ménages"}, nullptr},
    {"IL2_CEN", {"Census programme", "Programme de recensement"}, nullptr},
};
// Each institution has two programmes, and each programme one institution: MEASLES names IL2_IMM,
// which leads to IL1_MOH. PARL, GDPPC, FOREST and CO2 name no programme and so reach no row here.
const std::vector<Tree2> kInstitutions = {
    {"IL1_MOH", "IL2_IMM"}, {"IL1_MOH", "IL2_MCH"}, {"IL1_MOE", "IL2_SCH"},
    {"IL1_MOE", "IL2_TTR"}, {"IL1_NSO", "IL2_HHS"}, {"IL1_NSO", "IL2_CEN"},
};

// CL1_PART depends on one chain: only CL3_VIEWS lies under it, and only PARL links to that.
// Without PARL the whole branch would have no indicator.
const std::vector<Label> kConventionLabel1 = {
    {"CL1_SURV", {"Survival rights", "Droits à la survie"}, nullptr},
    {"CL1_DEV", {"Development rights", "Droits au développement"}, nullptr},
    {"CL1_PART", {"Participation rights", "Droits de participation"}, nullptr},
};
// Rows are not in article order (6, 24, 28, 27, 12), and sorting the labels as text does not give
// it either: "Article 12" comes before "Article 6" because the character 1 is less than 6.
const std::vector<Label> kConventionLabel2 = {
    {"CL2_LIFE", {"Article 6: Life, survival and development", "Article 6 : Vie, survie et développement"}, nullptr},
    {"CL2_HLTH", {"Article 24: Health and health services", "Article 24 : Santé et services de santé"}, nullptr},
    {"CL2_EDU", {"Article 28: Education", "Article 28 : Éducation"}, nullptr},
    {"CL2_LIVING", {"Article 27: Standard of living", "Article 27 : Niveau de vie"}, nullptr},
    {"CL2_VIEWS", {"Article 12: Respect for the views of the child", "Article 12 : Respect de l'opinion de l'enfant"}, nullptr},
};
// The only convention level with Info. That of CL3_EDU is two blanks, neither Null nor a document,
// so a test for Null alone does not tell whether there is anything to show.
const std::vector<Label> kConventionLabel3 = {
    {"CL3_LIFE", {"Right to life", "Droit à la vie"}, QV_DOC("Right to life", "Every child has the inherent right to life, survival and development.")},
    {"CL3_HLTH", {"Right to the best attainable health", "Droit au meilleur état de santé possible"}, nullptr},
    {"CL3_EDU", {"Right to free primary education", "Droit à l'enseignement primaire gratuit"}, "  "},
    {"CL3_TEACH", {"Right to qualified teaching", "Droit à un enseignement qualifié"}, nullptr},
    {"CL3_LIVING", {"Right to an adequate standard of living", "Droit à un niveau de vie suffisant"}, nullptr},
    {"CL3_VIEWS", {"Right to be heard", "Droit d'être entendu"}, nullptr},
};
// CL2_EDU is the one article with two rights, and they differ: CL3_EDU has data through NER and
// LIT, while CL3_TEACH has only PTR, which has none. A flag for the article must therefore be
// gathered from all its rows.
const std::vector<Tree3> kConventions = {
    {"CL1_SURV", "CL2_LIFE", "CL3_LIFE"},   {"CL1_SURV", "CL2_HLTH", "CL3_HLTH"},
    {"CL1_DEV", "CL2_EDU", "CL3_EDU"},      {"CL1_DEV", "CL2_EDU", "CL3_TEACH"},
    {"CL1_DEV", "CL2_LIVING", "CL3_LIVING"}, {"CL1_PART", "CL2_VIEWS", "CL3_VIEWS"},
};

}  // namespace qv::tools::sample
