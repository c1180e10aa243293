#include "maps/display/frmMAPIdentify.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "core/Language.h"
#include "core/State.h"
#include "core/Twips.h"
#include "maps/display/MapTools.h"
#include "ui/Captions.h"

namespace qv::mapdisplay {

frmMAPIdentify::frmMAPIdentify(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmMAPIdentify"));
  setWindowTitle(QStringLiteral("Identify Results"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMinMaxButtonsHint);
  auto* layout = new QVBoxLayout(this);
  lblFeature = new QLabel(GetString(QStringLiteral("MAP_IDENTIFY_FEATURE")), this);
  lblFeature->setObjectName(QStringLiteral("lblFeature"));
  cboIDList = new QComboBox(this);
  cboIDList->setObjectName(QStringLiteral("cboIDList"));
  cboIDList->setEditable(true);
  cboIDList->setAccessibleName(lblFeature->text());
  lblAttributes = new QLabel(GetString(QStringLiteral("Custom Attributes")), this);
  lblAttributes->setObjectName(QStringLiteral("lblAttributes"));
  lblAreaID = new QLabel(this);
  lblAreaID->setObjectName(QStringLiteral("lblAreaID"));
  lstFeatList = new QListWidget(this);
  lstFeatList->setObjectName(QStringLiteral("lstFeatList"));
  lstFeatList->setAccessibleName(lblAttributes->text());
  lstFeatList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lblTheme = new QLabel(this);
  lblTheme->setObjectName(QStringLiteral("lblTheme"));
  for (QWidget* w : std::initializer_list<QWidget*>{lblFeature, cboIDList, lblAttributes, lblAreaID, lstFeatList,
                                                    lblTheme})
    layout->addWidget(w);
  setTheFont(this);
  // The code and the layer's name in the settings' default font.
  const AppState& a = App();
  for (QLabel* l : {lblTheme, lblAreaID}) {
    QFont f = l->font();
    if (!a.sDefaultFont.isEmpty()) f.setFamily(a.sDefaultFont);
    if (a.iDefaultFontSize > 0) f.setPointSizeF(a.iDefaultFontSize);
    l->setFont(f);
  }
  resize(TwipsToPx(2955), TwipsToPx(2925));
}

void frmMAPIdentify::Fill(const IdentifyResult& result) {
  cboIDList->clear();
  cboIDList->addItem(result.indicator);
  cboIDList->setEditText(result.indicator);
  lblAreaID->setText(result.areaId);
  lblTheme->setText(result.layerName);
  lstFeatList->clear();
  lstFeatList->addItems(result.rows);
}

}  // namespace qv::mapdisplay
