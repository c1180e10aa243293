/*
 * Lets shapelib read and write byte arrays as if they were files. MemoryFiles fills its hook table
 * with the functions here and gives out a name that holds its own address; Open turns the name
 * back into the set and returns a Handle, which the other hooks take as their file and Close
 * deletes. A table that has a source is read through FileBytes instead, which fetches a disk file
 * piece by piece.
 */
#include "maps/layers/ShapelibMemory.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qv::maps {

namespace {

constexpr char kPrefix[] = "qvmem:";

struct Handle {
  QByteArray* data;
  FileBytes* source;  // reading a file where it lies, in place of `data`
  SAOffset pos;
};

// Takes the text between the prefix and the last dot as the address: "qvmem:1f40.shp" gives
// 0x1f40. The size of kPrefix counts its closing zero, hence the 1 taken off. A name without a dot
// or with bad hexadecimal gives null.
MemoryFiles* FilesOf(const char* name) {
  if (std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0) return nullptr;
  const char* hex = name + sizeof kPrefix - 1;
  const char* dot = std::strrchr(hex, '.');
  if (!dot) return nullptr;
  const QByteArray address(hex, static_cast<int>(dot - hex));
  bool ok = false;
  auto* files = reinterpret_cast<MemoryFiles*>(static_cast<quintptr>(address.toULongLong(&ok, 16)));
  return ok ? files : nullptr;
}

QByteArray ExtensionOf(const char* name) {
  const char* dot = std::strrchr(name, '.');
  return dot ? QByteArray(dot + 1).toLower() : QByteArray();
}

// The buffer a name stands for, or null for any name that is not one of ours.
QByteArray* BufferOf(const char* name, bool writing) {
  MemoryFiles* files = FilesOf(name);
  if (!files) return nullptr;
  const QByteArray ext = ExtensionOf(name);
  if (ext == "shp") return &files->shp;
  if (ext == "shx") return &files->shx;
  // When reading, a table that was not given must look like a missing file; when writing, it is
  // being made, so hasDbf does not matter.
  if (ext == "dbf" && (writing || files->hasDbf)) return &files->dbf;
  return nullptr;  // no code page file, nothing else
}

SAFile Open(const char* name, const char* access) {
  const bool writing = std::strchr(access, 'w') != nullptr;
  // "r+" also counts as changing, but only "w" empties the buffer.
  const bool changing = writing || std::strchr(access, '+') != nullptr;
  // Only a plain read may use the source; any open for change goes to the dbf buffer.
  if (MemoryFiles* files = FilesOf(name); files && !changing && files->hasDbf && files->dbfSource &&
                                          ExtensionOf(name) == "dbf")
    return reinterpret_cast<SAFile>(new Handle{nullptr, files->dbfSource, 0});
  QByteArray* data = BufferOf(name, changing);
  if (!data) return nullptr;
  if (writing) data->clear();
  return reinterpret_cast<SAFile>(new Handle{data, nullptr, 0});
}

Handle* H(SAFile f) { return reinterpret_cast<Handle*>(f); }

SAOffset Length(const Handle* h) {
  return static_cast<SAOffset>(h->source ? h->source->Size() : h->data->size());
}

SAOffset Read(void* p, SAOffset size, SAOffset nmemb, SAFile f) {
  Handle* h = H(f);
  // Guards the division below.
  if (size == 0) return 0;
  const SAOffset length = Length(h);
  const SAOffset left = h->pos < length ? length - h->pos : 0;
  // Counts whole items only: at position 90 of 100 bytes, a request for 5 items of 4 bytes gives
  // 2, and the position moves to 98.
  SAOffset items = std::min(nmemb, left / size);
  if (h->source) {
    if (!h->source->Read(static_cast<qint64>(h->pos), p, static_cast<qint64>(items * size))) items = 0;
  } else {
    std::memcpy(p, h->data->constData() + h->pos, items * size);
  }
  h->pos += items * size;
  return items;
}

SAOffset Write(void* p, SAOffset size, SAOffset nmemb, SAFile f) {
  Handle* h = H(f);
  if (!h->data) return 0;  // a table read where it lies is never written
  const SAOffset bytes = size * nmemb;
  const SAOffset end = h->pos + bytes;
  // A write beyond the end fills the gap with zeros: 4 bytes at position 100 of a 60-byte buffer
  // make it 104 long. The resize comes before data() is taken, since it may move the bytes.
  if (end > static_cast<SAOffset>(h->data->size())) h->data->resize(static_cast<qsizetype>(end), '\0');
  std::memcpy(h->data->data() + h->pos, p, bytes);
  h->pos = end;
  return nmemb;
}

SAOffset Seek(SAFile f, SAOffset offset, int whence) {
  Handle* h = H(f);
  switch (whence) {
    case SEEK_SET: h->pos = offset; break;
    case SEEK_CUR: h->pos += offset; break;
    // A position past the end is allowed; Read then gives 0 items.
    case SEEK_END: h->pos = Length(h) + offset; break;
    default: return static_cast<SAOffset>(-1);
  }
  return 0;
}

SAOffset Tell(SAFile f) { return H(f)->pos; }
int Flush(SAFile) { return 0; }
int Close(SAFile f) {
  delete H(f);
  return 0;
}
int Remove(const char*) { return 0; }  // nothing of ours is ever removed by name
void Quiet(const char*) {}  // failures come back as return values and are told there

}  // namespace

