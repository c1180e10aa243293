// The .pptx package: reading it whole (bounded), appending a picture slide by editing the three
// parts that list slides, and writing it through a pending file.
#include "platform/slides/Presentation.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/fs/Fs.h"
#include "platform/fs/PendingFile.h"

namespace qv::slides {

namespace {

// The reading code matches elements by these namespace URIs, not by prefix, so a package that
// binds another prefix to the same URI reads alike. The same strings are written into new slides,
// so a change here alters both what is recognised and what is produced.
constexpr const char* kNsP = "http://schemas.openxmlformats.org/presentationml/2006/main";
constexpr const char* kNsA = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr const char* kNsR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Load compares this type in full when it gathers slide relationships, and AppendPictureSlide
// writes the same string. Were the two to differ, a slide appended here would be missing from the
// list once the file is opened again.
constexpr const char* kRelSlide = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide";
constexpr const char* kRelLayout = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout";
constexpr const char* kRelImage = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
constexpr const char* kCtSlide = "application/vnd.openxmlformats-officedocument.presentationml.slide+xml";
// OOXML measures in EMU, 914400 to the inch; with 72 points to the inch that makes 914400 / 72 =
// 12700. Slide sizes and picture boxes are held in points and converted with this factor at the
// XML boundary.
constexpr double kEmuPerPoint = 12700.0;
// How many ScopedDamagedSaves objects are alive. Save spoils its bytes while this is above zero; a
// count rather than a flag lets such scopes overlap, and the atomic allows them to be on another
// thread than the save.
std::atomic<int> g_damagedSaves{0};
// The largest position or size on a slide, and the largest slide id (EMU and ids are 32-bit).
constexpr double kMaxEmu = 2147483647.0;
// Also the bound of the search for a free id in AppendPictureSlide. The master and layout ids
// written by a new presentation start at 2147483648, one above it, so slide ids cannot run into
// them.
constexpr qint64 kMaxSlideId = 2147483647;
// AppendPictureSlide starts its running maximum one below this, so a presentation without slides
// gives its first slide the id 256.
constexpr qint64 kMinSlideId = 256;
// The largest picture whose bytes the slides are listed with (their pictures are drawn small).
constexpr qint64 kMaxPictureBytes = 32 * 1024 * 1024;

// Escapes <, >, & and the double quote, which is enough for attribute values as long as they are
// written between double quotes, as the templates here do.
QString Esc(const QString& s) { return s.toHtmlEscaped(); }

// The parts this class reads as XML: the content types, relationships and every ".xml" part.
bool IsXmlPart(const QString& name) {
  // The answer decides more than parsing: OpenData holds such parts in memory and leaves the
  // others in the archive, Part() can return only held ones, and the limit on XML size applies to
  // exactly these names. Narrowing the test would make parts that are now parsed invisible to
  // Part().
  return name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) ||
         name.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive);
}

// The folder part of a part name ("ppt/slides/slide1.xml" -> "ppt/slides").
QString DirOf(const QString& part) {
  // A name without a slash lies at the package root and gives an empty folder, which the callers
  // treat apart from a named one.
  const int slash = part.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : part.left(slash);
}

// A relationship target made a part name: relative to the source's folder, or from the root.
QString ResolveTarget(const QString& sourcePart, const QString& target) {
  // The path is built as a stack of folders. From "ppt/slides/slide1.xml" the target
  // "../media/image1.png" starts with [ppt, slides], the ".." drops slides, and the result is
  // "ppt/media/image1.png". No check is made that the resulting part exists; callers look it up.
  QStringList out;
  QString t = target;
  if (t.startsWith(QLatin1Char('/'))) {
    t = t.mid(1);
  } else {
    const QString dir = DirOf(sourcePart);
    // Splitting an empty folder would give one empty piece, and the joined name would then begin
    // with a slash and match no part.
    if (!dir.isEmpty()) out = dir.split(QLatin1Char('/'));
  }
  for (const QString& piece : t.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (piece == QLatin1String(".")) continue;
    if (piece == QLatin1String("..")) {
      // A ".." beyond the package root is dropped, so the result cannot climb out of the package.
      if (!out.isEmpty()) out.removeLast();
      continue;
    }
    out << piece;
  }
  return out.join(QLatin1Char('/'));
}

// A part name as a target relative to the folder of `fromPart`.
QString RelativeTarget(const QString& fromPart, const QString& toPart) {
  // The inverse of ResolveTarget. From "ppt/slides/slide1.xml" to
  // "ppt/slideLayouts/slideLayout1.xml" only "ppt" is shared, so one ".." leaves slides and the
  // result is "../slideLayouts/slideLayout1.xml".
  const QStringList from = DirOf(fromPart).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  const QStringList to = toPart.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  // The count stops before the last piece of `to`, which is the file name; it has to stay in the
  // target even when a folder of the source bears the same name.
  int common = 0;
  while (common < from.size() && common < to.size() - 1 && from[common] == to[common]) ++common;
  QStringList out;
  for (int i = common; i < from.size(); ++i) out << QStringLiteral("..");
  for (int i = common; i < to.size(); ++i) out << to[i];
  return out.join(QLatin1Char('/'));
}

// The attributes as the XML reader gives them, with entities resolved. The target is still
// relative to the source part and needs ResolveTarget before it can be looked up; an attribute
// that is absent is an empty string.
struct Relationship {
  QString id, type, target;
};

// The relationships of a part as far as they can be read; *whole tells whether the part read to
// its end (a part that stops being XML hides the entries after that point from the reader).
QList<Relationship> ReadRelationships(const QByteArray* xml, bool* whole = nullptr) {
  // A null `xml` stands for a part that does not exist: it gives no relationships and counts as
  // whole, so a part without a relationships part is not taken for a damaged one.
  QList<Relationship> rels;
  if (whole) *whole = true;
  if (!xml) return rels;
  QXmlStreamReader r(*xml);
  while (!r.atEnd()) {
    r.readNext();
    // Only the local name is compared, so the entries are found under any prefix. atEnd() also
    // turns true on an XML error, which ends the loop with the entries read up to there.
    if (r.isStartElement() && r.name() == QLatin1String("Relationship")) {
      const auto a = r.attributes();
      rels.append({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(),
                   a.value(QLatin1String("Target")).toString()});
    }
  }
  if (whole) *whole = !r.hasError();
  return rels;
}

// The numbers `pattern` (one captured group of digits) finds in `text`.
void CollectNumbers(const QRegularExpression& pattern, const QString& text, QSet<qint64>* into) {
  for (auto it = pattern.globalMatch(text); it.hasNext();) {
    bool ok = false;
    // A run of digits too long for 64 bits fails the conversion and is left out rather than stored
    // as 0.
    const qint64 n = it.next().captured(1).toLongLong(&ok);
    if (ok) into->insert(n);
  }
}

// Inserts `text` just before the closing tag of the document's root element.
bool InsertBeforeRootEnd(QByteArray& xml, const QByteArray& text) {
  // Works from the end of the bytes instead of parsing, so the rest of the document stays byte for
  // byte as it was. Trailing white space is skipped first, since files often end in a line break.
  int end = xml.size();
  while (end > 0 && QChar(xml[end - 1]).isSpace()) --end;
  // The last tag must be a closing one. An empty root written as "<Relationships/>", or a comment
  // after the root, is refused, because text put before its '<' would fall outside the root. `xml`
  // is unchanged whenever the result is false.
  if (end == 0 || xml[end - 1] != '>') return false;
  const int open = xml.lastIndexOf('<', end - 1);
  if (open < 0 || open + 1 >= xml.size() || xml[open + 1] != '/') return false;
  xml.insert(open, text);
  return true;
}

