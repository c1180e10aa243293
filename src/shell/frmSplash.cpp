// frmSplash, the start page; see frmSplash.h. Load, layout and captions first, then the links.
#include "shell/ShellSettings.h"
#include "shell/StartPageHooks.h"
#include "shell/frmSplash.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QScreen>

#include <algorithm>
#include <vector>

#include "core/AddressShortcut.h"
#include "core/ErrorReport.h"
#include "core/HelpFiles.h"
#include "core/Language.h"
#include "core/MainWindowLink.h"
#include "core/Navigation.h"
#include "core/State.h"
#include "core/Twips.h"
#include "platform/fs/Fs.h"
#include "preferences/PreferenceChanges.h"
#include "shell/Activatable.h"
#include "shell/frmLanguage.h"
#include "ui/Captions.h"
#include "ui/Messages.h"

namespace qv {

namespace {

// Design colours of the bands (the settings replace them when they hold a colour).
const QColor kDesignTop(0, 51, 153), kDesignBottom(153, 153, 153);

QRect Tw(int left, int top, int width, int height) {
  return QRect(TwipsToPx(left), TwipsToPx(top), TwipsToPx(width), TwipsToPx(height));
}

// A colour setting "r,g,b": its first three parts as 16-bit numbers; invalid when a part is
// missing or not a number.
QColor SettingColour(const QStringList& parts) {
  if (parts.size() < 3) return QColor();
  int rgb[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    const int v = parts[i].trimmed().toShort(&ok);
    if (!ok) return QColor();
    rgb[i] = std::clamp(v, 0, 255);
  }
  return QColor(rgb[0], rgb[1], rgb[2]);
}

void SetBackColour(QWidget* w, const QColor& c) {
  if (!c.isValid()) return;
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

QColor BackColour(const QWidget* w) { return w->palette().color(QPalette::Window); }

void SetForeColour(QLabel* l, const QColor& c) {
  if (!c.isValid() || !l) return;
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, c);
  l->setPalette(p);
}

QString GraphicsPath(const QString& file) {
  return App().sAppPath + QLatin1Char('/') + fs::NormalizePath(ShellSettingsRef().sCommonGraphicsFolder) +
         QLatin1Char('/') + file;
}

// Loads a picture of the graphics folder; false (the control unchanged) when there is none.
bool LoadPicture(QLabel* target, const QString& file) {
  if (file.trimmed().isEmpty()) return false;
  QPixmap pixmap(fs::ResolvePath(GraphicsPath(file)));
  if (pixmap.isNull()) return false;
  target->setPixmap(pixmap);
  target->resize(pixmap.size());
  return true;
}

void Report(const QString& step) {
  ReportError(kErrFileNotFound, QStringLiteral("Start page"), QStringLiteral("Form_Load -") + step);
}

bool DatabaseOpen() {
  const QString path = App().sDatabasePath.trimmed();
  return !path.isEmpty() && path.compare(ShellSettingsRef().sDefaultDatabase, Qt::CaseInsensitive) != 0;
}

IMainWindowLink* Link() { return MainWindowLinkRef(); }

}  // namespace

QLabel* frmSplash::MakeLabel(QWidget* parent, const QString& name, int left, int top) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->move(TwipsToPx(left), TwipsToPx(top));
  l->setFont(QFont(QStringLiteral("Arial"), 9));
  return l;
}

