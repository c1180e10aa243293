// frmSplash: the start page, a child window of the main window.
//
// Three bands on a centred container: the top band with the product image and four columns of
// links (information, data, gallery, help), the middle band with the product picture (and the
// animation when one ships), the bottom band with the show-at-start-up option and the four step
// pictures. Every layout number is the design's, in twips; the container takes one of two sizes
// by the screen's width (640 pixels or less, or larger). Colours, pictures and the option come
// from the settings file and are read again whenever the window is created.
//
// The links open the indicator step, the gallery, the help and tour and the information pages;
// the step pictures go straight to a step of the open database. What the start page needs of
// the main window beyond the core's navigation goes through StartPageHooks (shell/StartPageHooks.h).
#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "ui/Seams.h"

class QCheckBox;
class QFrame;
class QLabel;
class QMovie;

namespace qv {

class frmSplash : public QWidget {
  Q_OBJECT
 public:
  // The start page's text stays at this size or less, whatever the interface size.
  static constexpr int kLargestFontSize = 12;

  explicit frmSplash(QWidget* parent = nullptr);
  ~frmSplash() override;

  void SetFormCaptions();
  void SetThePropertiesFPLables();
  void LoadSWFFile();
  void CenterIndicatorCaptions();
  // Places the four columns of the link panel a column gap apart, so that no text of a column
  // reaches near the next one, and each row of links under the tallest text above it; at least
  // at their design places.
  void KeepHeadingsApart();
  // Lays the window out for its size and the screen's width: the smaller layout on a narrow
  // screen or in a window without the room of the larger one.
  void LayoutForScreen();
  // The screen width the layout rule uses; 0 (the default) reads the window's screen.
  void SetScreenWidthForLayout(int pixels) { screenWidth_ = pixels; }
  bool SmallLayout() const;
  // The option box is live exactly while a database is open; the main window asks again when it
  // opens one behind the page.
  void ApplyDatabaseRule();

  // ---- clicks (also what tests drive) ----
  void chkShowOnStartup_Click();
  void lblShowOnStartUp_Click();
  void lbl_FP_Data_Click();
  void lbl_FP_GALL_MouseDown(int index, Qt::MouseButton button);
  void lbl_FP_HELP_Click(int index);
  void lbl_FP_IFO_Click(int index);
  void picShowOnStartup_Click();
  void picIndicators_MouseDown(int index, Qt::MouseButton button);
  // The unload query: the check box's state goes back into the preference.
  void QueryUnload();
  // Gives the keyboard to the Search link (a search it opened closed without a search).
  void FocusSearchLink();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Form_Load();
  // Hides and unloads the start page (the main window does it when it hosts the page).
  void CloseStartPage();
  void CenterContainer();
  void ClearStatusText();
  void OpenInformationPage(const QString& folder, const QString& file);
  QLabel* MakeLabel(QWidget* parent, const QString& name, int left, int top);

  // ---- controls, named as designed ----
  QFrame* PicContainer = nullptr;
  std::array<QFrame*, 3> picSplashTop{};
  QFrame* pic_FP_Label_Container = nullptr;
  std::array<QLabel*, 4> lbl_FP_Header{};
  std::array<QLabel*, 2> lbl_FP_IFO{};
  std::array<QLabel*, 1> lbl_FP_Data{};
  std::array<QLabel*, 3> lbl_FP_GALL{};  // element 1 does not exist
  std::array<QLabel*, 2> lbl_FP_HELP{};
  QLabel* picProduct_Image = nullptr;
  QLabel* picMiddle = nullptr;  // the middle band's still picture
  QLabel* ShockwaveFlash1 = nullptr;
  QFrame* picShowOnStartup = nullptr;
  QCheckBox* chkShowOnStartup = nullptr;
  QLabel* lblShowOnStartUp = nullptr;
  QFrame* pic_FP_IND_OPTIONS_Container = nullptr;
  std::array<QLabel*, 4> picIndicators{};
  std::array<QLabel*, 4> lblPicCaption{};
  QLabel* picProduct_Image_1 = nullptr;
  // The product's subtitle, written on the bottom product picture in the interface language.
  QLabel* lblProductSubtitle = nullptr;

  QMovie* movie_ = nullptr;
  int screenWidth_ = 0;
  bool loaded_ = false;
};

}  // namespace qv
