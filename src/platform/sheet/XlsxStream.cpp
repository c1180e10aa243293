// The row-by-row .xlsx writer over libxlsxwriter's constant-memory mode; see XlsxStream.h.
#include "platform/sheet/XlsxStream.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFileInfo>
#include <QByteArray>
#include <QHash>
#include <QString>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <future>
#include <list>
#include <thread>
#include <vector>

#include "platform/fs/PendingFile.h"
#include "platform/sheet/LxwStyle.h"

namespace qv::sheet {

namespace {

qv::Error StreamRefused(const QString& why) { return qv::Error(qv::kErrApplication, why); }

std::function<void(bool assembled)>& StreamFinishingHold() {
  static std::function<void(bool assembled)> hold;
  return hold;
}

// The bytes the thread `tid` of this process has read so far (its "rchar" in /proc); negative
// when the system does not say.
qint64 StreamThreadBytesRead(pid_t tid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%d/io", int(tid));
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[512];
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return -1;
  text[got] = 0;
  const char* at = std::strstr(text, "rchar:");
  if (!at) return -1;
  return std::strtoll(at + 6, nullptr, 10);
}

// How far the library's closing of a constant-memory workbook has gone, from the bytes its
// thread has read: it first copies the sheet's rows (`rowBytes`, kept in its temporary file)
// into the sheet's part, which is quick, then reads that part again as it deflates it into the
// zip, which is most of the time.
class StreamFinishGauge {
 public:
  explicit StreamFinishGauge(qint64 rowBytes) : rowBytes_(rowBytes) {}

  // The thread that closes the workbook, told from that thread.
  void Started() { tid_.store(::gettid()); }

  // From 0 to 1; negative when it cannot be known.
  double Part() const {
    const pid_t tid = tid_.load();
    if (rowBytes_ <= 0 || tid <= 0) return -1;
    const qint64 read = StreamThreadBytesRead(tid);
    if (read < 0) return -1;
    const double copied = double(std::min(read, rowBytes_)) / double(rowBytes_);
    const double zipped = double(std::clamp<qint64>(read - rowBytes_, 0, rowBytes_)) / double(rowBytes_);
    return std::min(1.0, kCopyShare * copied + (1 - kCopyShare) * zipped);
  }

 private:
  // At a million rows the copy took 0.8 s of the 5.4 s (rows of 554 MB).
  static constexpr double kCopyShare = 0.15;
  const qint64 rowBytes_;
  std::atomic<pid_t> tid_{0};
};

// The bytes of rows the library keeps in its temporary file; negative when unknown.
qint64 StreamRowBytes(lxw_worksheet* sheet) {
  if (!sheet || !sheet->optimize_tmpfile) return -1;
  if (std::fflush(sheet->optimize_tmpfile) != 0) return -1;
  struct stat st {};
  if (::fstat(::fileno(sheet->optimize_tmpfile), &st) != 0) return -1;
  return qint64(st.st_size);
}

// The file the library assembles the workbook in: a memory file of the writer's own, which the
// library opens by its name in /proc, copied into the pending file once whole. A stop seals it
// against writes, so the library's next write fails and it gives the file up within one buffer
// of the zip; sealing acts on this file alone, whichever descriptors the library holds on it and
// whatever the other threads have open meanwhile.
class StreamAssembly {
 public:
  StreamAssembly() : fd_(::memfd_create("workbook", MFD_CLOEXEC | MFD_ALLOW_SEALING)) {}
  ~StreamAssembly() {
    if (fd_ >= 0) ::close(fd_);
  }
  StreamAssembly(const StreamAssembly&) = delete;
  StreamAssembly& operator=(const StreamAssembly&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  QByteArray Name() const { return QByteArray("/proc/self/fd/") + QByteArray::number(fd_); }

  // Makes every further write to the file fail.
  void CutOff() const {
    if (fd_ >= 0) ::fcntl(fd_, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK);
  }

  // Copies the whole file into `to`, a piece at a time; false when `abandoned` comes meanwhile or
  // a read or write fails.
  bool CopyTo(fs::PendingFile& to, const std::atomic<bool>& abandoned) const {
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (off_t at = 0;;) {
      if (abandoned.load()) return false;
      const ssize_t got = ::pread(fd_, piece.data(), size_t(piece.size()), at);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return false;
      if (got == 0) return true;
      if (!to.Write(piece.constData(), got).ok()) return false;
      at += got;
    }
  }

 private:
  const int fd_;
};

}  // namespace

struct XlsxStream::Impl {
  std::unique_ptr<fs::PendingFile> pending;
  std::unique_ptr<StreamAssembly> assembly;
  lxw_workbook* book = nullptr;
  lxw_worksheet* sheet = nullptr;
  QString sheetName;
  const Palette palette;
  QHash<Style, int> formatIds;
  std::vector<lxw_format*> formats;
  std::list<QByteArray> kept;  // texts the library points at until the workbook is closed
  QByteArray scratch;
  int row = 0, col = 0;  // the last cell written
  // The texts of the current row's numbers where the library's own differ (cell reference to
  // text), put in place as the row goes to the library's file.
  QHash<QByteArray, QByteArray> rowNumbers;