frmSplash::frmSplash(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmSplash"));
  setWindowTitle(QString());
  // The page holds the focus when given it (the Alt+D filter hears it there), but Tab passes it
  // by: it is no control and draws no focus.
  setFocusPolicy(Qt::ClickFocus);
  SetBackColour(this, QColor(0xe9, 0xed, 0xf2));

  PicContainer = new QFrame(this);
  PicContainer->setObjectName(QStringLiteral("PicContainer"));
  PicContainer->setGeometry(Tw(0, 0, 9495, 4725));
  SetBackColour(PicContainer, palette().color(QPalette::Base));

  const QRect bands[3] = {Tw(120, 120, 9285, 1275), Tw(120, 1470, 9285, 1905), Tw(120, 3450, 9285, 1155)};
  for (int i = 0; i < 3; ++i) {
    picSplashTop[i] = new QFrame(PicContainer);
    picSplashTop[i]->setObjectName(QStringLiteral("picSplashTop%1").arg(i));
    picSplashTop[i]->setGeometry(bands[i]);
  }
  SetBackColour(picSplashTop[0], kDesignTop);
  SetBackColour(picSplashTop[1], palette().color(QPalette::Button));
  SetBackColour(picSplashTop[2], kDesignBottom);

  pic_FP_Label_Container = new QFrame(picSplashTop[0]);
  pic_FP_Label_Container->setObjectName(QStringLiteral("pic_FP_Label_Container"));
  pic_FP_Label_Container->setGeometry(Tw(3045, 30, 6150, 1215));
  SetBackColour(pic_FP_Label_Container, kDesignTop);
  const int columns[4] = {60, 2130, 3360, 5040};
  for (int i = 0; i < 4; ++i) {
    lbl_FP_Header[i] = MakeLabel(pic_FP_Label_Container, QStringLiteral("lbl_FP_Header%1").arg(i), columns[i], 60);
    lbl_FP_Header[i]->setFont(QFont(QStringLiteral("Arial"), 11, QFont::Bold));
  }
  lbl_FP_IFO[0] = MakeLabel(pic_FP_Label_Container, QStringLiteral("lbl_FP_IFO0"), 60, 390);
  lbl_FP_IFO[1] = MakeLabel(pic_FP_Label_Container, QStringLiteral("lbl_FP_IFO1"), 60, 660);
  lbl_FP_Data[0] = MakeLabel(pic_FP_Label_Container, QStringLiteral("lbl_FP_Data0"), 2130, 390);
  lbl_FP_GALL[0] = MakeLabel(pic_FP_Label_Container, QStringLiteral("lbl_FP_GALL0"), 3360, 390);
  lbl_FP_GALL[2] = MakeLabel(pic_FP_Label_Container, QStringLiteral("lbl_FP_GALL2"), 3360, 660);
  lbl_FP_HELP[0] = MakeLabel(pic_FP_Label_Container, QStringLiteral("lbl_FP_HELP0"), 5040, 390);
  lbl_FP_HELP[1] = MakeLabel(pic_FP_Label_Container, QStringLiteral("lbl_FP_HELP1"), 5040, 660);

  picProduct_Image = new QLabel(picSplashTop[0]);
  picProduct_Image->setObjectName(QStringLiteral("picProduct_Image"));
  picProduct_Image->setGeometry(Tw(120, 750, 2340, 480));

  picMiddle = new QLabel(picSplashTop[1]);
  picMiddle->setObjectName(QStringLiteral("picMiddle"));
  picMiddle->move(0, 0);
  ShockwaveFlash1 = new QLabel(picSplashTop[1]);
  ShockwaveFlash1->setObjectName(QStringLiteral("ShockwaveFlash1"));
  ShockwaveFlash1->setGeometry(Tw(0, -120, 9705, 2175));
  ShockwaveFlash1->setAlignment(Qt::AlignCenter);
  ShockwaveFlash1->setVisible(false);

  picShowOnStartup = new QFrame(picSplashTop[2]);
  picShowOnStartup->setObjectName(QStringLiteral("picShowOnStartup"));
  picShowOnStartup->setGeometry(Tw(90, 870, 4455, 345));
  SetBackColour(picShowOnStartup, kDesignBottom);
  chkShowOnStartup = new QCheckBox(picShowOnStartup);
  chkShowOnStartup->setObjectName(QStringLiteral("chkShowOnStartup"));
  chkShowOnStartup->setGeometry(Tw(0, 0, 225, 300));
  chkShowOnStartup->setChecked(true);
  chkShowOnStartup->setCursor(Qt::ArrowCursor);
  lblShowOnStartUp = MakeLabel(picShowOnStartup, QStringLiteral("lblShowOnStartUp"), 270, 30);
  lblShowOnStartUp->setCursor(Qt::ArrowCursor);
  // The caption of the box: the box takes the keyboard for it.
  lblShowOnStartUp->setBuddy(chkShowOnStartup);

  pic_FP_IND_OPTIONS_Container = new QFrame(picSplashTop[2]);
  pic_FP_IND_OPTIONS_Container->setObjectName(QStringLiteral("pic_FP_IND_OPTIONS_Container"));
  pic_FP_IND_OPTIONS_Container->setGeometry(Tw(4590, 30, 4665, 1125));
  SetBackColour(pic_FP_IND_OPTIONS_Container, kDesignBottom);
  const int stepLeft[4] = {300, 1395, 2475, 3540}, captionLeft[4] = {330, 1560, 2640, 3720};
  for (int i = 0; i < 4; ++i) {
    picIndicators[i] = new QLabel(pic_FP_IND_OPTIONS_Container);
    picIndicators[i]->setObjectName(QStringLiteral("picIndicators%1").arg(i));
    picIndicators[i]->setGeometry(Tw(stepLeft[i], 90, 795, 795));
    lblPicCaption[i] =
        MakeLabel(pic_FP_IND_OPTIONS_Container, QStringLiteral("lblPicCaption%1").arg(i), captionLeft[i], 870);
  }

  picProduct_Image_1 = new QLabel(picSplashTop[2]);
  picProduct_Image_1->setObjectName(QStringLiteral("picProduct_Image_1"));
  picProduct_Image_1->setGeometry(Tw(120, 360, 2340, 480));
  lblProductSubtitle = new QLabel(picProduct_Image_1);
  lblProductSubtitle->setObjectName(QStringLiteral("lblProductSubtitle"));
  lblProductSubtitle->setWordWrap(true);
  lblProductSubtitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  SetForeColour(lblProductSubtitle, Qt::white);
  lblProductSubtitle->hide();

  // Links and step pictures: the pointing hand, a click through the filter, a screen-reader name.
  QList<QWidget*> links;
  for (QLabel* l :
       {lbl_FP_IFO[0], lbl_FP_IFO[1], lbl_FP_Data[0], lbl_FP_GALL[0], lbl_FP_GALL[2], lbl_FP_HELP[0], lbl_FP_HELP[1]})
    links << l;
  for (QLabel* p : picIndicators) links << p;
  for (QWidget* w : links) {
    w->setCursor(Qt::PointingHandCursor);
    w->installEventFilter(this);
  }
  // The same actions from the keyboard and the screen reader, as a left press or click would.
  MakeActivatable(lbl_FP_IFO[0], QAccessible::Link, [this] { lbl_FP_IFO_Click(0); });
  MakeActivatable(lbl_FP_IFO[1], QAccessible::Link, [this] { lbl_FP_IFO_Click(1); });
  MakeActivatable(lbl_FP_Data[0], QAccessible::Link, [this] { lbl_FP_Data_Click(); });
  for (int i : {0, 2})
    MakeActivatable(lbl_FP_GALL[i], QAccessible::Link, [this, i] { lbl_FP_GALL_MouseDown(i, Qt::LeftButton); });
  for (int i : {0, 1}) MakeActivatable(lbl_FP_HELP[i], QAccessible::Link, [this, i] { lbl_FP_HELP_Click(i); });
  for (int i = 0; i < 4; ++i)
    MakeActivatable(picIndicators[i], QAccessible::Button, [this, i] { picIndicators_MouseDown(i, Qt::LeftButton); });
  lblShowOnStartUp->installEventFilter(this);
  picShowOnStartup->installEventFilter(this);
  connect(chkShowOnStartup, &QCheckBox::clicked, this, [this] { chkShowOnStartup_Click(); });
  installEventFilter(new AddressShortcutFilter(this));

  Form_Load();
}