// A relationship id ("rId7") that none of `rels` has and whose number follows "rId" nowhere in
// `texts`: an entry the reader could not make out, or a reference to a relationship that is
// gone, keeps its id from being given to the new slide.
QString FreeRelId(const QList<Relationship>& rels, const QList<const QByteArray*>& texts) {
  static const QRegularExpression mentioned(QStringLiteral("rId(\\d{1,12})"), QRegularExpression::CaseInsensitiveOption);
  // Numbers found in the raw text are joined with those of the parsed ids, as an id may be written
  // with character references that only the parser resolves. With rId1 and rId2 in the
  // relationships and a leftover r:id="rId3" in the presentation, the answer is rId4.
  QSet<qint64> taken;
  for (const QByteArray* text : texts)
    if (text) CollectNumbers(mentioned, QString::fromUtf8(*text), &taken);
  for (const Relationship& rel : rels) CollectNumbers(mentioned, rel.id, &taken);
  qint64 n = 1;
  // Ends because `taken` and `rels` are finite, so some number is free in both. Gaps are filled:
  // with 1 and 3 taken, 2 is given.
  for (;;) {
    const QString id = QStringLiteral("rId%1").arg(n);
    if (!taken.contains(n) &&
        std::none_of(rels.begin(), rels.end(), [&](const Relationship& x) { return x.id == id; }))
      return id;
    ++n;
  }
}

// The parts of a new presentation: content types, package and presentation relationships, the
// presentation, one master with one blank layout, and a theme.
const char* const kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/><Override PartName="/ppt/presentation.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"/><Override PartName="/ppt/slideMasters/slideMaster1.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml"/><Override PartName="/ppt/slideLayouts/slideLayout1.xml" ContentType="application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml"/><Override PartName="/ppt/theme/theme1.xml" ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/></Types>)";

// Load starts here: it looks for a type ending in "/officeDocument" and resolves the target from
// the package root to find the main part.
const char* const kPackageRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="ppt/presentation.xml"/></Relationships>)";

// There is no slide list yet; the first AppendPictureSlide makes one just before p:sldSz. The size
// of 9144000 by 6858000 EMU is 720 by 540 points, and r:id="rId1" has to agree with the master's
// entry in the relationships below.
const char* const kPresentation =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<p:presentation xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main" saveSubsetFonts="1"><p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="rId1"/></p:sldMasterIdLst><p:sldSz cx="9144000" cy="6858000" type="screen4x3"/><p:notesSz cx="6858000" cy="9144000"/></p:presentation>)";

// With rId1 and rId2 in use here, the first appended slide gets rId3. The targets are relative to
// the folder ppt, where the presentation part lies.
const char* const kPresentationRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideMaster" Target="slideMasters/slideMaster1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme" Target="theme/theme1.xml"/></Relationships>)";

// An empty master: its shape tree holds nothing, so slides made from it show only what they carry.
// The layout id is one above the master's 2147483648, since master and layout ids share one range
// and must differ, and its rId1 is the layout in the relationships that follow.
const char* const kMaster =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<p:sldMaster xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"><p:cSld><p:bg><p:bgRef idx="1001"><a:schemeClr val="bg1"/></p:bgRef></p:bg><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/><a:chOff x="0" y="0"/><a:chExt cx="0" cy="0"/></a:xfrm></p:grpSpPr></p:spTree></p:cSld><p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" folHlink="folHlink"/><p:sldLayoutIdLst><p:sldLayoutId id="2147483649" r:id="rId1"/></p:sldLayoutIdLst><p:txStyles><p:titleStyle><a:lvl1pPr><a:defRPr sz="4400"/></a:lvl1pPr></p:titleStyle><p:bodyStyle><a:lvl1pPr><a:defRPr sz="3200"/></a:lvl1pPr></p:bodyStyle><p:otherStyle><a:lvl1pPr><a:defRPr sz="1800"/></a:lvl1pPr></p:otherStyle></p:txStyles></p:sldMaster>)";

// rId1 must stay the layout, because the master's layout list refers to it by that id. The theme
// is reached by its relationship type alone, with no reference in the master's XML.
const char* const kMasterRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout" Target="../slideLayouts/slideLayout1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme" Target="../theme/theme1.xml"/></Relationships>)";

// type="blank" is the attribute AppendPictureSlide looks for when it picks a layout, so slides
// added to a new presentation use this one.
const char* const kLayout =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<p:sldLayout xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main" type="blank" preserve="1"><p:cSld name="Blank"><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/><a:chOff x="0" y="0"/><a:chExt cx="0" cy="0"/></a:xfrm></p:grpSpPr></p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>)";

// The link back to the master: master and layout name each other, and a layout without this entry
// would have no master to inherit from.
const char* const kLayoutRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideMaster" Target="../slideMasters/slideMaster1.xml"/></Relationships>)";

// Each of the fill, line, effect and background style lists has three entries, the least the
// DrawingML schema allows. The line widths of 6350, 12700 and 19050 EMU are 0.5, 1 and 1.5 points.
const char* const kTheme =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Quorvel"><a:themeElements><a:clrScheme name="Quorvel"><a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1><a:lt1><a:sysClr val="window" lastClr="FFFFFF"/></a:lt1><a:dk2><a:srgbClr val="1F3864"/></a:dk2><a:lt2><a:srgbClr val="E7E6E6"/></a:lt2><a:accent1><a:srgbClr val="4472C4"/></a:accent1><a:accent2><a:srgbClr val="ED7D31"/></a:accent2><a:accent3><a:srgbClr val="A5A5A5"/></a:accent3><a:accent4><a:srgbClr val="FFC000"/></a:accent4><a:accent5><a:srgbClr val="5B9BD5"/></a:accent5><a:accent6><a:srgbClr val="70AD47"/></a:accent6><a:hlink><a:srgbClr val="0563C1"/></a:hlink><a:folHlink><a:srgbClr val="954F72"/></a:folHlink></a:clrScheme><a:fontScheme name="Quorvel"><a:majorFont><a:latin typeface="Arial"/><a:ea typeface=""/><a:cs typeface=""/></a:majorFont><a:minorFont><a:latin typeface="Arial"/><a:ea typeface=""/><a:cs typeface=""/></a:minorFont></a:fontScheme><a:fmtScheme name="Quorvel"><a:fillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:fillStyleLst><a:lnStyleLst><a:ln w="6350"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln><a:ln w="12700"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln><a:ln w="19050"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln></a:lnStyleLst><a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst><a:bgFillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>)";

}  // namespace

std::unique_ptr<Presentation> Presentation::New() {
  // The parts are set first and then run through Load, so a new presentation gets its main part,
  // slide size and empty slide list by the same path as an opened one. Its nine parts are all held
  // in memory, and source_ is not set.
  std::unique_ptr<Presentation> p(new Presentation);
  p->SetPart(QStringLiteral("[Content_Types].xml"), kContentTypes);
  p->SetPart(QStringLiteral("_rels/.rels"), kPackageRels);
  p->SetPart(QStringLiteral("ppt/presentation.xml"), kPresentation);
  p->SetPart(QStringLiteral("ppt/_rels/presentation.xml.rels"), kPresentationRels);
  p->SetPart(QStringLiteral("ppt/slideMasters/slideMaster1.xml"), kMaster);
  p->SetPart(QStringLiteral("ppt/slideMasters/_rels/slideMaster1.xml.rels"), kMasterRels);
  p->SetPart(QStringLiteral("ppt/slideLayouts/slideLayout1.xml"), kLayout);
  p->SetPart(QStringLiteral("ppt/slideLayouts/_rels/slideLayout1.xml.rels"), kLayoutRels);
  p->SetPart(QStringLiteral("ppt/theme/theme1.xml"), kTheme);
  p->Load({});
  // Nothing has been written to disk yet, so the presentation counts as modified until the first
  // Save succeeds.
  p->modified_ = true;
  return p;
}

