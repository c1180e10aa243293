// The data step's entry check and the start page's way into the steps on a really opened
// sample database: the selection is read from the working database's selection tables, and the
// messages are shown in real boxes when nothing answers them.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include "core/Language.h"
#include "core/MainWindowLink.h"
#include "core/SelectionProbe.h"
#include "core/Navigation.h"
#include "core/State.h"
#include "core/database/DbCoreFixture.h"
#include "platform/responder/Responder.h"
#include "support/FakeMainWindow.h"

namespace qv {
namespace {

// Watches for a modal box while a call runs; records its text and presses its OK button.
class BoxWatcher {
 public:
  BoxWatcher() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box) return;
      const auto* text = box->findChild<QLabel*>(QStringLiteral("lblText"));
      texts << (text ? text->text() : QStringLiteral("<no text>"));
      for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->text() == QLatin1String("OK")) return b->click();
      box->close();
    });
    timer_.start();
  }
  QStringList texts;

 private:
  QTimer timer_;
};

class DataStepOnSample : public test::DbCoreTest {
 protected:
  void SetUp() override {
    test::DbCoreTest::SetUp();
    AppState& s = App();
    SettingsRef().sEnglishColumn = "English [en]";
    s.sTempPath = s.sCachePath + "/Temp";
    ASSERT_TRUE(fs::MakePath(s.sTempPath));
    FillLanguageArray();
    ReadTranslateFile();
    ASSERT_FALSE(GetString("016").isEmpty());
    ASSERT_TRUE(OpenDatabase(app_.sampleDatabase()));
    s.bDatabaseReady = true;
    NavigationStateRef().iCurrentStep = 0;
    NavigationStateRef().sNavigationHistory = QStringList{"frmIndicators"};
    BindSelectionProbe({});  // the selection tables themselves answer
    BindMainWindowLink(&window_);
  }
  void TearDown() override {
    BindMainWindowLink(nullptr);
    test::DbCoreTest::TearDown();
  }
  void Select(const char* table, const char* column, int id) {
    ASSERT_TRUE(cnQuorSel().Execute(QString("INSERT INTO %1 (%2) VALUES (?)").arg(table, column), {id}))
        << cnQuorSel().LastError().description.toStdString();
  }
  test::FakeMainWindow window_;
};

TEST_F(DataStepOnSample, AnEmptySelectionShowsMessage016InARealBoxAndStaysOnTheIndicatorStep) {
  BoxWatcher boxes;
  ShowDataStep();
  EXPECT_EQ(boxes.texts, QStringList{GetString("016")});
  EXPECT_EQ(NavigationStateRef().iCurrentStep, 0);
  EXPECT_TRUE(window_.data.isEmpty());
}

TEST_F(DataStepOnSample, TheSelectionTablesDecideInTheirOrder) {
  responder::ScopedResponder answers;
  answers.Queue("*", "OK");
  Select("_SelIUSNId", "IUSNId", 1);
  ShowDataStep();
  EXPECT_EQ(answers.ShownKeys(), QStringList{"023"});
  EXPECT_EQ(NavigationStateRef().iCurrentStep, 1);

  answers.Queue("*", "OK");
  Select("_SelTimePeriod", "TimePeriodNId", 1);
  ShowDataStep();
  EXPECT_EQ(answers.ShownKeys().last(), "024");
  EXPECT_EQ(NavigationStateRef().iCurrentStep, 2);

  Select("_SelArea", "AreaNId", 1);
  ShowDataStep();
  EXPECT_EQ(answers.ShownKeys().size(), 2);  // no further message
  EXPECT_EQ(NavigationStateRef().iCurrentStep, 3);
  EXPECT_EQ(window_.shown, 3);
  EXPECT_EQ(window_.data, QStringList{"enter rebuild"});
}

TEST_F(DataStepOnSample, WithoutADatabaseTheStartPageShowsMessage026InARealBox) {
  App().bDatabaseReady = false;
  NavigationStateRef().iCurrentStep = -1;
  BoxWatcher boxes;
  EXPECT_FALSE(OpenIndicatorsFromHome());
  EXPECT_EQ(boxes.texts, QStringList{GetString("026")});
  EXPECT_EQ(window_.addressFocus, 200);  // the address box is focused before and after the box
  EXPECT_EQ(NavigationStateRef().iCurrentStep, -1);
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
