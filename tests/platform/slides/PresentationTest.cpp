// Presentations: new and reopened, picture slides appended and placed, packages from other
// writers appended to, hostile packages refused, saves that keep the old file on failure, and
// what LibreOffice Impress makes of the files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>

#include "SheetTestSupport.h"
#include "SlideJudge.h"
#include "support/HeapPeak.h"
#include "platform/fs/PendingFile.h"
#include "platform/slides/Presentation.h"

using qv::slides::Presentation;

namespace {

QImage Filled(int w, int h, QColor c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

QByteArray PartOf(const QByteArray& zip, const QString& name) {
  for (const auto& [n, d] : qv::sheet::test::ZipParts(zip))
    if (n == name) return d;
  return {};
}

}  // namespace

// Each picture sits centred at its natural size, or scaled down (aspect kept) to fit the slide.
TEST(Presentation, PicturesAreCentredAndFitTheSlide) {
  struct Case {
    const char* what;
    QSize pixels;
    QSizeF natural;
    QRectF box;
  } cases[] = {
      {"small, pixels at 96 dpi", {96, 48}, {}, {324, 252, 72, 36}},
      {"small, natural size given", {400, 200}, {144, 72}, {288, 234, 144, 72}},
      {"wider than the slide", {1920, 480}, {}, {0, 180, 720, 180}},
      {"taller than the slide", {400, 1440}, {}, {285, 0, 150, 540}},
      {"exactly the slide", {960, 720}, {}, {0, 0, 720, 540}},
  };
  for (const Case& c : cases) {
    auto p = Presentation::New();
    ASSERT_TRUE(p->AppendPictureSlide(Filled(c.pixels.width(), c.pixels.height(), Qt::red), c.natural).ok()) << c.what;
    const auto slides = p->Slides();
    ASSERT_EQ(slides.size(), 1) << c.what;
    ASSERT_EQ(slides[0].pictures.size(), 1) << c.what;
    const QRectF box = slides[0].pictures[0].box;
    EXPECT_NEAR(box.x(), c.box.x(), 0.01) << c.what;
    EXPECT_NEAR(box.y(), c.box.y(), 0.01) << c.what;
    EXPECT_NEAR(box.width(), c.box.width(), 0.01) << c.what;
    EXPECT_NEAR(box.height(), c.box.height(), 0.01) << c.what;
    EXPECT_EQ(slides[0].pictures[0].name, "Picture 1");
  }
}

TEST(Presentation, NoPictureNoSlide) {
  auto p = Presentation::New();
  const qv::Error e = p->AppendPictureSlide(QImage());
  EXPECT_FALSE(e.ok());
  EXPECT_EQ(e.code, qv::kErrInvalidArgument);
  EXPECT_FALSE(e.description.isEmpty());
  EXPECT_EQ(p->SlideCount(), 0);
}

// A presentation saved, reopened and appended to keeps its slides in order, each with its own
// picture, and Impress shows one page per slide with a picture on each.
TEST(Presentation, AppendToSavedPresentationAndImpressShowsEverySlide) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Deck.pptx");
  {
    auto p = Presentation::New();
    EXPECT_TRUE(p->Path().isEmpty());
    ASSERT_TRUE(p->AppendPictureSlide(Filled(200, 100, Qt::red)).ok());
    ASSERT_TRUE(p->AppendPictureSlide(Filled(300, 150, Qt::green)).ok());
    const qv::Error e = p->Save(path);
    ASSERT_TRUE(e.ok()) << e.description.toStdString();
    EXPECT_FALSE(p->IsModified());
  }
  {
    auto opened = Presentation::Open(path);
    ASSERT_TRUE(opened.ok()) << opened.error().description.toStdString();
    auto p = std::move(opened).value();
    EXPECT_EQ(p->SlideCount(), 2);
    ASSERT_TRUE(p->AppendPictureSlide(Filled(100, 400, Qt::blue)).ok());
    const qv::Error e = p->Save(path);
    ASSERT_TRUE(e.ok()) << e.description.toStdString();
  }
  auto opened = Presentation::Open(path);
  ASSERT_TRUE(opened.ok()) << opened.error().description.toStdString();
  auto p = std::move(opened).value();
  const auto slides = p->Slides();
  ASSERT_EQ(slides.size(), 3);
  const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
  QStringList images;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(slides[i].pictures.size(), 1);
    const QImage img = QImage::fromData(slides[i].pictures[0].imageData);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.pixelColor(1, 1), colours[i]) << "slide " << i + 1;
    images << slides[i].pictures[0].imagePart;
  }
  EXPECT_EQ(QSet<QString>(images.begin(), images.end()).size(), 3);

  const auto judged = qv::slides::test::JudgeWithImpress(path);
  ASSERT_TRUE(judged.error.isEmpty()) << judged.error.toStdString();
  EXPECT_EQ(judged.pages, 3);
  for (int i = 0; i < judged.imagesPerPage.size(); ++i) EXPECT_GE(judged.imagesPerPage[i], 1) << "page " << i + 1;
}

