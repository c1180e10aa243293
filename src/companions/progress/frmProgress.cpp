#include "companions/progress/frmProgress.h"

#include <QByteArray>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>

#include <unistd.h>

#include <utility>

#include "platform/instance/Instance.h"

namespace qv {

namespace {

constexpr int kTwipsPerPixel = 15;

// Our own background picture: a grey frame with a title bar (icon and `word`) over a white body,
// 300 by 150 pixels. The drawing holds no words; the word joins it as one more element of the
// drawing, so it stands where, and looks as, the picture was designed to show it.
QPixmap DrawBackground(const QString& word) {
  QPixmap pm(300, 150);
  pm.fill(Qt::white);
  QFile file(QStringLiteral(":/progress/background.svg"));
  if (!file.open(QIODevice::ReadOnly)) return pm;
  QByteArray drawing = file.readAll();
  drawing.replace("</svg>",
                  "  <text x=\"28\" y=\"18\" font-family=\"Liberation Sans, Arial, sans-serif\" "
                  "font-size=\"12\" font-weight=\"bold\" fill=\"#2e3436\">" +
                      word.toHtmlEscaped().toUtf8() + "</text>\n</svg>");
  QSvgRenderer svg(drawing);
  QPainter p(&pm);
  svg.render(&p, QRectF(0, 0, 300, 150));
  return pm;
}

}  // namespace

ProgressAnimation::ProgressAnimation(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SWF"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  connect(&timer_, &QTimer::timeout, this, [this] {
    frame_ = (frame_ + 1) % 24;
    update();
  });
  timer_.start(80);
}

void ProgressAnimation::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int blocks = 8;
  const qreal gap = 4;
  const qreal w = (width() - gap * (blocks + 1)) / blocks;
  const qreal h = qMin<qreal>(height() * 0.3, 18);
  const qreal top = (height() - h) / 2;
  // The lit block walks across the band and fades behind it.
  const int lit = frame_ % (blocks + 4);
  for (int i = 0; i < blocks; ++i) {
    const int age = lit - i;
    QColor c(0x35, 0x84, 0xe4);
    c.setAlpha(age >= 0 && age < 4 ? 255 - age * 50 : 40);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(gap + i * (w + gap), top, w, h), 3, 3);
  }
}

frmProgress::frmProgress(const QString& word) {
  setObjectName(QStringLiteral("frmProgress"));
  setWindowTitle(QString::fromLatin1(kCaption));
  // The caption stays "Progress" (the program's name for the window); a screen reader says what
  // the window shows.
  setAccessibleName(word);
  // No border, no taskbar button, never takes the focus.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_DeleteOnClose, false);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  background_ = DrawBackground(word);
  // Client size 4515 by 2250 twips; the animation 2865 by 1335 twips at 765, 540.
  resize(4515 / kTwipsPerPixel, 2250 / kTwipsPerPixel);
  swf_ = new ProgressAnimation(this);
  swf_->setGeometry(765 / kTwipsPerPixel, 540 / kTwipsPerPixel, 2865 / kTwipsPerPixel, 1335 / kTwipsPerPixel);
  cancel_ = new QPushButton(this);
  cancel_->setObjectName(QStringLiteral("cmdCancel"));
  cancel_->setFocusPolicy(Qt::NoFocus);
  cancel_->hide();
  connect(cancel_, &QPushButton::clicked, this, &frmProgress::CancelClicked);
  connect(&server_, &QLocalServer::newConnection, this, &frmProgress::OnConnection);
}

frmProgress::~frmProgress() {
  // The connections end while the window is whole: each says so as it goes (the server deletes
  // them after the window's members are gone), and nothing of the window may answer then.
  starterWatch_.stop();
  server_.close();
  for (QLocalSocket* s : server_.findChildren<QLocalSocket*>()) {
    s->disconnect();
    s->abort();
  }
  cancellable_.clear();
}

void frmProgress::CloseWhenStarterEnds() {
  starter_ = getppid();
  // Started by no program (or by the system's first process): nobody to follow.
  if (starter_ <= 1) return;
  connect(&starterWatch_, &QTimer::timeout, this, [this] {
    if (getppid() == starter_) return;
    starterWatch_.stop();
    close();
  });
  starterWatch_.start(250);
}

bool frmProgress::Listen() {
  const QString path = instance::SocketPath(QString::fromLatin1(kCaption));
  // Only the holder of the single-instance lock gets here, so a socket file left behind
  // by a copy that crashed is ours to replace.
  QLocalServer::removeServer(path);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  return server_.listen(path);
}

void frmProgress::OnConnection() {
  while (QLocalSocket* s = server_.nextPendingConnection()) {
    connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    connect(s, &QLocalSocket::disconnected, this, &frmProgress::ShowCancel);
    auto readRequests = [this, s] {
      while (s->canReadLine()) {
        const QByteArray request = s->readLine().trimmed();
        if (request == "close") close();
        if (request.startsWith("cancellable ")) {
          cancel_->setText(QString::fromUtf8(request.mid(12)).trimmed());
          cancel_->setAccessibleName(cancel_->text().remove(QLatin1Char('&')));
          cancellable_ << s;
          ShowCancel();
        }
      }
    };
    connect(s, &QLocalSocket::readyRead, this, readRequests);
    readRequests();
  }
}

void frmProgress::ShowCancel() {
  cancellable_.removeAll(nullptr);
  for (const QPointer<QLocalSocket>& s : std::as_const(cancellable_))
    if (s->state() == QLocalSocket::ConnectedState) {
      cancel_->adjustSize();
      cancel_->resize(qMax(cancel_->width(), 80), cancel_->height());
      cancel_->move(width() - cancel_->width() - 8, height() - cancel_->height() - 6);
      cancel_->setEnabled(true);
      cancel_->show();
      cancel_->raise();
      return;
    }
  cancel_->hide();
}

void frmProgress::CancelClicked() {
  // Asked once: the work stops, then the main program closes the window.
  cancel_->setEnabled(false);
  for (const QPointer<QLocalSocket>& s : std::as_const(cancellable_))
    if (s && s->state() == QLocalSocket::ConnectedState) {
      s->write("cancel\n");
      s->flush();
    }
}

void frmProgress::MakeTopMost() {
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (shown) show();
}

void frmProgress::MakeNormal() {
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, false);
  if (shown) show();
}

void frmProgress::CentreOnScreen() {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  QRect r(QPoint(0, 0), frameGeometry().size());
  r.moveCenter(s->availableGeometry().center());
  move(r.topLeft());
}

void frmProgress::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (event->isAccepted()) emit Closed();
}

void frmProgress::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, background_);
}

void frmProgress::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  CentreAnimation();
  if (cancel_->isVisible()) ShowCancel();
}

void frmProgress::CentreAnimation() { swf_->move(width() / 2 - swf_->width() / 2, height() / 2 - swf_->height() / 2); }

}  // namespace qv
