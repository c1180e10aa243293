// The .xlsx reader: our own files back into the model (libzip + QXmlStreamReader).
#include "platform/sheet/Xlsx.h"

#include <zip.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QImage>
#include <QLocale>
#include <QXmlStreamReader>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace qv::sheet {

namespace {

constexpr double kEmuPerPoint = 12700.0;
constexpr double kEmuPerPixel = 9525.0;

// The schema's largest drawing coordinate (EMU); anchors and extents beyond it are refused.
constexpr double kMaxCoordinate = 27273042316900.0;

// A cell holds at most 32,767 characters, and so does a comment; longer text in a file is cut
// there as it is read, so a small file of long, repeated texts cannot take the memory of a
// large one.
constexpr qsizetype kMaxCellText = 32767;

void AppendText(QString& to, const QString& text) {
  if (to.size() < kMaxCellText) to += QStringView(text).left(kMaxCellText - to.size());
}

// The text of the element just started, up to its end tag, cut at a cell's characters (the
// XML reader's own readElementText would gather it whole); a child element is a fault of the
// XML, as there. `cut`, when given, tells whether there was more.
QString ElementText(QXmlStreamReader& x, bool* cut = nullptr) {
  QString text;
  if (cut) *cut = false;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isCharacters() || x.isEntityReference()) {
      if (cut && text.size() + x.text().size() > kMaxCellText) *cut = true;
      if (text.size() < kMaxCellText) text += x.text().left(kMaxCellText - text.size());
    } else if (x.isEndElement()) {
      break;
    } else if (x.isStartElement()) {
      x.raiseError(QStringLiteral("Expected character data."));
      break;
    }
  }
  return text;
}

// A count as the messages show it: digits grouped by thousands with ",".
QString Thousands(qint64 n) {
  QString digits = QString::number(n < 0 ? -n : n);
  for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
  return n < 0 ? QLatin1Char('-') + digits : digits;
}

// What the read of one file may still use. The first limit hit, or the first fault found, is
// kept as the reason the read fails; later steps stop early once it is set.
class Budget {
 public:
  explicit Budget(const XlsxLimits& limits) : limits_(limits) {}
  bool TakeBytes(qint64 n, const QString& part) {
    if (!reason_.isEmpty()) return false;
    bytes_ += n;
    if (n < 0 || bytes_ > limits_.maxBytes)
      return Stop(qv::kErrOutOfMemory,
                  QStringLiteral("%1 takes the workbook past %2 bytes expanded, the limit for a whole file")
                      .arg(part, Thousands(limits_.maxBytes)));
    return true;
  }
  bool TakeElements(qint64 n) {
    if (!reason_.isEmpty()) return false;
    elements_ += n;
    if (n < 0 || elements_ > limits_.maxElements)
      return Stop(qv::kErrOutOfMemory,
                  QStringLiteral("the workbook holds more than %1 cells, points and other elements, the limit "
                                 "for a whole file")
                      .arg(Thousands(limits_.maxElements)));
    return true;
  }
  // A limit of one part met.
  bool Limit(const QString& why) { return Stop(qv::kErrOutOfMemory, why); }
  // A fault of the part being read; its name leads the reason.
  bool Fault(const QString& why) {
    return Stop(qv::kErrInvalidFileFormat, part_.isEmpty() ? why : part_ + QStringLiteral(": ") + why);
  }
  bool Stopped() const { return !reason_.isEmpty(); }
  // Why the read stopped (no error while it goes on).
  qv::Error Reason() const { return Stopped() ? qv::Error(code_, reason_) : qv::Error(); }
  QString SwapPart(const QString& part) { return std::exchange(part_, part); }

 private:
  bool Stop(long code, const QString& why) {
    if (reason_.isEmpty()) {
      reason_ = why;
      code_ = code;
    }
    return false;
  }
  XlsxLimits limits_;
  qint64 bytes_ = 0, elements_ = 0;
  long code_ = 0;
  QString reason_, part_;
};

// Names the part being read in the faults found while it lives.
class PartScope {
 public:
  PartScope(Budget& budget, const QString& part) : budget_(budget), previous_(budget.SwapPart(part)) {}
  ~PartScope() { budget_.SwapPart(previous_); }
  PartScope(const PartScope&) = delete;
  PartScope& operator=(const PartScope&) = delete;

 private:
  Budget& budget_;
  QString previous_;
};

// The bytes of one part as the XML reader takes them: inflated a block at a time, never whole.
// The XML reader holds a whole text, comment or tag as one token, so the stream bounds them
// before it: a run of text (or of a comment, a CDATA section or an instruction) passes up to
// kMaxTextBytes and the rest of it is dropped, cut between two characters (every text a cell
// holds fits, even written as character references); a tag longer than kMaxTagBytes, or
// elements nested deeper than kMaxDepth, stop the part with a fault. What the part holds takes
// the memory of one block and one cut text, whatever its size.
class PartStream : public QIODevice {
 public:
  static constexpr qint64 kMaxTextBytes = 512 * 1024;
  static constexpr qint64 kMaxTagBytes = 1024 * 1024;
  static constexpr int kMaxDepth = 1024;