// Packages written by other programs list their slides in different ways; appending finds the
// slide list (or makes it), keeps the existing slides and parts, and picks the blank layout.
TEST(Presentation, AppendsToPackagesOfOtherShapes) {
  auto base = Presentation::New();
  ASSERT_TRUE(base->AppendPictureSlide(Filled(50, 50, Qt::red)).ok());
  const QByteArray ours = base->ToData().value();
  const QByteArray mainXml = PartOf(ours, "ppt/presentation.xml");
  ASSERT_FALSE(mainXml.isEmpty());
  const QString ns = R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
                     R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
                     R"(xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main")";
  const QString master = R"(<p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="rId1"/></p:sldMasterIdLst>)";
  const QString size = R"(<p:sldSz cx="12192000" cy="6858000"/><p:notesSz cx="6858000" cy="9144000"/>)";
  struct Case {
    const char* what;
    QString presentation;
    int slidesBefore;
  } cases[] = {
      {"no slide list", "<p:presentation " + ns + ">" + master + size + "</p:presentation>", 0},
      {"an empty self-closed slide list",
       "<p:presentation " + ns + ">" + master + "<p:sldIdLst/>" + size + "</p:presentation>", 0},
      {"a slide list with a high id",
       "<p:presentation " + ns + ">" + master + R"(<p:sldIdLst><p:sldId id="900" r:id="rId3"/></p:sldIdLst>)" + size +
           "</p:presentation>",
       1},
      {"the relationships namespace under another prefix",
       R"(<p:presentation xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main" xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
       R"(<p:sldMasterIdLst><p:sldMasterId id="2147483648" rel:id="rId1"/></p:sldMasterIdLst><p:sldIdLst><p:sldId id="256" rel:id="rId3"/></p:sldIdLst>)" +
           size + "</p:presentation>",
       1},
  };
  for (const Case& c : cases) {
    QList<QPair<QString, QByteArray>> parts;
    for (const auto& [n, d] : qv::sheet::test::ZipParts(ours))
      parts << qMakePair(n, n == "ppt/presentation.xml" ? c.presentation.toUtf8() : d);
    auto opened = Presentation::OpenData(qv::sheet::test::MakeZip(parts));
    ASSERT_TRUE(opened.ok()) << c.what << ": " << opened.error().description.toStdString();
    auto p = std::move(opened).value();
    EXPECT_EQ(p->SlideCount(), c.slidesBefore) << c.what;
    EXPECT_NEAR(p->SlideSize().width(), 960, 0.01) << c.what;
    const qv::Error e = p->AppendPictureSlide(Filled(960, 540, Qt::blue));
    ASSERT_TRUE(e.ok()) << c.what << ": " << e.description.toStdString();
    auto reopened = Presentation::OpenData(p->ToData().value());
    ASSERT_TRUE(reopened.ok()) << c.what << ": " << reopened.error().description.toStdString();
    auto again = std::move(reopened).value();
    EXPECT_EQ(again->SlideCount(), c.slidesBefore + 1) << c.what;
    const auto slides = again->Slides();
    ASSERT_EQ(slides.back().pictures.size(), 1) << c.what;
    // 960 x 540 pixels are 720 x 405 points: centred on the wide slide.
    EXPECT_EQ(slides.back().pictures[0].box, QRectF(120, 67.5, 720, 405)) << c.what;
    EXPECT_NE(slides.back().part, "ppt/slides/slide1.xml") << c.what << ": an existing slide part was reused";
    const QString rels = "ppt/slides/_rels/" + slides.back().part.section('/', -1) + ".rels";
    EXPECT_TRUE(PartOf(again->ToData().value(), rels).contains("slideLayout1.xml")) << c.what;
  }
}

