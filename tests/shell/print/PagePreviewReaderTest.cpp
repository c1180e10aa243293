// The print preview's page desk as a screen reader meets it: named by the page it shows, in the
// interface language, as the keys page through it.
#include <QAccessible>
#include <QPageLayout>
#include <QPainter>
#include <QTest>

#include <memory>

#include "core/Language.h"
#include "core/State.h"
#include "platform/registry/Registry.h"
#include "platform/sheetview/PrintPages.h"
#include "shell/PagePreview.h"
#include "support/AppFixture.h"
#include "support/StateReset.h"

using namespace qv;

namespace {

// Blank pages, as many as asked.
class BlankPages : public sheet::PageSource {
 public:
  explicit BlankPages(int pages) : pages_(pages) {}
  void ApplyPageSetup(QPageLayout& layout) const override { layout.setOrientation(QPageLayout::Portrait); }
  // The body size is ignored, so the count stays at the number given to the constructor; the "of
  // 3" in the expected names relies on that.
  int Paginate(const QSizeF&) override { return pages_; }
  // Reports success without painting, since the test reads only the desk's name and never its
  // pixels.
  bool DrawPage(QPainter&, const QPaintDevice*, int) override { return true; }

 private:
  int pages_;
};

}  // namespace

class PagePreviewReaderTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  // "Page" and the numbers read the same in both rows, so only "of" against "sur" proves which
  // language the name came from.
  void theDeskIsNamedByThePageItShows_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("last");
    QTest::newRow("English") << "English [en]" << "Page 1 of 3" << "Page 2 of 3" << "Page 3 of 3";
    QTest::newRow("French") << "French [fr]" << "Page 1 sur 3" << "Page 2 sur 3" << "Page 3 sur 3";
  }
  void theDeskIsNamedByThePageItShows() {
    QFETCH(QString, language);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, last);
    test::AppFixture fx;
    QVERIFY(fx.ok());
    QVERIFY(registry::SetRegistryValue(registry::HKEY_LOCAL_MACHINE, "Software\\QUORVEL", "Language Path",
                                       fx.languageDir())
                .ok());
    App().sAppPath = fx.appDir();
    SettingsRef().sEnglishColumn = "English [en]";
    App().sLanguageCode = language;
    // The language code and folder are set before these two calls, and the preview is built after
    // them, so its texts can come from the chosen language.
    FillLanguageArray();
    ReadTranslateFile();

    PagePreview preview;
    preview.resize(600, 500);
    preview.SetSource(std::make_shared<BlankPages>(3));
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QWidget* desk = preview.Canvas();
    // This one interface, owned by Qt, is asked again after each page change, so the name has to
    // follow the current page.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(desk);
    QVERIFY(reader);
    QCOMPARE(reader->text(QAccessible::Name), first);
    desk->setFocus();
    // End jumps from page 1 to page 3, skipping page 2.
    QTest::keyClick(desk, Qt::Key_End);
    QCOMPARE(preview.currentPage(), 3);
    QCOMPARE(reader->text(QAccessible::Name), last);
    // Goes back from page 3 to 2 by a call instead of a key; the name must follow that too.
    preview.setCurrentPage(2);
    QCOMPARE(reader->text(QAccessible::Name), second);
    ReleaseLanguageTexts();
  }
};

QTEST_MAIN(PagePreviewReaderTest)
#include "PagePreviewReaderTest.moc"
