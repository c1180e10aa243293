#include "maps/display/frmMAPIdentify.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

#include <algorithm>

#include "core/Language.h"
#include "core/Twips.h"
#include "maps/display/MapDisplaySettings.h"
#include "maps/display/MapTools.h"
#include "ui/Captions.h"
#include "ui/ComboByLabel.h"

namespace qv::mapdisplay {

frmMAPIdentify::frmMAPIdentify(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmMAPIdentify"));
  setWindowTitle(GetStringOr(QStringLiteral("MAP IDENTIFY TITLE"), QStringLiteral("Identify Results")));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMinMaxButtonsHint);
  auto* layout = new QVBoxLayout(this);
  lblFeature = new QLabel(GetString(QStringLiteral("MAP_IDENTIFY_FEATURE")), this);
  lblFeature->setObjectName(QStringLiteral("lblFeature"));
  cboIDList = new QComboBox(this);
  cboIDList->setObjectName(QStringLiteral("cboIDList"));
  cboIDList->setEditable(true);
  cboIDList->setAccessibleName(lblFeature->text());
  cboIDList->lineEdit()->setAccessibleName(lblFeature->text());
  ui::HearComboByLabel(cboIDList);
  lblFeature->setBuddy(cboIDList);  // a list box is named by its label
  lblAttributes = new QLabel(GetString(QStringLiteral("Custom Attributes")), this);
  lblAttributes->setObjectName(QStringLiteral("lblAttributes"));
  lblAreaID = new QLabel(this);
  lblAreaID->setObjectName(QStringLiteral("lblAreaID"));
  lstFeatList = new QListWidget(this);
  lstFeatList->setObjectName(QStringLiteral("lstFeatList"));
  lstFeatList->setAccessibleName(lblAttributes->text());
  lstFeatList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A row wider than the screen allows breaks into lines rather than losing its end.
  lstFeatList->setWordWrap(true);
  lstFeatList->setTextElideMode(Qt::ElideNone);
  lstFeatList->setResizeMode(QListView::Adjust);
  lstFeatList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lblTheme = new QLabel(this);
  lblTheme->setObjectName(QStringLiteral("lblTheme"));
  for (QWidget* w : std::initializer_list<QWidget*>{lblFeature, cboIDList, lblAttributes, lblAreaID, lstFeatList,
                                                    lblTheme})
    layout->addWidget(w);
  setTheFont(this);
  // The code and the layer's name in the settings' default font.
  for (QLabel* l : {lblTheme, lblAreaID}) {
    QFont f = l->font();
    if (!MapDisplaySettingsRef().sDefaultFont.isEmpty()) f.setFamily(MapDisplaySettingsRef().sDefaultFont);
    if (MapDisplaySettingsRef().iDefaultFontSize > 0) f.setPointSizeF(MapDisplaySettingsRef().iDefaultFontSize);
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
  FitToContents();
}

void frmMAPIdentify::FitToContents() {
  // The window keeps its design size when its texts fit in it and grows to show every text
  // whole: names and values of any length, in any script. Beyond most of the screen's width
  // the rows break into lines instead, and the list grows to hold every line.
  const QScreen* at = screen() ? screen() : QGuiApplication::primaryScreen();
  const QRect room = at ? at->availableGeometry() : QRect(0, 0, 1024, 768);
  const QMargins m = layout()->contentsMargins();
  const int chrome = m.left() + m.right();
  const int listChrome = 2 * lstFeatList->frameWidth();
  int needed = 0;
  if (lstFeatList->count() > 0) needed = lstFeatList->sizeHintForColumn(0) + listChrome;
  cboIDList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  for (QWidget* w : std::initializer_list<QWidget*>{cboIDList, lblFeature, lblAttributes, lblAreaID, lblTheme})
    needed = std::max(needed, w->sizeHint().width());
  const int width = std::clamp(needed + chrome, TwipsToPx(2955), std::max(TwipsToPx(2955), room.width() * 9 / 10));
  const int listWidth = width - chrome - listChrome;
  // Each row's height at that width, as the list lays it out (wrapped where it must be).
  QStyleOptionViewItem option;
  option.initFrom(lstFeatList->viewport());
  option.widget = lstFeatList;
  option.font = lstFeatList->font();
  option.features |= QStyleOptionViewItem::WrapText;
  option.rect = QRect(0, 0, listWidth, 1);
  int rows = 0;
  for (int i = 0; i < lstFeatList->count(); ++i) {
    const QModelIndex index = lstFeatList->model()->index(i, 0);
    rows += lstFeatList->itemDelegateForIndex(index)->sizeHint(option, index).height();
  }
  const int designList = TwipsToPx(1305);
  lstFeatList->setMinimumHeight(std::min(std::max(designList, rows + listChrome + 2), room.height() * 2 / 3));
  setMinimumWidth(width);
  const QSize hint = sizeHint();
  resize(std::max(width, TwipsToPx(2955)), std::min(std::max(hint.height(), TwipsToPx(2925)), room.height()));
}

}  // namespace qv::mapdisplay