Result<std::unique_ptr<Presentation>> Presentation::Open(const QString& path, const PptxLimits& limits) {
  // The resolved path is used for the disk and kept in path_, while messages quote the path as the
  // caller gave it. The file's size is checked before it is read, so an oversized file is never
  // loaded into memory.
  const QString resolved = fs::ResolvePath(path);
  if (!fs::FileExists(resolved)) return Error(kErrFileNotFound, QStringLiteral("%1 does not exist").arg(path));
  if (QFileInfo(resolved).size() > limits.maxBytes)
    return Error(kErrOutOfMemory, QStringLiteral("%1 is larger than a presentation may be").arg(path));
  const Result<QByteArray> data = fs::ReadFile(resolved);
  if (!data.ok()) return data.error();
  auto opened = OpenData(data.value(), limits);
  // Set only after the package has opened; OpenData itself knows no path, so a presentation opened
  // from bytes alone gets none from it.
  if (opened.ok()) opened.value()->path_ = resolved;
  return opened;
}

// The bytes of the file a presentation was opened from, open as an archive, for the parts left
// in it.
struct Presentation::Source {
  // The archive reads straight from this buffer without a copy, so the bytes must live, unchanged,
  // for as long as `zip` is open.
  QByteArray bytes;
  zip_t* zip = nullptr;
  Source() = default;
  // Not copyable, as two owners would each discard the same archive handle.
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  ~Source() {
    // The destructor's body runs before the members are destroyed, so the archive is closed while
    // its bytes still exist. It is discarded, not closed with a write, since it was opened for
    // reading only.
    if (zip) zip_discard(zip);
  }
};

namespace {

// Reads entry `index` of `zip` to its end in pieces, handing each to `take` (which may stop the
// reading by returning false); false when the entry cannot be read whole, its check sum
// included, or holds other than `size` bytes.
bool StreamEntry(zip_t* zip, zip_uint64_t index, qint64 size,
                 const std::function<bool(const char*, qint64)>& take = {}) {
  // Works through a 64 KB buffer, so the memory used does not grow with the entry. OpenData and
  // Bytes collect the pieces, ReadBack compares them, and a call without `take` only verifies.
  zip_file_t* f = zip_fopen_index(zip, index, 0);
  if (!f) return false;
  std::vector<char> buffer(64 * 1024);
  qint64 total = 0;
  bool good = true;
  for (;;) {
    // libzip checks the CRC when it reaches the end of the entry and reports a mismatch as a
    // negative result, so the loop has to go on until a read gives 0 even after `size` bytes have
    // arrived.
    const zip_int64_t got = zip_fread(f, buffer.data(), buffer.size());
    if (got < 0) {
      good = false;
      break;
    }
    if (got == 0) break;
    total += got;
    // The length is tested before `take` is called, so `take` never receives more than `size`
    // bytes in all. ReadBack's comparison relies on this to stay inside its buffer, and an entry
    // that inflates past its declared size stops at the first piece too many.
    if (total > size || (take && !take(buffer.data(), got))) {
      good = false;
      break;
    }
  }
  zip_fclose(f);
  // Catches the entry that ends early: fewer bytes than declared is a failure just as more is.
  return good && total == size;
}

}  // namespace

Result<std::unique_ptr<Presentation>> Presentation::OpenData(const QByteArray& data, const PptxLimits& limits) {
  // Shared ownership lets the archive outlive this function when parts stay in it. On an early
  // return, or when no part needs it, the last reference goes here and the archive is closed.
  auto source = std::make_shared<Source>();
  source->bytes = data;
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src =
      zip_source_buffer_create(source->bytes.constData(), zip_uint64_t(source->bytes.size()), 0, &err);
  zip_t* zip = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
  if (!zip) {
    // zip_open_from_source takes over the source only when it succeeds; after a failure it still
    // belongs to this function.
    if (src) zip_source_free(src);
    // The message is copied into the Error before zip_error_fini, because the text that
    // zip_error_strerror returns belongs to `err`.
    Error refused(kErrInvalidFileFormat,
                  QStringLiteral("not a presentation package: %1").arg(QString::fromUtf8(zip_error_strerror(&err))));
    zip_error_fini(&err);
    return refused;
  }
  zip_error_fini(&err);
  source->zip = zip;
  std::unique_ptr<Presentation> p(new Presentation);
  p->limits_ = limits;
  // Folder entries are included in this count, so they use up room under maxParts although they do
  // not become parts.
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  Error why;
  if (count < 0 || count > limits.maxParts)
    why = Error(kErrOutOfMemory, QStringLiteral("the package holds more than %1 parts").arg(limits.maxParts));
  // Every part's name and size first, from the archive's directory: a package past a limit is
  // refused before any of its parts is inflated.
  struct Entry {
    // The position in the archive, kept because skipped folder entries make it differ from the
    // position in `entries`.
    zip_uint64_t index;
    QString name;
    zip_uint64_t size;
    quint32 crc;
  };
  std::vector<Entry> entries;
  // The sum of the declared sizes. It can be trusted as a bound on the later reading because
  // StreamEntry fails an entry that yields more than its declared size.
  qint64 total = 0;
  QSet<QString> names;
  for (zip_int64_t i = 0; why.ok() && i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    // The valid bits say which fields libzip filled in. Name, size and CRC are all used later, so
    // an entry lacking one of them is refused here.
    if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
        !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_CRC)) {
      why = Error(kErrInvalidFileFormat, QStringLiteral("the package is damaged"));
      break;
    }
    const QString name = QString::fromUtf8(st.name);
    // Folder entries do not become parts, so ToData does not write them either.
    if (name.endsWith(QLatin1Char('/'))) continue;  // a folder entry
    // Part names are the same whatever their case; a name met twice would leave the reader and
    // the writer each keeping another of its entries.
    if (const QString folded = name.toCaseFolded(); names.contains(folded)) {
      why = Error(kErrInvalidFileFormat, QStringLiteral("the package holds the part %1 twice").arg(name));
      break;
    } else {
      names.insert(folded);
    }
    // The size is compared while still unsigned, so a value too large for qint64 cannot turn
    // negative and slip under the limit. Only a size that passes is added to the sum.
    if (st.size > zip_uint64_t(limits.maxBytes) || (total += qint64(st.size)) > limits.maxBytes) {
      why = Error(kErrOutOfMemory, QStringLiteral("the package expands to more than %1 bytes").arg(limits.maxBytes));
      break;
    }
    // A part read as XML is held whole by the XML reader, which also takes twice its bytes.
    if (IsXmlPart(name) && st.size > zip_uint64_t(limits.maxXmlBytes)) {
      why = Error(kErrOutOfMemory,
                  QStringLiteral("the part %1 expands to more than %2 bytes").arg(name).arg(limits.maxXmlBytes));
      break;
    }
    entries.push_back({zip_uint64_t(i), name, st.size, quint32(st.crc)});
  }
  // The parts read as XML are held; the others are read through once, so a damaged one is
  // refused now, and stay in the file's bytes.
  bool entriesKept = false;
  for (size_t e = 0; why.ok() && e < entries.size(); ++e) {
    const Entry& entry = entries[e];
    // The -1 marks a part whose bytes are in `data`; an archive index there means the bytes are
    // still in source_. `size` is the expanded length in both cases, so size sums need not care
    // which kind a part is.
    PackagePart part{entry.name, {}, -1, qint64(entry.size), entry.crc};
    bool whole = false;
    if (IsXmlPart(entry.name)) {
      // The size was checked against maxXmlBytes in the loop above, so a false size in the
      // directory cannot make this reserve more than that limit.
      part.data.reserve(qsizetype(entry.size));
      whole = StreamEntry(zip, entry.index, part.size, [&](const char* bytes, qint64 n) {
        part.data.append(bytes, qsizetype(n));
        return true;
      });
    } else {
      // The data stays empty and only the index is kept. The read that follows has no receiver; it
      // serves to check the length and the CRC.
      part.entry = qint64(entry.index);
      entriesKept = true;
      whole = StreamEntry(zip, entry.index, part.size);
    }
    if (!whole) {
      why = Error(kErrInvalidFileFormat, QStringLiteral("%1 is damaged").arg(entry.name));
      break;
    }
    p->parts_.push_back(std::move(part));
  }
  // The archive is kept only when some part still lives in it. A package made up of XML parts
  // alone needs nothing more from the original bytes.
  if (why.ok() && entriesKept) p->source_ = std::move(source);
  if (why.ok()) why = p->Load(limits);
  if (!why.ok()) return why;
  return p;
}

