// The message box window and its layout. Positions are worked out in twips and pixels exactly
// as the classic window did (outer size in twips, controls in pixels of the client area), so
// the layout rules can be checked as numbers; the window then takes that client size.
#include "components/msgbox/cMsgBox.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVariantList>
#include <cmath>

#include "components/tooltip/clsToolTip.h"
#include "platform/responder/Responder.h"

namespace qv {
namespace {

constexpr int kTwipsPerPixel = 15;
// The fixed dialog frame of the classic window: a 3-pixel border and a 19-pixel caption.
constexpr int kBorderPx = 3;
constexpr int kCaptionPx = 19;

// A fractional value is made whole to the nearest, halves to the even neighbour.
int Whole(double v) { return int(std::nearbyint(v)); }
int ToPx(int twips) { return Whole(double(twips) / kTwipsPerPixel); }
QRect DesignRect(int l, int t, int w, int h) { return QRect(ToPx(l), ToPx(t), ToPx(w), ToPx(h)); }

// The state the library keeps between calls.
struct LibraryState {
  int result = cErr;
  bool arranged = false;
  bool unicodeReq = false;
  short charset = 0;
  qint32 locale = 0;
};
LibraryState g;

// A caption as plain text: each access-key "&" goes, "&&" is one "&".
QString PlainCaption(const QString& caption) {
  QString out;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption.at(i) != QLatin1Char('&'))
      out += caption.at(i);
    else if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&'))
      out += caption.at(++i);
  }
  return out;
}

// Qt holds text as Unicode: the conversion for the language's code page gives the same text.
QString ConvertText(const QString& text) { return text; }

QPixmap IconResource(int number, bool* found) {
  QStyle::StandardPixmap sp;
  switch (number) {
    case cIcoCritical: sp = QStyle::SP_MessageBoxCritical; break;
    case cIcoExclamation: sp = QStyle::SP_MessageBoxWarning; break;
    case cIcoInfo: sp = QStyle::SP_MessageBoxInformation; break;
    case cIcoQuestion: sp = QStyle::SP_MessageBoxQuestion; break;
    default: *found = false; return QPixmap();
  }
  *found = true;
  return QApplication::style()->standardIcon(sp).pixmap(32, 32);
}

// One call's parameters, as cMsgBoxClass::cMsgBox takes them, with the texts and tips of the
// custom buttons it keeps between calls.
struct BoxCall {
  QString prompt;
  bool unicode = false;
  const QFont* langFont = nullptr;
  cMsgBoxConstants style{};
  QString title;
  cMsgIcon predefinedIco{};
  const QPixmap* icon = nullptr;
  ErrObject* errObj = nullptr;
  bool showCommandTip = false;
  bool customTip = false;
  short uncCharSet = 0;
  const QString* customText = nullptr;     // 4 entries
  const QString* customCapText = nullptr;  // 4 entries
  QString responderKey;
  std::unique_ptr<clsToolTip>* tips = nullptr;
};

class frmMain : public QDialog {
 public:
  // Lays the box out for one call, shows it (or hands it to the responder) and returns the
  // answer.
  cMsgBoxReturns Show(const BoxCall& c);

