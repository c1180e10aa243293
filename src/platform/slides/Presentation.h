// A slide presentation (.pptx) held as its package parts, for making presentations of pictures.
//
// What the gallery asks of a slide-show application: a new presentation (one master, one blank
// layout, 4:3 slides of 720 x 540 points), an existing presentation opened for appending, one
// blank slide appended at the end with a picture on it, and saving. Appending edits only the
// parts it must (the presentation's slide list, its relationships and the content types) and
// adds the slide, its relationships and the image, so everything else an existing file holds is
// written back as it was read.
//
// Files are outside input: opening bounds the number of parts, the bytes they expand to (all
// parts, and each part read as XML), the slides and the entries of the slide list, and a file
// that lacks the parts a presentation needs, or holds a part twice, is refused with a reason.
// The sizes are checked from the archive's directory before any part is inflated, so a small
// file that would expand past a limit costs nothing to refuse. Only the parts read as XML are
// held expanded; the others (pictures, films, fonts) are checked once as they stream by and
// stay compressed in the file's bytes, from which saving copies them as they are. Appending a
// slide writes the slide list back with one entry for each slide it has, and is refused when
// the package would then pass a limit it is opened with, so what is saved always opens again.
// The new slide's part, picture, relationship and slide id take names and numbers that nothing
// in the package uses or refers to, whether the reader made sense of that entry or not; a
// presentation whose relationships stop being XML part-way takes no slide. Saving writes the
// whole package to a pending file beside the target, read back (its slide list included) and
// renamed into place only when complete, so a failed save leaves the existing file as it was.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

#include "platform/error/Error.h"

namespace qv::slides {

struct PptxLimits {
  int maxParts = 10'000;
  qint64 maxBytes = qint64(512) * 1024 * 1024;  // what all parts expand to
  int maxSlides = 1'000;                         // slides listed, each slide part counted once
  int maxListed = 100'000;                       // entries of the slide list, repeated ones included
  qint64 maxXmlBytes = qint64(16) * 1024 * 1024;  // each part read as XML (".xml", ".rels")
};

// A picture on a slide as read back: its shape name, image part and bytes, and its box in points.
struct SlidePicture {
  QString name;
  QString imagePart;
  QByteArray imageData;
  QRectF box;
};

struct SlideInfo {
  QString part;  // "ppt/slides/slide3.xml"
  QList<SlidePicture> pictures;
};

class Presentation {
 public:
  // A new, empty presentation without a file.
  static std::unique_ptr<Presentation> New();
  // An existing presentation, or the error when it cannot be read (53 missing, 7 past the
  // limits, 75 unreadable) or is not a presentation (321): a package that holds one part name
  // twice (names compared without case) or gives a slide size past 2^31 - 1 EMU is refused. A
  // slide listed more than once counts once (and is listed once when a slide is appended).
  static Result<std::unique_ptr<Presentation>> Open(const QString& path, const PptxLimits& limits = {});
  static Result<std::unique_ptr<Presentation>> OpenData(const QByteArray& data, const PptxLimits& limits = {});

  int SlideCount() const { return int(slideParts_.size()); }
  QSizeF SlideSize() const { return slideSize_; }  // in points
  // The file it was opened from or last saved to; empty for a new one never saved.
  const QString& Path() const { return path_; }
  bool IsModified() const { return modified_; }

  // Appends one blank slide with `image` on it, centred at its natural size (`naturalSize` in
  // points; when empty, the image's pixels at 96 dpi) and scaled down to fit when larger than
  // the slide. The error when the image is empty (5), the package's parts cannot be read (321)
  // or the package cannot take a slide (1004); the package is then unchanged.
  Error AppendPictureSlide(const QImage& image, QSizeF naturalSize = {});

  // The slides in order with the pictures they hold.
  QList<SlideInfo> Slides() const;

  // Writes the package to `path` (a pending file renamed into place); Path() becomes `path`.
  // The written file is read back before it takes the place of an existing one. The error when
  // the package cannot be assembled (1004), the file not written (75) or what was written does
  // not read back as this presentation, part for part and slide for slide (321).
  Error Save(const QString& path);
  // The package's bytes as Save would write them, or the error (1004) when they cannot be assembled.
  Result<QByteArray> ToData() const;

 private:
  // A part of the package: its bytes, or, for a part never read here, its entry in the
  // archive the presentation was opened from.
  struct PackagePart {
    QString name;
    QByteArray data;
    qint64 entry = -1;  // in source_, when the bytes are not held
    qint64 size = 0;    // expanded
    quint32 crc = 0;    // of the expanded bytes, for an entry
  };
  struct Source;

  Presentation() = default;
  Error Load(const PptxLimits& limits);
  Error ReadBack(const QString& written) const;
  const PackagePart* Find(const QString& name) const;
  // The bytes of a part held; null when there is no such part or it stays in the archive.
  const QByteArray* Part(const QString& name) const;
  // A part's bytes, held or expanded from its entry; empty past `most` bytes.
  QByteArray Bytes(const PackagePart& part, qint64 most) const;
  void SetPart(const QString& name, const QByteArray& data);
  QString RelsOf(const QString& part) const;

  std::vector<PackagePart> parts_;  // in package order
  std::shared_ptr<Source> source_;  // the file's bytes and their archive, while a part is there
  PptxLimits limits_;               // what it was opened with, and what a save must open again with
  QString mainPart_;                                   // "ppt/presentation.xml"
  QStringList slideParts_;
  QStringList slideRelIds_;  // the relationship of each slide's entry in the list
  QSizeF slideSize_{720, 540};
  QString path_;
  bool modified_ = false;
};

namespace testing {

// While an instance lives, Save writes every package with one byte changed in its middle, as a
// faulty disk would, so tests can show that the read-back keeps the existing file.
class ScopedDamagedSaves {
 public:
  ScopedDamagedSaves();
  ~ScopedDamagedSaves();
  ScopedDamagedSaves(const ScopedDamagedSaves&) = delete;
  ScopedDamagedSaves& operator=(const ScopedDamagedSaves&) = delete;
};

}  // namespace testing

}  // namespace qv::slides