frmSplash::~frmSplash() { QueryUnload(); }

void frmSplash::Form_Load() {
  PicContainer->hide();
  if (!LoadPicture(picMiddle, ShellSettingsRef().sSplashSwfImage)) Report(QString());
  LoadSWFFile();
  chkShowOnStartup->setVisible(ShellSettingsRef().bShowOnStartupOption);
  lblShowOnStartUp->setVisible(ShellSettingsRef().bShowOnStartupOption);
  ApplyDatabaseRule();

  SetBackColour(picSplashTop[0], SettingColour(ShellSettingsRef().vSplashTopColor));
  SetBackColour(pic_FP_Label_Container, BackColour(picSplashTop[0]));
  SetBackColour(picSplashTop[1], SettingColour(ShellSettingsRef().vSplashMiddleColor));
  SetBackColour(picSplashTop[2], SettingColour(ShellSettingsRef().vSplashBottomColor));
  SetBackColour(pic_FP_IND_OPTIONS_Container, BackColour(picSplashTop[2]));

  const QString steps[4] = {ShellSettingsRef().sSplashIndicator1, ShellSettingsRef().sSplashIndicator2,
                            ShellSettingsRef().sSplashIndicator3, ShellSettingsRef().sSplashIndicator4};
  for (int i = 0; i < 4; ++i)
    if (!LoadPicture(picIndicators[i], steps[i])) Report(QString());
  if (!ShellSettingsRef().sProductImageBottom2.trimmed().isEmpty()) {
    auto* bottom2 = new QLabel(picShowOnStartup);
    bottom2->setObjectName(QStringLiteral("picShowOnStartupPicture"));
    if (LoadPicture(bottom2, ShellSettingsRef().sProductImageBottom2)) {
      bottom2->lower();
      if (ShellSettingsRef().bShowProductImageBottom2Link) picShowOnStartup->setCursor(Qt::PointingHandCursor);
    } else {
      delete bottom2;
    }
  }
  SetBackColour(picShowOnStartup, BackColour(picSplashTop[2]));

  chkShowOnStartup->setChecked(true);
  if (PrefsRef().bSkipSplash) {
    chkShowOnStartup->setChecked(false);
    chkShowOnStartup_Click();
  }
  SetBackColour(chkShowOnStartup, BackColour(picSplashTop[2]));

  if (LoadPicture(picProduct_Image, ShellSettingsRef().sProductImage))
    picProduct_Image->move(picProduct_Image->x(), TwipsToPx(PxToTwips(picSplashTop[0]->height()) - 65 -
                                                            PxToTwips(picProduct_Image->height())));
  if (!ShellSettingsRef().sProductImageBottom.trimmed().isEmpty()) {
    if (LoadPicture(picProduct_Image_1, ShellSettingsRef().sProductImageBottom)) {
      picProduct_Image_1->move(picProduct_Image_1->x(), picShowOnStartup->y() - picProduct_Image_1->height());
      lblProductSubtitle->setGeometry(picProduct_Image_1->rect());
      lblProductSubtitle->show();
    } else {
      Report(QStringLiteral("picProduct_Image_1"));
    }
  }
  SetThePropertiesFPLables();
  ShockwaveFlash1->setVisible(movie_ != nullptr);

  // The start page's text stays at 12 points or less, whatever the interface size.
  setTheFont(this, kLargestFontSize);
  SetFormCaptions();
  LayoutForScreen();
  PicContainer->show();
  loaded_ = true;
}

