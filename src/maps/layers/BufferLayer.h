// Buffer layers: a circle of a given radius around every point of a point layer, written as a
// new polygon shapefile beside the layer's table, and the radius dialog that asks for it.
//
// A circle is one ring of 37 points at the angles 0, 10, ... 350 degrees and a last point equal
// to the first, so the ring is closed; 0.005 map units a kilometre in both directions; the points
// go clockwise with Y upwards, as the format wants for an outer ring. Record i of the buffer
// belongs to record i of the source: a null point gives a null record, and the source's table is
// written beside the rings field for field. The three files are put in place together once every
// record is written; a source that cannot be read leaves no file behind.
#pragma once

#include <QDialog>
#include <QString>

#include <memory>

#include "maps/layers/Geometry.h"
#include "platform/error/Error.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {
class clsToolTip;
}

namespace qv::maps {

inline constexpr int kBufferRingPoints = 37;
inline constexpr double kMapUnitsPerKm = 0.005;

// The ring around (x, y) for `radiusKm`.
std::shared_ptr<CPart> BufferRing(double x, double y, double radiusKm);

// Writes the buffer of the point shapefile `sourceShp` to `outputShp` (its ".shp", ".shx" and
// ".dbf"). An error, and no file written or changed, when the source cannot be read, is not a
// point layer, or the output cannot be written.
Error WriteBufferLayer(const QString& sourceShp, const QString& outputShp, double radiusKm);

// The radius typed: a number with "." as its decimal separator, read once; the same value is
// checked and used.
enum class RadiusCheck { Ok, NotANumber, OutOfRange };
RadiusCheck ReadBufferRadius(const QString& text, double* value);

// frmMAPBuffer: "Buffer Parameters", the radius in kilometres from 5 to 1000.
class frmMAPBuffer : public QDialog {
  Q_OBJECT

 public:
  explicit frmMAPBuffer(QWidget* parent = nullptr);
  ~frmMAPBuffer() override;

  double BufferRadius = 0;  // the radius accepted, 0 after Cancel

  void cmdBufferOK_Click();
  void cmdBufferCancel_Click();

  QLabel* lblDescription = nullptr;
  QLineEdit* txtBufferRadius = nullptr;
  QLabel* lblKM = nullptr;
  QPushButton* cmdBufferOK = nullptr;
  QPushButton* cmdBufferCancel = nullptr;

 protected:
  void reject() override;

 private:
  std::unique_ptr<clsToolTip> oToolTip;
};

}  // namespace qv::maps
