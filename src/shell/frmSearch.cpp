#include "shell/frmSearch.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "components/tooltip/clsToolTip.h"
#include "core/Captions.h"
#include "core/Database.h"
#include "core/Language.h"
#include "core/Progress.h"
#include "core/State.h"
#include "core/ValueFormats.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Recordset.h"
#include "shell/DialogLayout.h"
#include "shell/DialogTips.h"

namespace qv {

namespace {

// Per classification of the indicator step: the alias its data-exists test goes on and the
// join of indicators, their IUS rows and the classification's entries. The joins are written
// as one flat chain: SQLite names the result columns of a parenthesised join after their
// table ("IndicatorGId:1"), and the lists read the columns by name.
struct ClassificationJoin {
  const char* prefix;
  const char* join;
};

#define QV_INDICATOR_IUS \
  " [Indicator] AS I INNER JOIN Indicator_Unit_subpop AS IUS ON I.IndicatorGId = IUS.IndicatorGId"

const ClassificationJoin kJoins[7] = {
    // Sectors are linked by indicator, not by IUS.
    {" AND S.",
     " Sector AS S INNER JOIN Indicator_Sector AS I_S ON S.SectorLabel2GId = I_S.SectorLabel2GId INNER JOIN "
     "[Indicator] AS I ON I_S.IndicatorGId = I.IndicatorGId INNER JOIN Indicator_Unit_subpop AS IUS ON "
     "I.IndicatorGId = IUS.IndicatorGId"},
    {" AND G.", QV_INDICATOR_IUS " INNER JOIN Indicator_Goal AS I_G ON IUS.IUSNId = I_G.IUSNId INNER JOIN Goal AS G "
                                 "ON G.GoalLabel3GId = I_G.GoalLabel3GId"},
    {" AND CF.", QV_INDICATOR_IUS " INNER JOIN Indicator_CF AS I_C ON IUS.IUSNId = I_C.IUSNId INNER JOIN CF ON "
                                  "CF.CFGId = I_C.CFGId"},
    {" AND T.", QV_INDICATOR_IUS " INNER JOIN Indicator_Theme AS I_T ON IUS.IUSNId = I_T.IUSNId INNER JOIN Theme AS "
                                 "T ON T.ThemeGId = I_T.ThemeGId"},
    {" AND S.", QV_INDICATOR_IUS " INNER JOIN Indicator_Source AS I_S ON IUS.IUSNId = I_S.IUSNId INNER JOIN Source "
                                 "AS S ON I_S.SourceNId = S.SourceNId"},
    {" AND Inst.", QV_INDICATOR_IUS " INNER JOIN Indicator_Institution AS I_I ON IUS.IUSNId = I_I.IUSNId INNER JOIN "
                                    "Institution AS Inst ON I_I.InstitutionLabel2GId = Inst.InstitutionLabel2GId"},
    {" AND C.", QV_INDICATOR_IUS " INNER JOIN Indicator_Convention AS I_C ON IUS.IUSNId = I_C.IUSNId INNER JOIN "
                                 "Convention AS C ON I_C.ConventionLabel3GId = C.ConventionLabel3GId"},
};

#undef QV_INDICATOR_IUS

// What the IUS-row list adds: the unit and the subgroup of each row.
constexpr char kUnitSubpopJoin[] =
    " INNER JOIN Unit AS U ON IUS.UnitGId = U.UnitGId INNER JOIN Subpop AS SP ON IUS.SubpopGId = SP.SubpopGId";

// The searched text as bound: blanks trimmed and NUL characters dropped, as the core cleans
// text for SQL, but with its quotes left alone, since it never becomes part of the SQL.
QString SearchText(const QString& typed) {
  QString text = typed;
  text.remove(QChar(0));
  return TrimBlanks(text);
}

QColor VbColour(qint32 colour) {
  int r = 0, g = 0, b = 0;
  SplitColor(colour, r, g, b);
  return QColor(r, g, b);
}

}  // namespace

SearchTargets& StepSearchTargets() {
  static SearchTargets targets;
  return targets;
}

frmSearch::frmSearch(SearchTargets targets, QWidget* parent) : QDialog(parent), targets_(std::move(targets)) {
  const SearchTargets& steps = StepSearchTargets();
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

  cmdSearch = DialogButton(this, QStringLiteral("cmdSearch"), QStringLiteral("&Search"), TwipsRect(4260, 120, 1275, 375));
  CmdCancel = DialogButton(this, QStringLiteral("CmdCancel"), QStringLiteral("&Cancel"), TwipsRect(4260, 570, 1275, 375));
  // Enter belongs to the text box: it searches there without any button being pressed.
  cmdSearch->setAutoDefault(false);
  CmdCancel->setAutoDefault(false);

  connect(cmdSearch, &QPushButton::clicked, this, &frmSearch::cmdSearch_Click);
  connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(txtSearchCriteria, &QLineEdit::returnPressed, this, &frmSearch::Search);

  setFixedSize(TwipsToPx(5655), TwipsToPx(1110));
  SetUpFontsAndTexts();
  txtSearchCriteria->setAccessibleName(lblSearchCaption->text());
}

frmSearch::~frmSearch() = default;

void frmSearch::ShowModal(const QString& mode, QWidget* parent, SearchTargets targets) {
  frmSearch window(std::move(targets), parent);
  window.SearchFor(mode);
  responder::Exec(QStringLiteral("frmSearch"), &window);
}

void frmSearch::SearchFor(const QString& mode) { mode_ = mode; }

void frmSearch::SetUpFontsAndTexts() {
  const AppState& a = App();
  setTheFont(this);
  for (QWidget* control : findChildren<QWidget*>()) {
    QFont f = control->font();
    if (qobject_cast<QPushButton*>(control)) {
      UseDefaultFontFace(f);
    } else {
      if (!a.sFontName.isEmpty()) f.setFamily(a.sFontName);
      if (a.iFontSize > 0) f.setPointSize(a.iFontSize);
    }
    ApplyFontStyle(f, a.iFontStyle);
    control->setFont(f);
  }
  SetCaption(QStringLiteral("SEARCH CAPTION"), lblSearchCaption);
  tips_ = AttachDialogTips(this, {{cmdSearch, GetString(QStringLiteral("TLB_SEARCH"))},
                                  {CmdCancel, GetString(QStringLiteral("CANCEL BUTTON"))}});
}

void frmSearch::cmdSearch_Click() {
  Search();
  txtSearchCriteria->selectAll();
  txtSearchCriteria->setFocus();
}

void frmSearch::Search() {
  const QString text = SearchText(txtSearchCriteria->text());
  if (text.isEmpty()) return;
  ShowStatusText(QString());
  if (mode_ == QLatin1String("IND")) SeacrhIndStrings(text);
  else SeacrhAreaStrings(text);
}

IndicatorSearch frmSearch::IndicatorSearchFor(const QString& text, int option, std::int32_t selectBy,
                                              const QString& dataExistsFilter) {
  IndicatorSearch search;
  search.parameters.insert(QLatin1String(kSearchParameter), text);
  search.conditionText = QStringLiteral(" InStr(1,I.[Indicator],%1) > 0 ").arg(QLatin1String(kSearchParameter));
  if (option < 0 || option > 6) return search;
  const ClassificationJoin& join = kJoins[option];
  search.joinText = QLatin1String(join.join);
  if (selectBy != 0) search.joinText += QLatin1String(kUnitSubpopJoin);
  search.joinText += QLatin1Char(' ');
  if (!dataExistsFilter.isEmpty()) search.conditionText += QLatin1String(join.prefix) + dataExistsFilter;
  return search;
}

void frmSearch::SeacrhIndStrings(const QString& text) {
  if (!targets_.fillAvailableIndicators) return;
  const int option = targets_.currentIndicatorOption ? targets_.currentIndicatorOption() : 0;
  const AppState& a = App();
  const IndicatorSearch search = IndicatorSearchFor(text, option, a.lIndicatorSelectBy, a.sDataExistsFilter);
  // An option outside the classifications has no join: there is nothing to search in.
  if (search.joinText.isEmpty()) return;
  targets_.fillAvailableIndicators(search);
}

QString frmSearch::AreaSearchSql(const QString& dataExistsFilter) {
  QString sql = QStringLiteral("SELECT A.AreaID, A.AreaName, A.AreaNId, A.AreaGId From Area As A  WHERE "
                               "InStr(1,A.[AreaName],%1) > 0 ")
                    .arg(QLatin1String(kSearchParameter));
  if (!dataExistsFilter.isEmpty()) sql += QStringLiteral(" AND A.") + dataExistsFilter;
  return sql + QStringLiteral(" ORDER BY A.AreaName ");
}

void frmSearch::SeacrhAreaStrings(const QString& text) {
  const AppState& a = App();
  sql::Connection& cn = cnQuorSel();
  sql::Recordset rs = cn.Query(AreaSearchSql(a.sDataExistsFilter), QVariantMap{{QLatin1String(kSearchParameter), text}});
  if (!rs.IsOpen()) {
    ReportSqlError(cn.LastError(), QStringLiteral("SeacrhAreaStrings"), false);
    return;
  }
  if (rs.Eof()) {
    ShowStatusText(GetString(QStringLiteral("Not Found")));
    return;
  }
  QList<AreaListItem> items;
  for (; !rs.Eof(); rs.MoveNext()) {
    AreaListItem item;
    item.key = QStringLiteral("A") + rs.Value(QStringLiteral("AreaNId")).toString();
    item.text = rs.Value(QStringLiteral("AreaName")).toString();
    item.tag = rs.Value(QStringLiteral("AreaGId")).toString();
    item.areaId = rs.Value(QStringLiteral("AreaID")).toString();
    if (a.bShowGlobalColor && item.tag.startsWith(QLatin1Char('-'))) item.colour = VbColour(a.lGlobalColor);
    items << item;
  }
  if (targets_.showAvailableAreas) targets_.showAvailableAreas(items);
}

}  // namespace qv