void frmSplash::LoadSWFFile() {
  // The animation of the middle band: our own animated picture beside where the movie was kept.
  const QString path = fs::ResolvePath(GraphicsPath(QStringLiteral("Flash/Home.gif")));
  if (!fs::FileExists(path)) return;
  movie_ = new QMovie(path, QByteArray(), this);
  if (!movie_->isValid()) {
    delete movie_;
    movie_ = nullptr;
    return;
  }
  ShockwaveFlash1->setMovie(movie_);
  movie_->start();
}

void frmSplash::SetThePropertiesFPLables() {
  const QColor header = SettingColour(ShellSettingsRef().vHeaderLabelColor);
  for (QLabel* l : lbl_FP_Header) SetForeColour(l, header);
  for (QLabel* l : lblPicCaption) SetForeColour(l, header);
  SetForeColour(lblShowOnStartUp, header);
  SetForeColour(lbl_FP_IFO[0], SettingColour(ShellSettingsRef().vOptionsLabelColor));
  const QColor links = lbl_FP_IFO[0]->palette().color(QPalette::WindowText);
  for (QLabel* l : {lbl_FP_IFO[1], lbl_FP_Data[0], lbl_FP_GALL[0], lbl_FP_GALL[2], lbl_FP_HELP[0], lbl_FP_HELP[1]})
    SetForeColour(l, links);
}

