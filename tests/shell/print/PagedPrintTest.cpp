// The print window over pages drawn as they are looked at: a source of many thousand pages shows
// its first page at once and draws a later one when the user goes there, holding only the pages
// near the view; printing draws the pages one a turn of the event loop with the progress shown,
// writes a PDF whole or not at all, and stops on Cancel between two pages leaving no file; a
// failure shows in a box.
#include "platform/responder/Responder.h"
#include "platform/sheetview/PrintPages.h"
#include "shell/PagePreview.h"
#include "shell/frmPrint.h"
#include "support/StateReset.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <set>

using namespace qv;

namespace {

// Pages that say their number in large letters and, as many bars as page % 5 + 1 beside it, so
// two pages look different; it records the pages drawn, and apart those drawn on a printer.
class NumberedPages : public sheet::PageSource {
 public:
  explicit NumberedPages(int pages) : pages_(pages) {}
  void ApplyPageSetup(QPageLayout& layout) const override {
    layout.setOrientation(QPageLayout::Portrait);
    layout.setUnits(QPageLayout::Point);
    layout.setMargins(QMarginsF(36, 36, 36, 36));
  }
  int Paginate(const QSizeF& body) override {
    body_ = body;
    return pages_;
  }
  bool DrawPage(QPainter& p, const QPaintDevice* device, int index) override {
    drawn.push_back(index);
    if (device && device->devType() == QInternal::Printer) printed.push_back(index);
    if (onDraw) onDraw(index);
    if (index == failAt) return false;
    QFont f("DejaVu Sans");
    f.setPixelSize(40);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 0, body_.width(), 60), Qt::AlignLeft, QString("Page %1").arg(index + 1));
    for (int i = 0; i <= index % 5; ++i) p.fillRect(QRectF(20 + i * 60, 120, 40, 300), Qt::black);
    return true;
  }
  Error LastError() const override { return Error(kErrApplication, "the rows of the page could not be read"); }

  std::vector<int> drawn;
  std::vector<int> printed;  // the pages drawn on a printer
  int failAt = -1;
  std::function<void(int)> onDraw;

 private:
  int pages_;
  QSizeF body_;
};

int PdfPages(const QString& pdf) {
  QProcess info;
  info.start("pdfinfo", {pdf});
  if (!info.waitForFinished(60000)) return -1;
  const QRegularExpressionMatch m =
      QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(info.readAllStandardOutput()));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString PdfText(const QString& pdf) {
  QProcess text;
  text.start("pdftotext", {"-layout", pdf, "-"});
  return text.waitForFinished(60000) ? QString::fromUtf8(text.readAllStandardOutput()) : QString();
}

// Dark pixels of a picture, every second one in each direction.
int Ink(const QImage& shot) {
  int ink = 0;
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2) ink += qGray(shot.pixel(x, y)) < 80;
  return ink;
}

QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// The print window over `source`, shown (at `size` when one is given) and exposed.
bool ShowPages(frmPrint& dlg, const std::shared_ptr<sheet::PageSource>& source, QSize size = {}) {
  dlg.SetPages(source);
  if (size.isValid()) dlg.resize(size);
  dlg.show();
  return QTest::qWaitForWindowExposed(&dlg);
}

}  // namespace

class PagedPrintTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  // Twenty thousand pages: the window shows page 1 having drawn only the pages in view; the
  // last page is drawn when the user goes there, and what shows changes; walking through many
  // pages holds only a few drawn.
  void manyPagesShowAtOnceAndEachIsDrawnWhenLookedAt() {
    auto source = std::make_shared<NumberedPages>(20000);
    frmPrint dlg;
    QVERIFY(ShowPages(dlg, source, QSize(900, 700)));
    PagePreview* pages = dlg.Pages();
    QCOMPARE(pages->pageCount(), 20000);
    QCOMPARE(pages->currentPage(), 1);
    QVERIFY(!dlg.SheetButton()->isVisible());  // no sheet behind these pages
    QVERIFY(pages->PageBox()->isVisible());
    const QImage first = pages->Canvas()->grab().toImage();
    QVERIFY(Ink(first) > 100);
    QVERIFY2(source->drawn.size() <= 4, qPrintable(QString::number(source->drawn.size())));
    QVERIFY(std::set<int>(source->drawn.begin(), source->drawn.end()).count(0));
    QVERIFY(!pages->PreviousButton()->isEnabled());

    QTest::mouseClick(pages->LastButton(), Qt::LeftButton);
    QCOMPARE(pages->currentPage(), 20000);
    QCOMPARE(pages->PageBox()->value(), 20000);
    const QImage last = pages->Canvas()->grab().toImage();
    QVERIFY(std::count(source->drawn.begin(), source->drawn.end(), 19999) == 1);
    QVERIFY(last != first);
    QVERIFY(!pages->NextButton()->isEnabled());

    // A page typed in the page box.
    pages->PageBox()->setFocus();
    pages->PageBox()->selectAll();
    QTest::keyClicks(pages->PageBox(), "12345");
    QTest::keyClick(pages->PageBox(), Qt::Key_Return);
    QCOMPARE(pages->currentPage(), 12345);
    (void)pages->Canvas()->grab();
    QVERIFY(std::count(source->drawn.begin(), source->drawn.end(), 12344) >= 1);

    // Next through sixty pages: each drawn once, and only a few held at the end.
    source->drawn.clear();
    for (int i = 0; i < 60; ++i) {
      QTest::mouseClick(pages->NextButton(), Qt::LeftButton);
      (void)pages->Canvas()->grab();
    }
    QCOMPARE(pages->currentPage(), 12405);
    QVERIFY2(pages->PagesHeld() <= 40, qPrintable(QString::number(pages->PagesHeld())));
    QVERIFY(source->drawn.size() <= 64);
    // Back one page: still held, not drawn again.
    const size_t before = source->drawn.size();
    QTest::mouseClick(pages->PreviousButton(), Qt::LeftButton);
    (void)pages->Canvas()->grab();
    QCOMPARE(source->drawn.size(), before);
    QTest::mouseClick(pages->FirstButton(), Qt::LeftButton);
    QCOMPARE(pages->currentPage(), 1);
    dlg.close();
  }

  // Zoomed out so that many pages show: a paint draws one page anew, the one the view is at,
  // and the others in view on the turns after; pages drawn again once the layout is redone take
  // the pictures other pages were drawn on, and look exactly as when first drawn.
  void onePageATurnAndPagesDrawnAgainLookTheSame() {
    auto source = std::make_shared<NumberedPages>(50);
    frmPrint dlg;
    QVERIFY(ShowPages(dlg, source, QSize(900, 700)));
    PagePreview* pages = dlg.Pages();
    while (pages->ZoomOutButton()->isEnabled()) QTest::mouseClick(pages->ZoomOutButton(), Qt::LeftButton);
    QTest::qWait(50);
    pages->setCurrentPage(21);
    source->drawn.clear();
    const QImage firstPaint = pages->Canvas()->grab().toImage();
    QCOMPARE(source->drawn, std::vector<int>({20}));
    QTRY_VERIFY(source->drawn.size() > 4);
    QTest::qWait(50);
    const std::set<int> inView(source->drawn.begin(), source->drawn.end());
    QCOMPARE(inView.size(), source->drawn.size());  // each drawn once
    const QImage shown = pages->Canvas()->grab().toImage();
    QVERIFY(shown != firstPaint);
    QVERIFY(Ink(shown) > Ink(firstPaint));

    pages->updatePreview();
    source->drawn.clear();
    QTRY_COMPARE(std::set<int>(source->drawn.begin(), source->drawn.end()), inView);
    QTest::qWait(50);
    QVERIFY(pages->Canvas()->grab().toImage() == shown);
    dlg.close();
  }

  // Zoom in and out keep the page in view; fit width and whole page fit the view again.
  void zoomKeepsThePage() {
    auto source = std::make_shared<NumberedPages>(50);
    frmPrint dlg;
    QVERIFY(ShowPages(dlg, source, QSize(900, 700)));
    PagePreview* pages = dlg.Pages();
    pages->setCurrentPage(20);
    const double fitted = pages->zoomFactor();
    QVERIFY(pages->FitWidthButton()->isChecked());
    QTest::mouseClick(pages->ZoomInButton(), Qt::LeftButton);
    QVERIFY(pages->zoomFactor() > fitted);
    QCOMPARE(pages->currentPage(), 20);
    QVERIFY(!pages->FitWidthButton()->isChecked());
    QTest::mouseClick(pages->ZoomOutButton(), Qt::LeftButton);
    QTest::mouseClick(pages->ZoomOutButton(), Qt::LeftButton);
    QVERIFY(pages->zoomFactor() < fitted);
    QCOMPARE(pages->currentPage(), 20);
    QTest::mouseClick(pages->FitPageButton(), Qt::LeftButton);
    const QSizeF paper = pages->PageLayout().fullRectPoints().size();
    QVERIFY(paper.height() * pages->zoomFactor() <= pages->Canvas()->height());
    QTest::mouseClick(pages->FitWidthButton(), Qt::LeftButton);
    QVERIFY(qAbs(pages->zoomFactor() - fitted) < 1e-6);
    QCOMPARE(pages->currentPage(), 20);
    dlg.close();
  }

  // Print through the dialog into a PDF: every page, or the range chosen; the progress row shows
  // which page goes out while they do, and goes after.
  void printsEveryPageOrARangeIntoAPdf() {
    QTemporaryDir dir;
    auto source = std::make_shared<NumberedPages>(7);
    frmPrint dlg;
    QVERIFY(ShowPages(dlg, source));
    QStringList progress;
    bool okAnswered = false;
    source->onDraw = [&](int) {
      if (!dlg.IsPrinting()) return;
      if (dlg.ProgressText()->isVisible()) progress << dlg.ProgressText()->text();
      okAnswered = okAnswered || dlg.OKButton()->isEnabled();
    };
    const QString all = dir.filePath("all.pdf"), some = dir.filePath("some.pdf");
    responder::ScopedResponder answers;
    answers.QueueAction("frmPrint.Print", [&](QWidget* w) {
      auto* d = qobject_cast<QPrintDialog*>(w);
      d->printer()->setOutputFormat(QPrinter::PdfFormat);
      d->printer()->setOutputFileName(all);
      return QVariant(int(QDialog::Accepted));
    });
    QSignalSpy ended(&dlg, &frmPrint::printEnded);
    QTest::mouseClick(dlg.PrintButton(), Qt::LeftButton);
    QCOMPARE(answers.ShownKeys(), QStringList{"frmPrint.Print"});
    // The click returns before the pages go out: they are drawn in the turns after.
    QVERIFY(dlg.IsPrinting());
    QVERIFY(source->printed.empty());
    QVERIFY(ended.wait(120000));
    QCOMPARE(ended.takeFirst(), QVariantList{true});
    QCOMPARE(PdfPages(all), 7);
    const QString text = PdfText(all);
    for (int n = 1; n <= 7; ++n) QVERIFY2(text.contains(QString("Page %1").arg(n)), qPrintable(text));
    QVERIFY(progress.contains("Printing page 2 of 7"));
    QVERIFY(!okAnswered);  // only Cancel answers while the pages go out
    QVERIFY(!dlg.ProgressText()->isVisible());
    QVERIFY(dlg.OKButton()->isEnabled());

    answers.QueueAction("frmPrint.Print", [&](QWidget* w) {
      auto* d = qobject_cast<QPrintDialog*>(w);
      d->printer()->setOutputFormat(QPrinter::PdfFormat);
      d->printer()->setOutputFileName(some);
      d->printer()->setPrintRange(QPrinter::PageRange);
      d->printer()->setFromTo(3, 5);
      return QVariant(int(QDialog::Accepted));
    });
    QTest::mouseClick(dlg.PrintButton(), Qt::LeftButton);
    QVERIFY(ended.wait(120000));
    QCOMPARE(ended.takeFirst(), QVariantList{true});
    QCOMPARE(PdfPages(some), 3);
    const QString range = PdfText(some);
    QVERIFY(range.contains("Page 3") && range.contains("Page 5") && !range.contains("Page 2") && !range.contains("Page 6"));
    QCOMPARE(FilesIn(dir.path()), (QStringList{"all.pdf", "some.pdf"}));
    dlg.close();
  }

  // Cancel while the pages go out, clicked after the first page: the printout stops there, and
  // neither a file nor a pending one is left; a PDF that stood at the target stays as it was. No
  // box is shown, and the window is as before: its commands answer and it prints whole again.
  // Closing the window while the pages go out stops them the same way, and the window closes.
  void cancelStopsAndLeavesNoFile_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("close") << "close";
  }
  void cancelStopsAndLeavesNoFile() {
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString kept = dir.filePath("kept.pdf"), fresh = dir.filePath("fresh.pdf");
    {
      QFile old(kept);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("old");
    }
    auto source = std::make_shared<NumberedPages>(40);
    frmPrint dlg;
    QVERIFY(ShowPages(dlg, source));
    QSignalSpy ended(&dlg, &frmPrint::printEnded);
    for (const QString& target : {kept, fresh}) {
      if (!dlg.isVisible()) QVERIFY(ShowPages(dlg, source));
      source->printed.clear();
      // The user's click, queued while the first page is drawn: it comes in the turn after it.
      source->onDraw = [&](int index) {
        if (index != 0 || source->printed != std::vector<int>{0} || !dlg.IsPrinting()) return;
        QTimer::singleShot(0, &dlg, [&] {
          if (how == "cancel")
            QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton);
          else
            dlg.close();
        });
      };
      responder::ScopedResponder answers;
      auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(target);
      QVERIFY(dlg.PrintOn(std::move(printer)));
      QVERIFY(dlg.IsPrinting());
      QVERIFY(dlg.CancelButton()->isVisible());
      QVERIFY(ended.wait(120000));
      QCOMPARE(ended.takeFirst(), QVariantList{false});
      QCOMPARE(source->printed, std::vector<int>{0});
      QCOMPARE(answers.ShownKeys(), QStringList{});
      QVERIFY(!dlg.IsPrinting());
      QVERIFY(!dlg.ProgressText()->isVisible());
      QCOMPARE(dlg.isVisible(), how == "cancel");
    }
    QCOMPARE(FilesIn(dir.path()), QStringList{"kept.pdf"});
    QFile old(kept);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
    if (how == "cancel") {
      // The window answers again: a page further, then the whole printout into the same file.
      QVERIFY(dlg.OKButton()->isEnabled());
      QTest::mouseClick(dlg.Pages()->NextButton(), Qt::LeftButton);
      QCOMPARE(dlg.Pages()->currentPage(), 2);
      source->onDraw = nullptr;
      responder::ScopedResponder answers;
      answers.QueueAction("frmPrint.Print", [&](QWidget* w) {
        auto* d = qobject_cast<QPrintDialog*>(w);
        d->printer()->setOutputFormat(QPrinter::PdfFormat);
        d->printer()->setOutputFileName(kept);
        return QVariant(int(QDialog::Accepted));
      });
      QTest::mouseClick(dlg.PrintButton(), Qt::LeftButton);
      QVERIFY(ended.wait(120000));
      QCOMPARE(ended.takeFirst(), QVariantList{true});
      QCOMPARE(PdfPages(kept), 40);
      QCOMPARE(FilesIn(dir.path()), QStringList{"kept.pdf"});
    }
    dlg.close();
  }

  // A page that cannot be drawn while printing stops the printout with a box that says why and
  // leaves no file; in the preview, a page that cannot be drawn is told in a box once.
  void aFailureShowsInABoxAndLeavesNoFile() {
    QTemporaryDir dir;
    auto source = std::make_shared<NumberedPages>(6);
    source->failAt = 3;
    frmPrint dlg;
    QVERIFY(ShowPages(dlg, source));
    {
      responder::ScopedResponder answers;
      answers.Queue("*", "OK");
      auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(dir.filePath("out.pdf"));
      QSignalSpy ended(&dlg, &frmPrint::printEnded);
      QVERIFY(dlg.PrintOn(std::move(printer)));
      QVERIFY(ended.wait(120000));
      QCOMPARE(ended.takeFirst(), QVariantList{false});
      QCOMPARE(answers.ShownKeys().size(), 1);
      QVERIFY(answers.ShownKeys()[0].startsWith("The pages could not be printed."));
      QVERIFY(answers.ShownKeys()[0].contains("could not be read"));
      QCOMPARE(FilesIn(dir.path()), QStringList{});
    }
    // The real box, shown over the preview when the failing page comes into view.
    QString shown;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box || box == &dlg) return;
      for (const QLabel* label : box->findChildren<QLabel*>()) shown += label->text();
      box->close();
    });
    closer.start(20);
    dlg.Pages()->setCurrentPage(4);
    (void)dlg.Pages()->Canvas()->grab();
    QTRY_VERIFY(!shown.isEmpty());
    QVERIFY2(shown.contains("The pages could not be printed."), qPrintable(shown));
    dlg.close();
  }
};

QTEST_MAIN(PagedPrintTest)
#include "PagedPrintTest.moc"