  PartStream(zip_file_t* file, const QString& name, qint64 size, Budget& budget)
      : file_(file), name_(name), size_(size), budget_(budget) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }
  ~PartStream() override { zip_fclose(file_); }
  PartStream(const PartStream&) = delete;
  PartStream& operator=(const PartStream&) = delete;
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char* out, qint64 max) override {
    qint64 n = 0;
    while (n < max) {
      if (!closer_.isEmpty()) {
        out[n++] = closer_.front();
        closer_.remove(0, 1);
        continue;
      }
      if (stopped_ || (at_ == got_ && !Fill())) break;
      if (cutting_ && !PassOverCut()) continue;
      const char c = block_[size_t(at_++)];
      if (Keep(static_cast<unsigned char>(c))) out[n++] = c;
    }
    return n > 0 || !stopped_ ? n : -1;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  enum class In { Text, TagStart, Tag, Bang, Comment, CData, Instruction, Declaration };

  // The next block of the part; false at its end (its checksum checked there) or on a fault.
  bool Fill() {
    const zip_int64_t got = zip_fread(file_, block_.data(), zip_uint64_t(block_.size()));
    if (got < 0 || read_ + got > size_) {
      Fault(QStringLiteral("%1 is damaged: %2").arg(name_, QString::fromUtf8(zip_file_strerror(file_))));
      return false;
    }
    if (got == 0) {
      if (read_ != size_) Fault(QStringLiteral("%1 is damaged: it ends early").arg(name_));
      stopped_ = true;
      return false;
    }
    read_ += got;
    at_ = 0;
    got_ = got;
    return true;
  }

  // Passes over the dropped rest of a cut run, up to the byte that may end it ("<" after text,
  // ">" after the others), keeping the two bytes before it for the end's check; false when the
  // block holds no such byte.
  bool PassOverCut() {
    const char stop = in_ == In::Text ? '<' : '>';
    const void* found = std::memchr(block_.data() + at_, stop, size_t(got_ - at_));
    const qint64 to = found ? static_cast<const char*>(found) - block_.data() : got_;
    if (to - at_ >= 2) {
      prev_ = static_cast<unsigned char>(block_[size_t(to - 2)]);
      last_ = static_cast<unsigned char>(block_[size_t(to - 1)]);
    } else if (to - at_ == 1) {
      prev_ = last_;
      last_ = static_cast<unsigned char>(block_[size_t(to - 1)]);
    }
    at_ = to;
    return at_ < got_;
  }

  // The fault names the part itself, whatever part the reader is in.
  bool Fault(const QString& why) {
    const PartScope scope(budget_, QString());
    budget_.Fault(why);
    stopped_ = true;
    return false;
  }

  void StartRun(In in) {
    in_ = in;
    run_ = reference_ = 0;
    cutting_ = false;
    last_ = prev_ = 0;
  }

  // Counts a byte of a run; false once the run is past its bound and the byte is dropped. The
  // cut falls before a character (not on a UTF-8 continuation byte), outside a character
  // reference, and not after a "-" (which would end a comment wrongly).
  bool KeepRun(unsigned char c) {
    if (cutting_) return false;
    const bool inReference = reference_ > 0 && reference_ <= 32;
    if (run_ >= kMaxTextBytes && (c & 0xC0) != 0x80 && !inReference && last_ != '-') {
      cutting_ = true;
      return false;
    }
    ++run_;
    if (in_ == In::Text) {
      if (c == '&') reference_ = 1;
      else if (c == ';') reference_ = 0;
      else if (reference_ > 0) ++reference_;
    }
    return true;
  }

  // Whether the byte goes on to the XML reader, following where it stands in the markup.
  bool Keep(unsigned char c) {
    switch (in_) {
      case In::Text:
        if (c == '<') {
          in_ = In::TagStart;
          tag_ = 1;
          cutting_ = false;
          return true;
        }
        return KeepRun(c);
      case In::TagStart:
        ++tag_;
        closing_ = c == '/';
        quote_ = 0;
        if (c == '!') {
          in_ = In::Bang;
          bang_.clear();
        } else if (c == '?') {
          StartRun(In::Instruction);
        } else {
          in_ = In::Tag;
          last_ = c;
        }
        return true;
      case In::Tag: return KeepTag(c);
      case In::Bang:
        // "<!--" opens a comment, "<![CDATA[" a CDATA section, anything else a declaration.
        ++tag_;
        bang_ += char(c);
        if (bang_ == "--") {
          StartRun(In::Comment);
        } else if (bang_ == "[CDATA[") {
          StartRun(In::CData);
        } else if (!QByteArrayView("--").startsWith(bang_) && !QByteArrayView("[CDATA[").startsWith(bang_)) {
          in_ = In::Declaration;
          brackets_ = c == '[' ? 1 : 0;
        }
        return true;
      case In::Comment:
      case In::CData:
      case In::Instruction: {
        // Ends at "-->", "]]>" or "?>"; a run that was cut gets its end written whole.
        const char* end = in_ == In::Comment ? "-->" : in_ == In::CData ? "]]>" : "?>";
        const bool ends =
            c == '>' && last_ == end[0] && (in_ == In::Instruction || prev_ == static_cast<unsigned char>(end[1]));
        const bool kept = KeepRun(c);
        prev_ = last_;
        last_ = c;
        if (!ends) return kept;
        if (!kept) closer_ = end;
        StartRun(In::Text);
        return kept;
      }
      case In::Declaration:
        if (++tag_ > kMaxTagBytes) return TooLong();
        if (quote_) {
          if (c == quote_) quote_ = 0;
        } else if (c == '"' || c == '\'') {
          quote_ = c;
        } else if (c == '[') {
          ++brackets_;
        } else if (c == ']') {
          --brackets_;
        } else if (c == '>' && brackets_ <= 0) {
          StartRun(In::Text);
        }
        return true;
    }
    return true;
  }

  bool KeepTag(unsigned char c) {
    if (++tag_ > kMaxTagBytes) return TooLong();
    if (quote_) {
      if (c == quote_) quote_ = 0;
      return true;
    }
    if (c == '"' || c == '\'') {
      quote_ = c;
    } else if (c == '>') {
      if (closing_) {
        --depth_;
      } else if (last_ != '/' && ++depth_ > kMaxDepth) {
        return Fault(QStringLiteral("%1 nests elements more than %2 deep").arg(name_, Thousands(kMaxDepth)));
      }
      StartRun(In::Text);
      return true;
    }
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') last_ = c;
    return true;
  }

  bool TooLong() {
    return Fault(QStringLiteral("%1 holds a tag longer than %2 bytes").arg(name_, Thousands(kMaxTagBytes)));
  }

  zip_file_t* const file_;
  const QString name_;
  const qint64 size_;
  Budget& budget_;
  std::array<char, 64 * 1024> block_{};
  qint64 at_ = 0, got_ = 0, read_ = 0;
  bool stopped_ = false;
  In in_ = In::Text;
  qint64 run_ = 0, tag_ = 0;
  int reference_ = 0;  // bytes since a "&" in text, 0 outside a reference
  bool cutting_ = false, closing_ = false;
  unsigned char quote_ = 0, last_ = 0, prev_ = 0;
  int depth_ = 0, brackets_ = 0;
  QByteArray bang_;
  QByteArray closer_;  // the end of a cut run, still to pass
};

class Zip {
 public:
  // The archive in `data`, or in the file at `path` (read as needed, never whole).
  Zip(const QByteArray& data, Budget& budget) : data_(data), budget_(budget) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(data_.constData(), zip_uint64_t(data_.size()), 0, &err);
    if (src) {
      zip_ = zip_open_from_source(src, ZIP_RDONLY, &err);
      if (!zip_) zip_source_free(src);
    }
    zip_error_fini(&err);
  }
  Zip(const QString& path, Budget& budget) : budget_(budget) {
    int err = 0;
    zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
  }
  ~Zip() {
    if (zip_) zip_discard(zip_);
  }
  Zip(const Zip&) = delete;
  Zip& operator=(const Zip&) = delete;
  bool IsOpen() const { return zip_ != nullptr; }

  // A part to read as it streams; null for a missing part, null with the budget's reason set
  // for a damaged part or one that takes the file past its budget.
  std::unique_ptr<PartStream> Stream(const QString& name) const {
    zip_stat_t st;
    zip_file_t* f = Open(name, &st);
    if (!f) return nullptr;
    return std::make_unique<PartStream>(f, name, qint64(st.size), budget_);
  }

  // A part read whole (a picture), at most `most` bytes: false for a missing part; false with
  // the budget's reason set for a damaged part or one past a limit.
  bool Read(const QString& name, qint64 most, QByteArray* out) const {
    out->clear();
    zip_stat_t st;
    zip_file_t* f = Open(name, &st, most);
    if (!f) return false;
    out->resize(qsizetype(st.size));
    const zip_int64_t got = st.size ? zip_fread(f, out->data(), st.size) : 0;
    // One more read reaches the end of the entry, where its checksum is checked.
    char more = 0;
    QString why;
    if (got != zip_int64_t(st.size) || zip_fread(f, &more, 1) != 0) why = QString::fromUtf8(zip_file_strerror(f));
    zip_fclose(f);
    if (!why.isEmpty()) {
      out->clear();
      const PartScope scope(budget_, QString());
      return budget_.Fault(QStringLiteral("%1 is damaged: %2").arg(name, why));
    }
    return true;
  }

 private:
  zip_file_t* Open(const QString& name, zip_stat_t* st, qint64 most = -1) const {
    if (!zip_ || budget_.Stopped() || name.isEmpty()) return nullptr;
    const QByteArray n = name.toUtf8();
    zip_stat_init(st);
    if (zip_stat(zip_, n.constData(), 0, st) != 0) return nullptr;
    const PartScope scope(budget_, QString());
    if (!(st->valid & ZIP_STAT_SIZE)) {
      budget_.Fault(QStringLiteral("%1 is damaged (no size)").arg(name));
      return nullptr;
    }
    if (most >= 0 && st->size > zip_uint64_t(most)) {
      budget_.Limit(QStringLiteral("%1 expands to more than %2 bytes, the limit for a picture").arg(name, Thousands(most)));
      return nullptr;
    }
    if (!budget_.TakeBytes(st->size > zip_uint64_t(std::numeric_limits<qint32>::max()) ? -1 : qint64(st->size), name))
      return nullptr;
    zip_file_t* f = zip_fopen(zip_, n.constData(), 0);
    if (!f) budget_.Fault(QStringLiteral("%1 is damaged: %2").arg(name, QString::fromUtf8(zip_strerror(zip_))));
    return f;
  }

  QByteArray data_;  // the buffer the archive reads from, if any
  Budget& budget_;
  zip_t* zip_ = nullptr;
};

// A part read as XML while it streams: a missing part is not open; a damaged one stops the read
// with the budget's reason, where the XML reader finds its data ended.
class XmlPart {
 public:
  XmlPart(const Zip& z, const QString& name) : stream_(z.Stream(name)) {
    if (stream_) xml_.setDevice(stream_.get());
  }
  bool IsOpen() const { return stream_ != nullptr; }
  QXmlStreamReader& Xml() { return xml_; }

 private:
  std::unique_ptr<PartStream> stream_;
  QXmlStreamReader xml_;
};

QString Attr(const QXmlStreamReader& x, const char* name) {
  return x.attributes().value(QLatin1String(name)).toString();
}
bool Is(const QXmlStreamReader& x, const char* name) { return x.name() == QLatin1String(name); }

// Steps to the next start tag inside the element named `end`; false at its end tag (or the
// end of the document).
bool NextChildStart(QXmlStreamReader& x, QStringView end) {
  while (!x.atEnd()) {
    x.readNext();
    if (x.isEndElement() && x.name() == end) return false;
    if (x.isStartElement()) return true;
  }
  return false;
}