// Files that are not presentations, or that would expand beyond the limits, are refused with a
// reason and never half read.
TEST(Presentation, RefusesWhatIsNotAPresentation) {
  auto base = Presentation::New();
  const QByteArray ours = base->ToData().value();
  const auto parts = qv::sheet::test::ZipParts(ours);
  auto without = [&](const QString& name) {
    QList<QPair<QString, QByteArray>> out;
    for (const auto& part : parts)
      if (part.first != name) out << part;
    return qv::sheet::test::MakeZip(out);
  };
  struct Case {
    const char* what;
    QByteArray data;
    qv::slides::PptxLimits limits;
    long code;
  } cases[] = {
      {"not a zip", "PK but not really", {}, qv::kErrInvalidFileFormat},
      {"empty", {}, {}, qv::kErrInvalidFileFormat},
      {"no content types", without("[Content_Types].xml"), {}, qv::kErrInvalidFileFormat},
      {"no package relationships", without("_rels/.rels"), {}, qv::kErrInvalidFileFormat},
      {"no presentation part", without("ppt/presentation.xml"), {}, qv::kErrInvalidFileFormat},
      {"too many parts", ours, {3, qint64(1) << 30}, qv::kErrOutOfMemory},
      {"expands beyond the byte limit", ours, {10000, 100}, qv::kErrOutOfMemory},
  };
  for (const Case& c : cases) {
    const auto opened = Presentation::OpenData(c.data, c.limits);
    EXPECT_FALSE(opened.ok()) << c.what;
    EXPECT_FALSE(opened.value()) << c.what;
    EXPECT_EQ(opened.error().code, c.code) << c.what;
    EXPECT_FALSE(opened.error().description.isEmpty()) << c.what;
  }
  const auto missing = Presentation::Open("/nonexistent/folder/x.pptx");
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().code, qv::kErrFileNotFound);
  EXPECT_FALSE(missing.error().description.isEmpty());
}

// A save that cannot complete leaves the existing file exactly as it was.
TEST(Presentation, FailedSaveKeepsTheExistingFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Keep.pptx");
  auto p = Presentation::New();
  ASSERT_TRUE(p->AppendPictureSlide(Filled(10, 10, Qt::red)).ok());
  ASSERT_TRUE(p->Save(path).ok());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray before = f.readAll();
  f.close();
  ASSERT_TRUE(p->AppendPictureSlide(Filled(10, 10, Qt::green)).ok());
  {
    qv::fs::testing::ScopedCommitFailure failing;
    const qv::Error e = p->Save(path);
    EXPECT_FALSE(e.ok());
    EXPECT_EQ(e.code, qv::kErrPathFileAccess);
    EXPECT_FALSE(e.description.isEmpty());
  }
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  f.close();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
  EXPECT_FALSE(p->Save(dir.filePath("missing/folder/x.pptx")).ok());
  // A file that does not read back as the presentation never takes the existing one's place.
  {
    qv::slides::testing::ScopedDamagedSaves damaged;
    const qv::Error e = p->Save(path);
    EXPECT_FALSE(e.ok());
    EXPECT_EQ(e.code, qv::kErrInvalidFileFormat);
    EXPECT_TRUE(e.description.contains("does not read back")) << e.description.toStdString();
  }
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  f.close();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
  EXPECT_TRUE(p->IsModified());
  ASSERT_TRUE(p->Save(path).ok());
  EXPECT_EQ(Presentation::Open(path).value()->SlideCount(), 2);
}

namespace {

// Our own package with some parts replaced or added.
QByteArray WithParts(const QByteArray& zip, const QList<QPair<QString, QByteArray>>& changed) {
  QList<QPair<QString, QByteArray>> parts = qv::sheet::test::ZipParts(zip);
  for (const auto& change : changed) {
    auto it = std::find_if(parts.begin(), parts.end(), [&](const auto& p) { return p.first == change.first; });
    if (it != parts.end())
      it->second = change.second;
    else
      parts << change;
  }
  return qv::sheet::test::MakeZip(parts, true);
}

const QString kMainNs = R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
                        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
                        R"(xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main")";

