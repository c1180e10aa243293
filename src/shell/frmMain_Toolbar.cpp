// The toolbar: its pictures, back and forward along the steps, refresh, home and search; the
// tooltips of the toolbar, the Go button and the step buttons.
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLibraryInfo>
#include <QLocale>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>

#include "components/tooltip/clsToolTip.h"
#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/Navigation.h"
#include "core/Pictures.h"
#include "core/State.h"
#include "core/TextHelpers.h"
#include "shell/ShellSettings.h"
#include "shell/frmLanguage.h"
#include "shell/frmMain.h"
#include "ui/Captions.h"
#include "ui/Hourglass.h"
#include "ui/WindowTips.h"

namespace qv {

namespace {

// Pictures of buttons 2 to 10; back and forward follow their enabled state.
const char* const kButtonPictures[11] = {nullptr,
                                         nullptr,
                                         "tlb_xp_stop.gif",
                                         "tlb_xp_refresh.gif",
                                         "tlb_xp_home.gif",
                                         "tlb_xp_search.gif",
                                         "tlb_xp_favourites.gif",
                                         "tlb_xp_history.gif",
                                         "tlb_xp_mail.gif",
                                         "tlb_xp_print.gif",
                                         "tlb_xp_edit_d.gif"};

// Caption keys of the three buttons that show a caption beside their picture.
const std::pair<int, const char*> kToolbarCaptionKeys[3] = {
    {0, "TLB_BACK_CAPTION"}, {5, "TLB_SEARCH_CAPTION"}, {6, "TLB_FAVORITES_CAPTION"}};

// Tooltip keys of buttons 0 to 9 (the edit button has none).
const char* const kToolbarTipKeys[10] = {"Comm_Back",  "TLB_FORWARD",   "TLB_STOP",    "TLB_REFRESH", "TLB_HOME",
                                         "TLB_SEARCH", "TLB_FAVORITES", "TLB_HISTORY", "TLB_MAIL",    "PRINT BUTTON"};
const char* const kStepTipKeys[4] = {"Comm_Indicator", "Comm_Time", "AREA", "DATA OPTION"};
// The names the step buttons show.
const char* const kStepCaptionKeys[4] = {"STEP_INDICATORS", "STEP_TIME", "STEP_AREAS", "STEP_DATA"};

}  // namespace

void frmMain::ChangeToolBar() {
  SetToolbarPicture(
      0, Toolbar1[0]->isEnabled() ? QStringLiteral("tlb_xp_back_h.gif") : QStringLiteral("tlb_xp_back_d.gif"));
  SetToolbarPicture(
      1, Toolbar1[1]->isEnabled() ? QStringLiteral("tlb_xp_forward_h.gif") : QStringLiteral("tlb_xp_forward_d.gif"));
  for (int i = 2; i <= 10; ++i) SetToolbarPicture(i, QString::fromLatin1(kButtonPictures[i]));
  SetGoPicture(QStringLiteral("MAIN_go.gif"));
  ResizeAddressBarControls();
}

void frmMain::Toolbar1_Click(int Index) {
  switch (Index) {
    case 0:  // back: one step lower
      if (NavigationStateRef().iCurrentStep != 0) {
        if (!picBanner1->isVisible()) picBanner1->setVisible(true);
        GoToStep(NavigationStateRef().iCurrentStep - 1);
      }
      if (NavigationStateRef().iCurrentStep == 0) {
        SetToolbarEnabled(0, false);
        SetToolbarPicture(0, QStringLiteral("tlb_xp_back_d.gif"));
      }
      if (NavigationStateRef().iCurrentStep < HistoryUpperBound()) {
        SetToolbarEnabled(1, true);
        SetToolbarPicture(1, QStringLiteral("tlb_xp_forward_h.gif"));
      }
      break;
    case 1:  // forward: one step higher, within the recorded path
      if (NavigationStateRef().iCurrentStep < HistoryUpperBound()) {
        if (!picBanner1->isVisible()) picBanner1->setVisible(true);
        GoToStep(NavigationStateRef().iCurrentStep + 1);
      }
      if (NavigationStateRef().iCurrentStep != 0) {
        SetToolbarEnabled(0, true);
        SetToolbarPicture(0, QStringLiteral("tlb_xp_back_h.gif"));
      }
      if (NavigationStateRef().iCurrentStep == HistoryUpperBound()) {
        SetToolbarEnabled(1, false);
        SetToolbarPicture(1, QStringLiteral("tlb_xp_forward_d.gif"));
      }
      break;
    case 3:  // refresh: only the data view re-reads its data
      if (ActiveChildName() == QLatin1String("frmData")) {
        sbStatusBar->SetPanelText(1, SetCaption(QStringLiteral("COMM_PROCESSING")));
        {
          Hourglass busy;
          if (IStepWindow* data = LoadedStep(QStringLiteral("frmData")); data && NavigationStateRef().iCurrentStep == 3)
            data->RefreshStep();
        }
        sbStatusBar->SetPanelText(1, QString());
      }
      break;
    case 4:
      GoToHome();
      sbStatusBar->SetPanelText(1, QString());
      break;
    case 5: ToolbarSearch(); break;
    case 6: mnumnu_Favoritesmnu_AddFavorites_Click(); break;
    case 2:  // stop: the long read of the step shown (the data view's, the periods' auto selection)
      for (const QString& step : {QStringLiteral("frmTime"), QStringLiteral("frmData")})
        if (IStepWindow* window = LoadedStep(step)) window->StopWork();
      break;
    case 9: PrintCurrentStep(); break;
    default:  // history, mail and edit do nothing
      break;
  }
}

void frmMain::ShowStartPage() {
  historyAtStartPage_ = NavigationStateRef().sNavigationHistory;
  ShowChild(QStringLiteral("frmSplash"));
  SetBannerVisible(false);
}

void frmMain::GoToHome() {
  AppState& a = App();
  qv::SetStepButtonNormal(NavigationStateRef().iCurrentStep);
  if (a.bLanguageInDatabase) HideStepForm(NavigationStateRef().iCurrentStep);
  if (mnuFilePrint) mnuFilePrint->setEnabled(false);
  NavigationStateRef().iCurrentStep = -1;
  ShowStartPage();
  a.bStartPageShown = true;
  DisableBackForward();
  SetToolbarEnabled(5, true);
  if (mnuFileSaveAs) mnuFileSaveAs->setEnabled(false);
}

void frmMain::ToolbarSearch() {
  const QString child = ActiveChildName().toUpper();
  if (child == QLatin1String("FRMSPLASH")) {
    if (frmLanguage::TellLanguageMissing()) return;
    OpenIndicatorsFromHome();
    if (App().bDatabaseReady) UnloadChild(QStringLiteral("frmSplash"));
  } else if (child == QLatin1String("FRMINDICATORS") || child == QLatin1String("FRMAREAS")) {
    SearchFor(child == QLatin1String("FRMAREAS") ? QStringLiteral("AREA") : QStringLiteral("IND"));
    sbStatusBar->SetPanelText(1, QString());
  }
}

void frmMain::RestoreGoButtonImage() {
  SetGoPicture(QStringLiteral("MAIN_go.gif"));
  bGoHover = false;
}

void frmMain::TranslateQtTexts() {
  if (qtTexts_) QCoreApplication::removeTranslator(qtTexts_.get());
  qtTexts_.reset();
  const QString code = InterfaceLanguageCode();
  if (code.isEmpty() || code.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0) return;
  auto texts = std::make_unique<QTranslator>();
  // "qt_<code>" gathers the catalogues of Qt's modules (qtbase_<code> and the others).
  if (!texts->load(QLocale(code), QStringLiteral("qt"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return;
  QCoreApplication::installTranslator(texts.get());
  qtTexts_ = std::move(texts);
}

void frmMain::SetToolTipParam() {
  oToolbarTips.reset();
  oBannerTips.reset();
  SetToolTipsForOtherControls();
}

void frmMain::CaptionToolbar() {
  // A blank behind each caption keeps it off the button's edge.
  for (const auto& [index, key] : kToolbarCaptionKeys) {
    const QString caption = WithoutAccessKeys(SetCaption(QString::fromLatin1(key)));
    if (!caption.isEmpty()) Toolbar1[static_cast<size_t>(index)]->setText(caption + QLatin1Char(' '));
  }
  LayoutToolbar();
}

void frmMain::SetToolTipsForOtherControls() {
  const AppState& a = App();
  ClearToolTips(this);
  CaptionToolbar();  // the captions beside the pictures are in the interface language too
  auto newTips = [&] {
    auto tips = std::make_unique<clsToolTip>();
    tips->Create(this);
    tips->Font(PrefsRef().sFontName, PrefsRef().iFontSize, false, false, a.iFontCharset);
    tips->MaxTipWidth(240);
    tips->DelayTime(ttDelayShow, 20000);
    return tips;
  };
  // Every picture button is named for the screen reader by its tip, or by its caption. The
  // texts are shared with the menus: their access-key marks are not shown.
  for (int i = 0; i < 10; ++i) {
    QToolButton* b = Toolbar1[static_cast<size_t>(i)];
    const QString text = WithoutAccessKeys(SetCaption(QString::fromLatin1(kToolbarTipKeys[i])));
    b->setProperty("Tag", text);
    b->setAccessibleName(text.isEmpty() ? WithoutAccessKeys(b->text().trimmed()) : text);
  }
  // The favourites button's tip and caption are the Favorites menu's caption, and the edit
  // button, which has no tip, shows the Edit menu's dimmed picture: each is heard apart from
  // its menu, by what it does.
  const QString favouritesText = SetCaption(QStringLiteral("TLB_FAVORITES_NAME"));
  Toolbar1[6]->setAccessibleName(favouritesText.isEmpty() ? QStringLiteral("Add to Favorites") : favouritesText);
  const QString editText = SetCaption(QStringLiteral("TLB_EDIT_NAME"));
  Toolbar1[10]->setAccessibleName(editText.isEmpty() ? QStringLiteral("Edit (not available)") : editText);
  const QString goText = WithoutAccessKeys(SetCaption(QStringLiteral("ADD_GO")));
  picGo->setProperty("Tag", goText);
  picGo->setAccessibleName(goText);
  // The address box is named by its caption, in the interface language.
  const QString addressText = WithoutAccessKeys(SetCaption(QStringLiteral("ADDRESS")));
  if (!addressText.isEmpty()) cmbAddress->setAccessibleName(addressText);
  // A screen reader reaches the box's edit field as a control of its own, and each tool bar by
  // its name in the View menu.
  if (cmbAddress->lineEdit()) cmbAddress->lineEdit()->setAccessibleName(cmbAddress->accessibleName());
  picToolBar->setAccessibleName(WithoutAccessKeys(SetCaption(QStringLiteral("mnu_View_ToolBars_StandardBtn"))));
  frmAddressBar->setAccessibleName(WithoutAccessKeys(SetCaption(QStringLiteral("mnu_View_ToolBars_AddressBar"))));
  // The bar's own button listing what a cut bar has no room for.
  const QString moreText = SetCaption(QStringLiteral("TLB_MORE"));
  for (QToolBar* bar : {picToolBar, frmAddressBar})
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
      more->setAccessibleName(moreText.isEmpty() ? QStringLiteral("More commands") : moreText);
  // The step buttons show their names in the interface language and are heard by the name they
  // show (a user told to press "Indicators" finds it so); tips only help in other languages.
  for (int i = 0; i < 4; ++i) {
    QLabel* step = picBannerButtons[static_cast<size_t>(i)];
    step->setText(WithoutAccessKeys(SetCaption(QString::fromLatin1(kStepCaptionKeys[i]))));
    step->setAccessibleName(step->text());
    step->setProperty("Tag", WithoutAccessKeys(SetCaption(QString::fromLatin1(kStepTipKeys[i]))));
  }
  LayoutStepButtons();
  if (a.bUseCustomControls) {
    oToolbarTips = newTips();
    for (QToolButton* b : Toolbar1) oToolbarTips->AddTool(b, b->property("Tag").toString());
    oToolbarTips->AddTool(picGo, goText);
  } else {
    for (int i : {0, 1, 3, 4, 5, 6, 9})
      Toolbar1[static_cast<size_t>(i)]->setToolTip(Toolbar1[static_cast<size_t>(i)]->property("Tag").toString());
    picGo->setToolTip(goText);
  }
  const bool english =
      a.sLanguageCode == ShellSettingsRef().sEnglishColumn || a.sLanguageCode.contains(QLatin1String("[en]"));
  if (english) return;
  if (a.bUseCustomControls) {
    oBannerTips = newTips();
    for (QLabel* b : picBannerButtons) oBannerTips->AddTool(b, b->property("Tag").toString());
  } else {
    for (QLabel* b : picBannerButtons) b->setToolTip(b->property("Tag").toString());
  }
}

}  // namespace qv