// Part names are found without case, as the package format compares them.
const Presentation::PackagePart* Presentation::Find(const QString& name) const {
  // A linear search, repeated for each lookup. OpenData refuses names that differ only in case,
  // and SetPart replaces on such a match, so there is at most one hit.
  for (const PackagePart& part : parts_)
    if (part.name.compare(name, Qt::CaseInsensitive) == 0) return &part;
  return nullptr;
}

const QByteArray* Presentation::Part(const QString& name) const {
  // Null means either that there is no such part or that its bytes were left in the archive; use
  // Find and Bytes where a picture or other binary part may be meant.
  const PackagePart* part = Find(name);
  return part && part->entry < 0 ? &part->data : nullptr;
}

QByteArray Presentation::Bytes(const PackagePart& part, qint64 most) const {
  // An empty result covers a part larger than `most`, one that cannot be read, and one that really
  // is empty; the caller cannot tell them apart. The size is checked before anything is inflated.
  if (part.entry < 0) return part.data.size() <= most ? part.data : QByteArray();
  if (part.size > most || !source_) return {};
  QByteArray bytes;
  bytes.reserve(qsizetype(part.size));
  if (!StreamEntry(source_->zip, zip_uint64_t(part.entry), part.size, [&](const char* b, qint64 n) {
        bytes.append(b, qsizetype(n));
        return true;
      }))
    return {};
  return bytes;
}

void Presentation::SetPart(const QString& name, const QByteArray& data) {
  // A replaced part keeps its place in the list and the spelling of its name. Its entry becomes
  // -1, so from then on `data` counts and the archive's copy is no longer used; the CRC of 0 is
  // not consulted for held parts.
  for (PackagePart& part : parts_)
    if (part.name.compare(name, Qt::CaseInsensitive) == 0) {
      part = PackagePart{part.name, data, -1, data.size(), 0};
      return;
    }
  parts_.push_back(PackagePart{name, data, -1, data.size(), 0});
}

QString Presentation::RelsOf(const QString& part) const {
  // "ppt/slides/slide1.xml" becomes "ppt/slides/_rels/slide1.xml.rels", and a part at the root
  // such as "a.xml" becomes "_rels/a.xml.rels". The extra 1 in the offset skips the slash after
  // the folder.
  const QString dir = DirOf(part);
  const QString file = part.mid(dir.isEmpty() ? 0 : dir.size() + 1);
  return (dir.isEmpty() ? QString() : dir + QLatin1Char('/')) + QStringLiteral("_rels/") + file +
         QStringLiteral(".rels");
}

// Finds the main part, the slide size and the slides in the order the presentation lists them.
Error Presentation::Load(const PptxLimits& limits) {
  if (!Part(QStringLiteral("[Content_Types].xml")))
    return Error(kErrInvalidFileFormat, QStringLiteral("the package has no content types"));
  mainPart_.clear();
  // Only the end of the type is compared here, and the last match wins if there are several. The
  // target is resolved against an empty source name because package relationships start from the
  // root.
  for (const Relationship& rel : ReadRelationships(Part(QStringLiteral("_rels/.rels"))))
    if (rel.type.endsWith(QLatin1String("/officeDocument"))) mainPart_ = ResolveTarget(QString(), rel.target);
  const QByteArray* main = mainPart_.isEmpty() ? nullptr : Part(mainPart_);
  if (!main) return Error(kErrInvalidFileFormat, QStringLiteral("the package holds no presentation"));
  // Built before the presentation is parsed, since each list entry gives only a relationship id.
  // For an id that occurs twice, the first entry is kept.
  QHash<QString, QString> slideTargets;  // relationship id -> slide part
  for (const Relationship& rel : ReadRelationships(Part(RelsOf(mainPart_))))
    if (rel.type == QLatin1String(kRelSlide) && !slideTargets.contains(rel.id))
      slideTargets.insert(rel.id, ResolveTarget(mainPart_, rel.target));
  slideParts_.clear();
  slideRelIds_.clear();
  // Slide part names already taken. It catches two entries with different relationship ids that
  // lead to the same part, which comparing ids alone would miss.
  QSet<QString> listed;
  int entries = 0;
  bool isPresentation = false;
  QXmlStreamReader r(*main);
  while (!r.atEnd()) {
    r.readNext();
    if (!r.isStartElement()) continue;
    // Elements outside the PresentationML namespace are passed over, so a same-named element of an
    // extension is not counted as a slide.
    if (r.namespaceUri() != QLatin1String(kNsP)) continue;
    if (r.name() == QLatin1String("presentation")) isPresentation = true;
    if (r.name() == QLatin1String("sldSz")) {
      const double cx = r.attributes().value(QLatin1String("cx")).toDouble();
      const double cy = r.attributes().value(QLatin1String("cy")).toDouble();
      // Positions on the slide are whole EMU; a size past their range cannot place a picture.
      if (!(cx <= kMaxEmu && cy <= kMaxEmu))
        return Error(kErrInvalidFileFormat, QStringLiteral("the slide size is out of range"));
      // 9144000 by 6858000 EMU becomes 720 by 540 points. A missing or unreadable attribute reads
      // as 0, and the size held so far then stays.
      if (cx > 0 && cy > 0) slideSize_ = QSizeF(cx / kEmuPerPoint, cy / kEmuPerPoint);
    }
    if (r.name() == QLatin1String("sldId")) {
      // Every entry counts, whether it names a slide again or none at all.
      if (++entries > limits.maxListed)
        return Error(kErrOutOfMemory,
                     QStringLiteral("the presentation's slide list has more than %1 entries").arg(limits.maxListed));
      const QString id = r.attributes().value(QLatin1String(kNsR), QLatin1String("id")).toString();
      const QString part = slideTargets.value(id);
      // A slide listed again is still one slide.
      if (part.isEmpty() || listed.contains(part) || !Part(part)) continue;
      if (slideParts_.size() >= limits.maxSlides)
        return Error(kErrOutOfMemory, QStringLiteral("the presentation has more than %1 slides").arg(limits.maxSlides));
      listed.insert(part);
      // slideParts_ and slideRelIds_ run in parallel: the same index is the same slide.
      // AppendPictureSlide uses the ids to decide which list entries survive, so a change to one
      // list needs the same change to the other.
      slideParts_ << part;
      slideRelIds_ << id;
    }
  }
  // Tested after the loop because an XML error merely ends it; slides gathered before the damage
  // must not pass for the whole list.
  if (r.hasError() || !isPresentation)
    return Error(kErrInvalidFileFormat, QStringLiteral("the presentation part cannot be read"));
  return {};
}