// The presentation part of our one-slide package with another slide list and size.
QByteArray MainPart(const QString& slideList, const QString& size = R"(<p:sldSz cx="9144000" cy="6858000"/>)") {
  return ("<p:presentation " + kMainNs +
          R"(><p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="rId1"/></p:sldMasterIdLst><p:sldIdLst>)" +
          slideList + "</p:sldIdLst>" + size + R"(<p:notesSz cx="6858000" cy="9144000"/></p:presentation>)")
      .toUtf8();
}

QByteArray OneSlidePackage() {
  auto p = Presentation::New();
  p->AppendPictureSlide(Filled(40, 30, Qt::red));
  return p->ToData().value();
}

// The relationship id our package gives its one slide.
QString SlideRelId(const QByteArray& zip) {
  const QByteArray main = PartOf(zip, "ppt/presentation.xml");
  const int at = main.indexOf("r:id=\"", main.indexOf("sldId "));
  return QString::fromUtf8(main.mid(at + 6, main.indexOf('"', at + 6) - at - 6));
}

}  // namespace

// A package that holds one part name twice, exactly or in another case, is refused: reading one
// entry and writing back the other would save a broken file.
TEST(Presentation, RefusesAPartHeldTwice) {
  const QByteArray ours = OneSlidePackage();
  // The same name twice: a name of the same length is patched in the archive's bytes.
  QByteArray twice = WithParts(ours, {{"ppt/slides/slideX.xml", PartOf(ours, "ppt/slides/slide1.xml") + " "}});
  twice.replace("ppt/slides/slideX.xml", "ppt/slides/slide1.xml");
  int named = 0;
  for (const auto& part : qv::sheet::test::ZipParts(twice)) named += part.first == "ppt/slides/slide1.xml";
  ASSERT_EQ(named, 2);
  const QByteArray otherCase = WithParts(ours, {{"PPT/Presentation.xml", PartOf(ours, "ppt/presentation.xml")}});
  for (const auto& [what, data] : {std::pair{"the same name twice", twice}, std::pair{"another case", otherCase}}) {
    const auto opened = Presentation::OpenData(data);
    EXPECT_FALSE(opened.ok()) << what;
    EXPECT_EQ(opened.error().code, qv::kErrInvalidFileFormat) << what;
    EXPECT_TRUE(opened.error().description.contains("twice")) << what << ": " << opened.error().description.toStdString();
  }
}

// A slide listed many times is one slide, and the slides a presentation may have are bounded.
// Once a slide is appended, the list written back holds each slide once: the repeated entries
// and those naming no slide are gone.
TEST(Presentation, EachSlideCountsOnceAndTheSlidesAreBounded) {
  const QByteArray ours = OneSlidePackage();
  const QString rel = SlideRelId(ours);
  ASSERT_FALSE(rel.isEmpty());
  QString list;
  for (int i = 0; i < 20000; ++i) list += QStringLiteral(R"(<p:sldId id="%1" r:id="%2"/>)").arg(256 + i).arg(rel);
  for (int i = 0; i < 3; ++i) list += QStringLiteral(R"(<p:sldId id="%1" r:id="rIdNone"/>)").arg(30000 + i);
  auto opened = Presentation::OpenData(WithParts(ours, {{"ppt/presentation.xml", MainPart(list)}}));
  ASSERT_TRUE(opened.ok()) << opened.error().description.toStdString();
  auto p = std::move(opened).value();
  EXPECT_EQ(p->SlideCount(), 1);
  EXPECT_EQ(p->Slides().size(), 1);
  ASSERT_TRUE(p->AppendPictureSlide(Filled(10, 10, Qt::blue)).ok());
  EXPECT_EQ(p->SlideCount(), 2);
  const QByteArray written = PartOf(p->ToData().value(), "ppt/presentation.xml");
  EXPECT_EQ(written.count("<p:sldId "), 2) << written.left(2000).toStdString();
  EXPECT_TRUE(written.contains(QStringLiteral(R"(<p:sldId id="256" r:id="%1"/>)").arg(rel).toUtf8()));
  auto reopened = Presentation::OpenData(p->ToData().value());
  ASSERT_TRUE(reopened.ok()) << reopened.error().description.toStdString();
  EXPECT_EQ(reopened.value()->SlideCount(), 2);

  // Three distinct slides past a limit of two.
  auto three = Presentation::New();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(three->AppendPictureSlide(Filled(10, 10, Qt::green)).ok());
  qv::slides::PptxLimits limits;
  limits.maxSlides = 2;
  const auto refused = Presentation::OpenData(three->ToData().value(), limits);
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().code, qv::kErrOutOfMemory);
  EXPECT_TRUE(Presentation::OpenData(three->ToData().value()).ok());
}