  ~Impl() {
    // An unfinished stream: freed without being assembled; the pending file goes.
    if (book) lxw_workbook_free(book);
  }

  const char* Keep(const QString& s) {
    kept.push_back(s.toUtf8());
    return kept.back().constData();
  }

  lxw_format* Make(const Style& s) {
    lxw_format* fmt = workbook_add_format(book);
    SetLxwStyle(fmt, s, palette, [this](const QString& text) { return Keep(text); });
    return fmt;
  }

  // Has the library write the current row to its file now, each number with its own text: the
  // row is the file's tail, read back and written again with the texts replaced.
  qv::Error FlushRow() {
    if (rowNumbers.isEmpty()) return {};
    FILE* f = sheet->file;
    const long start = std::ftell(f);
    lxw_worksheet_write_single_row(sheet);
    bool ok = start >= 0 && std::fflush(f) == 0;
    const long end = ok ? std::ftell(f) : -1;
    ok = ok && end >= start;
    QByteArray written(ok ? end - start : 0, Qt::Uninitialized);
    ok = ok && std::fseek(f, start, SEEK_SET) == 0 &&
         std::fread(written.data(), 1, size_t(written.size()), f) == size_t(written.size());
    const QByteArray fixed = ok ? ReplaceNumberTexts(written, rowNumbers) : QByteArray();
    ok = ok && std::fseek(f, start, SEEK_SET) == 0 &&
         std::fwrite(fixed.constData(), 1, size_t(fixed.size()), f) == size_t(fixed.size()) && std::fflush(f) == 0 &&
         ::ftruncate(::fileno(f), off_t(start + fixed.size())) == 0;
    rowNumbers.clear();
    if (!ok) return StreamRefused(QStringLiteral("cannot write row %1 of %2").arg(row).arg(sheetName));
    return {};
  }

  // Cells only go forward in reading order; the library takes a row only before the next.
  qv::Error Place(int r, int c) {
    if (!book) return StreamRefused(QStringLiteral("the workbook is not open"));
    if (r < 1 || r > kMaxRows || c < 1 || c > kMaxCols)
      return StreamRefused(QStringLiteral("the cell %1 is outside the sheet").arg(Address(r, qMax(c, 1), false)));
    if (r < row || (r == row && c <= col))
      return StreamRefused(QStringLiteral("the cell %1 comes after %2").arg(Address(r, c, false), Address(row, col, false)));
    if (r > row)
      if (qv::Error e = FlushRow(); !e.ok()) return e;
    row = r;
    col = c;
    return {};
  }