Error Presentation::AppendPictureSlide(const QImage& image, QSizeF naturalSize) {
  if (image.isNull() || image.width() <= 0 || image.height() <= 0)
    return Error(kErrInvalidArgument, QStringLiteral("there is no picture to place"));
  // The layout of the new slide: a blank one when the package has it, otherwise the first.
  QString layout;
  // Starts at the largest int so that the first layout met is taken. Numbers are compared as
  // numbers, so slideLayout2 is preferred to slideLayout10, and the order of the parts in the
  // package does not matter unless a blank layout is found.
  int layoutNumber = std::numeric_limits<int>::max();
  static const QRegularExpression layoutName(QStringLiteral("^ppt/slideLayouts/slideLayout(\\d+)\\.xml$"));
  for (const PackagePart& part : parts_) {
    const QString& name = part.name;
    const auto m = layoutName.match(name);
    if (!m.hasMatch() || part.entry >= 0) continue;
    QXmlStreamReader r(part.data);
    // Moves to the root element only, which carries the type attribute; the rest of the layout is
    // not parsed.
    r.readNextStartElement();
    const bool blank = r.attributes().value(QLatin1String("type")) == QLatin1String("blank");
    const int number = m.captured(1).toInt();
    if (blank) {
      layout = name;
      break;
    }
    if (number < layoutNumber) {
      layoutNumber = number;
      layout = name;
    }
  }
  if (layout.isEmpty()) return Error(kErrApplication, QStringLiteral("the presentation has no slide layout"));

  // Encoded early because its size counts towards the package limits tested further down. Up to
  // those tests the method works on local copies, so an error return leaves the presentation as it
  // was.
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return Error(kErrApplication, QStringLiteral("the picture cannot be stored"));
  }

  // The new parts take names that no part has and that nothing in the package refers to: a
  // slide still listed whose part is missing, or a picture a slide shows that is gone, would
  // otherwise become the new slide or picture. Relationships are read as text as well, so an
  // entry the reader cannot make out counts too.
  QSet<qint64> slideNumbers, imageNumbers;
  {
    // Not anchored, so it finds the name inside longer paths and text. "slideLayout1.xml" does not
    // match, as digits must follow "slide" directly, but "notesSlide3.xml" does and reserves 3;
    // that only skips a number.
    static const QRegularExpression slideName(QStringLiteral("slide(\\d{1,9})\\.xml"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression imageName(QStringLiteral("image(\\d{1,9})\\.png"),
                                              QRegularExpression::CaseInsensitiveOption);
    const auto collect = [&](const QString& text) {
      CollectNumbers(slideName, text, &slideNumbers);
      CollectNumbers(imageName, text, &imageNumbers);
    };
    for (const PackagePart& part : parts_) {
      collect(part.name);
      const bool refers = part.name.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive) ||
                          part.name.compare(QLatin1String("[Content_Types].xml"), Qt::CaseInsensitive) == 0;
      if (!refers || part.entry >= 0) continue;
      collect(QString::fromUtf8(part.data));
      // The parsed targets are searched as well as the raw text, because a target written with
      // character references shows its real name only after parsing.
      for (const Relationship& rel : ReadRelationships(&part.data)) collect(rel.target);
    }
  }
  // Takes the lowest free number: with 1, 2 and 4 in use the new slide is slide3.xml. The number
  // is only a name; the slide's place comes from the slide list, where it goes last.
  int n = 1;
  while (slideNumbers.contains(n) || Find(QStringLiteral("ppt/slides/slide%1.xml").arg(n))) ++n;
  const QString slidePart = QStringLiteral("ppt/slides/slide%1.xml").arg(n);
  int k = 1;
  while (imageNumbers.contains(k) || Find(QStringLiteral("ppt/media/image%1.png").arg(k))) ++k;
  const QString imagePart = QStringLiteral("ppt/media/image%1.png").arg(k);

  // Natural size, scaled down to fit and centred.
  QSizeF size = naturalSize.isEmpty() ? QSizeF(image.width() * 72.0 / 96.0, image.height() * 72.0 / 96.0) : naturalSize;
  // The 1.0 keeps a small picture from being enlarged. A 1920 by 1080 picture without a natural
  // size is 1440 by 810 points at 96 dpi; on a 720 by 540 slide the ratios are 0.5 and 0.667, so
  // the scale is 0.5 and the picture 720 by 405.
  const double scale = std::min({1.0, slideSize_.width() / size.width(), slideSize_.height() / size.height()});
  size *= scale;
  // Continuing that example, 720 by 405 points is 9144000 by 5143500 EMU. The offsets are half of
  // what is left: x is 0 and y is (6858000 - 5143500) / 2 = 857250.
  const qint64 cx = qint64(size.width() * kEmuPerPoint), cy = qint64(size.height() * kEmuPerPoint);
  const qint64 x = (qint64(slideSize_.width() * kEmuPerPoint) - cx) / 2;
  const qint64 y = (qint64(slideSize_.height() * kEmuPerPoint) - cy) / 2;

  // r:embed="rId2" must name the picture's entry in slideRels just below. The shape ids 1 and 2
  // have to differ within the slide, and the layout is not mentioned here because a slide finds it
  // through its relationships.
  const QByteArray slideXml = QStringLiteral(
                                  R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<p:sld xmlns:a="%1" xmlns:r="%2" xmlns:p="%3"><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/><a:chOff x="0" y="0"/><a:chExt cx="0" cy="0"/></a:xfrm></p:grpSpPr><p:pic><p:nvPicPr><p:cNvPr id="2" name="Picture 1"/><p:cNvPicPr><a:picLocks noChangeAspect="1"/></p:cNvPicPr><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed="rId2"/><a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr><a:xfrm><a:off x="%4" y="%5"/><a:ext cx="%6" cy="%7"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></p:spPr></p:pic></p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>)")
                                  .arg(QLatin1String(kNsA), QLatin1String(kNsR), QLatin1String(kNsP))
                                  .arg(x)
                                  .arg(y)
                                  .arg(cx)
                                  .arg(cy)
                                  .toUtf8();
  // The four values go in with one arg() call, so a percent sign in a part name is not taken for a
  // further placeholder. Targets are relative to ppt/slides, for instance "../media/image1.png".
  const QByteArray slideRels = QStringLiteral(
                                   R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="%1" Target="%2"/><Relationship Id="rId2" Type="%3" Target="%4"/></Relationships>)")
                                   .arg(QLatin1String(kRelLayout), Esc(RelativeTarget(slidePart, layout)),
                                        QLatin1String(kRelImage), Esc(RelativeTarget(slidePart, imagePart)))
                                   .toUtf8();

  // The presentation's relationship to the slide.
  const QString presRelsPart = RelsOf(mainPart_);
  // A copy, so the insertion below does not touch the stored part; it is put back with the other
  // changed parts at the end.
  QByteArray presRels = Part(presRelsPart) ? *Part(presRelsPart) : QByteArray();
  bool relsWhole = true;
  const QList<Relationship> presentationRels = ReadRelationships(&presRels, &relsWhole);
  // Past a point where the relationships stop being XML the reader sees no entry: the new
  // slide's would be lost there, and so would the slides listed after it.
  if (!relsWhole)
    return Error(kErrInvalidFileFormat, QStringLiteral("the presentation's relationships cannot be read"));
  // The presentation's own text is searched too: giving the new slide an id that a dead reference
  // there still uses would bring that reference back to life, pointing at the new slide.
  const QString relId = FreeRelId(presentationRels, {&presRels, Part(mainPart_)});
  if (presRels.isEmpty())
    presRels = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"></Relationships>)";
  // The target is taken from the main part's folder, so "ppt/slides/slide3.xml" is written as
  // "slides/slide3.xml" when the main part lies in ppt.
  if (!InsertBeforeRootEnd(presRels,
                           QStringLiteral(R"(<Relationship Id="%1" Type="%2" Target="%3"/>)")
                               .arg(relId, QLatin1String(kRelSlide), Esc(RelativeTarget(mainPart_, slidePart)))
                               .toUtf8()))
    return Error(kErrInvalidFileFormat, QStringLiteral("the presentation's relationships cannot be read"));

  // The slide list of the presentation: a new entry at its end, the list made when missing
  // (after the master lists, where the presentation's schema places it). The list is written
  // back with the entries of the slides it has, each once: an entry that names a slide again,
  // or a part that is no slide, goes.
  QString main = QString::fromUtf8(*Part(mainPart_));
  // One below the lowest id allowed, so that "largest plus one" gives 256 when no id is found.
  qint64 maxId = kMinSlideId - 1;
  QSet<qint64> usedIds;
  qsizetype listStart = -1, listEnd = -1, insertAt = -1;
  bool listSelfClosed = false;
  QString prefix, relPrefix;
  QString kept;  // the entries that stay, as the file writes them
  {
    // Load recorded one relationship id for each distinct slide, so an entry is kept only if its
    // id is among these. An entry that reaches a known slide through another id is dropped as a
    // repeat.
    const QSet<QString> slideRels(slideRelIds_.begin(), slideRelIds_.end());
    QSet<QString> keptRels;
    qsizetype entryStart = -1;
    QString entryRel;
    // Parses the QString rather than the part's bytes, so that characterOffset() counts in the
    // same units as the indexes into `main`. With UTF-8 bytes, a non-ASCII character ahead of the
    // list would shift the positions.
    QXmlStreamReader r(main);
    int depth = 0;
    while (!r.atEnd()) {
      r.readNext();
      if (r.isStartElement()) {
        // The root is at depth 1, the slide list at 2 and its entries at 3. Checking the depth
        // keeps same-named elements deeper down, as in extension lists, from being taken for the
        // slide list.
        ++depth;
        if (depth == 2 && listStart < 0 && r.name() == QLatin1String("sldIdLst") &&
            r.namespaceUri() == QLatin1String(kNsP))
          listStart = r.characterOffset();
        if (depth == 3 && listStart >= 0 && listEnd < 0 && r.name() == QLatin1String("sldId")) {
          // The offset lies behind the start tag, so the search goes back to its '<'. Well-formed
          // XML has no bare '<' in an attribute value, so the nearest one is the tag's own
          // beginning.
          entryStart = main.lastIndexOf(QLatin1Char('<'), r.characterOffset() - 1);
          entryRel = r.attributes().value(QLatin1String(kNsR), QLatin1String("id")).toString();
        }
        if (depth == 1) {
          // New elements are written with the root's own prefix, which may be empty when
          // PresentationML is the default namespace. The relationships prefix must not be empty,
          // because a default namespace does not apply to attributes and a bare id would not be a
          // relationship reference.
          prefix = r.prefix().toString();
          for (const auto& ns : r.namespaceDeclarations())
            if (ns.namespaceUri() == QLatin1String(kNsR) && !ns.prefix().isEmpty()) relPrefix = ns.prefix().toString();
        }
        if (depth == 2 && r.namespaceUri() == QLatin1String(kNsP) && insertAt < 0 && listEnd < 0 &&
            r.name() != QLatin1String("sldMasterIdLst") && r.name() != QLatin1String("notesMasterIdLst") &&
            r.name() != QLatin1String("handoutMasterIdLst") && r.name() != QLatin1String("sldIdLst"))
          insertAt = main.lastIndexOf(QLatin1Char('<'), r.characterOffset() - 1);
        // Matches at any depth and in any namespace, which at worst reserves an id needlessly. An
        // id that cannot be read counts as 0, below the allowed range, and so changes nothing.
        if (r.name() == QLatin1String("sldId")) {
          const qint64 id = r.attributes().value(QLatin1String("id")).trimmed().toLongLong();
          usedIds.insert(id);
          maxId = std::max(maxId, id);
        }
      } else if (r.isEndElement()) {
        if (depth == 3 && entryStart >= 0 && r.name() == QLatin1String("sldId")) {
          // Entries are copied as they stand in the text, child elements and other attributes
          // included. A second entry with the same relationship id is left out, in step with the
          // slide list Load built.
          if (slideRels.contains(entryRel) && !keptRels.contains(entryRel)) {
            keptRels.insert(entryRel);
            kept += QStringView(main).mid(entryStart, r.characterOffset() - entryStart);
          }
          entryStart = -1;
        }
        if (depth == 2 && r.name() == QLatin1String("sldIdLst") && r.namespaceUri() == QLatin1String(kNsP)) {
          const qsizetype end = r.characterOffset();
          // Tells "<p:sldIdLst/>" from a list with a closing tag, whose text would end in
          // "sldIdLst>". For the first, listEnd points at the "/>" to be replaced; for the second,
          // at the '<' of the closing tag.
          listSelfClosed = main.mid(0, end).endsWith(QLatin1String("/>"));
          listEnd = listSelfClosed ? end - 2 : main.lastIndexOf(QLatin1Char('<'), end - 1);
        }
        // Reached when the root closes without a slide list or any element that could follow one,
        // for example with master lists only; the new list then goes in just before the root's
        // closing tag.
        if (depth == 1 && insertAt < 0 && listEnd < 0)
          insertAt = main.lastIndexOf(QLatin1Char('<'), r.characterOffset() - 1);
        // Lowered after the tests above, so that an end tag is seen at the same depth as its start
        // tag.
        --depth;
      }
    }
    if (r.hasError()) return Error(kErrInvalidFileFormat, QStringLiteral("the presentation part cannot be read"));
  }
  // Slide ids run from 256 to 2^31 - 1: the next after the largest, or else the first free one.
  qint64 newId = maxId < kMaxSlideId ? maxId + 1 : kMinSlideId;
  while (newId <= kMaxSlideId && usedIds.contains(newId)) ++newId;
  if (newId > kMaxSlideId) return Error(kErrApplication, QStringLiteral("the presentation has no free slide id"));
  // Holds the prefix with its colon, such as "p:", or nothing, so the templates below serve both
  // forms.
  const QString p = prefix.isEmpty() ? QString() : prefix + QLatin1Char(':');
  // The relationships namespace under the prefix the root declares, or declared on the entry.
  const QString entry =
      relPrefix.isEmpty()
          ? QStringLiteral(R"(<%1sldId xmlns:qvr="%2" id="%3" qvr:id="%4"/>)")
                .arg(p, QLatin1String(kNsR))
                .arg(newId)
                .arg(relId)
          : QStringLiteral(R"(<%1sldId id="%2" %3:id="%4"/>)").arg(p).arg(newId).arg(relPrefix, relId);
  // An existing list decides over insertAt, which may be set as well. "<p:sldIdLst/>" is opened up
  // into a start tag, the entry and an end tag; a list with content has everything between its
  // tags replaced by the kept entries and the new one, so white space and comments between entries
  // go.
  if (listEnd >= 0) {
    if (listSelfClosed)
      main.replace(listEnd, 2, QStringLiteral(">") + entry + QStringLiteral("</%1sldIdLst>").arg(p));
    else if (listStart >= 0 && listStart <= listEnd)
      main.replace(listStart, listEnd - listStart, kept + entry);
    else
      return Error(kErrInvalidFileFormat, QStringLiteral("the presentation part cannot be read"));
  } else if (insertAt >= 0) {
    main.insert(insertAt, QStringLiteral("<%1sldIdLst>").arg(p) + entry + QStringLiteral("</%1sldIdLst>").arg(p));
  } else {
    return Error(kErrApplication, QStringLiteral("the presentation part cannot take a slide"));
  }

  // Content types: the slide, and PNG pictures when the package has none yet.
  QByteArray types = *Part(QStringLiteral("[Content_Types].xml"));
  // Extensions are compared without case, as the package format does. A second Default for an
  // extension already declared would make the content types invalid, hence the search before
  // adding one.
  bool hasPng = false;
  {
    QXmlStreamReader r(types);
    while (!r.atEnd()) {
      r.readNext();
      if (r.isStartElement() && r.name() == QLatin1String("Default") &&
          r.attributes().value(QLatin1String("Extension")).compare(QLatin1String("png"), Qt::CaseInsensitive) == 0)
        hasPng = true;
    }
    if (r.hasError())
      return Error(kErrInvalidFileFormat, QStringLiteral("the package's content types cannot be read"));
  }
  // Both additions go in with a single insertion. The Override names the slide from the package
  // root, with a leading slash that the part names held here do not have.
  QByteArray addTypes;
  if (!hasPng) addTypes += R"(<Default Extension="png" ContentType="image/png"/>)";
  addTypes +=
      QStringLiteral(R"(<Override PartName="/%1" ContentType="%2"/>)").arg(slidePart, QLatin1String(kCtSlide)).toUtf8();
  if (!InsertBeforeRootEnd(types, addTypes))
    return Error(kErrInvalidFileFormat, QStringLiteral("the package's content types cannot be read"));

  // The package as it would be must stay within the limits it is opened with, or the file
  // saved would be refused when opened again.
  const QByteArray mainBytes = main.toUtf8();
  // One table serves both the limit check and the final update, so what is measured is what gets
  // stored. The pointers lead to local variables, not into parts_, so SetPart cannot disturb them
  // while the table is applied.
  const std::pair<QString, const QByteArray*> changed[] = {{QStringLiteral("[Content_Types].xml"), &types},
                                                           {mainPart_, &mainBytes},
                                                           {presRelsPart, &presRels},
                                                           {slidePart, &slideXml},
                                                           {RelsOf(slidePart), &slideRels},
                                                           {imagePart, &png}};
  {
    // Adds up the package as it would be: parts about to be replaced are left out, then the
    // table's entries are counted at their new size. For a new presentation of nine parts, six
    // stay and six come from the table, which makes twelve.
    qint64 total = 0;
    qint64 count = 0;
    for (const PackagePart& part : parts_) {
      if (std::any_of(std::begin(changed), std::end(changed),
                      [&](const auto& c) { return c.first.compare(part.name, Qt::CaseInsensitive) == 0; }))
        continue;
      total += part.size;
      ++count;
    }
    const QString refused = QStringLiteral("the presentation cannot take another slide: %1");
    for (const auto& [name, data] : changed) {
      total += data->size();
      ++count;
      if (IsXmlPart(name) && data->size() > limits_.maxXmlBytes)
        return Error(kErrApplication, refused.arg(QStringLiteral("the part %1 would expand to more than %2 bytes")
                                                      .arg(name)
                                                      .arg(limits_.maxXmlBytes)));
    }
    if (count > limits_.maxParts)
      return Error(kErrApplication,
                   refused.arg(QStringLiteral("the package would hold more than %1 parts").arg(limits_.maxParts)));
    if (total > limits_.maxBytes)
      return Error(kErrApplication,
                   refused.arg(QStringLiteral("the package would expand to more than %1 bytes").arg(limits_.maxBytes)));
    // The rewritten list holds one entry per slide, so entries and slides are equal in number and
    // the smaller of the two limits decides.
    if (SlideCount() + 1 > std::min(limits_.maxSlides, limits_.maxListed))
      return Error(kErrApplication, refused.arg(QStringLiteral("it has %1 slides").arg(SlideCount())));
  }

  // Everything checked: the package changes now, all at once.
  for (const auto& [name, data] : changed) SetPart(name, *data);
  // Kept in step by hand instead of calling Load again; the part and its relationship id must be
  // added together, at the end, to match the entry put last in the list.
  slideParts_ << slidePart;
  slideRelIds_ << relId;
  modified_ = true;
  return {};
}