// What a package would expand to is checked from the archive's directory before any part is
// inflated: a small file whose parts expand past the limits is refused holding almost no memory
// (see HeapPeak.h for how that is measured). Every entry of the slide list counts, repeated or
// naming no slide.
TEST(Presentation, LimitsAreCheckedBeforeReading) {
  const QByteArray ours = OneSlidePackage();
  const QString rel = SlideRelId(ours);
  const QByteArray entry = QStringLiteral(R"(<p:sldId id="256" r:id="%1"/>)").arg(rel).toUtf8();
  // Deflated, as a hostile file would be: small on disk, large once expanded.
  const auto deflated = [&](const QList<QPair<QString, QByteArray>>& changed) {
    QList<QPair<QString, QByteArray>> parts = qv::sheet::test::ZipParts(ours);
    for (const auto& change : changed) {
      auto it = std::find_if(parts.begin(), parts.end(), [&](const auto& p) { return p.first == change.first; });
      if (it != parts.end())
        it->second = change.second;
      else
        parts << change;
    }
    return qv::sheet::test::MakeZip(parts);
  };
  qv::slides::PptxLimits twentyMegabytes;
  twentyMegabytes.maxBytes = 20 * 1024 * 1024;
  qv::slides::PptxLimits tenEntries;
  tenEntries.maxListed = 10;
  const QByteArray filler(8 * 1024 * 1024, '\0');
  const struct {
    const char* what;
    QByteArray data;
    qv::slides::PptxLimits limits;
    const char* error;
  } cases[] = {
      {"a slide listed a million times",
       deflated({{"ppt/presentation.xml", MainPart(QString::fromUtf8(entry.repeated(1'000'003)))}}),
       {},
       "the part ppt/presentation.xml expands to more than 16777216 bytes"},
      {"a slide part of 24 megabytes", deflated({{"ppt/slides/slide1.xml", QByteArray(24 * 1024 * 1024, ' ')}}), {},
       "the part ppt/slides/slide1.xml expands to more than"},
      {"parts that together pass the package's bound",
       deflated({{"ppt/media/a.bin", filler}, {"ppt/media/b.bin", filler}, {"ppt/media/c.bin", filler}}),
       twentyMegabytes,
       "the package expands to more than 20971520 bytes"},
      {"a list of more entries than a list may have",
       deflated({{"ppt/presentation.xml", MainPart(QString::fromUtf8(entry.repeated(11)))}}),
       tenEntries,
       "the presentation's slide list has more than 10 entries"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qv::Result<std::unique_ptr<Presentation>> opened = qv::Error();
    std::int64_t peak = 0;
    EXPECT_TRUE(
        qv::testsupport::RunsWithinHeap(4 * 1024 * 1024, [&] { opened = Presentation::OpenData(c.data, c.limits); }, &peak))
        << "the refusal held " << peak << " bytes at most";
    EXPECT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().code, qv::kErrOutOfMemory);
    EXPECT_TRUE(opened.error().description.contains(QString::fromUtf8(c.error)))
        << opened.error().description.toStdString();
  }
  // Within the limits the same lists open.
  EXPECT_TRUE(Presentation::OpenData(deflated({{"ppt/presentation.xml", MainPart(QString::fromUtf8(entry.repeated(10)))}}),
                                     tenEntries)
                  .ok());
}

