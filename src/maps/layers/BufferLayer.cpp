/*
 * Turns a point shapefile into a polygon shapefile whose rings lie a given number of kilometres
 * around the points, and holds the dialog that asks for that distance. The dialog's text goes
 * through ReadBufferRadius, and an accepted value rests in radius_, where 0 stands for a cancelled
 * dialog. WriteBufferLayer first copies the source's table and projection, then asks LayerUnits
 * how the coordinates are measured, and hands the resulting MapUnits to BufferRing for each point.
 * Record order ties the parts together: ring i has to stay beside row i of the copied table.
 */
#include "maps/layers/BufferLayer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

#include <cmath>
#include <numbers>

#include "components/tooltip/clsToolTip.h"
#include "core/Language.h"
#include "maps/layers/CShapeFile.h"
#include "maps/layers/MapLayerSettings.h"
#include "platform/fs/Fs.h"
#include "ui/Captions.h"
#include "ui/DialogTips.h"
#include "ui/Messages.h"

namespace qv::maps {

// Gives map units per kilometre along x. A projected layer in metres gives 1000, one in feet of
// 0.3048 m about 3280.84. In degrees the result grows with latitude: at y = 60 the cosine is 0.5,
// so a kilometre spans twice the degrees it does along y.
double MapUnits::PerKmX(double y) const {
  if (!degrees) return 1000 / metresPerUnit;
  // Near the poles a degree of longitude shrinks to nothing: the ring stays finite.
  const double latitude = std::clamp(y, -89.0, 89.0) * std::numbers::pi / 180;
  return 1 / (kKmPerDegree * std::cos(latitude));
}

double MapUnits::PerKmY() const { return degrees ? 1 / kKmPerDegree : 1000 / metresPerUnit; }

// The projection text decides first. When it is absent, unreadable or starts with neither keyword,
// the extent decides.
MapUnits LayerUnits(const QString& shpPath, const CRect& extent) {
  MapUnits units;
  QString base = fs::NormalizePath(shpPath);
  if (base.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive)) base.chop(4);
  const QString prjPath = fs::ResolvePath(base + QStringLiteral(".prj"));
  if (fs::FileExists(prjPath)) {
    const Result<QByteArray> read = fs::ReadFile(prjPath);
    const QString prj = read.ok() ? QString::fromLatin1(read.value()).trimmed() : QString();
    // A geographic system returns the units as MapUnits initialises them.
    if (prj.startsWith(QLatin1String("GEOGCS"), Qt::CaseInsensitive)) return units;
    if (prj.startsWith(QLatin1String("PROJCS"), Qt::CaseInsensitive)) {
      // The projection's own unit is the last UNIT of the text (the geographic one comes first).
      static const QRegularExpression kUnit(QStringLiteral("UNIT\\[\\s*\"[^\"]*\"\\s*,\\s*([0-9.eE+-]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
      double factor = 0;
      // Each match overwrites the one before, so the last stays: UNIT["Degree",0.01745] followed
      // by UNIT["Foot",0.3048] ends with 0.3048. Without a match factor stays 0, and the check
      // below turns that into 1 metre per unit.
      for (auto m = kUnit.globalMatch(prj); m.hasNext();) factor = m.next().captured(1).toDouble();
      units.degrees = false;
      units.metresPerUnit = factor > 0 && std::isfinite(factor) ? factor : 1;
      return units;
    }
  }
  // Bounds count as inside, so a layer covering the whole world from -180 to 180 is still in
  // degrees. A right edge of 500000 makes it projected, with metresPerUnit left at its initial
  // value.
  const bool onTheEarth = extent.Left() >= -180 && extent.Right() <= 180 && extent.Bottom() >= -90 && extent.Top() <= 90;
  units.degrees = onTheEarth;
  return units;
}

// Steps through 36 angles of 10 degrees. Both scales are taken once, at the centre, so in degrees
// the ring is an ellipse in map coordinates.
std::shared_ptr<CPart> BufferRing(double x, double y, double radiusKm, const MapUnits& units) {
  auto part = std::make_shared<CPart>();
  part->Reserve(kBufferRingPoints);
  const double kx = units.PerKmX(y), ky = units.PerKmY();
  for (int a = 0; a < 360; a += 10) {
    const double angle = a * std::numbers::pi / 180;
    // Subtracting the sine makes the ring run clockwise, the order the shapefile format uses for
    // outer rings: angle 0 lies east of the centre, angle 90 south. With a radius of 10 in a metre
    // layer these are x + 10000 and y - 10000.
    part->Add(radiusKm * std::cos(angle) * kx + x, y - radiusKm * std::sin(angle) * ky);
  }
  // Copying the first point closes the ring exactly; computing it again at 360 degrees would leave
  // a rounding difference, as the sine of 2 pi is not exactly 0 in floating point.
  const CPart::Coord first = part->At(0);
  part->Add(first.X, first.Y);  // closed: the last point is the first
  return part;
}

// The radius is used as given, without a range check here; ReadBufferRadius holds the limits. Any
// failing step returns at once with its own code and description under this method's name, before
// Commit is reached.
Error WriteBufferLayer(const QString& sourceShp, const QString& outputShp, double radiusKm) {
  const QString where = QStringLiteral("cmdBuffer_Click");
  CShapeFile source;
  if (Error e = source.SetFileSpec(sourceShp, OPENIT); !e.ok()) return Error(e.code, e.description, where);
  if (source.FileType() != kPointFile)
    return Error(kErrInvalidArgument, QStringLiteral("Not a point layer: ") + sourceShp, where);
  CShapeFile output;
  if (Error e = output.SetFileSpec(outputShp, CREATEIT, kPolygonFile); !e.ok()) return Error(e.code, e.description, where);
  // The source's table is copied as it stands, with its code page file: its numbers, its texts
  // and their encoding stay exactly as the layer has them.
  QString base = fs::NormalizePath(sourceShp);
  if (base.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive)) base.chop(4);
  QByteArray table[3];  // ".dbf", ".cpg", and the projection ".prj": the rings lie in the layer's coordinates
  const char* exts[3] = {".dbf", ".cpg", ".prj"};
  for (int t = 0; t < 3; ++t) {
    const QString file = fs::ResolvePath(base + QLatin1String(exts[t]));
    // A missing companion file is no error and leaves its entry empty, whereas one that exists but
    // cannot be read stops the whole operation.
    if (!fs::FileExists(file)) continue;
    Result<QByteArray> read = fs::ReadFile(file);
    if (!read.ok()) return Error(read.error().code, read.error().description, where);
    table[t] = std::move(read).value();
  }
  if (!table[0].isEmpty())
    if (Error e = output.AdoptTable(table[0], table[1]); !e.ok()) return Error(e.code, e.description, where);
  if (Error e = output.AdoptProjection(table[2]); !e.ok()) return Error(e.code, e.description, where);
  CRect extent;
  extent.MakeXY(source.Left(), source.Top(), source.Right(), source.Bottom());
  const MapUnits units = LayerUnits(sourceShp, extent);
  // Items are numbered from 1 to Count inclusive.
  for (int i = 1; i <= source.Count(); ++i) {
    Result<std::shared_ptr<IShape>> item = source.Item(i);
    if (!item.ok()) return Error(item.error().code, item.error().description, where);
    // The cast gives null for a shape that is not a CPoint, which is then handled like a null
    // point. The pointer is borrowed from item, so it must not outlive this pass of the loop.
    const auto* point = dynamic_cast<const CPoint*>(item.value().get());
    CPolygon polygon;
    if (!point || point->IsNull()) {
      polygon.MakeNull(true);  // record i stays beside row i of the table
    } else if (Error e = polygon.Add(BufferRing(point->X, point->Y, radiusKm, units)); !e.ok()) {
      return Error(e.code, e.description, where);
    }
    if (Error e = output.Add(polygon); !e.ok()) return Error(e.code, e.description, where);
  }
  if (Error e = output.Commit(); !e.ok()) return Error(e.code, e.description, where);
  return {};
}

// *value is written for Ok and OutOfRange but left untouched for NotANumber. Callers rely on both:
// the step buttons keep their preset, and the OK handler sees which limit was passed. "5." and
// "+7.5" are Ok, ".5" is OutOfRange, "1e3" and an empty text are NotANumber.
RadiusCheck ReadBufferRadius(const QString& text, double* value) {
  bool number = false;
  const QString t = text.trimmed();
  // Digits with at most one "." and an optional sign: no locale, no exponent, no other text.
  static const QRegularExpression kNumber(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
  const double v = kNumber.match(t).hasMatch() ? t.toDouble(&number) : 0;
  // A run of digits too long for a double matches the pattern yet fails here, so it counts as
  // NotANumber.
  if (!number || !std::isfinite(v)) return RadiusCheck::NotANumber;
  *value = v;
  return v >= 5 && v <= 1000 ? RadiusCheck::Ok : RadiusCheck::OutOfRange;
}

frmMAPBuffer::frmMAPBuffer(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmMAPBuffer"));
  setWindowTitle(QStringLiteral("Buffer Parameters"));
  auto* outer = new QVBoxLayout(this);
  lblDescription = new QLabel(QStringLiteral("Enter the radius of the intended buffer :"), this);
  outer->addWidget(lblDescription);
  auto* row = new QHBoxLayout;
  txtBufferRadius = new QLineEdit(QStringLiteral("5"), this);
  txtBufferRadius->setObjectName(QStringLiteral("txtBufferRadius"));
  row->addWidget(txtBufferRadius);
  for (int delta : {5, -5}) {
    auto* b = new QPushButton(delta > 0 ? QStringLiteral("+") : QStringLiteral("-"), this);
    b->setObjectName(delta > 0 ? QStringLiteral("UpDownUp") : QStringLiteral("UpDownDown"));
    // Push buttons in a dialog are auto-default unless told otherwise; switching it off keeps
    // Enter on the OK button.
    b->setAutoDefault(false);
    b->setFixedWidth(24);
    connect(b, &QPushButton::clicked, this, [this, delta] {
      // Text that is no number leaves the 5 in place, so "+" then gives 10.
      double v = 5;
      ReadBufferRadius(txtBufferRadius->text(), &v);
      // Rounds to the nearest multiple of 5 before stepping, then clamps: 12 becomes 10 and steps
      // to 15 or 5, 13 becomes 15 and steps to 20 or 10, and 1000 stays 1000 on "+".
      txtBufferRadius->setText(QString::number(std::clamp(std::round(v / 5) * 5 + delta, 5.0, 1000.0)));
    });
    row->addWidget(b);
  }
  lblKM = new QLabel(QStringLiteral("Km"), this);
  row->addWidget(lblKM);
  outer->addLayout(row);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  cmdBufferOK = new QPushButton(QStringLiteral("OK"), this);
  cmdBufferOK->setObjectName(QStringLiteral("cmdBufferOK"));
  cmdBufferOK->setDefault(true);
  cmdBufferCancel = new QPushButton(GetStringOr(QStringLiteral("CANCEL BUTTON"), QStringLiteral("Cancel")), this);
  cmdBufferCancel->setObjectName(QStringLiteral("cmdBufferCancel"));
  cmdBufferCancel->setAutoDefault(false);
  buttons->addWidget(cmdBufferOK);
  buttons->addWidget(cmdBufferCancel);
  outer->addLayout(buttons);
  connect(cmdBufferOK, &QPushButton::clicked, this, &frmMAPBuffer::cmdBufferOK_Click);
  connect(cmdBufferCancel, &QPushButton::clicked, this, &frmMAPBuffer::cmdBufferCancel_Click);

  setTheFont(this);
  // Read after setTheFont, so the map's default family and size override what that call set and
  // the rest of the font is kept.
  QFont f = txtBufferRadius->font();
  if (!MapLayerSettingsRef().sDefaultFont.isEmpty()) f.setFamily(MapLayerSettingsRef().sDefaultFont);
  if (MapLayerSettingsRef().bUseDefaultFontSize && MapLayerSettingsRef().iDefaultFontSize > 0)
    f.setPointSize(MapLayerSettingsRef().iDefaultFontSize);
  txtBufferRadius->setFont(f);
  // The English text set above stays when the language has no string for the key.
  if (!GetString(QStringLiteral("Buffer Description")).isEmpty()) SetCaption(QStringLiteral("Buffer Description"), lblDescription);
  if (!GetString(QStringLiteral("KM")).isEmpty()) SetCaption(QStringLiteral("KM"), lblKM);
  // The box and its up-down pair are named by the box's caption.
  QString caption = lblDescription->text();
  while (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QLatin1Char(' '))) caption.chop(1);
  txtBufferRadius->setAccessibleName(caption);
  // The fallback carries its own %1, so arg() has a place for the caption even without a
  // translated string: a missing "MAP UP ONE" reads as the caption followed by the key.
  auto named = [](const QString& key) {
    const QString t = GetString(key);
    return t.isEmpty() ? QStringLiteral("%1 ") + key : t;
  };
  if (auto* up = findChild<QPushButton*>(QStringLiteral("UpDownUp"))) up->setAccessibleName(named(QStringLiteral("MAP UP ONE")).arg(caption));
  if (auto* down = findChild<QPushButton*>(QStringLiteral("UpDownDown")))
    down->setAccessibleName(named(QStringLiteral("MAP DOWN ONE")).arg(caption));
  oToolTip = AttachDialogTips(this, {{cmdBufferOK, GetString(QStringLiteral("OK BUTTON"))},
                                     {cmdBufferCancel, GetString(QStringLiteral("CANCEL BUTTON"))}});
}

frmMAPBuffer::~frmMAPBuffer() = default;

// Closes the dialog for a valid radius alone. Otherwise it shows a message, and a value out of
// range is replaced by the nearer limit: 3 becomes 5, 2000 becomes 1000.
void frmMAPBuffer::cmdBufferOK_Click() {
  double v = 0;
  switch (ReadBufferRadius(txtBufferRadius->text(), &v)) {
    case RadiusCheck::NotANumber:
      ShowMessage(QStringLiteral("228"), msg::kOK, msg::kInformation);
      break;
    case RadiusCheck::OutOfRange:
      ShowMessage(QStringLiteral("229"), msg::kOK, msg::kInformation);
      txtBufferRadius->setText(v > 1000 ? QStringLiteral("1000") : QStringLiteral("5"));
      break;
    case RadiusCheck::Ok:
      // Set before accept(), so the radius is in place once the dialog reports its result.
      radius_ = v;
      accept();  // hidden, kept: the next showing keeps the text
      return;
  }
  // Reached after either message: the field gets the focus with its text selected, ready to be
  // typed over.
  txtBufferRadius->setFocus();
  txtBufferRadius->selectAll();
}

void frmMAPBuffer::cmdBufferCancel_Click() { reject(); }

// Overrides the dialog's own reject, which Escape also calls. Clearing radius_ matters because the
// dialog can be shown again and would otherwise still hold the radius accepted earlier.
void frmMAPBuffer::reject() {
  // Cancel and the close box alike: no radius, nothing written.
  radius_ = 0;
  QDialog::reject();
}

}  // namespace qv::maps
