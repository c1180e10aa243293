/*
 * Builds the search dialog and runs its searches. The button and Enter in the text box both lead
 * to Search, which cleans the text and, by the mode, either hands the indicator step a join and
 * condition or queries the areas and hands over the rows. Results leave through the callbacks in
 * targets_, and listed_ remembers that a hand-over took place. The mode must be set before the
 * first search, since an empty one searches areas.
 */
#include "shell/frmSearch.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "components/tooltip/clsToolTip.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/ValueFormats.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Recordset.h"
#include "selection/queries/IndicatorQueries.h"
#include "ui/Captions.h"
#include "ui/DialogLayout.h"
#include "ui/DialogTips.h"
#include "ui/Progress.h"
#include "ui/Seams.h"

namespace qv {

namespace {

// The searched text as bound: blanks trimmed and NUL characters dropped, as the core cleans
// text for SQL, but with its quotes left alone, since it never becomes part of the SQL.
QString SearchText(const QString& typed) {
  QString text = typed;
  // NULs go before the trim, so blanks that stood in front of a trailing NUL are at the end by
  // then and are trimmed too.
  text.remove(QChar(0));
  return TrimBlanks(text);
}

QColor VbColour(qint32 colour) {
  int r = 0, g = 0, b = 0;
  SplitColor(colour, r, g, b);
  return QColor(r, g, b);
}

}  // namespace

frmSearch::frmSearch(SearchTargets targets, QWidget* parent) : QDialog(parent), targets_(std::move(targets)) {
  // Each callback falls back on its own, so a caller may replace just one. One that is still unset
  // afterwards is tested before it is called.
  const SearchTargets& steps = SearchTargetsRef();
  if (!targets_.currentIndicatorOption) targets_.currentIndicatorOption = steps.currentIndicatorOption;
  if (!targets_.fillAvailableIndicators) targets_.fillAvailableIndicators = steps.fillAvailableIndicators;
  if (!targets_.showAvailableAreas) targets_.showAvailableAreas = steps.showAvailableAreas;

  setObjectName(QStringLiteral("frmSearch"));
  setWindowTitle(QStringLiteral("Search"));
  if (parent) setWindowIcon(parent->windowIcon());

  lblSearchCaption = new QLabel(QStringLiteral("Type Search String"), this);
  lblSearchCaption->setObjectName(QStringLiteral("lblSearchCaption"));
  lblSearchCaption->setGeometry(TwipsRect(120, 120, 3960, 255));
  txtSearchCriteria = new QLineEdit(this);
  txtSearchCriteria->setObjectName(QStringLiteral("txtSearchCriteria"));
  txtSearchCriteria->setGeometry(TwipsRect(120, 420, 3960, 330));
  lblSearchCaption->setBuddy(txtSearchCriteria);

  cmdSearch =
      DialogButton(this, QStringLiteral("cmdSearch"), QStringLiteral("&Search"), TwipsRect(4260, 120, 1275, 375));
  CmdCancel =
      DialogButton(this, QStringLiteral("CmdCancel"), QStringLiteral("&Cancel"), TwipsRect(4260, 570, 1275, 375));
  // Enter belongs to the text box: it searches there without any button being pressed.
  cmdSearch->setAutoDefault(false);
  CmdCancel->setAutoDefault(false);

  connect(cmdSearch, &QPushButton::clicked, this, &frmSearch::cmdSearch_Click);
  connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(txtSearchCriteria, &QLineEdit::returnPressed, this, &frmSearch::Search);

  setFixedSize(TwipsToPx(5655), TwipsToPx(1110));
  SetUpFontsAndTexts();
  // Read only after SetUpFontsAndTexts, which may have put a translated caption on the label.
  txtSearchCriteria->setAccessibleName(lblSearchCaption->text());
}

frmSearch::~frmSearch() = default;

// The answer comes from listed_, not from the dialog's result: a search that listed something and
// was then closed with Cancel still returns true.
bool frmSearch::ShowModal(const QString& mode, QWidget* parent, SearchTargets targets) {
  frmSearch window(std::move(targets), parent);
  window.SearchFor(mode);
  responder::Exec(QStringLiteral("frmSearch"), &window);
  return window.Listed();
}

void frmSearch::SearchFor(const QString& mode) { mode_ = mode; }

void frmSearch::SetUpFontsAndTexts() {
  setTheFont(this);
  for (QWidget* control : findChildren<QWidget*>()) {
    QFont f = control->font();
    if (qobject_cast<QPushButton*>(control)) {
      UseDefaultFontFace(f);
    } else {
      // An empty font name or a size of 0 or less leaves what setTheFont gave the control.
      if (!PrefsRef().sFontName.isEmpty()) f.setFamily(PrefsRef().sFontName);
      if (PrefsRef().iFontSize > 0) f.setPointSize(PrefsRef().iFontSize);
    }
    ApplyFontStyle(f, PrefsRef().iFontStyle);
    control->setFont(f);
  }
  SetCaption(QStringLiteral("SEARCH CAPTION"), lblSearchCaption);
  // The title and the buttons in the interface language; a key it lacks keeps the English.
  const QString search = GetString(QStringLiteral("TLB_SEARCH")), cancel = GetString(QStringLiteral("CANCEL BUTTON"));
  if (!search.trimmed().isEmpty()) {
    setWindowTitle(search);
    // The mark makes the first letter the access key, so "Suchen" becomes "&Suchen" and answers to
    // Alt+S; the accessible name goes without the mark.
    cmdSearch->setText(QLatin1Char('&') + search);
    cmdSearch->setAccessibleName(search);
  }
  if (!cancel.trimmed().isEmpty()) {
    CmdCancel->setText(QLatin1Char('&') + cancel);
    CmdCancel->setAccessibleName(cancel);
  }
  tips_ = AttachDialogTips(this, {{cmdSearch, GetString(QStringLiteral("TLB_SEARCH"))},
                                  {CmdCancel, GetString(QStringLiteral("CANCEL BUTTON"))}});
}

void frmSearch::cmdSearch_Click() {
  Search();
  // The window stays open, so the old text is selected for the next typing to replace it. Enter
  // skips this step, as the focus is already in the box.
  txtSearchCriteria->selectAll();
  txtSearchCriteria->setFocus();
}

void frmSearch::Search() {
  const QString text = SearchText(txtSearchCriteria->text());
  if (text.isEmpty()) return;
  // Clears the "Not Found" of an earlier search. Blank input has returned above and leaves that
  // message standing.
  ShowStatusText(QString());
  if (mode_ == QLatin1String("IND"))
    SeacrhIndStrings(text);
  else
    SeacrhAreaStrings(text);
}

void frmSearch::SeacrhIndStrings(const QString& text) {
  if (!targets_.fillAvailableIndicators) return;
  // Option 0 is used when no callback tells the current one.
  const int option = targets_.currentIndicatorOption ? targets_.currentIndicatorOption() : 0;
  const IndicatorSearch search =
      IndicatorSearchFor(text, option, PrefsRef().lIndicatorSelectBy, PrefsRef().sDataExistsFilter);
  // An option outside the classifications has no join: there is nothing to search in.
  if (search.joinText.isEmpty()) return;
  targets_.fillAvailableIndicators(search);
  listed_ = true;
}

QString frmSearch::AreaSearchSql(const QString& dataExistsFilter) {
  QString sql = QStringLiteral(
                    "SELECT A.AreaID, A.AreaName, A.AreaNId, A.AreaGId From Area As A  WHERE "
                    "InStr(1,A.[AreaName],%1) > 0 ")
                    .arg(QLatin1String(kSearchParameter));
  // The filter joins the SQL as text right behind "A.", so it must begin with a column of Area:
  // "AreaNId > 0" gives " AND A.AreaNId > 0". Only its first name gets the prefix.
  if (!dataExistsFilter.isEmpty()) sql += QStringLiteral(" AND A.") + dataExistsFilter;
  // In the language's name order, as the area step lists its areas (an accented initial among
  // its letter, not after the Z's).
  return sql + QStringLiteral(" ORDER BY A.AreaName COLLATE LANGUAGE ");
}

void frmSearch::SeacrhAreaStrings(const QString& text) {
  sql::Connection& cn = cnQuorSel();
  sql::Recordset rs =
      cn.Query(AreaSearchSql(PrefsRef().sDataExistsFilter), QVariantMap{{QLatin1String(kSearchParameter), text}});
  // A failed query is told apart from an empty one before the rows are looked at.
  if (!rs.IsOpen()) {
    ReportFailure({cn.LastError(), QStringLiteral("SeacrhAreaStrings"), QStringLiteral("SEARCH FAILED")});
    return;
  }
  // With no match the callback is not called, so this search passes no empty list to the step.
  if (rs.Eof()) {
    ShowStatusText(GetString(QStringLiteral("Not Found")));
    return;
  }
  QList<AreaListItem> items;
  for (; !rs.Eof(); rs.MoveNext()) {
    AreaListItem item;
    // The letter goes in front of the number, so AreaNId 12 gives the key "A12".
    item.key = QStringLiteral("A") + rs.Value(QStringLiteral("AreaNId")).toString();
    item.text = rs.Value(QStringLiteral("AreaName")).toString();
    item.tag = rs.Value(QStringLiteral("AreaGId")).toString();
    item.areaId = rs.Value(QStringLiteral("AreaID")).toString();
    // Only areas whose AreaGId starts with "-" take the global colour, and only while that
    // preference is on; the others keep the item's default.
    if (PrefsRef().bShowGlobalColor && item.tag.startsWith(QLatin1Char('-')))
      item.colour = VbColour(PrefsRef().lGlobalColor);
    items << item;
  }
  if (targets_.showAvailableAreas) {
    targets_.showAvailableAreas(items);
    // Nothing sets this back to false, so a later search without a match does not undo an earlier
    // success.
    listed_ = true;
  }
}

}  // namespace qv