void frmSplash::SetFormCaptions() {
  const std::pair<QLabel*, const char*> captions[] = {
      {lbl_FP_Header[0], "Home Information"},
      {lbl_FP_IFO[0], "Organization name"},
      {lbl_FP_IFO[1], "PRODUCT NAME"},
      {lbl_FP_Header[1], "DATA OPTION"},
      {lbl_FP_Data[0], "TLB_SEARCH"},
      {lbl_FP_Header[2], "FP_LBL_GALL_CAPTION"},
      {lbl_FP_GALL[0], "Present"},
      {lbl_FP_GALL[2], "FP_LBL_GALL_OPTION3_CAPTION"},
      {lbl_FP_Header[3], "FP_LBL_HELP_CAPTION"},
      {lbl_FP_HELP[0], "FP_LBL_HELP_OPTION1_CAPTION"},
      {lbl_FP_HELP[1], "mnu_Help_Tour"},
      {lblShowOnStartUp, "SHOW ON STARTUP"},
      {lblPicCaption[0], "Comm_Indicator"},
      {lblPicCaption[1], "Comm_Time"},
      {lblPicCaption[2], "AREA"},
      {lblPicCaption[3], "DATA OPTION"},
  };
  for (const auto& [label, key] : captions) {
    // Texts shared with menus carry access-key marks; a label shows the plain text.
    QString text = SetCaption(QString::fromLatin1(key));
    text.replace(QLatin1String("&&"), QChar(0xFFFF)).remove(QLatin1Char('&')).replace(QChar(0xFFFF), QLatin1Char('&'));
    label->setText(text);
    label->setAccessibleName(label->text());
    label->adjustSize();
  }
  for (int i = 0; i < 4; ++i) picIndicators[i]->setAccessibleName(lblPicCaption[i]->text());
  // Apart from the tool bar's Search button, which a screen reader hears in the same window.
  lbl_FP_Data[0]->setAccessibleName(GetStringOr(QStringLiteral("START SEARCH LINK"), QStringLiteral("Search the open database")));
  chkShowOnStartup->setAccessibleName(lblShowOnStartUp->text());
  lblProductSubtitle->setText(SetCaption(QStringLiteral("START PAGE SUBTITLE")));
  lblProductSubtitle->setAccessibleName(lblProductSubtitle->text());
  // The headers stand 4 points above the links' font, bold: worked out from the links, not
  // added to their own size, so that every new captioning (a change of language) keeps them so.
  for (QLabel* h : lbl_FP_Header) {
    QFont f = lbl_FP_IFO[0]->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + 4);
    h->setFont(f);
    h->adjustSize();
  }
  KeepHeadingsApart();
  CenterIndicatorCaptions();
}

void frmSplash::KeepHeadingsApart() {
  const int designLeft[4] = {60, 2130, 3360, 5040};
  const std::vector<QLabel*> columns[4] = {{lbl_FP_Header[0], lbl_FP_IFO[0], lbl_FP_IFO[1]},
                                           {lbl_FP_Header[1], lbl_FP_Data[0]},
                                           {lbl_FP_Header[2], lbl_FP_GALL[0], lbl_FP_GALL[2]},
                                           {lbl_FP_Header[3], lbl_FP_HELP[0], lbl_FP_HELP[1]}};
  // Each text at its natural size first: a layout before may have wrapped it.
  for (const auto& column : columns)
    for (QLabel* l : column) {
      l->setWordWrap(false);
      l->adjustSize();
    }
  // Columns: at their design places, each a column gap right of the widest text of the column
  // before it, so that two headings never read as one phrase. Where a language or font makes them
  // wider than the panel, the columns spread over the panel with equal gaps, then the panel widens
  // to the left as far as the product picture, then the gaps narrow, and only then do the widest
  // texts wrap, so the last column never runs past the panel's edge.
  QWidget* panel = pic_FP_Label_Container;
  const int margin = TwipsToPx(60);
  // The narrowest gap still reads as two headings: more than a line of their text.
  int lineHeight = 0;
  for (const auto& column : columns)
    for (QLabel* l : column) lineHeight = std::max(lineHeight, l->fontMetrics().height());
  const int columnGap = TwipsToPx(450), leastGap = std::max(TwipsToPx(150), lineHeight + 2);
  const auto place = [&](int gap, bool atDesign, int share) {
    int next = 0, right = 0;
    for (int c = 0; c < 4; ++c) {
      const int left = atDesign || c == 0 ? std::max(TwipsToPx(designLeft[c]), next) : next;
      int widest = 0;
      for (QLabel* l : columns[c]) {
        if (share > 0 && l->width() > share) {
          l->setWordWrap(true);
          l->resize(share, l->heightForWidth(share));
        }
        l->move(left, l->y());
        widest = std::max(widest, l->width());
      }
      right = left + widest;
      next = right + gap;
    }
    return right;
  };
  const auto fits = [&](int right) { return right + margin <= panel->width(); };
  // The gap that spreads the four columns over the panel, none past the column gap.
  const auto evenGap = [&] {
    int texts = 0;
    for (const auto& column : columns) {
      int widest = 0;
      for (QLabel* l : column) widest = std::max(widest, l->width());
      texts += widest;
    }
    return std::min(columnGap, (panel->width() - margin - TwipsToPx(designLeft[0]) - texts) / 3);
  };
  int right = place(columnGap, true, 0);
  if (!fits(right) && evenGap() >= leastGap) right = place(evenGap(), false, 0);
  if (!fits(right)) {
    right = place(leastGap, false, 0);
    const int room = std::max(0, panel->x() - (picProduct_Image->geometry().right() + 1 + margin));
    const int grow = std::min(right + margin - panel->width(), room);
    panel->setGeometry(panel->x() - grow, panel->y(), panel->width() + grow, panel->height());
    right = place(std::max(leastGap, evenGap()), false, 0);
  }
  if (!fits(right)) {
    // The widest texts wrap at one width, the largest that lets the four columns fit.
    int share = 0;
    for (const auto& column : columns)
      for (QLabel* l : column) share = std::max(share, l->width());
    const int available = panel->width() - margin - TwipsToPx(designLeft[0]) - 3 * leastGap;
    while (share > TwipsToPx(300)) {
      int total = 0;
      for (const auto& column : columns) {
        int widest = 0;
        for (QLabel* l : column) widest = std::max(widest, std::min(l->width(), share));
        total += widest;
      }
      if (total <= available) break;
      share -= 2;
    }
    place(leastGap, false, share);
  }
  // Rows: the headers at 60, the first links at 390, the second at 660 twips, each pushed below
  // the tallest text of the row above.
  const int designTop[3] = {60, 390, 660};
  int top = 0;
  for (int row = 0; row < 3; ++row) {
    top = std::max(top, TwipsToPx(designTop[row]));
    int bottom = top;
    for (const auto& column : columns)
      if (row < static_cast<int>(column.size())) {
        column[static_cast<size_t>(row)]->move(column[static_cast<size_t>(row)]->x(), top);
        bottom = std::max(bottom, top + column[static_cast<size_t>(row)]->height());
      }
    top = bottom;
  }
}