// Slide ids stay within 256 to 2^31 - 1 whatever ids the file holds, and a slide size past what
// a position can hold is refused.
TEST(Presentation, SlideIdsAndSizesStayInRange) {
  const QByteArray ours = OneSlidePackage();
  const QString rel = SlideRelId(ours);
  struct IdCase {
    const char* what;
    QString id;
    qint64 expected;
  } ids[] = {{"the largest 64-bit id", "9223372036854775807", 256},
             {"the largest slide id", "2147483647", 256},
             {"past 64 bits", "99999999999999999999999", 256},
             {"an ordinary id", "300", 301}};
  for (const IdCase& c : ids) {
    const QString list = QStringLiteral(R"(<p:sldId id="%1" r:id="%2"/>)").arg(c.id, rel);
    auto opened = Presentation::OpenData(WithParts(ours, {{"ppt/presentation.xml", MainPart(list)}}));
    ASSERT_TRUE(opened.ok()) << c.what << ": " << opened.error().description.toStdString();
    auto p = std::move(opened).value();
    ASSERT_TRUE(p->AppendPictureSlide(Filled(10, 10, Qt::blue)).ok()) << c.what;
    const QByteArray main = PartOf(p->ToData().value(), "ppt/presentation.xml");
    EXPECT_TRUE(main.contains(QStringLiteral(R"(<p:sldId id="%1" )").arg(c.expected).toUtf8()))
        << c.what << ": " << main.toStdString();
  }
  const QString list = QStringLiteral(R"(<p:sldId id="256" r:id="%1"/>)").arg(rel);
  for (const char* size : {R"(<p:sldSz cx="1e300" cy="6858000"/>)", R"(<p:sldSz cx="9144000" cy="2147483648"/>)",
                           R"(<p:sldSz cx="inf" cy="inf"/>)", R"(<p:sldSz cx="nan" cy="6858000"/>)"}) {
    const auto opened = Presentation::OpenData(WithParts(ours, {{"ppt/presentation.xml", MainPart(list, size)}}));
    EXPECT_FALSE(opened.ok()) << size;
    EXPECT_EQ(opened.error().code, qv::kErrInvalidFileFormat) << size;
  }
  auto largest = Presentation::OpenData(
      WithParts(ours, {{"ppt/presentation.xml", MainPart(list, R"(<p:sldSz cx="2147483647" cy="2147483647"/>)")}}));
  ASSERT_TRUE(largest.ok()) << largest.error().description.toStdString();
  ASSERT_TRUE(largest.value()->AppendPictureSlide(Filled(10, 10, Qt::blue)).ok());
}

