// The small dialogs of the map legend: the cell dialogs for a class bound, a symbol size and a
// class label with its font, and the palette picker.
//
// Each dialog only takes what the user typed or chose; it answers through its result members
// and the legend grid makes the change (a bound edited recounts the classes there). The map
// wizard makes each on first use, keeps it, and fills its input before every showing.
#pragma once

#include <QDialog>
#include <QFont>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qv {
class clsToolTip;
}

namespace qv::mapwizard {

// OK and Cancel at the bottom, the tips of the two buttons, the product font.
class LegendCellDialog : public QDialog {
  Q_OBJECT
 public:
  ~LegendCellDialog() override;
  // What OK took; empty when the dialog was cancelled or its check failed.
  const std::optional<QString>& Entered() const { return entered; }

 protected:
  QPushButton* cmdOK = nullptr;
  QPushButton* CmdCancel = nullptr;
  std::optional<QString> entered;
  // Before a showing: the box holds `text`, selected, and the last answer is forgotten.
  void Fill(QLineEdit* box, const QString& text);
  LegendCellDialog(QWidget* owner, const QString& name, const QString& title);
  // Lays out `body` above the buttons; then the fonts and, outside English, the tips.
  void Finish(QWidget* body, QList<QPair<QWidget*, QString>> tipKeys);
  std::unique_ptr<clsToolTip> tips_;
};

// "Custom": a class bound. OK takes a text that reads as a number; anything else is told
// (message "MAP BOUND NOT A NUMBER") and the dialog stays open.
class frmMAPFrom_To : public LegendCellDialog {
  Q_OBJECT
 public:
  explicit frmMAPFrom_To(QWidget* owner);
  // Fills the box and clears the last answer.
  void Prepare(const QString& text);

 private:
  QLabel* lblBreak = nullptr;
  QLineEdit* txtBreak = nullptr;
};

// "Custom Size": a symbol size, digits only, with up and down buttons (up stops at 250, down
// at 0; typing may go past 250). OK takes a text whose number is not 0, as typed.
class frmMAPSizeCustomize : public LegendCellDialog {
  Q_OBJECT
 public:
  explicit frmMAPSizeCustomize(QWidget* owner);
  void Prepare(const QString& text);

 private:
  QLabel* lblDescription = nullptr;
  QLineEdit* txtSizeModify = nullptr;
  QPushButton* UpDownUp = nullptr;
  QPushButton* UpDownDown = nullptr;
};

// "Custom Labels": a class label and its font. The font button starts from the cell's font and
// caps the size at 20. OK takes any text, an empty one included.
class frmMAPLabelCustomize : public LegendCellDialog {
  Q_OBJECT
 public:
  explicit frmMAPLabelCustomize(QWidget* owner);
  QFont font() const;
  void Prepare(const QString& text, const QFont& cellFont);

 private:
  QLineEdit* txtLabelModify = nullptr;
  QPushButton* cmdLblFont = nullptr;
  QFont cellFont_;
};

// "Custom Palettes": picks a palette file of the palette folder (or, through Browse, of any
// other folder) and which of its parts the
// legend takes. OK (or a double click on a file) needs a chosen file; Cancel turns the three
// parts off. The first opening of a run has all three on; later ones show the last choice.
class frmMAPPaletteCustomize : public QDialog {
  Q_OBJECT
 public:
  explicit frmMAPPaletteCustomize(QWidget* owner);
  ~frmMAPPaletteCustomize() override;
  // The chosen file's full path; empty unless OK took one.
  const QString& TemplateFile() const { return sTemplateFile; }
  void cmdBrowse_Click();
  void cmdOK_Click();
  void CmdCancel_Click();

 private:
  QListWidget* FileSourcePath = nullptr;
  QGroupBox* FrameLRC = nullptr;
  std::array<QCheckBox*, 3> chkLabelColour{};  // labels, ranges, colours
  QPushButton* cmdBrowse = nullptr;  // a palette of another folder, through the file dialog
  QPushButton* cmdOK = nullptr;
  QPushButton* CmdCancel = nullptr;
  QString sTemplateFile;
  std::unique_ptr<clsToolTip> tips_;
};

}  // namespace qv::mapwizard