void frmSplash::CenterIndicatorCaptions() {
  // Each caption centred under its picture; where a wider font or a longer language brings two
  // too near to read apart (a line's height), the later ones move right, and all of them back
  // left as far as their container's edge asks.
  int left[4];
  for (int i = 0; i < 4; ++i) {
    const QLabel* p = picIndicators[i];
    left[i] = p->x() + p->width() / 2 - lblPicCaption[i]->width() / 2;
  }
  const auto gap = [this](int i) {
    return std::max(lblPicCaption[i - 1]->fontMetrics().height(), lblPicCaption[i]->fontMetrics().height()) + 2;
  };
  for (int i = 1; i < 4; ++i) left[i] = std::max(left[i], left[i - 1] + lblPicCaption[i - 1]->width() + gap(i));
  const int room = lblPicCaption[3]->parentWidget()->width();
  left[3] = std::min(left[3], room - lblPicCaption[3]->width());
  for (int i = 2; i >= 0; --i) left[i] = std::min(left[i], left[i + 1] - gap(i + 1) - lblPicCaption[i]->width());
  for (int i = 0; i < 4; ++i) lblPicCaption[i]->move(std::max(0, left[i]), lblPicCaption[i]->y());
}

bool frmSplash::SmallLayout() const {
  int width = screenWidth_;
  if (width <= 0) width = screen() ? screen()->size().width() : 1024;
  // A window without the room of the larger layout takes the smaller one, whose texts it shows
  // whole, whatever the screen.
  return width <= 640 || this->width() < TwipsToPx(11415) || height() < TwipsToPx(6165);
}

void frmSplash::LayoutForScreen() {
  // Not drawn while its bands move (no half-placed page shows); hidden instead, it would send the
  // keyboard from a link of the page on to the main window's next control.
  PicContainer->setUpdatesEnabled(false);
  const bool small = SmallLayout();
  auto pick = [small](int a, int b) { return small ? a : b; };
  PicContainer->resize(TwipsToPx(pick(9495, 11415)), TwipsToPx(pick(4725, 6165)));
  picSplashTop[0]->resize(TwipsToPx(pick(9285, 11175)), TwipsToPx(pick(1275, 1545)));
  const int panelLeft = pick(3100, 4560);
  pic_FP_Label_Container->setGeometry(
      Tw(panelLeft, pick(30, 60), PxToTwips(picSplashTop[0]->width()) - panelLeft, pick(1215, 1425)));
  KeepHeadingsApart();
  picSplashTop[1]->setGeometry(Tw(120, pick(1470, 1770), pick(9285, 11175), pick(1905, 2835)));
  ShockwaveFlash1->resize(TwipsToPx(pick(9705, 11265)), TwipsToPx(pick(2025, 3025)));
  picSplashTop[2]->setGeometry(Tw(120, pick(3450, 4680), pick(9285, 11175), pick(1155, 1365)));
  pic_FP_IND_OPTIONS_Container->setGeometry(Tw(pick(4590, 6480), 30, 4665, pick(1125, 1305)));
  picShowOnStartup->move(picShowOnStartup->x(), TwipsToPx(pick(855, 975)));
  CenterContainer();
  if (!picProduct_Image->pixmap().isNull())
    picProduct_Image->move(picProduct_Image->x(), TwipsToPx(PxToTwips(picSplashTop[0]->height()) - 65 -
                                                            PxToTwips(picProduct_Image->height())));
  if (!ShellSettingsRef().sProductImageBottom.trimmed().isEmpty() && !picProduct_Image_1->pixmap().isNull())
    picProduct_Image_1->move(picProduct_Image_1->x(),
                             picShowOnStartup->y() - TwipsToPx(105) - picProduct_Image_1->height());
  CenterIndicatorCaptions();
  PicContainer->setUpdatesEnabled(true);
  if (loaded_) PicContainer->show();
}

