// Buffer layers: a circle of a given radius around every point of a point layer, written as a
// new polygon shapefile beside the layer's table, and the radius dialog that asks for it.
//
// A circle is one ring of 37 points at the angles 0, 10, ... 350 degrees and a last point equal
// to the first, so the ring is closed; the points go clockwise with Y upwards, as the format
// wants for an outer ring. The radius in kilometres becomes map units by the layer's own units:
// on a map in degrees a kilometre is 1/111.32 of a degree of latitude and 1/(111.32 cos latitude)
// of a degree of longitude, so a ring is a true circle on the ground; on a projected map it is
// 1000 metres in the projection's unit. Record i of the buffer
// belongs to record i of the source: a null point gives a null record, and the source's table
// (".dbf", and its ".cpg" when it has one) and projection (".prj") are copied beside the rings
// byte for byte. The files are
// put in place together once every record is written; a source that cannot be read leaves no
// file behind.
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
inline constexpr double kKmPerDegree = 111.32;  // of latitude, and of longitude at the equator

// The units of a layer's coordinates.
struct MapUnits {
  bool degrees = true;     // longitude and latitude
  double metresPerUnit = 1;  // for projected coordinates
  // Map units a kilometre, east-west at latitude (or Y) `y`, and north-south.
  double PerKmX(double y) const;
  double PerKmY() const;
};

// The units of the shapefile `shpPath`: from its ".prj" when it has one (a geographic system is
// in degrees, a projected one in its UNIT), otherwise degrees when `extent` lies within the
// earth's longitudes and latitudes and metres when it does not.
MapUnits LayerUnits(const QString& shpPath, const CRect& extent);

// The ring around (x, y) for `radiusKm`, in `units`.
std::shared_ptr<CPart> BufferRing(double x, double y, double radiusKm, const MapUnits& units);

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

  double BufferRadius() const { return radius_; }  // the radius accepted, 0 after Cancel

  void cmdBufferOK_Click();
  void cmdBufferCancel_Click();

 protected:
  void reject() override;

 private:
  QLabel* lblDescription = nullptr;
  QLineEdit* txtBufferRadius = nullptr;
  QLabel* lblKM = nullptr;
  QPushButton* cmdBufferOK = nullptr;
  QPushButton* cmdBufferCancel = nullptr;

  double radius_ = 0;
  std::unique_ptr<clsToolTip> oToolTip;
};

}  // namespace qv::maps
