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
#include "core/State.h"
#include "maps/layers/CShapeFile.h"
#include "ui/Captions.h"
#include "ui/DialogTips.h"
#include "ui/Messages.h"

namespace qv::maps {

std::shared_ptr<CPart> BufferRing(double x, double y, double radiusKm) {
  auto part = std::make_shared<CPart>();
  part->Reserve(kBufferRingPoints);
  for (int a = 0; a < 360; a += 10) {
    const double angle = a * std::numbers::pi / 180;
    part->Add(std::make_shared<CPoint>(radiusKm * std::cos(angle) * kMapUnitsPerKm + x,
                                       y - radiusKm * std::sin(angle) * kMapUnitsPerKm));
  }
  const CPoint first = *part->Item(1).value();
  part->Add(std::make_shared<CPoint>(first));  // closed: the last point is the first
  return part;
}

Error WriteBufferLayer(const QString& sourceShp, const QString& outputShp, double radiusKm) {
  const QString where = QStringLiteral("cmdBuffer_Click");
  CShapeFile source;
  if (Error e = source.SetFileSpec(sourceShp, OPENIT); !e.ok()) return Error(e.code, e.description, where);
  if (source.FileType() != kPointFile)
    return Error(kErrInvalidArgument, QStringLiteral("Not a point layer: ") + sourceShp, where);
  CShapeFile output;
  if (Error e = output.SetFileSpec(outputShp, CREATEIT, kPolygonFile); !e.ok()) return Error(e.code, e.description, where);
  const int fields = static_cast<int>(source.Fields().size());
  for (const ShapeField& f : source.Fields())
    if (Error e = output.AddField(f); !e.ok()) return Error(e.code, e.description, where);
  for (int i = 1; i <= source.Count(); ++i) {
    Result<std::shared_ptr<IShape>> item = source.Item(i);
    if (!item.ok()) return Error(item.error().code, item.error().description, where);
    QVariantList attributes;
    for (int f = 0; f < fields; ++f) attributes << source.Attribute(i, f);
    const auto* point = dynamic_cast<const CPoint*>(item.value().get());
    CPolygon polygon;
    if (!point || point->IsNull()) {
      polygon.MakeNull(true);  // record i stays beside row i of the table
    } else if (Error e = polygon.Add(BufferRing(point->X, point->Y, radiusKm)); !e.ok()) {
      return Error(e.code, e.description, where);
    }
    if (Error e = output.Add(polygon, attributes); !e.ok()) return Error(e.code, e.description, where);
  }
  if (Error e = output.Commit(); !e.ok()) return Error(e.code, e.description, where);
  return {};
}

RadiusCheck ReadBufferRadius(const QString& text, double* value) {
  bool number = false;
  const QString t = text.trimmed();
  // Digits with at most one "." and an optional sign: no locale, no exponent, no other text.
  static const QRegularExpression kNumber(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
  const double v = kNumber.match(t).hasMatch() ? t.toDouble(&number) : 0;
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
    b->setAccessibleName(delta > 0 ? QStringLiteral("Up") : QStringLiteral("Down"));
    b->setAutoDefault(false);
    b->setFixedWidth(24);
    connect(b, &QPushButton::clicked, this, [this, delta] {
      double v = 5;
      ReadBufferRadius(txtBufferRadius->text(), &v);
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
  cmdBufferCancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmdBufferCancel->setObjectName(QStringLiteral("cmdBufferCancel"));
  cmdBufferCancel->setAutoDefault(false);
  buttons->addWidget(cmdBufferOK);
  buttons->addWidget(cmdBufferCancel);
  outer->addLayout(buttons);
  connect(cmdBufferOK, &QPushButton::clicked, this, &frmMAPBuffer::cmdBufferOK_Click);
  connect(cmdBufferCancel, &QPushButton::clicked, this, &frmMAPBuffer::cmdBufferCancel_Click);

  setTheFont(this);
  QFont f = txtBufferRadius->font();
  if (!App().sDefaultFont.isEmpty()) f.setFamily(App().sDefaultFont);
  if (App().bUseDefaultFontSize && App().iDefaultFontSize > 0) f.setPointSize(App().iDefaultFontSize);
  txtBufferRadius->setFont(f);
  if (!GetString(QStringLiteral("Buffer Description")).isEmpty()) SetCaption(QStringLiteral("Buffer Description"), lblDescription);
  if (!GetString(QStringLiteral("KM")).isEmpty()) SetCaption(QStringLiteral("KM"), lblKM);
  oToolTip = AttachDialogTips(this, {{cmdBufferOK, GetString(QStringLiteral("OK BUTTON"))},
                                     {cmdBufferCancel, GetString(QStringLiteral("CANCEL BUTTON"))}});
}

frmMAPBuffer::~frmMAPBuffer() = default;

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
      BufferRadius = v;
      accept();  // hidden, kept: the next showing keeps the text
      return;
  }
  txtBufferRadius->setFocus();
  txtBufferRadius->selectAll();
}

void frmMAPBuffer::cmdBufferCancel_Click() { reject(); }

void frmMAPBuffer::reject() {
  // Cancel and the close box alike: no radius, nothing written.
  BufferRadius = 0;
  QDialog::reject();
}

}  // namespace qv::maps
