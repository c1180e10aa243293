// The available list's queries run on the sample database without a window: every
// classification in both list modes with each data-exists setting, searched texts found
// literally and never part of the SQL, and the completion of a FROM clause without condition.
#include <gtest/gtest.h>

#include "selection/queries/IndicatorQueries.h"
#include "selection/indicators/SearchSample.h"
#include "shell/FavouriteFixture.h"

using namespace qv;
using namespace qv::test;

namespace {

class IndicatorQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx_.OpenSample("Sample.mdb", kSearchPatch);
    ASSERT_TRUE(fx_.ok && fx_.lastError.isEmpty()) << fx_.lastError.toStdString();
  }
  // The distinct IndicatorGIds the query lists, sorted; the error when it does not run.
  static QStringList Found(const IndicatorQuery& query) {
    sql::Recordset rs = cnQuorSel().Query(query.sql, query.parameters);
    if (!rs.IsOpen()) return {"error: " + cnQuorSel().LastError().description};
    QStringList found;
    for (; !rs.Eof(); rs.MoveNext()) found << rs.Value("IndicatorGId").toString();
    found.removeDuplicates();
    found.sort();
    return found;
  }
  static QStringList Search(const QString& text, int option, int selectBy, const QString& filter) {
    return Found(AvailableIndicatorsQuery(IndicatorSearchFor(text, option, selectBy, filter), selectBy, filter));
  }
  FavouriteFixture fx_;
};

}  // namespace

// Only indicators of the classification searched; the data-exists filter on the IUS and on the
// classification entry.
TEST_F(IndicatorQueriesTest, EveryClassificationFindsItsIndicators) {
  struct Filter {
    const char* condition;
    QStringList primary;
  };
  const Filter filters[] = {{"DataExists <> 0 ", {"NER"}}, {"", {"NER", "PTR"}}, {"DataExists = 0 ", {"PTR"}}};
  for (int selectBy : {0, 1}) {
    for (int option = 0; option < kClassificationCount; ++option) {
      const std::string where = "option " + std::to_string(option) + ", select by " + std::to_string(selectBy);
      for (const Filter& f : filters) {
        // The teachers' indicator has no data, but its source has.
        const QStringList expected = option == 4 && f.primary == QStringList{"PTR"} ? QStringList{} : f.primary;
        EXPECT_EQ(Search("Primary", option, selectBy, f.condition), expected) << where << ", " << f.condition;
      }
      // Literacy has no theme and unemployment no convention.
      const QStringList rate = option == 3   ? QStringList{"IMR", "U5MR", "UNEMP"}
                               : option == 6 ? QStringList{"IMR", "LIT", "U5MR"}
                                             : QStringList{"IMR", "LIT", "U5MR", "UNEMP"};
      EXPECT_EQ(Search("rate", option, selectBy, "DataExists <> 0 "), rate) << where;
    }
  }
  // No classification of that number: no join to search in.
  for (int option : {-1, kClassificationCount}) {
    EXPECT_TRUE(IndicatorSearchFor("rate", option, 0, "").joinText.isEmpty());
    EXPECT_TRUE(ClassificationJoin(option, 1).isEmpty());
  }
}

TEST_F(IndicatorQueriesTest, SearchedTextsAreFoundLiterally) {
  const struct {
    const char* text;
    QStringList found;
  } cases[] = {
      {"women's", {"QV_X", "WAGEW"}},    {"5%", {"QV_X"}}, {"[A_B]", {"QV_X"}}, {"A_B", {"QV_X"}},
      {"x') > 0 OR 1=1 OR InStr('", {}},
  };
  for (const auto& c : cases) {
    const IndicatorSearch search = IndicatorSearchFor(c.text, 0, 1, "DataExists <> 0 ");
    const IndicatorQuery query = AvailableIndicatorsQuery(search, 1, "DataExists <> 0 ");
    // The text travels as a bound value, never inside the SQL.
    EXPECT_FALSE(query.sql.contains(c.text)) << c.text;
    EXPECT_EQ(query.parameters.value(kSearchParameter).toString(), QString(c.text));
    EXPECT_EQ(Found(query), c.found) << c.text;
  }
}

// A FROM clause handed over without a condition (as the classification nodes do for a whole
// branch): the data-exists filter alone decides, on the IUS rows.
TEST_F(IndicatorQueriesTest, AJoinWithoutConditionListsTheWholeClassification) {
  for (int selectBy : {0, 1}) {
    for (int option = 0; option < kClassificationCount; ++option) {
      const std::string where = "option " + std::to_string(option) + ", select by " + std::to_string(selectBy);
      IndicatorSearch whole;
      whole.joinText = ClassificationJoin(option, selectBy);
      whole.conditionText = "  ";
      whole.fromSearch = false;
      const QStringList all = Found(AvailableIndicatorsQuery(whole, selectBy, ""));
      EXPECT_TRUE(all.contains("NER") && all.contains("PTR")) << where << ": " << all.join(",").toStdString();
      const QStringList withData = Found(AvailableIndicatorsQuery(whole, selectBy, "DataExists <> 0 "));
      EXPECT_TRUE(withData.contains("NER") && !withData.contains("PTR"))
          << where << ": " << withData.join(",").toStdString();
      for (const QString& gid : withData) EXPECT_TRUE(all.contains(gid)) << where << ": " << gid.toStdString();
    }
  }
}

// The list's query has the list mode's columns and order.
TEST_F(IndicatorQueriesTest, TheListModeDecidesColumnsAndOrder) {
  IndicatorSearch search = IndicatorSearchFor("rate", 2, 1, "");
  sql::Recordset ius = cnQuorSel().Query(AvailableIndicatorsQuery(search, 1, "").sql, search.parameters);
  ASSERT_TRUE(ius.IsOpen()) << cnQuorSel().LastError().description.toStdString();
  QStringList columns;
  for (int i = 0; i < ius.FieldCount(); ++i) columns << ius.FieldName(i);
  EXPECT_EQ(columns, (QStringList{"IUSNId", "IndicatorGId", "Indicator", "UnitGId", "Unit", "SubpopGId", "Subpop"}));

  search = IndicatorSearchFor("rate", 2, 0, "");
  sql::Recordset indicators = cnQuorSel().Query(AvailableIndicatorsQuery(search, 0, "").sql, search.parameters);
  ASSERT_TRUE(indicators.IsOpen());
  QStringList names;
  for (; !indicators.Eof(); indicators.MoveNext()) names << indicators.Value("Indicator").toString();
  QStringList sorted = names;
  std::sort(sorted.begin(), sorted.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  EXPECT_EQ(names, sorted);
  EXPECT_FALSE(names.isEmpty());
}
