// frmSearch ("Search"): finds indicators or areas whose name contains a typed text and puts
// them into the available list of the step that is showing. Mode "IND" hands the indicator
// step a join and a condition for the classification it shows; any other mode searches the
// areas itself and hands the area step the rows. The window stays open across searches.
//
// Names are matched with InStr (without case), the searched text bound as a parameter: the
// text is found as typed, whatever quotes, brackets or wildcard characters it holds.
#pragma once

#include <QDialog>
#include <memory>

#include "selection/queries/SearchTargets.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class clsToolTip;

class frmSearch : public QDialog {
  Q_OBJECT

 public:
  // Unset targets take the step windows' (SearchTargetsRef).
  explicit frmSearch(SearchTargets targets = {}, QWidget* parent = nullptr);
  ~frmSearch() override;

  // Shows the search window for `mode` modally (through the responder, key "frmSearch"); true
  // when a search listed what it found in the step's list.
  static bool ShowModal(const QString& mode, QWidget* parent = nullptr, SearchTargets targets = {});
  bool Listed() const { return listed_; }

  // "IND" searches indicators; anything else areas.
  void SearchFor(const QString& mode);
  QString Mode() const { return mode_; }

  // The area query, with kSearchParameter for the text.
  static QString AreaSearchSql(const QString& dataExistsFilter);

  void cmdSearch_Click();
  clsToolTip* ToolTips() const { return tips_.get(); }

 private:
  QLabel* lblSearchCaption = nullptr;
  QLineEdit* txtSearchCriteria = nullptr;
  QPushButton* cmdSearch = nullptr;
  QPushButton* CmdCancel = nullptr;

  void Search();
  void SeacrhIndStrings(const QString& text);
  void SeacrhAreaStrings(const QString& text);
  void SetUpFontsAndTexts();

  SearchTargets targets_;
  QString mode_;
  bool listed_ = false;
  std::unique_ptr<clsToolTip> tips_;
};

}  // namespace qv
