// frmMAPIdentify: the small window "Identify Results" that names the identified feature's
// layer and area code and lists its attributes, one "label = value" row each.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;

namespace qv::mapdisplay {

struct IdentifyResult;

class frmMAPIdentify : public QDialog {
  Q_OBJECT

 public:
  explicit frmMAPIdentify(QWidget* parent = nullptr);
  // Fills the window with the identified feature and sizes it to show every text whole.
  void Fill(const IdentifyResult& result);

 private:
  QLabel* lblFeature = nullptr;
  QComboBox* cboIDList = nullptr;
  QLabel* lblAttributes = nullptr;
  QLabel* lblAreaID = nullptr;
  QListWidget* lstFeatList = nullptr;
  QLabel* lblTheme = nullptr;

  void FitToContents();
};

}  // namespace qv::mapdisplay