QList<SlideInfo> Presentation::Slides() const {
  QList<SlideInfo> out;
  for (const QString& part : slideParts_) {
    SlideInfo info{part, {}};
    // Parsed anew on each call and not cached, so the result reflects the parts as they are now,
    // at the cost of reading each slide and its pictures again.
    const QList<Relationship> rels = ReadRelationships(Part(RelsOf(part)));
    // Part() is not null for a listed slide: Load lists only parts it can find held, and
    // AppendPictureSlide stores the slide's part before listing it.
    QXmlStreamReader r(*Part(part));
    SlidePicture pic;
    // Two flags track the position: inPic inside a picture, inSpPr inside its shape properties.
    // The second matters for the size, since "ext" is also the name of extension entries, which
    // may occur elsewhere in the picture.
    bool inPic = false, inSpPr = false;
    while (!r.atEnd()) {
      r.readNext();
      if (r.isStartElement()) {
        const auto name = r.name();
        if (name == QLatin1String("pic") && r.namespaceUri() == QLatin1String(kNsP)) {
          inPic = true;
          pic = SlidePicture{};
        } else if (inPic && name == QLatin1String("cNvPr")) {
          pic.name = r.attributes().value(QLatin1String("name")).toString();
        } else if (inPic && name == QLatin1String("blip")) {
          const QString id = r.attributes().value(QLatin1String(kNsR), QLatin1String("embed")).toString();
          for (const Relationship& rel : rels)
            if (rel.id == id) {
              pic.imagePart = ResolveTarget(part, rel.target);
              // Uses Find, as pictures read from a file are usually still in the archive, where
              // Part() would give null. When the picture is over the size limit or cannot be read,
              // imagePart is still set and imageData is empty.
              if (const PackagePart* image = Find(pic.imagePart)) pic.imageData = Bytes(*image, kMaxPictureBytes);
            }
        } else if (inPic && name == QLatin1String("spPr")) {
          inSpPr = true;
        } else if (inSpPr && name == QLatin1String("off")) {
          // Back from EMU to points: the offset of 857250 written for a centred picture reads as
          // 67.5.
          pic.box.moveTo(r.attributes().value(QLatin1String("x")).toDouble() / kEmuPerPoint,
                         r.attributes().value(QLatin1String("y")).toDouble() / kEmuPerPoint);
        } else if (inSpPr && name == QLatin1String("ext")) {
          pic.box.setSize(QSizeF(r.attributes().value(QLatin1String("cx")).toDouble() / kEmuPerPoint,
                                 r.attributes().value(QLatin1String("cy")).toDouble() / kEmuPerPoint));
        }
      } else if (r.isEndElement()) {
        if (r.name() == QLatin1String("spPr")) inSpPr = false;
        if (inPic && r.name() == QLatin1String("pic") && r.namespaceUri() == QLatin1String(kNsP)) {
          inPic = false;
          info.pictures << pic;
        }
      }
    }
    out << info;
  }
  return out;
}