// A slide appended to a package that refers to what it lacks, or whose relationships a reader
// cannot make out past some point, either goes where nothing else points and the saved file
// opens, in this class and in Impress, with every slide it had and the new one, each with its
// own picture; or the slide is refused and the file stays as it was.
TEST(Presentation, NewSlidesTakeNoNameOrIdThePackageRefersTo) {
  auto two = Presentation::New();
  for (const QColor c : {QColor(Qt::red), QColor(Qt::green)}) ASSERT_TRUE(two->AppendPictureSlide(Filled(40, 30, c)).ok());
  const QByteArray ours = two->ToData().value();
  const QByteArray rels = PartOf(ours, "ppt/_rels/presentation.xml.rels");
  const int cut = rels.indexOf("/>", rels.indexOf("slides/slide1.xml"));
  ASSERT_GT(cut, 0);
  const auto without = [&](const QStringList& gone, const QList<QPair<QString, QByteArray>>& changed = {}) {
    QList<QPair<QString, QByteArray>> parts;
    for (const auto& [n, d] : qv::sheet::test::ZipParts(ours))
      if (!gone.contains(n)) parts << qMakePair(n, d);
    for (const auto& [n, d] : changed)
      for (auto& part : parts)
        if (part.first == n) part.second = d;
    return qv::sheet::test::MakeZip(parts, true);
  };
  const struct {
    const char* what;
    QByteArray file;
    int slidesRead;  // as opened
    QStringList taken;  // names the new slide and picture must not take
    int picturesAfter;  // slides showing a picture once saved
  } cases[] = {
      {"a listed slide whose part is missing",
       without({"ppt/slides/slide2.xml", "ppt/slides/_rels/slide2.xml.rels"}),
       1,
       {"ppt/slides/slide2.xml"},
       2},
      {"a picture a slide shows that is missing", without({"ppt/media/image2.png"}), 2, {"ppt/media/image2.png"}, 2},
      // The relationship of the first slide no longer closes: a reader sees none after it.
      {"relationships that stop being XML",
       without({}, {{"ppt/_rels/presentation.xml.rels", QByteArray(rels).remove(cut + 1, 1)}}),
       0,
       {},
       -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString path = dir.filePath("Deck.pptx");
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.file);
    }
    auto opened = Presentation::Open(path);
    ASSERT_TRUE(opened.ok()) << opened.error().description.toStdString();
    auto p = std::move(opened).value();
    ASSERT_EQ(p->SlideCount(), c.slidesRead);
    const qv::Error appended = p->AppendPictureSlide(Filled(40, 30, Qt::blue));
    if (c.picturesAfter < 0) {
      EXPECT_EQ(appended.code, qv::kErrInvalidFileFormat) << appended.description.toStdString();
      EXPECT_EQ(p->SlideCount(), c.slidesRead);
      EXPECT_FALSE(p->IsModified());
      continue;
    }
    ASSERT_TRUE(appended.ok()) << appended.description.toStdString();
    const auto newSlide = p->Slides().back();
    ASSERT_EQ(newSlide.pictures.size(), 1);
    for (const QString& name : c.taken) {
      EXPECT_NE(newSlide.part.compare(name, Qt::CaseInsensitive), 0) << "the slide took " << name.toStdString();
      EXPECT_NE(newSlide.pictures[0].imagePart.compare(name, Qt::CaseInsensitive), 0)
          << "the picture took " << name.toStdString();
    }
    const qv::Error saved = p->Save(path);
    ASSERT_TRUE(saved.ok()) << saved.description.toStdString();
    auto reopened = Presentation::Open(path);
    ASSERT_TRUE(reopened.ok()) << reopened.error().description.toStdString();
    const auto slides = reopened.value()->Slides();
    ASSERT_EQ(slides.size(), c.slidesRead + 1);
    int showing = 0;
    for (const auto& slide : slides)
      for (const auto& picture : slide.pictures) showing += !QImage::fromData(picture.imageData).isNull();
    EXPECT_EQ(showing, c.picturesAfter);
    EXPECT_EQ(QImage::fromData(slides.back().pictures[0].imageData).pixelColor(1, 1), QColor(Qt::blue));
    const auto judged = qv::slides::test::JudgeWithImpress(path);
    ASSERT_TRUE(judged.error.isEmpty()) << judged.error.toStdString();
    EXPECT_EQ(judged.pages, c.slidesRead + 1);
    ASSERT_FALSE(judged.imagesPerPage.isEmpty());
    EXPECT_EQ(judged.imagesPerPage.back(), 1);
  }
}

// A part not read as XML (a picture, a film) is checked as it streams by and stays compressed:
// a small file whose film expands to 64 megabytes opens, takes a slide and is saved holding
// a few megabytes at most (see HeapPeak.h), and the film is written back whole, as small as it
// came. A damaged one is refused when the file is opened.
TEST(Presentation, PartsNotReadAsXmlStayCompressed) {
  const qint64 filmBytes = qint64(64) * 1024 * 1024;
  QList<QPair<QString, QByteArray>> parts = qv::sheet::test::ZipParts(OneSlidePackage());
  parts << qMakePair(QStringLiteral("ppt/media/film.bin"), QByteArray(filmBytes, '\0'));
  const QByteArray small = qv::sheet::test::MakeZip(parts);
  ASSERT_LT(small.size(), 1024 * 1024);

  QTemporaryDir dir;
  const QString path = dir.filePath("Film.pptx");
  qv::Result<std::unique_ptr<Presentation>> opened = qv::Error();
  std::int64_t peak = 0;
  EXPECT_TRUE(qv::testsupport::RunsWithinHeap(4 * 1024 * 1024, [&] { opened = Presentation::OpenData(small); }, &peak))
      << "opening held " << peak << " bytes at most";
  ASSERT_TRUE(opened.ok()) << opened.error().description.toStdString();
  auto p = std::move(opened).value();
  ASSERT_TRUE(p->AppendPictureSlide(Filled(40, 30, Qt::blue)).ok());
  qv::Error saved;
  EXPECT_TRUE(qv::testsupport::RunsWithinHeap(8 * 1024 * 1024, [&] { saved = p->Save(path); }, &peak))
      << "saving held " << peak << " bytes at most";
  ASSERT_TRUE(saved.ok()) << saved.description.toStdString();

  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray written = f.readAll();
  EXPECT_LT(written.size(), 1024 * 1024);
  EXPECT_EQ(PartOf(written, "ppt/media/film.bin"), QByteArray(filmBytes, '\0'));
  auto again = Presentation::Open(path);
  ASSERT_TRUE(again.ok()) << again.error().description.toStdString();
  EXPECT_EQ(again.value()->SlideCount(), 2);
  EXPECT_EQ(again.value()->Slides().back().pictures.size(), 1);

  // A stored picture with one byte changed fails its check sum.
  QList<QPair<QString, QByteArray>> withPicture = qv::sheet::test::ZipParts(OneSlidePackage());
  withPicture << qMakePair(QStringLiteral("ppt/media/extra.bin"), QByteArray("a picture's bytes"));
  QByteArray damaged = qv::sheet::test::MakeZip(withPicture, true);
  const qsizetype at = damaged.indexOf("picture's");
  ASSERT_GE(at, 0);
  damaged[at] = 'P';
  const auto refused = Presentation::OpenData(damaged);
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().code, qv::kErrInvalidFileFormat);
  EXPECT_TRUE(refused.error().description.contains("ppt/media/extra.bin is damaged"))
      << refused.error().description.toStdString();
}