double Num(const QString& s, double fallback = 0) {
  bool ok = false;
  const double d = QLocale::c().toDouble(s, &ok);
  return ok && std::isfinite(d) ? d : fallback;
}

// A font size as the spreadsheet allows it (1 to 409 points).
double FontSize(double points) { return std::clamp(points, 1.0, 409.0); }

// A cell address of a file: false for text that is no address; an address beyond the sheet's
// limits is a fault that names the limit.
bool FileAddress(const QString& text, CellRef* ref, Budget& budget) {
  const QString t = text.trimmed();
  int i = 0;
  if (i < t.size() && t[i] == '$') ++i;
  const int letters = i;
  while (i < t.size() && t[i].unicode() < 128 && t[i].isLetter()) ++i;
  const int nLetters = i - letters;
  if (i < t.size() && t[i] == '$') ++i;
  const int digits = i;
  while (i < t.size() && t[i].unicode() < 128 && t[i].isDigit()) ++i;
  const int nDigits = i - digits;
  if (nLetters == 0 || nDigits == 0 || i != t.size()) return false;
  qint64 col = 0;
  for (int k = letters; k < letters + nLetters && col <= kMaxCols; ++k)
    col = col * 26 + (t[k].toUpper().unicode() - 'A' + 1);
  qint64 row = 0;
  for (int k = digits; k < digits + nDigits && row <= kMaxRows; ++k) row = row * 10 + (t[k].unicode() - '0');
  if (col > kMaxCols)
    return budget.Fault(QStringLiteral("cell %1 is outside the sheet's %2 columns").arg(t, Thousands(kMaxCols)));
  if (row > kMaxRows)
    return budget.Fault(QStringLiteral("cell %1 is outside the sheet's %2 rows").arg(t, Thousands(kMaxRows)));
  if (row < 1) return false;
  *ref = {int(row), int(col)};
  return true;
}

bool FileRange(const QString& text, Range* range, Budget& budget) {
  const QStringList parts = text.trimmed().split(':');
  CellRef a, b;
  if (parts.size() == 1 && FileAddress(parts[0], &a, budget)) {
    b = a;
  } else if (parts.size() != 2 || !FileAddress(parts[0], &a, budget) || !FileAddress(parts[1], &b, budget)) {
    return false;
  }
  *range = {std::min(a.row, b.row), std::min(a.col, b.col), std::max(a.row, b.row), std::max(a.col, b.col)};
  return true;
}

// A whole number of a file within [lo, hi]: false for text that is no number; a number outside
// is a fault saying "<what> <number> is outside <limit>".
bool FileInt(const QString& text, qint64 lo, qint64 hi, const QString& what, const QString& limit, qint64* out,
             Budget& budget) {
  const QString t = text.trimmed();
  bool ok = false;
  qint64 v = t.toLongLong(&ok);
  if (!ok) {
    const double d = QLocale::c().toDouble(t, &ok);
    if (!ok || std::isnan(d)) return false;
    v = d < double(lo) ? lo - 1 : d > double(hi) ? hi + 1 : qint64(d);
  }
  if (v < lo || v > hi) return budget.Fault(QStringLiteral("%1 %2 is outside %3").arg(what, t, limit));
  *out = v;
  return true;
}

QString SheetRows() { return QStringLiteral("the sheet's %1 rows").arg(Thousands(kMaxRows)); }
QString SheetColumns() { return QStringLiteral("the sheet's %1 columns").arg(Thousands(kMaxCols)); }

// A boolean property element: <b/> or <b val="1"/> is on, val="0"/"false" off.
bool OnOff(const QXmlStreamReader& x) {
  const QString v = Attr(x, "val");
  return v.isEmpty() || (v != QLatin1String("0") && v != QLatin1String("false"));
}

// Part names relative to the folder of the part that refers to them.
QString Resolve(const QString& fromPart, const QString& target) {
  if (target.startsWith('/')) return target.mid(1);
  const int slash = int(fromPart.lastIndexOf('/'));
  const QString base = slash >= 0 ? fromPart.left(slash) : QString();
  return QDir::cleanPath(base.isEmpty() ? target : base + '/' + target);
}