Result<QByteArray> Presentation::ToData() const {
  zip_error_t err;
  zip_error_init(&err);
  // An empty memory buffer that libzip writes the archive into, so the package is assembled
  // without touching the disk.
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
  if (!src) {
    Error refused(kErrApplication, QString::fromUtf8(zip_error_strerror(&err)));
    zip_error_fini(&err);
    return refused;
  }
  // zip_close drops the archive's reference to the source. This extra one keeps the buffer alive
  // so that the finished bytes can be read from it afterwards; the zip_source_free near the end
  // gives it back.
  zip_source_keep(src);
  zip_t* zip = zip_open_from_source(src, ZIP_TRUNCATE, &err);
  QString why;
  if (!zip) why = QString::fromUtf8(zip_error_strerror(&err));
  zip_error_fini(&err);
  // Entries are added in the order of parts_, and ReadBack depends on that by comparing entry i
  // with part i. libzip reads the data only at zip_close, so neither the parts nor source_ may
  // change before then.
  for (size_t i = 0; zip && why.isEmpty() && i < parts_.size(); ++i) {
    const PackagePart& part = parts_[i];
    // A part left in the opened file is copied as it is stored there, never expanded.
    zip_source_t* s =
        part.entry >= 0
            ? (source_ ? zip_source_zip(zip, source_->zip, zip_uint64_t(part.entry), 0, 0, -1) : nullptr)
            : zip_source_buffer(zip, part.data.constData(), zip_uint64_t(part.data.size()), 0);
    const QByteArray n = part.name.toUtf8();
    const zip_int64_t index = s ? zip_file_add(zip, n.constData(), s, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // A failed zip_file_add leaves the source with the caller; after a success it belongs to the
      // archive and must not be freed here.
      if (s) zip_source_free(s);
      why = QString::fromUtf8(zip_strerror(zip));
    } else if (part.entry < 0 && part.name.endsWith(QLatin1String(".png"))) {
      // PNG data is already compressed, so it is stored as it is; deflating it again would cost
      // time for next to no gain. Parts copied from the opened file keep the compression they
      // have.
      zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
  }
  QByteArray out;
  if (zip) {
    if (!why.isEmpty()) {
      zip_discard(zip);
    } else if (zip_close(zip) != 0) {
      why = QString::fromUtf8(zip_strerror(zip));
      // A failed zip_close leaves the archive open, so it has to be discarded as well. The message
      // is taken first, since discarding frees the handle that holds it.
      zip_discard(zip);
    } else if (zip_source_open(src) == 0) {
      zip_stat_t st;
      zip_stat_init(&st);
      if (zip_source_stat(src, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
        out.resize(qsizetype(st.size));
        // A short read is an error: the buffer was sized beforehand, and the rest of it would be
        // bytes that are not part of the archive.
        if (zip_source_read(src, out.data(), st.size) != zip_int64_t(st.size)) {
          out.clear();
          why = QStringLiteral("the package could not be assembled");
        }
      }
      zip_source_close(src);
    }
  }
  zip_source_free(src);
  // Covers the paths that leave no reason behind, such as a source that cannot be reopened or
  // gives no size. Even an archive with few parts is not empty, so no bytes means failure.
  if (out.isEmpty() && why.isEmpty()) why = QStringLiteral("the package could not be assembled");
  if (!why.isEmpty()) return Error(kErrApplication, why);
  return out;
}

// The file just written must read back as this presentation, part for part, within the limits
// it will be opened with, before it may replace anything. Each part is compared as it streams
// from the file, so the check holds no more than a piece of it.
Error Presentation::ReadBack(const QString& written) const {
  const auto refused = [&](const QString& why) {
    return Error(kErrInvalidFileFormat,
                 QStringLiteral("the presentation written to %1 does not read back: %2").arg(written, why));
  };
  int errorCode = 0;
  // ZIP_CHECKCONS makes libzip compare the archive's directory with the headers in front of the
  // entries and refuse the file if they disagree, which a plain open would not do.
  zip_t* zip = zip_open(QFile::encodeName(written).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &errorCode);
  if (!zip) {
    zip_error_t err;
    zip_error_init_with_code(&err, errorCode);
    const QString why = QString::fromUtf8(zip_error_strerror(&err));
    zip_error_fini(&err);
    return refused(why);
  }
  QString why;
  qint64 total = 0;
  if (zip_get_num_entries(zip, 0) != zip_int64_t(parts_.size())) why = QStringLiteral("its parts differ");
  if (why.isEmpty() && qint64(parts_.size()) > limits_.maxParts)
    why = QStringLiteral("it holds more than %1 parts").arg(limits_.maxParts);
  for (size_t i = 0; why.isEmpty() && i < parts_.size(); ++i) {
    const PackagePart& part = parts_[i];
    zip_stat_t st;
    zip_stat_init(&st);
    // Compared by position as well as by name. For parts copied from the archive the CRC is
    // compared with the one recorded at opening, which spares inflating the original again; the
    // read below then proves that the written data has that CRC.
    if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
        !(st.valid & ZIP_STAT_SIZE) || QString::fromUtf8(st.name) != part.name || qint64(st.size) != part.size ||
        (part.entry >= 0 && (!(st.valid & ZIP_STAT_CRC) || st.crc != part.crc))) {
      why = QStringLiteral("its parts differ");
      break;
    }
    total += part.size;
    if (total > limits_.maxBytes || (IsXmlPart(part.name) && part.size > limits_.maxXmlBytes)) {
      why = QStringLiteral("it expands past what a presentation may");
      break;
    }
    // The offset of the current piece within the held data. StreamEntry hands over at most
    // part.size bytes, and a held part's size is its data's length, so the comparison does not run
    // past the end.
    qint64 at = 0;
    const bool same = StreamEntry(zip, zip_uint64_t(i), part.size, [&](const char* bytes, qint64 n) {
      if (part.entry < 0 && std::memcmp(part.data.constData() + at, bytes, size_t(n)) != 0) return false;
      at += n;
      return true;
    });
    if (!same) why = QStringLiteral("its parts differ");
  }
  zip_discard(zip);
  // The same parts must also list the same slides, in order, when opened again.
  if (why.isEmpty()) {
    // A full Open from disk, with the same limits, so it repeats every check a later opening would
    // make. Comparing the part names in order catches slides that are all present but listed
    // differently.
    const Result<std::unique_ptr<Presentation>> again = Open(written, limits_);
    if (!again.ok())
      why = again.error().description;
    else if (again.value()->SlideCount() != SlideCount())
      why = QStringLiteral("it opens with %1 slides, not %2").arg(again.value()->SlideCount()).arg(SlideCount());
    else if (again.value()->slideParts_ != slideParts_)
      why = QStringLiteral("its slides open as other parts");
  }
  return why.isEmpty() ? Error() : refused(why);
}

Error Presentation::Save(const QString& path) {
  // The whole package is built in memory before the pending file is created, so a failure to
  // assemble it does not get as far as the disk.
  const Result<QByteArray> data = ToData();
  if (!data.ok()) return data.error();
  QByteArray bytes = data.value();
  // For tests: inverts the byte in the middle, for example 0x41 to 0xBE, so that the written file
  // differs from the presentation and ReadBack has something to refuse.
  if (g_damagedSaves.load() > 0 && !bytes.isEmpty()) bytes[bytes.size() / 2] = char(~bytes[bytes.size() / 2]);
  // The order matters: the bytes are flushed before ReadBack opens the file by its path, and
  // Commit comes last, so a package that fails to read back returns without being committed.
  fs::PendingFile pending(path);
  if (Error e = pending.Create(); !e.ok()) return e;
  if (Error e = pending.Write(bytes); !e.ok()) return e;
  if (Error e = pending.Flush(); !e.ok()) return e;
  if (Error e = ReadBack(pending.Path()); !e.ok()) return e;
  if (Error e = pending.Commit(); !e.ok()) return e;
  // Changed only after the commit, so a failed save leaves the old path and the modified mark.
  // Parts not held stay in source_, which has the originally opened bytes in memory, so saving
  // over that same file does not take them away.
  path_ = pending.Target();
  modified_ = false;
  return {};
}

namespace testing {

// Raised here and lowered in the destructor, so saves are damaged for exactly the lifetime of the
// object, even when a test leaves its scope early.
ScopedDamagedSaves::ScopedDamagedSaves() { ++g_damagedSaves; }
ScopedDamagedSaves::~ScopedDamagedSaves() { --g_damagedSaves; }

}  // namespace testing

}  // namespace qv::slides
