#include "selection/autoselect/StepErrors.h"
#include "core/Navigation.h"
#include "selection/autoselect/frmAutoSelect.h"
#include "selection/autoselect/SelectionState.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QString>

#include "components/tooltip/clsToolTip.h"
#include "core/Database.h"
#include "core/Language.h"
#include "core/MainWindowLink.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Recordset.h"
#include "preferences/PreferenceChanges.h"
#include "ui/Captions.h"
#include "ui/DialogLayout.h"
#include "ui/DialogTips.h"
#include "ui/Messages.h"

namespace qv {

namespace {

// The loaded dialog with its tips. Its answers (mode, cancelled, closed by the box) and the
// indicator count put in place of the main window's outlive an unload and live in the
// selection's state.
struct DialogState {
  std::unique_ptr<clsToolTip> tips;
  QPointer<frmAutoSelect> form;
  QString language;  // the interface language the loaded dialog speaks
};

DialogState& State() {
  static DialogState state;
  return state;
}

struct Option {
  const char* key;
  const char* probe;
  bool indicators;  // the indicator option of modes 1 and 2, which the indicator rule decides
};

constexpr Option kSelectedIndicators{"AutoUseSelInd", "SELECT IUSNId FROM _SelIUSNId", true};
constexpr Option kSelectedPeriods{"AutoUseSelTime", "SELECT TimePeriodNId FROM _SelTimePeriod", false};
constexpr Option kSelectedAreas{"AutoUseSelAreas", "SELECT AreaNId FROM _SelArea", false};

// Whether the query returns a row. A probe that cannot run counts as an empty selection (an
// unreadable table cannot restrict anything) and is reported under the property's name.
bool ProbeHasRows(const char* probe) {
  sql::Connection& cn = cnQuorSel();
  sql::Recordset rs = cn.Query(QString::fromLatin1(probe) + QStringLiteral(" LIMIT 1"));
  if (!rs.IsOpen()) {
    ReportStepError(rs.LastError().ok() ? cn.LastError() : rs.LastError(), QStringLiteral("AutoFor"), false);
    return false;
  }
  return !rs.Eof();
}

void Prepare(QCheckBox* box, const Option& option) {
  SetCaption(QString::fromLatin1(option.key), box);
  if (ProbeHasRows(option.probe)) return;
  if (option.indicators && ListedIndicatorsCount()) return;
  box->setEnabled(false);
  box->setChecked(false);
}

}  // namespace

frmAutoSelect::frmAutoSelect() : QDialog(nullptr) {
  setObjectName(QStringLiteral("frmAutoSelect"));
  setWindowTitle(QStringLiteral("Auto Select"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setAttribute(Qt::WA_DeleteOnClose, false);

  cmdOK = DialogButton(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"), TwipsRect(2985, 1785, 1230, 345));
  CmdCancel =
      DialogButton(this, QStringLiteral("CmdCancel"), QStringLiteral("Cancel"), TwipsRect(4245, 1785, 1230, 345));
  cmdOK->setDefault(true);
  cmdOK->setAutoDefault(true);
  CmdCancel->setAutoDefault(false);

  Frame1 = new QGroupBox(QStringLiteral("Filter"), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setGeometry(TwipsRect(210, 210, 5235, 1335));
  chkOptOne = new QCheckBox(QStringLiteral("Use selected Indicators"), Frame1);
  chkOptOne->setObjectName(QStringLiteral("chkOptOne"));
  chkOptOne->setGeometry(TwipsRect(240, 405, 4875, 195));
  chkOptTwo = new QCheckBox(QStringLiteral("Use selected Areas"), Frame1);
  chkOptTwo->setObjectName(QStringLiteral("chkOptTwo"));
  chkOptTwo->setGeometry(TwipsRect(240, 810, 4875, 195));
  chkShow = new QCheckBox(QStringLiteral("Do not ask again"), this);
  chkShow->setObjectName(QStringLiteral("chkShow"));
  chkShow->setGeometry(TwipsRect(255, 1800, 2715, 315));

  // Tab order as designed: OK, Cancel, the two options, do-not-ask.
  setTabOrder(cmdOK, CmdCancel);
  setTabOrder(CmdCancel, chkOptOne);
  setTabOrder(chkOptOne, chkOptTwo);
  setTabOrder(chkOptTwo, chkShow);

  connect(cmdOK, &QPushButton::clicked, this, &frmAutoSelect::cmdOK_Click);
  connect(CmdCancel, &QPushButton::clicked, this, &frmAutoSelect::CmdCancel_Click);

  setFixedSize(TwipsToPx(5670), TwipsToPx(2310));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect r = rect();
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
  }
}

frmAutoSelect::~frmAutoSelect() = default;

clsToolTip* frmAutoSelect::ToolTips() const { return State().tips.get(); }

frmAutoSelect* frmAutoSelect::Loaded() { return State().form.data(); }

int frmAutoSelect::IndicatorListCount() {
  if (const auto& count = selection::SelectionStateRef().autoSelectIndicatorCount) return count();
  IMainWindowLink* link = MainWindowLinkRef();
  return link ? link->SelectedCount(0) : 0;
}

void frmAutoSelect::SetIndicatorListCount(std::function<int()> count) {
  selection::SelectionStateRef().autoSelectIndicatorCount = std::move(count);
}

void frmAutoSelect::SetAutoFor(long mode) {
  DialogState& s = State();
  selection::SelectionStateRef().autoSelectMode = mode;
  // A dialog a Cancel left loaded speaks the language it was loaded in: after a change of the
  // interface language it is loaded again, so that no caption, button or tip of the other stays.
  if (s.form && s.language != App().sLanguageCode) Unload();
  if (!s.form) {
    s.form = new frmAutoSelect();
    s.form->Form_Load();
  }
  s.form->PrepareOptions();
}

long frmAutoSelect::AutoFor() { return selection::SelectionStateRef().autoSelectMode; }
bool frmAutoSelect::Opt1Chk() { return Loaded() && Loaded()->chkOptOne->isChecked(); }
bool frmAutoSelect::Opt2Chk() { return Loaded() && Loaded()->chkOptTwo->isChecked(); }
bool frmAutoSelect::canceled() { return selection::SelectionStateRef().autoSelectCancelled; }

void frmAutoSelect::Unload() {
  if (frmAutoSelect* form = Loaded()) {
    form->hide();
    delete form;
  }
}

void frmAutoSelect::ShowModal() {
  frmAutoSelect* form = Loaded();
  if (!form) return;
  selection::SelectionState& s = selection::SelectionStateRef();
  s.autoSelectClosedByBox = false;
  const int result = responder::Exec(QStringLiteral("frmAutoSelect"), form);
  // Only OK accepts; a dialog that ended any other way (or that nothing answered) is cancelled.
  s.autoSelectCancelled = result != QDialog::Accepted || s.autoSelectClosedByBox;
  if (s.autoSelectClosedByBox) Unload();
}

void frmAutoSelect::Form_Load() {
  State().language = App().sLanguageCode;
  setTheFont(this);
  for (QPushButton* b : {CmdCancel, cmdOK}) {
    QFont f = b->font();
    UseDefaultFontFace(f);
    b->setFont(f);
  }
  SetDialogCaptions();
  SetToolTipsForOtherControls();
}

void frmAutoSelect::SetDialogCaptions() {
  setWindowTitle(GetStringOr(QStringLiteral("AUTO SELECT CAPTION"), QStringLiteral("Auto Select")));
  CmdCancel->setText(GetStringOr(QStringLiteral("CANCEL BUTTON"), QStringLiteral("Cancel")));
  CmdCancel->setAccessibleName(CmdCancel->text());
  SetCaption(QStringLiteral("Filters"), Frame1);
  SetCaption(QStringLiteral("DoNotAsk"), chkShow);
  cmdOK->setProperty("Tag", SetCaption(QStringLiteral("OK BUTTON")));
  CmdCancel->setProperty("Tag", SetCaption(QStringLiteral("CANCEL BUTTON")));
}

void frmAutoSelect::SetToolTipsForOtherControls() {
  DialogState& s = State();
  s.tips.reset();
  // In English the buttons say what they do; elsewhere they carry their texts as tips.
  s.tips = AttachDialogTips(
      this, {{cmdOK, cmdOK->property("Tag").toString()}, {CmdCancel, CmdCancel->property("Tag").toString()}},
      QStringLiteral("SetToolTipsForOtherControls"));
}

void frmAutoSelect::PrepareOptions() {
  for (QCheckBox* box : {chkOptOne, chkOptTwo}) {
    box->setEnabled(true);
    box->setChecked(true);
  }
  switch (selection::SelectionStateRef().autoSelectMode) {
    case autoselect::kIndicators:
      Prepare(chkOptOne, kSelectedPeriods);
      Prepare(chkOptTwo, kSelectedAreas);
      break;
    case autoselect::kTime:
      Prepare(chkOptOne, kSelectedIndicators);
      Prepare(chkOptTwo, kSelectedAreas);
      break;
    case autoselect::kAreas:
      Prepare(chkOptOne, kSelectedIndicators);
      Prepare(chkOptTwo, kSelectedPeriods);
      break;
    default: break;
  }
  chkShow->setChecked(false);
}

void frmAutoSelect::cmdOK_Click() {
  if (chkShow->isChecked()) prefs::StopOfferingAutoSelect();
  selection::SelectionStateRef().autoSelectCancelled = false;
  accept();
}

void frmAutoSelect::CmdCancel_Click() { reject(); }

void frmAutoSelect::reject() {
  selection::SelectionStateRef().autoSelectCancelled = true;
  QDialog::reject();
}

void frmAutoSelect::closeEvent(QCloseEvent* event) {
  selection::SelectionStateRef().autoSelectClosedByBox = true;
  QDialog::closeEvent(event);
}

// With all elements listed, the indicator step's list may hold indicators without data rows,
// which never reach the table; the first visit recorded in the history decides.
bool ListedIndicatorsCount() {
  if (PrefsRef().lDataExistsMode != 1) return false;
  for (const QString& name : NavigationStateRef().sNavigationHistory) {
    if (name.compare(QStringLiteral("frmIndicators"), Qt::CaseInsensitive) == 0)
      return frmAutoSelect::IndicatorListCount() > 0;
  }
  return false;
}

namespace {

// The period and area steps restrict by the selected indicators through _SelIUSNId. With every
// element listed the indicator step's list may hold indicators while the table holds none (they
// have no data); restricting by them would find nothing and empty the selection without a word.
// The user is told why and nothing changes.
AutoSelectChoice RefuseIndicatorsWithoutRows(long mode, AutoSelectChoice choice) {
  if (!choice.proceed || !choice.first || mode == autoselect::kIndicators) return choice;
  if (ProbeHasRows(kSelectedIndicators.probe)) return choice;
  ShowMessage(QStringLiteral("AUTO SELECT NO INDICATOR"), msg::kOK, msg::kInformation);
  choice.proceed = false;
  return choice;
}

}  // namespace

AutoSelectChoice AskAutoSelect(long mode, bool first, bool second) {
  if ((!first && !second) || !PrefsRef().bShowAutoSelectForm)
    return RefuseIndicatorsWithoutRows(mode, {true, first, second});
  frmAutoSelect::SetAutoFor(mode);
  frmAutoSelect::ShowModal();
  if (frmAutoSelect::canceled()) return {false, first, second};
  AutoSelectChoice choice{true, frmAutoSelect::Opt1Chk(), frmAutoSelect::Opt2Chk()};
  frmAutoSelect::Unload();
  return RefuseIndicatorsWithoutRows(mode, choice);
}

}  // namespace qv