void frmSplash::CenterContainer() {
  // A window smaller than the page keeps its top left corner in sight.
  PicContainer->move(std::max(0, width() / 2 - PicContainer->width() / 2),
                     std::max(0, height() / 2 - PicContainer->height() / 2));
}

void frmSplash::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (loaded_) LayoutForScreen();
}

void frmSplash::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ApplyDatabaseRule();
  // The page comes in a step's place, inside a window that stays active: what the step said
  // in the status bar is not the page's.
  if (!event->spontaneous()) ClearStatusText();
}

void frmSplash::ClearStatusText() {
  if (StartPageHooksRef().clearStatusText) StartPageHooksRef().clearStatusText();
}

void frmSplash::FocusSearchLink() { lbl_FP_Data[0]->setFocus(Qt::OtherFocusReason); }

bool frmSplash::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::FocusIn) {
    ApplyDatabaseRule();
    if (event->type() == QEvent::WindowActivate) {
      CenterContainer();
      ClearStatusText();
    }
  }
  return QWidget::event(event);
}

void frmSplash::ApplyDatabaseRule() { chkShowOnStartup->setEnabled(DatabaseOpen()); }

// ---- links, pictures and the option ---------------------------------------------------------

bool frmSplash::eventFilter(QObject* watched, QEvent* event) {
  const bool press = event->type() == QEvent::MouseButtonPress;
  const bool release = event->type() == QEvent::MouseButtonRelease;
  if (!press && !release) return QWidget::eventFilter(watched, event);
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const Qt::MouseButton button = mouse->button();
  // The gallery links and the step pictures act on the press, the others on a click.
  for (int i = 0; i < 4; ++i)
    if (watched == picIndicators[i]) {
      if (press) picIndicators_MouseDown(i, button);
      return true;
    }
  for (int i : {0, 2})
    if (watched == lbl_FP_GALL[i]) {
      if (press) lbl_FP_GALL_MouseDown(i, button);
      return true;
    }
  if (!release || button != Qt::LeftButton) return QWidget::eventFilter(watched, event);
  if (watched == lbl_FP_Data[0])
    lbl_FP_Data_Click();
  else if (watched == lbl_FP_HELP[0])
    lbl_FP_HELP_Click(0);
  else if (watched == lbl_FP_HELP[1])
    lbl_FP_HELP_Click(1);
  else if (watched == lbl_FP_IFO[0])
    lbl_FP_IFO_Click(0);
  else if (watched == lbl_FP_IFO[1])
    lbl_FP_IFO_Click(1);
  else if (watched == lblShowOnStartUp)
    lblShowOnStartUp_Click();
  else if (watched == picShowOnStartup)
    picShowOnStartup_Click();
  else
    return QWidget::eventFilter(watched, event);
  return true;
}

void frmSplash::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // The open database has nothing to show in this language: no empty step behind a notice.
    if (frmLanguage::TellLanguageMissing()) return;
    NavigationStateRef().iCurrentStep = 0;
    GoToIndicatorsStep();
    CloseStartPage();
    return;
  }
  QWidget::keyPressEvent(event);
}

void frmSplash::CloseStartPage() {
  if (StartPageHooksRef().closeStartPage) {
    StartPageHooksRef().closeStartPage();
  } else {
    hide();
    deleteLater();
  }
}

void frmSplash::chkShowOnStartup_Click() { prefs::SetSkipStartPage(!chkShowOnStartup->isChecked()); }

