#include "maps/layers/ShapelibMemory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qv::maps {

namespace {

constexpr char kPrefix[] = "qvmem:";

struct Handle {
  QByteArray* data;
  SAOffset pos;
};

// The buffer a name stands for, or null for any name that is not one of ours.
QByteArray* BufferOf(const char* name, bool writing) {
  if (std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0) return nullptr;
  const char* hex = name + sizeof kPrefix - 1;
  const char* dot = std::strrchr(hex, '.');
  if (!dot) return nullptr;
  const QByteArray address(hex, static_cast<int>(dot - hex));
  bool ok = false;
  auto* files = reinterpret_cast<MemoryFiles*>(static_cast<quintptr>(address.toULongLong(&ok, 16)));
  if (!ok || !files) return nullptr;
  const QByteArray ext = QByteArray(dot + 1).toLower();
  if (ext == "shp") return &files->shp;
  if (ext == "shx") return &files->shx;
  if (ext == "dbf" && (writing || files->hasDbf)) return &files->dbf;
  return nullptr;  // no code page file, nothing else
}

SAFile Open(const char* name, const char* access) {
  const bool writing = std::strchr(access, 'w') != nullptr;
  QByteArray* data = BufferOf(name, writing || std::strchr(access, '+') != nullptr);
  if (!data) return nullptr;
  if (writing) data->clear();
  return reinterpret_cast<SAFile>(new Handle{data, 0});
}

Handle* H(SAFile f) { return reinterpret_cast<Handle*>(f); }

SAOffset Read(void* p, SAOffset size, SAOffset nmemb, SAFile f) {
  Handle* h = H(f);
  if (size == 0) return 0;
  const SAOffset length = static_cast<SAOffset>(h->data->size());
  const SAOffset left = h->pos < length ? length - h->pos : 0;
  const SAOffset items = std::min(nmemb, left / size);
  std::memcpy(p, h->data->constData() + h->pos, items * size);
  h->pos += items * size;
  return items;
}

SAOffset Write(void* p, SAOffset size, SAOffset nmemb, SAFile f) {
  Handle* h = H(f);
  const SAOffset bytes = size * nmemb;
  const SAOffset end = h->pos + bytes;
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
    case SEEK_END: h->pos = static_cast<SAOffset>(h->data->size()) + offset; break;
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

MemoryFiles::MemoryFiles() {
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
  return QByteArray(kPrefix) + QByteArray::number(reinterpret_cast<quintptr>(this), 16);
}

}  // namespace qv::maps