QString RelsOf(const QString& part) {
  const int slash = int(part.lastIndexOf('/'));
  return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

struct Rel {
  QString target, type;
};

QHash<QString, Rel> ReadRels(const Zip& z, const QString& part, Budget& budget) {
  QHash<QString, Rel> rels;
  XmlPart in(z, RelsOf(part));
  if (!in.IsOpen()) return rels;
  QXmlStreamReader& x = in.Xml();
  while (!x.atEnd() && !budget.Stopped()) {
    x.readNext();
    if (x.isStartElement() && Is(x, "Relationship") && budget.TakeElements(1))
      rels.insert(Attr(x, "Id"), {Resolve(part, Attr(x, "Target")), Attr(x, "Type")});
  }
  return rels;
}

Color ReadColor(const QXmlStreamReader& x) {
  const QString rgb = Attr(x, "rgb");
  if (!rgb.isEmpty()) {
    bool ok = false;
    const uint v = rgb.right(6).toUInt(&ok, 16);
    if (ok) return Color::FromRgb(QRgb(v));
  }
  const QString idx = Attr(x, "indexed");
  if (!idx.isEmpty()) {
    const int i = idx.toInt();
    if (i >= 8 && i <= 63) return Color::Index(i - 7);
    if (i >= 0 && i < 8) return Color::Index(i + 1);  // the first eight repeat palette 1..8
  }
  return Color::Auto();
}

// The number formats files refer to by id alone.
QString BuiltinFormat(int id) {
  static const QHash<int, QString> builtin = {{0, "General"},
                                              {1, "0"},
                                              {2, "0.00"},
                                              {3, "#,##0"},
                                              {4, "#,##0.00"},
                                              {9, "0%"},
                                              {10, "0.00%"},
                                              {11, "0.00E+00"},
                                              {12, "# ?/?"},
                                              {13, "# ?\?/??"},
                                              {14, "m/d/yy"},
                                              {15, "d-mmm-yy"},
                                              {16, "d-mmm"},
                                              {17, "mmm-yy"},
                                              {18, "h:mm AM/PM"},
                                              {19, "h:mm:ss AM/PM"},
                                              {20, "h:mm"},
                                              {21, "h:mm:ss"},
                                              {22, "m/d/yy h:mm"},
                                              {37, "#,##0 ;(#,##0)"},
                                              {38, "#,##0 ;[Red](#,##0)"},
                                              {39, "#,##0.00;(#,##0.00)"},
                                              {40, "#,##0.00;[Red](#,##0.00)"},
                                              {45, "mm:ss"},
                                              {46, "[h]:mm:ss"},
                                              {47, "mm:ss.0"},
                                              {48, "##0.0E+0"},
                                              {49, "@"}};
  return builtin.value(id, QStringLiteral("General"));
}

// Reads a font element (<font> of styles or <rPr> of a run) up to its end.
Font ReadFont(QXmlStreamReader& x) {
  Font f;
  f.bold = false;
  const QString end = x.name().toString();
  while (NextChildStart(x, end)) {
    if (Is(x, "b"))
      f.bold = OnOff(x);
    else if (Is(x, "i"))
      f.italic = OnOff(x);
    else if (Is(x, "u"))
      f.underline = Attr(x, "val") != QLatin1String("none");
    else if (Is(x, "sz"))
      f.size = FontSize(Num(Attr(x, "val"), 10));
    else if (Is(x, "name") || Is(x, "rFont"))
      f.name = Attr(x, "val");
    else if (Is(x, "color"))
      f.color = ReadColor(x);
    else if (Is(x, "vertAlign")) {
      const QString v = Attr(x, "val");
      f.script = v == QLatin1String("superscript") ? Script::Superscript
                 : v == QLatin1String("subscript") ? Script::Subscript
                                                   : Script::Normal;
    }
  }
  return f;
}

LineStyle ReadLineStyle(const QString& s) {
  if (s == QLatin1String("thin")) return LineStyle::Thin;
  if (s == QLatin1String("medium")) return LineStyle::Medium;
  if (s == QLatin1String("thick")) return LineStyle::Thick;
  if (s == QLatin1String("double")) return LineStyle::Double;
  if (s == QLatin1String("dotted")) return LineStyle::Dotted;
  if (s == QLatin1String("dashed")) return LineStyle::Dashed;
  if (s == QLatin1String("hair")) return LineStyle::Hair;
  if (s.isEmpty() || s == QLatin1String("none")) return LineStyle::None;
  return LineStyle::Thin;
}

struct SharedString {
  QString text;
  struct Part {
    QString text;
    bool hasFont = false;
    Font font;
  };
  QList<Part> parts;  // two or more for a rich string
};

struct Anchor {
  int fromCol = 0, fromRow = 0, toCol = 0, toRow = 0;
  double fromColOff = 0, fromRowOff = 0, toColOff = 0, toRowOff = 0;  // EMU
  double extCx = 0, extCy = 0;                                        // EMU
  bool twoCell = false;
  QString picName, picEmbed, chartId;
};

class Reader {
 public:
  Reader(const Zip& z, Workbook& wb, Budget& budget, const XlsxLimits& limits)
      : z_(z), wb_(wb), budget_(budget), limits_(limits) {}

  // The first limit hit or fault found wins over what the step that met it returned.
  qv::Error Read() {
    qv::Error e = ReadParts();
    if (budget_.Stopped()) return budget_.Reason();
    return e;
  }

 private:
  qv::Error ReadParts() {
    ReadPalette();
    if (qv::Error e = ReadStyles(); !e.ok()) return e;
    ReadSharedStrings();
    const QString wbPart = QStringLiteral("xl/workbook.xml");
    const auto rels = ReadRels(z_, wbPart, budget_);
    XmlPart in(z_, wbPart);
    if (!in.IsOpen())
      return budget_.Stopped() ? budget_.Reason() : Fail(QStringLiteral("not a workbook (no xl/workbook.xml)"));
    QXmlStreamReader& x = in.Xml();
    int activeTab = 0;
    struct Entry {
      QString name, part;
    };
    QList<Entry> entries;
    while (!x.atEnd()) {
      x.readNext();
      if (!x.isStartElement()) continue;
      if (Is(x, "workbookView")) activeTab = Attr(x, "activeTab").toInt();
      if (Is(x, "sheet")) {
        if (!budget_.TakeElements(1)) return budget_.Reason();
        QString rid;
        for (const auto& a : x.attributes())
          if (a.name() == QLatin1String("id")) rid = a.value().toString();
        entries.push_back({Attr(x, "name"), rels.value(rid).target});
      }
    }
    if (x.hasError()) return Fail(QStringLiteral("workbook.xml: %1").arg(x.errorString()));
    if (entries.isEmpty()) return Fail(QStringLiteral("the workbook has no sheets"));
    for (const Entry& e : entries) {
      if (e.part.contains(QLatin1String("chartsheets/"))) {
        if (qv::Error err = ReadChartSheet(e.name, e.part); !err.ok()) return err;
      } else if (qv::Error err = ReadWorksheet(e.name, e.part); !err.ok()) {
        return err;
      }
    }
    ValuesFromCells();
    wb_.SetActiveSheet(std::clamp(activeTab, 0, wb_.SheetCount() - 1));
    return budget_.Reason();
  }

  // Contents that are not a workbook we can read.
  static qv::Error Fail(const QString& why) { return qv::Error(qv::kErrInvalidFileFormat, why); }

  void ReadPalette() {
    XmlPart in(z_, QStringLiteral("docProps/custom.xml"));
    if (!in.IsOpen()) return;
    QXmlStreamReader& x = in.Xml();
    bool ours = false;
    while (!x.atEnd()) {
      x.readNext();
      if (x.isStartElement() && Is(x, "property")) ours = Attr(x, "name") == QLatin1String("QuorvelPalette");
      if (x.isStartElement() && ours && Is(x, "lpwstr")) {
        for (const QString& item : ElementText(x).split(';', Qt::SkipEmptyParts)) {
          if (!budget_.TakeElements(1)) return;
          const QStringList kv = item.split('=');
          if (kv.size() == 2) wb_.Colors().Set(kv[0].toInt(), QRgb(kv[1].toUInt(nullptr, 16)));
        }
        ours = false;
      }
    }
  }

  qv::Error ReadStyles() {
    XmlPart in(z_, QStringLiteral("xl/styles.xml"));
    if (!in.IsOpen()) return budget_.Reason();  // everything default
    QXmlStreamReader& x = in.Xml();
    QHash<int, QString> numFmts;
    QList<Font> fonts;
    QList<Color> fills;
    QList<std::array<Border, 4>> borders;
    enum { None, Fonts, Fills, Borders, CellXfs } section = None;
    while (!x.atEnd() && !budget_.Stopped()) {
      x.readNext();
      if (x.isEndElement() && (Is(x, "fonts") || Is(x, "fills") || Is(x, "borders") || Is(x, "cellXfs")))
        section = None;
      if (!x.isStartElement()) continue;
      if (!budget_.TakeElements(1)) return budget_.Reason();
      if (Is(x, "numFmt"))
        numFmts.insert(Attr(x, "numFmtId").toInt(), Attr(x, "formatCode"));
      else if (Is(x, "fonts"))
        section = Fonts;
      else if (Is(x, "fills"))
        section = Fills;
      else if (Is(x, "borders"))
        section = Borders;
      else if (Is(x, "cellXfs"))
        section = CellXfs;
      else if (section == Fonts && Is(x, "font"))
        fonts.push_back(ReadFont(x));
      else if (section == Fills && Is(x, "fill")) {
        Color fill;
        bool solid = false;
        while (NextChildStart(x, u"fill")) {
          if (Is(x, "patternFill")) solid = Attr(x, "patternType") == QLatin1String("solid");
          if (Is(x, "fgColor") && solid) fill = ReadColor(x);
        }
        fills.push_back(fill);
      } else if (section == Borders && Is(x, "border")) {
        std::array<Border, 4> b{};
        Border* current = nullptr;
        while (NextChildStart(x, u"border")) {
          current = nullptr;
          if (Is(x, "left"))
            current = &b[size_t(Edge::Left)];
          else if (Is(x, "right"))
            current = &b[size_t(Edge::Right)];
          else if (Is(x, "top"))
            current = &b[size_t(Edge::Top)];
          else if (Is(x, "bottom"))
            current = &b[size_t(Edge::Bottom)];
          if (current) {
            current->style = ReadLineStyle(Attr(x, "style"));
            // The colour is the next child element, if any.
            const QString edge = x.name().toString();
            while (NextChildStart(x, edge)) {
              if (Is(x, "color")) current->color = ReadColor(x);
            }
          }
        }
        borders.push_back(b);
      } else if (section == CellXfs && Is(x, "xf")) {
        Style s;
        const int numFmt = Attr(x, "numFmtId").toInt();
        s.numberFormat = numFmts.contains(numFmt) ? numFmts.value(numFmt) : BuiltinFormat(numFmt);
        const int font = Attr(x, "fontId").toInt(), fill = Attr(x, "fillId").toInt(),
                  border = Attr(x, "borderId").toInt();
        if (font >= 0 && font < fonts.size()) s.font = fonts[font];
        if (fill >= 0 && fill < fills.size()) s.fill = fills[fill];
        if (border >= 0 && border < borders.size()) s.borders = borders[border];
        while (NextChildStart(x, u"xf")) {
          if (Is(x, "alignment")) {
            const QString h = Attr(x, "horizontal");
            s.halign = h == QLatin1String("left")     ? HAlign::Left
                       : h == QLatin1String("center") ? HAlign::Center
                       : h == QLatin1String("right")  ? HAlign::Right
                                                      : HAlign::General;
            s.wrap = Attr(x, "wrapText") == QLatin1String("1");
          }
        }
        xfStyles_.push_back(wb_.InternStyle(s));
      }
    }
    if (x.hasError()) return Fail(QStringLiteral("styles.xml: %1").arg(x.errorString()));
    return {};
  }

  void ReadSharedStrings() {
    XmlPart in(z_, QStringLiteral("xl/sharedStrings.xml"));
    if (!in.IsOpen()) return;
    QXmlStreamReader& x = in.Xml();
    while (!x.atEnd() && !budget_.Stopped()) {
      x.readNext();
      if (!x.isStartElement() || !Is(x, "si")) continue;
      if (!budget_.TakeElements(1)) return;
      shared_.push_back(ReadStringItem(x, "si"));
    }
  }

  // <si> or <is>: plain <t>, or runs <r><rPr/><t/></r>.
  SharedString ReadStringItem(QXmlStreamReader& x, const char* end) {
    SharedString s;
    SharedString::Part part;
    bool inRun = false;
    while (!x.atEnd()) {
      x.readNext();
      if (x.isEndElement() && Is(x, end)) break;
      if (x.isEndElement() && Is(x, "r")) {
        if (!budget_.TakeElements(1)) break;
        if (!part.text.isEmpty() || s.text.size() < kMaxCellText) s.parts.push_back(part);
        inRun = false;
      }
      if (!x.isStartElement()) continue;
      if (Is(x, "r")) {
        part = {};
        inRun = true;
      } else if (Is(x, "rPr")) {
        part.font = ReadFont(x);
        part.hasFont = true;
      } else if (Is(x, "t")) {
        // Runs keep to the cut text: a run past the end is empty, one across it is shortened.
        const QString t = ElementText(x);
        const qsizetype before = s.text.size();
        AppendText(s.text, t);
        if (inRun) part.text += QStringView(s.text).mid(before);
      } else if (Is(x, "rPh")) {
        x.skipCurrentElement();
      }
    }
    return s;
  }

  void SetString(Sheet& sh, int r, int c, const SharedString& s) {
    sh.SetRawValue(r, c, s.text.isEmpty() ? Value{} : Value::Str(s.text));
    if (s.parts.size() < 2 || !budget_.TakeElements(s.parts.size())) return;
    const Font base = sh.StyleAt(r, c).font;
    QList<TextRun> runs;
    int pos = 0;
    for (const auto& p : s.parts) {
      runs.push_back({pos, int(p.text.size()), p.hasFont ? p.font : base});
      pos += int(p.text.size());
    }
    sh.SetRuns(r, c, runs);
  }

  qv::Error ReadWorksheet(const QString& name, const QString& part) {
    const qv::Result<Sheet*> added = wb_.AddSheet(name, -1);
    if (!added.ok()) return Fail(added.error().description);
    Sheet* sh = added.value();
    const auto rels = ReadRels(z_, part, budget_);
    XmlPart in(z_, part);
    if (!in.IsOpen())
      return budget_.Stopped() ? budget_.Reason() : Fail(QStringLiteral("missing part %1").arg(part));
    const PartScope scope(budget_, part);
    QXmlStreamReader& x = in.Xml();
    QMap<int, double> heights;
    struct ColSpan {
      int lo, hi;
      double width;
    };
    std::vector<ColSpan> cols;
    QList<Range> merges;
    QString drawingId;
    bool fitToPage = false;
    int fitW = 1, fitH = 1;
    while (!x.atEnd() && !budget_.Stopped()) {
      x.readNext();
      if (!x.isStartElement()) continue;
      if (!budget_.TakeElements(1)) break;
      if (Is(x, "selection")) {
        CellRef a;
        if (ParseAddress(Attr(x, "activeCell"), &a)) sh->SetActiveCell(a.row, a.col);
      } else if (Is(x, "pageSetUpPr")) {
        fitToPage = Attr(x, "fitToPage") == QLatin1String("1");
      } else if (Is(x, "col")) {
        const double w = Num(Attr(x, "width"), Sheet::kDefaultColumnWidth);
        const int px = int(std::lround(std::clamp(w, 0.0, 255.0) * 7));
        const double width = px < 12 ? px / 12.0 : (px - 5) / 7.0;
        qint64 lo = 0, hi = 0;
        if (!FileInt(Attr(x, "min"), 1, kMaxCols, QStringLiteral("column"), SheetColumns(), &lo, budget_) ||
            !FileInt(Attr(x, "max"), 1, kMaxCols, QStringLiteral("column"), SheetColumns(), &hi, budget_))
          continue;
        if (lo <= hi) cols.push_back({int(lo), int(hi), width});
      } else if (Is(x, "row")) {
        const QString r = Attr(x, "r");
        qint64 row = 0;
        if (r.isEmpty() || !FileInt(r, 1, kMaxRows, QStringLiteral("row"), SheetRows(), &row, budget_)) continue;
        if (!Attr(x, "ht").isEmpty()) heights.insert(int(row), Num(Attr(x, "ht"), Sheet::kDefaultRowHeight));
      } else if (Is(x, "c")) {
        ReadCell(x, *sh);
      } else if (Is(x, "mergeCell")) {
        Range r;
        if (FileRange(Attr(x, "ref"), &r, budget_)) merges.push_back(r);
      } else if (Is(x, "pageMargins")) {
        PageSetup& p = sh->Page();
        p.marginLeft = Num(Attr(x, "left"), p.marginLeft);
        p.marginRight = Num(Attr(x, "right"), p.marginRight);
        p.marginTop = Num(Attr(x, "top"), p.marginTop);
        p.marginBottom = Num(Attr(x, "bottom"), p.marginBottom);
      } else if (Is(x, "pageSetup")) {
        ReadPageSetup(x, sh->Page());
        if (!Attr(x, "fitToWidth").isEmpty()) fitW = std::clamp(Attr(x, "fitToWidth").toInt(), 0, 32767);
        if (!Attr(x, "fitToHeight").isEmpty()) fitH = std::clamp(Attr(x, "fitToHeight").toInt(), 0, 32767);
      } else if (Is(x, "oddHeader")) {
        sh->Page().header = ElementText(x);
      } else if (Is(x, "oddFooter")) {
        sh->Page().footer = ElementText(x);
      } else if (Is(x, "drawing")) {
        drawingId = RelId(x);
      }
    }
    if (budget_.Stopped()) return budget_.Reason();
    if (x.hasError()) return Fail(QStringLiteral("%1: %2").arg(part, x.errorString()));
    // Column spans: a later span wins where they overlap. Walking them from the last, each
    // column is set once (the skip list jumps over columns already set), however many spans.
    std::vector<int> next(size_t(kMaxCols) + 2);
    for (size_t i = 0; i < next.size(); ++i) next[i] = int(i);
    const std::function<int(int)> find = [&](int c) {
      int root = c;
      while (next[size_t(root)] != root) root = next[size_t(root)];
      while (next[size_t(c)] != root) {
        const int n = next[size_t(c)];
        next[size_t(c)] = root;
        c = n;
      }
      return root;
    };
    for (auto it = cols.rbegin(); it != cols.rend(); ++it) {
      for (int c = find(it->lo); c <= it->hi; c = find(c)) {
        sh->SetColumnWidth(c, it->width);
        next[size_t(c)] = c + 1;
      }
    }
    sh->SetMerges(merges);
    if (fitToPage) {
      sh->Page().fitWidth = fitW;
      sh->Page().fitHeight = fitH;
    }
    // Heights equal to the automatic height were written for other programs, not set by a user.
    for (auto it = heights.begin(); it != heights.end(); ++it)
      if (std::fabs(it.value() - sh->AutoRowHeight(it.key())) > 0.01) sh->SetRowHeight(it.key(), it.value());
    for (const Rel& rel : rels) {
      if (rel.type.endsWith(QLatin1String("/comments"))) ReadComments(rel.target, *sh);
    }
    if (!drawingId.isEmpty() && rels.contains(drawingId)) ReadDrawing(rels.value(drawingId).target, *sh);
    return budget_.Reason();
  }

  static QString RelId(const QXmlStreamReader& x) {
    for (const auto& a : x.attributes())
      if (a.name() == QLatin1String("id")) return a.value().toString();
    return {};
  }

  static void ReadPageSetup(const QXmlStreamReader& x, PageSetup& p) {
    p.landscape = Attr(x, "orientation") == QLatin1String("landscape");
  }

  void ReadCell(QXmlStreamReader& x, Sheet& sh) {
    CellRef ref;
    if (!FileAddress(Attr(x, "r"), &ref, budget_)) {
      x.skipCurrentElement();
      return;
    }
    const QString type = Attr(x, "t");
    const int xf = Attr(x, "s").toInt();
    const int style = xf >= 0 && xf < int(xfStyles_.size()) ? xfStyles_[size_t(xf)] : 0;
    QString v, f;
    bool hasV = false, hasF = false, fCut = false;
    SharedString inlineStr;
    bool hasInline = false;
    while (NextChildStart(x, u"c")) {
      if (Is(x, "v")) {
        v = ElementText(x);
        hasV = true;
      } else if (Is(x, "f")) {
        f = ElementText(x, &fCut);
        hasF = true;
      } else if (Is(x, "is")) {
        inlineStr = ReadStringItem(x, "is");
        hasInline = true;
      }
    }
    sh.SetStyleId(ref.row, ref.col, style);
    // A formula longer than a cell may hold cannot be computed as written, nor cut to what
    // would compute something else: the cell shows an error.
    if (hasF && fCut) {
      sh.SetRawValue(ref.row, ref.col, Value::Err(QStringLiteral("#VALUE!")));
      return;
    }
    if (hasF && !f.isEmpty()) {
      Value cached;
      if (type == QLatin1String("str") || type == QLatin1String("e"))
        cached = IsErrorName(v) ? Value::Err(v) : Value::Str(v);
      else if (type == QLatin1String("b"))
        cached = Value::Bool(v == QLatin1String("1"));
      else if (hasV)
        cached = Value::Num(Num(v));
      // A formula the evaluator cannot read keeps its result as a constant.
      if (sh.SetFormula(ref.row, ref.col, "=" + f).ok())
        sh.SetCachedResult(ref.row, ref.col, cached);
      else
        sh.SetRawValue(ref.row, ref.col, cached);
      return;
    }
    if (type == QLatin1String("s")) {
      const int i = v.toInt();
      if (i >= 0 && i < int(shared_.size())) SetString(sh, ref.row, ref.col, shared_[size_t(i)]);
    } else if (type == QLatin1String("inlineStr") && hasInline) {
      SetString(sh, ref.row, ref.col, inlineStr);
    } else if (type == QLatin1String("b")) {
      sh.SetRawValue(ref.row, ref.col, Value::Bool(v == QLatin1String("1")));
    } else if (type == QLatin1String("e")) {
      sh.SetRawValue(ref.row, ref.col, Value::Err(v));
    } else if (type == QLatin1String("str")) {
      sh.SetRawValue(ref.row, ref.col, Value::Str(v));
    } else if (hasV) {
      sh.SetRawValue(ref.row, ref.col, Value::Num(Num(v)));
    }
  }

  void ReadComments(const QString& part, Sheet& sh) {
    XmlPart in(z_, part);
    if (!in.IsOpen()) return;
    const PartScope scope(budget_, part);
    QXmlStreamReader& x = in.Xml();
    while (!x.atEnd() && !budget_.Stopped()) {
      x.readNext();
      if (!x.isStartElement() || !Is(x, "comment") || !budget_.TakeElements(1)) continue;
      CellRef ref;
      const bool ok = FileAddress(Attr(x, "ref"), &ref, budget_);
      QString text;
      while (NextChildStart(x, u"comment")) {
        if (Is(x, "t")) AppendText(text, ElementText(x));
      }
      if (ok) sh.SetComment(ref.row, ref.col, text);
    }
  }

  QList<Anchor> ReadAnchors(const QString& part) {
    QList<Anchor> out;
    XmlPart in(z_, part);
    if (!in.IsOpen()) return out;
    const PartScope scope(budget_, part);
    QXmlStreamReader& x = in.Xml();
    Anchor a;
    enum { Outside, From, To } where = Outside;
    bool inPic = false, inFrame = false;
    // A drawing coordinate in EMU: 0 up to the schema's largest.
    const auto coordinate = [&](const QString& text, const QString& what, double* out) {
      const double v = Num(text, -1);
      if (v >= 0 && v <= kMaxCoordinate) {
        *out = v;
        return true;
      }
      if (text.trimmed().isEmpty()) return false;
      return budget_.Fault(QStringLiteral("%1 %2 is outside the drawing's range (0 to %3 EMU)")
                               .arg(what, text.trimmed(), Thousands(qint64(kMaxCoordinate))));
    };
    while (!x.atEnd() && !budget_.Stopped()) {
      x.readNext();
      if (x.isEndElement()) {
        if (Is(x, "twoCellAnchor") || Is(x, "oneCellAnchor") || Is(x, "absoluteAnchor")) {
          if (!budget_.TakeElements(1)) break;
          out.push_back(a);
        }
        if (Is(x, "from") || Is(x, "to")) where = Outside;
        if (Is(x, "pic")) inPic = false;
        if (Is(x, "graphicFrame")) inFrame = false;
        continue;
      }
      if (!x.isStartElement()) continue;
      if (Is(x, "twoCellAnchor") || Is(x, "oneCellAnchor") || Is(x, "absoluteAnchor")) {
        a = {};
        a.twoCell = Is(x, "twoCellAnchor");
      } else if (Is(x, "from")) {
        where = From;
      } else if (Is(x, "to")) {
        where = To;
      } else if (where != Outside && (Is(x, "col") || Is(x, "row"))) {
        const bool col = Is(x, "col");
        const QString text = ElementText(x);
        qint64 v = 0;
        // Anchor cells count from 0.
        if (col ? !FileInt(text, 0, kMaxCols - 1, QStringLiteral("anchor column"), SheetColumns(), &v, budget_)
                : !FileInt(text, 0, kMaxRows - 1, QStringLiteral("anchor row"), SheetRows(), &v, budget_))
          continue;
        (where == From ? (col ? a.fromCol : a.fromRow) : (col ? a.toCol : a.toRow)) = int(v);
      } else if (where != Outside && (Is(x, "colOff") || Is(x, "rowOff"))) {
        const bool col = Is(x, "colOff");
        double v = 0;
        if (coordinate(ElementText(x), QStringLiteral("anchor offset"), &v))
          (where == From ? (col ? a.fromColOff : a.fromRowOff) : (col ? a.toColOff : a.toRowOff)) = v;
      } else if (Is(x, "pic")) {
        inPic = true;
      } else if (Is(x, "graphicFrame")) {
        inFrame = true;
      } else if (Is(x, "cNvPr") && inPic) {
        a.picName = Attr(x, "name");
      } else if (Is(x, "blip")) {
        for (const auto& at : x.attributes())
          if (at.name() == QLatin1String("embed")) a.picEmbed = at.value().toString();
      } else if (Is(x, "ext") && (inPic || inFrame || where == Outside) && !Attr(x, "cx").isEmpty()) {
        coordinate(Attr(x, "cx"), QStringLiteral("extent"), &a.extCx);
        coordinate(Attr(x, "cy"), QStringLiteral("extent"), &a.extCy);
      } else if (Is(x, "chart")) {
        a.chartId = RelId(x);
      }
    }
    return out;
  }

  // Pixel positions of rows and columns at 96 dpi, for sizing objects from their anchor cells:
  // prefix sums over the columns, and over the rows whose height is not the default.
  class Grid {
   public:
    explicit Grid(const Sheet& sh) : colLeft_(size_t(kMaxCols) + 2, 0) {
      for (int c = 1; c <= kMaxCols; ++c)
        colLeft_[size_t(c) + 1] = colLeft_[size_t(c)] + Sheet::ColumnPixels(sh.ColumnWidth(c));
      std::vector<int> rows;
      for (auto it = sh.RowHeights().begin(); it != sh.RowHeights().end(); ++it) rows.push_back(it.key());
      for (const auto& [key, cell] : sh.Cells()) {
        if (rows.empty() || rows.back() != Sheet::KeyRow(key)) rows.push_back(Sheet::KeyRow(key));
      }
      std::sort(rows.begin(), rows.end());
      rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
      double extra = 0;
      for (int r : rows) {
        extra += Pixels(sh.RowHeight(r)) - Pixels(Sheet::kDefaultRowHeight);
        rowExtra_.push_back({r, extra});
      }
    }
    // Pixels of columns [from, to] and rows [from, to] (1-based; empty when to < from).
    double Columns(int from, int to) const { return to < from ? 0 : colLeft_[size_t(to) + 1] - colLeft_[size_t(from)]; }
    double Rows(int from, int to) const {
      if (to < from) return 0;
      return double(to - from + 1) * Pixels(Sheet::kDefaultRowHeight) + ExtraThrough(to) - ExtraThrough(from - 1);
    }

   private:
    static double Pixels(double points) { return std::floor(points * 4.0 / 3.0); }
    double ExtraThrough(int row) const {
      auto it = std::upper_bound(rowExtra_.begin(), rowExtra_.end(), row,
                                 [](int r, const std::pair<int, double>& e) { return r < e.first; });
      return it == rowExtra_.begin() ? 0 : std::prev(it)->second;
    }
    std::vector<double> colLeft_;
    std::vector<std::pair<int, double>> rowExtra_;
  };

  void ReadDrawing(const QString& part, Sheet& sh) {
    const auto rels = ReadRels(z_, part, budget_);
    const QList<Anchor> anchors = ReadAnchors(part);
    if (anchors.isEmpty()) return;
    const Grid grid(sh);
    for (const Anchor& a : anchors) {
      if (budget_.Stopped()) return;
      // Size from the anchor's cells when the file gives no extent (charts).
      double w = a.extCx / kEmuPerPoint, h = a.extCy / kEmuPerPoint;
      if ((w <= 0 || h <= 0) && a.twoCell) {
        double px = grid.Columns(a.fromCol + 1, a.toCol), py = grid.Rows(a.fromRow + 1, a.toRow);
        px += (a.toColOff - a.fromColOff) / kEmuPerPixel;
        py += (a.toRowOff - a.fromRowOff) / kEmuPerPixel;
        w = std::max(0.0, px * 0.75);
        h = std::max(0.0, py * 0.75);
      }
      // Pictures and charts sit at the anchor's top-left cell and offset, with its size in points.
      auto place = [&](auto& item) {
        item.row = a.fromRow + 1;
        item.col = a.fromCol + 1;
        item.xOffset = a.fromColOff / kEmuPerPoint;
        item.yOffset = a.fromRowOff / kEmuPerPoint;
        item.width = w;
        item.height = h;
      };
      if (!a.picEmbed.isEmpty()) {
        Picture p;
        p.name = a.picName;
        place(p);
        QByteArray bytes;
        if (!z_.Read(rels.value(a.picEmbed).target, limits_.maxPictureBytes, &bytes)) continue;
        if (!bytes.startsWith("\x89PNG")) {
          QImage img;
          if (!img.loadFromData(bytes)) continue;
          QBuffer buf(&bytes);
          bytes.clear();
          buf.open(QIODevice::WriteOnly);
          img.save(&buf, "PNG");
        }
        p.png = bytes;
        sh.Pictures().push_back(p);
      } else if (!a.chartId.isEmpty()) {
        Chart c;
        if (!ReadChart(rels.value(a.chartId).target, &c)) continue;
        place(c);
        sh.Charts().push_back(c);
      }
    }
  }

  qv::Error ReadChartSheet(const QString& name, const QString& part) {
    const auto rels = ReadRels(z_, part, budget_);
    XmlPart in(z_, part);
    if (!in.IsOpen())
      return budget_.Stopped() ? budget_.Reason() : Fail(QStringLiteral("missing part %1").arg(part));
    QXmlStreamReader& x = in.Xml();
    QString drawingId;
    PageSetup page;
    while (!x.atEnd() && !budget_.Stopped()) {
      x.readNext();
      if (!x.isStartElement()) continue;
      if (Is(x, "drawing"))
        drawingId = RelId(x);
      else if (Is(x, "pageSetup"))
        ReadPageSetup(x, page);
      else if (Is(x, "oddHeader"))
        page.header = ElementText(x);
      else if (Is(x, "oddFooter"))
        page.footer = ElementText(x);
    }
    Chart chart;
    const QString drawing = rels.value(drawingId).target;
    const auto drels = ReadRels(z_, drawing, budget_);
    for (const Anchor& a : ReadAnchors(drawing)) {
      if (!a.chartId.isEmpty() && ReadChart(drels.value(a.chartId).target, &chart)) break;
    }
    if (budget_.Stopped()) return budget_.Reason();
    const qv::Result<Sheet*> added = wb_.AddChartSheet(chart, name, -1);
    if (!added.ok()) return Fail(added.error().description);
    added.value()->Page() = page;
    return {};
  }

  // A chart drawn from its cached points would show what its cells do not hold (a blank value
  // cached as 0, or cells changed after the chart was made): where a series' value cells differ
  // from its cache, the cells win, a blank being a gap (a range without any cell keeps its
  // cache). Only a range of as many cells as the cache has points is read, so a file's
  // reference makes no more work than its points did.
  void ValuesFromCells() {
    for (int i = 0; i < wb_.SheetCount() && !budget_.Stopped(); ++i) {
      for (Chart& chart : wb_.SheetAt(i)->Charts()) {
        for (ChartSeries& s : chart.series) {
          const qsizetype bang = s.valuesRef.lastIndexOf(QLatin1Char('!'));
          Range r;
          if (bang < 0 || !ParseRange(s.valuesRef.mid(bang + 1), &r) || !r.IsValid() ||
              qint64(r.Rows()) * r.Cols() != s.values.size())
            continue;
          QString name = s.valuesRef.left(bang);
          if (name.size() >= 2 && name.startsWith(QLatin1Char('\'')) && name.endsWith(QLatin1Char('\'')))
            name = name.mid(1, name.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
          const Sheet* sh = wb_.SheetByName(name);
          if (!sh || sh->IsChartSheet()) continue;
          QVector<double> fromCells(s.values.size(), std::numeric_limits<double>::quiet_NaN());
          bool anyCell = false;
          qsizetype k = 0;
          for (int row = r.row1; row <= r.row2; ++row)
            for (int col = r.col1; col <= r.col2; ++col, ++k) {
              const Cell* cell = sh->Find(row, col);
              anyCell = anyCell || cell;
              if (cell && cell->value.IsNumber()) fromCells[k] = cell->value.number;
            }
          // A range with no cell at all holds nothing to draw from: the cache stands.
          if (anyCell) s.values = fromCells;
        }
      }
    }
  }

  // The text of a rich-text title (<c:tx><c:rich>...<a:t>), and its font.
  QString ReadTitle(QXmlStreamReader& x, Font* font, bool* hasFont) {
    QString text;
    while (NextChildStart(x, u"title")) {
      if (Is(x, "t"))
        AppendText(text, ElementText(x));
      else if (Is(x, "defRPr") || Is(x, "rPr"))
        ReadChartFont(x, font, hasFont);
    }
    return text;
  }

  void ReadChartFont(QXmlStreamReader& x, Font* font, bool* hasFont) {
    if (!Attr(x, "sz").isEmpty()) {
      font->size = FontSize(Num(Attr(x, "sz"), 1000) / 100.0);
      *hasFont = true;
    }
    if (!Attr(x, "b").isEmpty()) font->bold = Attr(x, "b") == QLatin1String("1");
    if (!Attr(x, "i").isEmpty()) font->italic = Attr(x, "i") == QLatin1String("1");
    const QString end = x.name().toString();
    while (NextChildStart(x, end)) {
      if (Is(x, "latin")) {
        font->name = Attr(x, "typeface");
        *hasFont = true;
      }
    }
  }

  // Cached points of a reference: <c:pt idx="i"><c:v>text</c:v></c:pt>. A series has at most
  // as many points as the sheet has rows. Categories of several levels (<c:lvl>, innermost
  // first) come back in `levels`, outermost first, and the innermost as the points.
  QStringList ReadCache(QXmlStreamReader& x, const QString& end, QString* ref, QList<QStringList>* levels = nullptr) {
    QStringList pts;
    QList<QStringList> lvls;
    qint64 count = 0;
    const auto grow = [&](qint64 size) {
      if (size <= pts.size() || !budget_.TakeElements(size - pts.size())) return;
      pts.resize(qsizetype(size));
    };
    int levelsMet = 0;
    const auto endLevel = [&] {
      grow(count);
      lvls.prepend(pts);
      pts.clear();
    };
    while (NextChildStart(x, end) && !budget_.Stopped()) {
      if (Is(x, "f"))
        *ref = ElementText(x);
      else if (Is(x, "ptCount")) {
        FileInt(Attr(x, "val"), 0, kMaxRows, QStringLiteral("chart point count"), SheetRows(), &count, budget_);
      } else if (Is(x, "pt")) {
        qint64 idx = 0;
        const bool ok =
            FileInt(Attr(x, "idx"), 0, kMaxRows - 1, QStringLiteral("chart point"), SheetRows(), &idx, budget_);
        QString v;
        while (NextChildStart(x, u"pt")) {
          if (Is(x, "v")) v = ElementText(x);
        }
        if (!ok) continue;
        grow(idx + 1);
        if (idx < pts.size()) pts[qsizetype(idx)] = v;
      } else if (Is(x, "v") && end == QLatin1String("tx")) {
        pts = {ElementText(x)};
      } else if (Is(x, "lvl") && levels) {
        if (levelsMet++ > 0) endLevel();
      }
    }
    grow(count);
    if (levelsMet > 0) {
      endLevel();
      pts = lvls.last();
      if (lvls.size() > 1) *levels = lvls;
    }
    return pts;
  }

  bool ReadChart(const QString& part, Chart* out) {
    XmlPart in(z_, part);
    if (!in.IsOpen()) return false;
    const PartScope scope(budget_, part);
    QXmlStreamReader& x = in.Xml();
    Chart c;
    c.legend = LegendPosition::None;
    bool hasFont = false;
    bool anySeries = false, allNoMarker = true, allNoLine = true;
    QString axisKind;  // "catAx" or "valAx" while inside an axis
    int valAxes = 0;
    Font titleFont;
    bool titleHasFont = false;
    while (!x.atEnd() && !budget_.Stopped()) {
      x.readNext();
      if (x.isEndElement() && (Is(x, "catAx") || Is(x, "valAx") || Is(x, "dateAx"))) axisKind.clear();
      if (!x.isStartElement()) continue;
      const QString n = x.name().toString();
      if (n == QLatin1String("barChart") || n == QLatin1String("lineChart") || n == QLatin1String("areaChart") ||
          n == QLatin1String("pieChart") || n == QLatin1String("doughnutChart") || n == QLatin1String("scatterChart") ||
          n == QLatin1String("radarChart")) {
        c.type = n == QLatin1String("barChart")        ? ChartType::Column
                 : n == QLatin1String("lineChart")     ? ChartType::Line
                 : n == QLatin1String("areaChart")     ? ChartType::Area
                 : n == QLatin1String("pieChart")      ? ChartType::Pie
                 : n == QLatin1String("doughnutChart") ? ChartType::Doughnut
                 : n == QLatin1String("scatterChart")  ? ChartType::Scatter
                                                       : ChartType::Radar;
      } else if (n == QLatin1String("barDir")) {
        if (Attr(x, "val") == QLatin1String("bar")) c.type = ChartType::Bar;
      } else if (n == QLatin1String("grouping")) {
        const QString g = Attr(x, "val");
        c.grouping = g == QLatin1String("stacked")          ? ChartGrouping::Stacked
                     : g == QLatin1String("percentStacked") ? ChartGrouping::PercentStacked
                                                            : ChartGrouping::Standard;
      } else if (n == QLatin1String("title")) {
        Font f = c.font;
        bool hf = false;
        const QString t = ReadTitle(x, &f, &hf);
        const bool chartTitle = axisKind.isEmpty();
        if (hf && chartTitle) {
          // The chart title may be larger than the rest; its size is its own.
          titleFont = f;
          titleHasFont = true;
        } else if (hf && !hasFont) {
          c.font = f;
          hasFont = true;
        }
        if (axisKind == QLatin1String("catAx") ||
            (axisKind == QLatin1String("valAx") && c.type == ChartType::Scatter && valAxes == 1))
          c.categoryTitle = t;
        else if (axisKind == QLatin1String("valAx"))
          c.valueTitle = t;
        else
          c.title = t;
      } else if (n == QLatin1String("catAx") || n == QLatin1String("dateAx")) {
        axisKind = QStringLiteral("catAx");
      } else if (n == QLatin1String("valAx")) {
        axisKind = QStringLiteral("valAx");
        ++valAxes;
      } else if (n == QLatin1String("legendPos")) {
        const QString p = Attr(x, "val");
        c.legend = p == QLatin1String("l")   ? LegendPosition::Left
                   : p == QLatin1String("t") ? LegendPosition::Top
                   : p == QLatin1String("b") ? LegendPosition::Bottom
                                             : LegendPosition::Right;
      } else if (n == QLatin1String("legend")) {
        c.legend = LegendPosition::Right;
      } else if (n == QLatin1String("defRPr") && !hasFont) {
        ReadChartFont(x, &c.font, &hasFont);
      } else if (n == QLatin1String("ser")) {
        if (!budget_.TakeElements(1)) break;
        anySeries = true;
        ChartSeries s;
        bool noMarker = false, noLine = false;
        while (NextChildStart(x, u"ser")) {
          const QString e = x.name().toString();
          if (e == QLatin1String("tx")) {
            // A name of several cells shows them all, a blank between.
            s.name = ReadCache(x, e, &s.nameRef).join(QLatin1Char(' '));
          } else if (e == QLatin1String("cat") || e == QLatin1String("xVal")) {
            s.categories = ReadCache(x, e, &s.categoriesRef, &s.categoryLevels);
          } else if (e == QLatin1String("val") || e == QLatin1String("yVal")) {
            const QStringList pts = ReadCache(x, e, &s.valuesRef);
            for (const QString& p : pts)
              s.values.push_back(p.isEmpty() ? std::numeric_limits<double>::quiet_NaN() : Num(p));
          } else if (e == QLatin1String("symbol")) {
            noMarker = Attr(x, "val") == QLatin1String("none");
          } else if (e == QLatin1String("ln")) {
            // <a:ln><a:noFill/></a:ln> directly in the series' shape properties: no line.
            while (NextChildStart(x, u"ln")) {
              if (Is(x, "noFill")) noLine = true;
            }
          } else if (e == QLatin1String("marker")) {
            while (NextChildStart(x, u"marker")) {
              if (Is(x, "symbol")) noMarker = Attr(x, "val") == QLatin1String("none");
            }
          }
        }
        allNoMarker = allNoMarker && noMarker;
        allNoLine = allNoLine && noLine;
        c.series.push_back(s);
      }
    }
    if (x.hasError() || budget_.Stopped()) return false;
    if (titleHasFont && !hasFont)
      c.font = titleFont;  // the chart's only font
    else if (titleHasFont && titleFont.size != c.font.size)
      c.titleSize = titleFont.size;
    c.markers = anySeries && !allNoMarker;
    c.lines = !(anySeries && allNoLine);
    if (c.type == ChartType::Scatter && !c.lines) c.markers = false;
    if (c.type != ChartType::Scatter) c.lines = true;
    if (c.type != ChartType::Line && c.type != ChartType::Radar && c.type != ChartType::Scatter) c.markers = false;
    *out = c;
    return true;
  }

  const Zip& z_;
  Workbook& wb_;
  Budget& budget_;
  const XlsxLimits limits_;
  std::vector<int> xfStyles_;
  std::vector<SharedString> shared_;
};

}  // namespace

namespace {

qv::Result<std::unique_ptr<Workbook>> ReadZip(const Zip& z, Budget& budget, const XlsxLimits& limits) {
  if (!z.IsOpen()) return qv::Error(qv::kErrInvalidFileFormat, QStringLiteral("not a workbook file"));
  auto wb = std::make_unique<Workbook>();
  Reader r(z, *wb, budget, limits);
  if (qv::Error e = r.Read(); !e.ok()) return e;
  wb->MarkChanged();  // formulas are recomputed on first use; the cached values stand until then
  wb->SetModified(false);
  return wb;
}

const char kLegacyMark[] = "\xD0\xCF\x11\xE0";

qv::Error LegacyRefused() {
  return qv::Error(qv::kErrInvalidFileFormat, QStringLiteral("a legacy binary workbook, which cannot be read"));
}

}  // namespace

qv::Result<std::unique_ptr<Workbook>> ReadXlsxData(const QByteArray& data, const XlsxLimits& limits) {
  if (data.startsWith(kLegacyMark)) return LegacyRefused();
  Budget budget(limits);
  const Zip z(data, budget);
  return ReadZip(z, budget, limits);
}

qv::Result<std::unique_ptr<Workbook>> ReadXlsx(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    const QFileInfo info(path);
    const long code = !info.exists()       ? qv::kErrFileNotFound
                      : !info.isReadable() ? qv::kErrPermissionDenied
                                           : qv::kErrPathFileAccess;
    return qv::Error(code, QStringLiteral("cannot open %1").arg(path));
  }
  // The archive itself counts against the budget for a whole file.
  const XlsxLimits limits;
  if (file.size() > limits.maxBytes)
    return qv::Error(
        qv::kErrOutOfMemory,
        QStringLiteral("%1 is larger than %2 bytes, the limit for a whole file").arg(path, Thousands(limits.maxBytes)));
  const bool legacy = file.read(4).startsWith(kLegacyMark);
  file.close();
  auto read = [&]() -> qv::Result<std::unique_ptr<Workbook>> {
    if (legacy) return LegacyRefused();
    // The archive is read from the file as its parts need it, never held whole.
    Budget budget(limits);
    const Zip z(path, budget);
    return ReadZip(z, budget, limits);
  }();
  if (!read.ok()) return qv::Error(read.error().code, QStringLiteral("%1: %2").arg(path, read.error().description));
  auto wb = std::move(read).value();
  wb->SetPath(path);
  wb->SetModified(false);
  return wb;
}

}  // namespace qv::sheet
