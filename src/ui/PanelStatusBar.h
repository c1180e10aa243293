// A status bar made of numbered panels, as the Windows status-bar control had them.
//
// Panels are numbered from 1 like the control's Panels collection; PanelRect takes the
// zero-based part index the control's rectangle message used. A panel shows text, the
// current time or the current date (its style), and may carry a picture. A click on a panel
// reports the panel's number.
#pragma once

#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <vector>

namespace qv {

class PanelStatusBar : public QStatusBar {
  Q_OBJECT
 public:
  // The control's panel styles.
  enum PanelStyle { sbrText = 0, sbrTime = 5, sbrDate = 6 };

  explicit PanelStatusBar(int panelCount, QWidget* parent = nullptr);

  int PanelCount() const { return static_cast<int>(panels_.size()); }
  // Panel `index`, 1 to PanelCount(); nullptr outside.
  QLabel* Panel(int index) const;

  void SetPanelText(int index, const QString& text);
  QString PanelText(int index) const;
  void SetPanelStyle(int index, PanelStyle style);
  PanelStyle Style(int index) const;
  void SetPanelPicture(int index, const QPixmap& picture);
  void SetPanelWidth(int index, int pixels);

  // The rectangle of zero-based part `partIndex` in the bar's own coordinates; empty outside.
  QRect PanelRect(int partIndex) const;

  // Shows the current time and date in the clock panels now. The bar's own timer does it every
  // second; long work that holds the timers while it gives the window its turns calls this.
  void RefreshClock();

 signals:
  void PanelClick(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct PanelInfo {
    QLabel* label = nullptr;
    PanelStyle style = sbrText;
    QString text;
  };
  std::vector<PanelInfo> panels_;
  QTimer clock_;
};

}  // namespace qv