// A slide is appended only when the package stays within the limits it was opened with, so a
// file saved always opens again: a presentation part of exactly the size a part read as XML may
// have takes no more entries, nor a package at its parts, bytes or slides. The refusal leaves
// the presentation as it was.
TEST(Presentation, WhatIsSavedOpensAgain) {
  const QByteArray ours = OneSlidePackage();
  const QString rel = SlideRelId(ours);
  const qv::slides::PptxLimits defaults;
  QByteArray full = MainPart(QStringLiteral(R"(<p:sldId id="256" r:id="%1"/>)").arg(rel));
  full.insert(full.lastIndexOf("</p:presentation>"), QByteArray(defaults.maxXmlBytes - full.size(), ' '));
  ASSERT_EQ(full.size(), defaults.maxXmlBytes);
  const auto parts = qv::sheet::test::ZipParts(ours);
  qint64 bytes = 0;
  for (const auto& part : parts) bytes += part.second.size();
  qv::slides::PptxLimits atParts, atBytes, atSlides;
  atParts.maxParts = int(parts.size());
  atBytes.maxBytes = bytes + 100;
  atSlides.maxSlides = 1;
  const struct {
    const char* what;
    QByteArray data;
    qv::slides::PptxLimits limits;
    const char* error;
  } cases[] = {
      {"a presentation part of the most bytes", WithParts(ours, {{"ppt/presentation.xml", full}}), defaults,
       "the part ppt/presentation.xml would expand to more than 16777216 bytes"},
      {"a package of the most parts", ours, atParts, "more than"},
      {"a package of almost the most bytes", ours, atBytes, "more than"},
      {"a presentation of the most slides", ours, atSlides, "it has 1 slides"},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto opened = Presentation::OpenData(c.data, c.limits);
    ASSERT_TRUE(opened.ok()) << opened.error().description.toStdString();
    auto p = std::move(opened).value();
    const qv::Error e = p->AppendPictureSlide(Filled(10, 10, Qt::blue));
    if (e.ok()) {
      // Had it been taken, the file saved would have to open again.
      const QString path = dir.filePath("Again.pptx");
      ASSERT_TRUE(p->Save(path).ok());
      const auto reopened = Presentation::Open(path, c.limits);
      EXPECT_TRUE(reopened.ok()) << "saved, then refused: " << reopened.error().description.toStdString();
      continue;
    }
    EXPECT_EQ(e.code, qv::kErrApplication);
    EXPECT_TRUE(e.description.contains(QString::fromUtf8(c.error))) << e.description.toStdString();
    EXPECT_EQ(p->SlideCount(), 1);
    EXPECT_FALSE(p->IsModified());
    EXPECT_TRUE(Presentation::OpenData(p->ToData().value(), c.limits).ok());
  }
}