  frmMain() {
    setObjectName(QStringLiteral("frmMain"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("#"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);
    const QFont arial9(QStringLiteral("Arial"), 9);
    lblText = new QLabel(QStringLiteral("#"), this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setFont(arial9);
    lblText->setWordWrap(true);
    lblText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblText->setTextFormat(Qt::PlainText);
    lblText->setGeometry(DesignRect(840, 270, 1725, 975));
    lblTest = new QLabel(QStringLiteral("Label1"), this);
    lblTest->setObjectName(QStringLiteral("lblTest"));
    lblTest->setTextFormat(Qt::PlainText);
    lblTest->setGeometry(DesignRect(180, 855, 465, 195));
    lblTest->hide();
    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setGeometry(DesignRect(120, 165, 480, 480));
    const int lefts[4] = {75, 1335, 2610, 4065};
    const int tops[4] = {1440, 1440, 2205, 2070};
    for (int i = 0; i < 4; ++i) {
      cmdButton[i] = new QPushButton(QStringLiteral("#"), this);
      cmdButton[i]->setObjectName(QStringLiteral("cmdButton%1").arg(i));
      cmdButton[i]->setFont(arial9);
      cmdButton[i]->setGeometry(DesignRect(lefts[i], tops[i], 1230, 345));
      QObject::connect(cmdButton[i], &QPushButton::clicked, this, [this, i] {
        g.result = tag[i].trimmed().toInt();  // an empty tag answers 0
        accept();
      });
    }
    txtUnicode = new QLineEdit(this);
    txtUnicode->setObjectName(QStringLiteral("txtUnicode"));
    txtUnicode->setGeometry(DesignRect(2655, 1800, 150, 285));
    txtUnicode->hide();
    // The design client area is 2790 x 1950 twips.
    widthTw = 2790 + 2 * kBorderPx * kTwipsPerPixel;
    heightTw = 1950 + (2 * kBorderPx + kCaptionPx) * kTwipsPerPixel;
  }

  int ScaleWidth() const { return ToPx(widthTw) - 2 * kBorderPx; }
  int ScaleHeight() const { return ToPx(heightTw) - 2 * kBorderPx - kCaptionPx; }
  void ApplySize() { setFixedSize(std::max(1, ScaleWidth()), std::max(1, ScaleHeight())); }

  bool AnyButtonVisible() const {
    for (auto* b : cmdButton)
      if (!b->isHidden()) return true;
    return false;
  }

  // The widest line of a text in the window's font (how the classic TextWidth measured).
  int TextWidth(const QString& s) const {
    const QFontMetrics fm(font());
    int w = 0;
    for (QString line : s.split(QLatin1Char('\n'))) {
      line.remove(QLatin1Char('\r'));
      w = std::max(w, fm.horizontalAdvance(line));
    }
    return w;
  }
  int TextHeight(const QString& s) const { return int(s.count(QLatin1Char('\n')) + 1) * QFontMetrics(font()).height(); }

  // The text height of the classic wrap: character by character, a break whenever the current
  // line reaches the label's width.
  int WrappedTextHeight(const QString& text, int labelWidth) const {
    QString line, wrapped;
    for (const QChar c : text) {
      line += c;
      wrapped += c;
      if (TextWidth(line) >= labelWidth) {
        wrapped += QStringLiteral("\r\n");
        line.clear();
      }
    }
    return Whole(2 * TextHeight(QStringLiteral("B")) + TextHeight(wrapped + QStringLiteral("\r\n")));
  }

  // The first paint: the buttons are placed by how many of them carry a caption.
  void Arrange() {
    if (g.arranged) return;
    const int btn0W = cmdButton[0]->width() * kTwipsPerPixel;
    const int btn1W = cmdButton[1]->width() * kTwipsPerPixel;
    int lefts[4] = {-1, -1, -1, -1};
    if (!cmdButton[3]->text().isEmpty()) {
      widthTw += 210;
      const int h = Whole(widthTw / 2.0);
      lefts[0] = h - 2530;
      lefts[1] = h - 1230;
      lefts[2] = h + 70;
      lefts[3] = h + 1370;
    } else if (!cmdButton[2]->text().isEmpty()) {
      const int p = Whole(widthTw / 2.0 - btn1W / 2.0 - 60);
      lefts[1] = p;
      lefts[0] = p - 1300;
      lefts[2] = p + btn1W + 70;
    } else if (!cmdButton[1]->text().isEmpty()) {
      const int p = Whole(widthTw / 2.0 - btn1W / 2.0 + 600);
      lefts[1] = p;
      lefts[0] = p - 1300;
    } else if (!cmdButton[0]->text().trimmed().isEmpty()) {
      lefts[0] = Whole(widthTw / 2.0 - btn0W / 2.0 - 50);
    }
    for (int i = 0; i < 4; ++i)
      if (lefts[i] != -1) cmdButton[i]->move(ToPx(lefts[i]), cmdButton[i]->y());
    ApplySize();
    g.arranged = true;
  }

  // What assistive tools list: each shown button by its caption (access-key marks removed),
  // its tip as the description; the measuring label, the conversion box and the buttons that do
  // not show are moved into a window that is never shown, out of the box's own tree.
  void ExposeShownControlsOnly(const QString tips[4]) {
    for (int i = 0; i < 4; ++i) {
      cmdButton[i]->setAccessibleName(PlainCaption(cmdButton[i]->text()));
      cmdButton[i]->setAccessibleDescription(tips[i]);
    }
    QWidget* unused = nullptr;
    const QList<QWidget*> candidates{lblTest,      txtUnicode,   imgIcon,     cmdButton[0],
                                     cmdButton[1], cmdButton[2], cmdButton[3]};
    for (QWidget* w : candidates) {
      if (!w->isHidden()) continue;
      if (!unused) {
        unused = new QWidget(this, Qt::Window);
        unused->setObjectName(QStringLiteral("unusedControls"));
      }
      w->setParent(unused);
    }
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape) {
      // A visible button holds the focus and takes the keys: Esc reaches the window only
      // while no button shows.
      if (!AnyButtonVisible()) reject();
      e->accept();
      return;
    }
    QDialog::keyPressEvent(e);
  }
  void reject() override {
    g.result = cErr;
    QDialog::reject();
  }

 private:
  QLabel* lblText;
  QLabel* lblTest;
  QLabel* imgIcon;
  QPushButton* cmdButton[4];
  QLineEdit* txtUnicode;
  QString tag[4];
  int widthTw = 0, heightTw = 0;  // outer size, as the classic window held it
};

cMsgBoxReturns frmMain::Show(const BoxCall& c) {
  // A failure answers cErr before the box shows; the caller's handler reports ErrObj.
  const auto fail = [&c](long number, const QString& description) {
    if (c.errObj) *c.errObj = Error{number, description, QStringLiteral("QVCustomMsgBox")};
    return cErr;
  };
  const auto noFont = [&fail] { return fail(91, QStringLiteral("Object variable or With block variable not set")); };

  if (c.unicode) {
    if (!c.langFont) return noFont();
    for (QWidget* w : findChildren<QWidget*>()) {
      if (w == imgIcon) continue;
      QFont f = w->font();
      f.setBold(c.langFont->bold());
      f.setItalic(c.langFont->italic());
      if (!qobject_cast<QPushButton*>(w)) {
        f.setFamily(c.langFont->family());
        if (c.langFont->pointSizeF() > 0) f.setPointSizeF(c.langFont->pointSizeF());
      }
      w->setFont(f);
    }
  }

  const QString t = (g.unicodeReq && g.locale != 1033) ? ConvertText(c.prompt) : c.prompt;
  lblTest->setText(t);
  lblTest->resize(
      std::max(1, lblTest->fontMetrics().boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft, t).width()),
      lblTest->height());
  lblText->setText(t);

  QPixmap picture;
  if (c.predefinedIco == cIcoCustom) {
    if (c.icon) picture = *c.icon;
  } else if (c.predefinedIco != cIcoNone) {
    bool found = false;
    picture = IconResource(c.predefinedIco, &found);
    if (!found) return fail(326, QStringLiteral("Resource with identifier '%1' not found").arg(int(c.predefinedIco)));
  }
  const QSize pic = picture.isNull() ? QSize(0, 0) : picture.deviceIndependentSize().toSize();
  if (pic.height() != 0) {
    imgIcon->setPixmap(picture);
    imgIcon->resize(pic);
    imgIcon->show();
    const int iconW = imgIcon->width();
    lblText->move(iconW + imgIcon->x() + 14, lblText->y());
    const int excess = Whole(lblTest->width() - (ScaleWidth() - iconW - 28));
    if (excess >= 1) {
      const int grow = excess * kTwipsPerPixel + 28;
      widthTw += grow <= 250 * kTwipsPerPixel + 28 ? grow : 250 * kTwipsPerPixel + 28;
    }
    lblText->resize(ScaleWidth() - iconW - 14, lblText->height());
  } else {
    imgIcon->hide();
    lblText->move(imgIcon->x() + 8, lblText->y());
    lblText->resize(ScaleWidth() - imgIcon->width(), lblText->height());
  }
  // The text never runs past the window's right edge, where it could not be read.
  const int fit = ScaleWidth() - lblText->x() - 8;
  if (lblText->width() > fit) lblText->resize(std::max(1, fit), lblText->height());

  setWindowTitle(c.title);

  // The classic height, or more when the label's own wrapping needs it, so no line is cut off.
  const int wrapped = WrappedTextHeight(lblText->text(), lblText->width());
  lblText->resize(lblText->width(), std::max(wrapped, lblText->heightForWidth(lblText->width())));

  const int btnH = cmdButton[0]->height();
  const int btn0Left = cmdButton[0]->x();
  heightTw = (lblText->y() + lblText->height() + 2 * btnH + 2 * btn0Left) * kTwipsPerPixel;
  for (auto* b : cmdButton) b->move(b->x(), ScaleHeight() - b->height() - btn0Left);

  if (c.style == Custom_Buttons) {
    g.arranged = false;
    for (int i = 0; i < 4; ++i) {
      tag[i] = QString::number(8 + i);
      cmdButton[i]->setText(c.customCapText[i]);
      cmdButton[i]->setVisible(!c.customText[i].isEmpty());
    }
    if (c.showCommandTip) {
      for (QWidget* w : findChildren<QWidget*>()) w->setToolTip(QString());
      if (c.customTip) {
        if (!c.langFont) return noFont();
        (*c.tips) = std::make_unique<clsToolTip>();
        (*c.tips)->Create(this);
        (*c.tips)->Font(c.langFont->family(), short(Whole(c.langFont->pointSizeF())), false, false, c.uncCharSet);
        (*c.tips)->MaxTipWidth(240);
        (*c.tips)->DelayTime(ttDelayShow, 20000);
        for (int i = 0; i < 4; ++i) (*c.tips)->AddTool(cmdButton[i], c.customText[i]);
      } else {
        for (int i = 0; i < 4; ++i) cmdButton[i]->setToolTip(c.customText[i]);
      }
    }
  }

  heightTw += 90;
  int w = 0;
  for (auto* b : cmdButton)
    if (!b->text().trimmed().isEmpty()) w = Whole(w + b->width() * kTwipsPerPixel);
  if (widthTw <= w + 200) widthTw = w + 400;
  ApplySize();

  // The first paint arranges the buttons; it is done here so what is asked is what shows.
  Arrange();
  {
    QString tips[4];
    for (int i = 0; i < 4; ++i) tips[i] = (*c.tips) ? (*c.tips)->ToolText(cmdButton[i]) : cmdButton[i]->toolTip();
    ExposeShownControlsOnly(tips);
  }
  responder::Request request;
  request.kind = QStringLiteral("message");
  request.key = c.responderKey.isEmpty() ? c.prompt : c.responderKey;
  request.title = windowTitle();
  request.text = lblText->text();
  QVariantList lefts;
  for (int i = 0; i < 4; ++i) {
    if (cmdButton[i]->isHidden()) continue;
    request.buttons << PlainCaption(cmdButton[i]->text());
    request.tips << ((*c.tips) ? (*c.tips)->ToolText(cmdButton[i]) : cmdButton[i]->toolTip());
    lefts << cmdButton[i]->x();
  }
  request.details.insert(QStringLiteral("icon"), int(c.predefinedIco));
  request.details.insert(QStringLiteral("iconShown"), !imgIcon->isHidden());
  request.details.insert(QStringLiteral("widthTwips"), widthTw);
  request.details.insert(QStringLiteral("heightTwips"), heightTw);
  request.details.insert(QStringLiteral("buttonLefts"), lefts);
  request.details.insert(QStringLiteral("textRect"), lblText->geometry());
  request.details.insert(QStringLiteral("textFont"), lblText->font());
  request.widget = this;

  g.result = cErr;
  std::optional<responder::Answer> answer = responder::Take(request);
  if (!answer) {
    if (responder::Injecting()) return cErr;  // a test left it unanswered: as if closed
    exec();
    return cMsgBoxReturns(g.result);
  }
  show();
  while (answer && isVisible()) {
    if (answer->action) {
      answer->action(this);
    } else {
      const QString a = answer->value.toString();
      if (a.compare(QLatin1String("Esc"), Qt::CaseInsensitive) == 0) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(this, &esc);
      } else if (a.compare(QLatin1String("Close"), Qt::CaseInsensitive) == 0) {
        close();
      } else {
        for (auto* b : cmdButton)
          if (!b->isHidden() && PlainCaption(b->text()) == a) {
            b->click();
            break;
          }
      }
    }
    if (isVisible()) answer = responder::TakeMore(request.key);
  }
  if (isVisible()) close();  // answers ran out with the box still open
  return cMsgBoxReturns(g.result);
}

}  // namespace