void frmSplash::lblShowOnStartUp_Click() {
  if (!chkShowOnStartup->isEnabled()) return;
  chkShowOnStartup->setChecked(!chkShowOnStartup->isChecked());
  chkShowOnStartup_Click();
}

void frmSplash::lbl_FP_Data_Click() {
  if (frmLanguage::TellLanguageMissing()) {
    if (IMainWindowLink* link = Link()) link->FocusAddressBox(false);
    return;
  }
  // The Search link: the indicator step, and the search box over it.
  if (OpenIndicatorsFromHome()) {
    CloseStartPage();
    if (const auto& search = StartPageHooksRef().search) search(QStringLiteral("IND"));
  } else if (IMainWindowLink* link = Link()) {
    link->FocusAddressBox(false);
  }
}

void frmSplash::lbl_FP_GALL_MouseDown(int index, Qt::MouseButton button) {
  if (button != Qt::LeftButton) return;
  if (index == 0) {
    if (StartPageHooksRef().showGallery) StartPageHooksRef().showGallery();
  } else if (const auto& option = StartPageHooksRef().galleryOption) {
    option(index);
  } else if (index == 2) {
    OpenDocument(GraphicsPath(QStringLiteral("Flash/Images")));
  }
}

void frmSplash::lbl_FP_HELP_Click(int index) { ShowHelpFileLinks(index); }

void frmSplash::OpenInformationPage(const QString& folder, const QString& file) {
  const QString path = GetLocalizedFilePath(folder, file, QStringLiteral(".htm"));
  if (!path.trimmed().isEmpty()) OpenDocument(path);
}

void frmSplash::lbl_FP_IFO_Click(int index) {
  if (index == 0)
    OpenInformationPage(ShellSettingsRef().sOrganizationInfoFolder, ShellSettingsRef().sOrganizationInfoFile);
  else
    OpenInformationPage(ShellSettingsRef().sProductInfoFolder, ShellSettingsRef().sProductInfoFile);
}

void frmSplash::picShowOnStartup_Click() {
  if (ShellSettingsRef().bShowProductImageBottom2Link)
    OpenInformationPage(ShellSettingsRef().sHomeBottomInfoFolder, ShellSettingsRef().sHomeBottomInfoFile);
}

void frmSplash::picIndicators_MouseDown(int index, Qt::MouseButton button) {
  if (button != Qt::LeftButton || index < 0 || index > 3) return;
  IMainWindowLink* link = Link();
  auto focusAddress = [link] {
    if (link) link->FocusAddressBox(false);
  };
  const QString address =
      StartPageHooksRef().addressText ? StartPageHooksRef().addressText() : QString();
  AppState& a = App();
  if (address == ShellSettingsRef().sDefaultDatabase || (a.bLanguageInDatabase && !a.bDatabaseReady)) {
    focusAddress();
    if (address == ShellSettingsRef().sDefaultDatabase || !frmLanguage::TellLanguageMissing())
      ShowMessage(QStringLiteral("026"), msg::kOK, msg::kInformation);
    focusAddress();
    return;
  }
  if (!a.bLanguageInDatabase) {
    focusAddress();
    if (StartPageHooksRef().showLanguageWindow) StartPageHooksRef().showLanguageWindow();
    focusAddress();
    return;
  }
  if (link) {
    link->SetMenuState(NavMenu::SelectedSortBySectors, false);
    link->SetMenuState(NavMenu::FilePrint, true);
  }
  // The banner shrinks the page, whose layout may then hide the picture that has the focus: the
  // page holds it meanwhile, so the step that comes in the page's place takes it over.
  if (isAncestorOf(QApplication::focusWidget())) setFocus(Qt::OtherFocusReason);
  // The banner first: the data step may open a long result, painting the windows meanwhile,
  // which are then drawn as they will stand.
  if (link) {
    link->SetBannerVisible(true);
    link->SetToolTipParam();
  }
  if (index < 3) {
    NavigationStateRef().iCurrentStep = index;
  } else {
    ShowDataStep();
  }
  if (index < 3) {
    AddToHistory(NavigationStateRef().iCurrentStep, StepWindowName(index));
    ShowStepForm(NavigationStateRef().iCurrentStep);
  }
  CloseStartPage();
  if (link) link->ShowMainWindow();
}

void frmSplash::QueryUnload() {
  prefs::SetSkipStartPage(!chkShowOnStartup->isChecked());
  App().bStartPageShown = false;
}

}  // namespace qv