  qv::Error Check(lxw_error rc, int r, int c) const {
    if (rc == LXW_NO_ERROR) return {};
    return StreamRefused(QStringLiteral("cannot write %1!%2: %3")
                             .arg(sheetName, Address(r, c, false), QString::fromUtf8(lxw_strerror(rc))));
  }
};

XlsxStream::XlsxStream() = default;
XlsxStream::~XlsxStream() = default;

qv::Error XlsxStream::Open(const QString& path, const QString& sheetName) {
  d_ = std::make_unique<Impl>();
  lastRow_ = 0;
  const QDir dir = QFileInfo(path).absoluteDir();
  if (!dir.exists()) return qv::Error(qv::kErrPathNotFound, QStringLiteral("folder does not exist: %1").arg(dir.path()));
  d_->pending = std::make_unique<fs::PendingFile>(path);
  if (qv::Error e = d_->pending->Create(); !e.ok()) return e;
  d_->assembly = std::make_unique<StreamAssembly>();
  if (!d_->assembly->IsOpen())
    return qv::Error(qv::kErrPathFileAccess, QStringLiteral("cannot create the assembly of %1: %2")
                                                 .arg(d_->pending->Path(), QString::fromLocal8Bit(std::strerror(errno))));
  const QByteArray name = d_->assembly->Name();
  lxw_workbook_options opt{};
  opt.constant_memory = LXW_TRUE;
  // Past 4 GB of sheet text (a million rows of long names) the zip needs its 64-bit records.
  opt.use_zip64 = LXW_TRUE;
  d_->book = workbook_new_opt(name.constData(), &opt);
  if (!d_->book) return qv::Error(qv::kErrPathFileAccess, QStringLiteral("cannot create %1").arg(d_->pending->Path()));
  d_->sheetName = sheetName;
  d_->sheet = workbook_add_worksheet(d_->book, d_->Keep(sheetName));
  if (!d_->sheet) return StreamRefused(QStringLiteral("cannot add sheet \"%1\"").arg(sheetName));
  worksheet_set_default_row(d_->sheet, Sheet::kDefaultRowHeight, LXW_FALSE);
  Format(Style());
  return {};
}

int XlsxStream::Format(const Style& style) {
  if (!d_ || !d_->book) return 0;
  const auto found = d_->formatIds.constFind(style);
  if (found != d_->formatIds.constEnd()) return *found;
  const int id = int(d_->formats.size());
  d_->formats.push_back(d_->Make(style));
  d_->formatIds.insert(style, id);
  return id;
}

qv::Error XlsxStream::SetRowHeight(int row, double points) {
  if (!d_ || !d_->book) return StreamRefused(QStringLiteral("the workbook is not open"));
  if (row <= d_->row || row > kMaxRows)
    return StreamRefused(QStringLiteral("the height of row %1 comes after its cells").arg(row));
  if (qv::Error e = d_->FlushRow(); !e.ok()) return e;
  return d_->Check(worksheet_set_row(d_->sheet, lxw_row_t(row - 1), std::clamp(points, 0.0, 409.5), nullptr), row, 1);
}

qv::Error XlsxStream::Write(int row, int col, const Value& value, int format) {
  if (!d_) return StreamRefused(QStringLiteral("the workbook is not open"));
  if (value.kind == Value::Kind::Text || value.kind == Value::Kind::Error) {
    d_->scratch = value.text.toUtf8();
    return WriteUtf8(row, col, d_->scratch.constData(), format);
  }
  if (qv::Error e = d_->Place(row, col); !e.ok()) return e;
  lastRow_ = row;
  lxw_format* fmt = d_->formats[size_t(format >= 0 && size_t(format) < d_->formats.size() ? format : 0)];
  const lxw_row_t r = lxw_row_t(row - 1);
  const lxw_col_t c = lxw_col_t(col - 1);
  lxw_error rc = LXW_NO_ERROR;
  switch (value.kind) {
    case Value::Kind::Number:
      rc = worksheet_write_number(d_->sheet, r, c, value.number, fmt);
      if (QByteArray text = ShortNumberText(value.number); !text.isEmpty())
        d_->rowNumbers.insert(Address(row, col, false).toLatin1(), text);
      break;
    case Value::Kind::Boolean: rc = worksheet_write_boolean(d_->sheet, r, c, value.number != 0, fmt); break;
    case Value::Kind::Empty:
      if (format != 0) rc = worksheet_write_blank(d_->sheet, r, c, fmt);
      break;
    case Value::Kind::Text:
    case Value::Kind::Error: break;
  }
  return d_->Check(rc, row, col);
}

qv::Error XlsxStream::WriteUtf8(int row, int col, const char* text, int format) {
  if (!d_) return StreamRefused(QStringLiteral("the workbook is not open"));
  if (qv::Error e = d_->Place(row, col); !e.ok()) return e;
  lastRow_ = row;
  lxw_format* fmt = d_->formats[size_t(format >= 0 && size_t(format) < d_->formats.size() ? format : 0)];
  // An empty text is a blank cell with its format, as the library writes it.
  return d_->Check(worksheet_write_string(d_->sheet, lxw_row_t(row - 1), lxw_col_t(col - 1), text, fmt), row, col);
}

void XlsxStream::SetColumnWidth(int col, double width) {
  if (!d_ || !d_->book || col < 1 || col > kMaxCols) return;
  worksheet_set_column(d_->sheet, lxw_col_t(col - 1), lxw_col_t(col - 1), std::clamp(width, 0.0, 255.0), nullptr);
}

void XlsxStream::SetFinishingHold(std::function<void(bool assembled)> hold) { StreamFinishingHold() = std::move(hold); }

qv::Error XlsxStream::Finish(const std::function<void(double part)>& waiting, const std::function<bool()>& stopped) {
  if (!d_ || !d_->book) return StreamRefused(QStringLiteral("the workbook is not open"));
  if (qv::Error e = d_->FlushRow(); !e.ok()) return e;
  lxw_worksheet* w = d_->sheet;
  const PageSetup& p = page_;
  if (p.landscape) worksheet_set_landscape(w);
  if (p.fitWidth > 0 || p.fitHeight > 0) worksheet_fit_to_pages(w, uint16_t(p.fitWidth), uint16_t(p.fitHeight));
  worksheet_set_margins(w, p.marginLeft, p.marginRight, p.marginTop, p.marginBottom);
  if (!p.header.isEmpty()) worksheet_set_header(w, d_->Keep(p.header.left(255)));
  if (!p.footer.isEmpty()) worksheet_set_footer(w, d_->Keep(p.footer.left(255)));
  worksheet_set_selection(w, 0, 0, 0, 0);
  worksheet_activate(w);
  lxw_workbook* book = d_->book;
  d_->book = nullptr;  // closed below, whatever happens
  const auto isStopped = [&stopped] { return stopped && stopped(); };
  // Set once the caller is to stop: an assembly not yet begun is never begun, one under way has
  // its writes cut off.
  std::atomic<bool> abandoned{isStopped()};
  // The library reads its temporary file back, assembles the parts and deflates them: the
  // longest part of a large file, run beside the caller so that it can go on painting.
  StreamFinishGauge gauge(StreamRowBytes(w));
  const StreamAssembly& assembly = *d_->assembly;
  fs::PendingFile& pending = *d_->pending;
  bool copied = false;
  std::future<lxw_error> closed = std::async(
      std::launch::async, [book, &gauge, &abandoned, &assembly, &pending, &copied, hold = StreamFinishingHold()] {
        gauge.Started();
        if (hold) hold(false);
        if (abandoned.load()) {
          lxw_workbook_free(book);
          return LXW_NO_ERROR;
        }
        const lxw_error rc = workbook_close(book);
        copied = rc == LXW_NO_ERROR && assembly.CopyTo(pending, abandoned);
        if (hold) hold(true);
        return rc;
      });
  bool cutOff = false;
  while (closed.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
    if (!abandoned.load() && isStopped()) abandoned.store(true);
    if (abandoned.load() && !cutOff) {
      assembly.CutOff();
      cutOff = true;
    }
    if (waiting) waiting(gauge.Part());
  }
  const lxw_error rc = closed.get();
  // A stop asked while the file was assembled wins over a file that came whole meanwhile.
  if (abandoned.load() || isStopped()) {
    d_->pending->Discard();
    return qv::Error(kErrCancelled, QStringLiteral("writing %1 was stopped").arg(d_->pending->Target()));
  }
  if (rc != LXW_NO_ERROR)
    return qv::Error(qv::kErrPathFileAccess, QStringLiteral("writing %1 failed: %2")
                                                 .arg(d_->pending->Target(), QString::fromUtf8(lxw_strerror(rc))));
  if (!copied)
    return qv::Error(qv::kErrPathFileAccess, QStringLiteral("writing %1 failed").arg(d_->pending->Target()));
  return d_->pending->Commit();
}

}  // namespace qv::sheet