struct cMsgBoxClass::Impl {
  QString customText[4];
  QString customCapText[4];
  QString responderKey;
  std::unique_ptr<clsToolTip> tips;
};

cMsgBoxClass::cMsgBoxClass() : d(std::make_unique<Impl>()) {}
cMsgBoxClass::~cMsgBoxClass() = default;

void cMsgBoxClass::CustomText1(const QString& text) { d->customText[0] = text; }
void cMsgBoxClass::CustomText2(const QString& text) { d->customText[1] = text; }
void cMsgBoxClass::CustomText3(const QString& text) { d->customText[2] = text; }
void cMsgBoxClass::CustomText4(const QString& text) { d->customText[3] = text; }
void cMsgBoxClass::CustomCapText1(const QString& text) { d->customCapText[0] = text; }
void cMsgBoxClass::CustomCapText2(const QString& text) { d->customCapText[1] = text; }
void cMsgBoxClass::CustomCapText3(const QString& text) { d->customCapText[2] = text; }
void cMsgBoxClass::CustomCapText4(const QString& text) { d->customCapText[3] = text; }
void cMsgBoxClass::ResponderKey(const QString& key) { d->responderKey = key; }
clsToolTip* cMsgBoxClass::ButtonToolTips() const { return d->tips.get(); }

cMsgBoxReturns cMsgBoxClass::cMsgBox(const QString& Prompt, bool Unicode, const QFont* LangFont, cMsgBoxConstants Style,
                                     const QString& Title, cMsgIcon Predefined_Ico, const QPixmap* Icon,
                                     ErrObject* ErrObj, bool bShowCommandTip, bool bCustomTip, bool bUnicodeReq,
                                     short iUNCCharSet, qint32 lUNCLocale) {
  BoxCall call;
  call.prompt = Prompt;
  call.unicode = Unicode;
  call.langFont = LangFont;
  call.style = Style;
  call.title = Title;
  call.predefinedIco = Predefined_Ico;
  call.icon = Icon;
  call.errObj = ErrObj;
  call.showCommandTip = bShowCommandTip;
  call.customTip = bCustomTip;
  call.uncCharSet = iUNCCharSet;
  call.customText = d->customText;
  call.customCapText = d->customCapText;
  call.responderKey = d->responderKey;
  call.tips = &d->tips;
  frmMain dlg;
  g.unicodeReq = bUnicodeReq;
  g.charset = iUNCCharSet;
  g.locale = lUNCLocale;
  return dlg.Show(call);
}

}  // namespace qv