FileBytes::FileBytes() = default;
FileBytes::~FileBytes() = default;

void FileBytes::Hold(const QByteArray& bytes) {
  // Read chooses its source by whether file_ is set, so the file must go.
  file_.reset();
  bytes_ = bytes;
  size_ = bytes.size();
}

Error FileBytes::Open(const QString& path) {
  bytes_.clear();
  file_ = std::make_unique<QFile>(path);
  // Unbuffered: the reads go through our own buffer, by position.
  if (!file_->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    // The text is taken before the file object that holds it is released.
    const QString why = file_->errorString();
    file_.reset();
    return Error(QFileInfo::exists(path) ? kErrPathFileAccess : kErrFileNotFound, why);
  }
  size_ = file_->size();
  buffer_ = std::make_unique<char[]>(kBufferSize);
  start_ = length_ = 0;
  return {};
}

bool FileBytes::Read(qint64 at, void* to, qint64 n) {
  // Comparing n with what is left avoids the sum at + n, which could overflow.
  if (at < 0 || n < 0 || at > size_ || n > size_ - at) return false;
  if (!file_) {
    std::memcpy(to, bytes_.constData() + at, static_cast<size_t>(n));
    return true;
  }
  char* out = static_cast<char*>(to);
  if (n >= kBufferSize) return ReadAt(at, out, n) == n;  // a large read goes straight to its place
  // The buffer holds the bytes from start_ up to start_ + length_. With 0 and 65536, a read of 100
  // bytes at 65500 ends outside, so the buffer is filled again from 65500.
  if (at < start_ || at + n > start_ + length_) {
    start_ = at;
    length_ = ReadAt(at, buffer_.get(), std::min(kBufferSize, size_ - at));
    if (length_ < n) {
      // A part-filled buffer is dropped, so that no later read is served from it.
      length_ = 0;
      return false;
    }
  }
  std::memcpy(out, buffer_.get() + (at - start_), static_cast<size_t>(n));
  return true;
}

qint64 FileBytes::ReadAt(qint64 at, char* to, qint64 n) {
  if (!file_->seek(at)) return 0;
  qint64 done = 0;
  // One read may give fewer bytes than asked; a result below n means the end or a failure.
  while (done < n) {
    const qint64 got = file_->read(to + done, n - done);
    if (got <= 0) break;
    done += got;
  }
  return done;
}

MemoryFiles::MemoryFiles() {
  // The defaults go in first, so that a hook not replaced below still has a function.
  SASetupDefaultHooks(&hooks_);
  hooks_.FOpen = Open;
  hooks_.FRead = Read;
  hooks_.FWrite = Write;
  hooks_.FSeek = Seek;
  hooks_.FTell = Tell;
  hooks_.FFlush = Flush;
  hooks_.FClose = Close;
  hooks_.Remove = Remove;
  hooks_.Error = Quiet;
}

QByteArray MemoryFiles::Base() const {
  // Base 16 has to agree with FilesOf, which reads the address back.
  return QByteArray(kPrefix) + QByteArray::number(reinterpret_cast<quintptr>(this), 16);
}

}  // namespace qv::maps
