// The message routine and the error box, answered through the responder, and a real window
// shown in French then switched to English.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "components/tooltip/clsToolTip.h"
#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/texts/LangFixture.h"
#include "platform/registry/Registry.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "support/AppFixture.h"
#include "support/EnglishLeft.h"
#include "support/StateReset.h"
#include "ui/Captions.h"
#include "ui/DialogTips.h"
#include "ui/Messages.h"

using namespace qv;
using responder::ScopedResponder;

class MessagesTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanup() {
    ResetApp();
    BindErrorSink({});
  }
  void answersMapToResultCodes_data();
  void answersMapToResultCodes();
  void escAnswersAsTheCloseBox_data();
  void escAnswersAsTheCloseBox();
  void blankTitleBecomesTheProductName();
  void literalTextInTheDefaultFont();
  void tipsOnlyOutsideEnglish();
  void buttonsSpeakTheInterfaceLanguage_data();
  void buttonsSpeakTheInterfaceLanguage();
  void buttonsShowEvenWithoutTipTexts();
  void errorsShowOnlyWhenForcedOnceSuppressed();
  void componentFailuresReachTheErrorBox();
  void aFailureIsRecordedLoggedAndShownInOneCall();
  void aNoticeIsShownAndNotedButIsNoError();
  void frenchWindowThenEnglish();
  void buttonsAnswerToAltAndALetter_data();
  void buttonsAnswerToAltAndALetter();
  void aKeyWithoutTextShowsEnglishThenTheRecord_data();
  void aKeyWithoutTextShowsEnglishThenTheRecord();

 private:
  void UseLanguage(const QString& language) {
    App().sLanguageCode = language;
    FillLanguageArray();
    ReadTranslateFile();
  }
  std::unique_ptr<test::AppFixture> fx;
};

void MessagesTest::initTestCase() {
  fx = std::make_unique<test::AppFixture>();
  QVERIFY(fx->ok());
}

void MessagesTest::init() {
  QtStateTest::init();
  QVERIFY(
      registry::SetRegistryValue(registry::HKEY_LOCAL_MACHINE, "Software\\QUORVEL", "Language Path", fx->languageDir())
          .ok());
  ResetApp();
  SettingsRef().sProductName = "Quorvel";
  SettingsRef().sEnglishColumn = "English [en]";
  PrefsRef().sFontName = "Arial";
  PrefsRef().iFontSize = 9;
  SettingsRef().sDefaultFont = "Courier New";
  SettingsRef().iDefaultFontSize = 10;
  App().bIsWindowsNT = IsWindowsNT();
  App().bUseCustomControls = true;
  UseLanguage("English [en]");
}

void MessagesTest::answersMapToResultCodes_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("answer");
  QTest::addColumn<QStringList>("buttons");
  QTest::addColumn<int>("result");
  const QStringList ok{"OK"}, okCancel{"OK", "Cancel"}, yesNo{"Yes", "No"}, ync{"Yes", "No", "Cancel"}, done{"Done"},
      li{"Locate", "Ignore"};
  QTest::newRow("1 OK") << 1 << "OK" << ok << 3;
  QTest::newRow("1 closed") << 1 << "Close" << ok << 0;
  QTest::newRow("2 OK") << 2 << "OK" << okCancel << 3;
  QTest::newRow("2 Cancel") << 2 << "Cancel" << okCancel << 4;
  QTest::newRow("2 closed") << 2 << "Close" << okCancel << 4;
  QTest::newRow("3 Yes") << 3 << "Yes" << yesNo << 1;
  QTest::newRow("3 No") << 3 << "No" << yesNo << 2;
  QTest::newRow("3 closed") << 3 << "Close" << yesNo << 2;
  QTest::newRow("4 Yes") << 4 << "Yes" << ync << 1;
  QTest::newRow("4 No") << 4 << "No" << ync << 2;
  QTest::newRow("4 Cancel") << 4 << "Cancel" << ync << 4;
  QTest::newRow("4 closed") << 4 << "Close" << ync << 4;
  QTest::newRow("5 Done") << 5 << "Done" << done << 5;
  QTest::newRow("5 closed") << 5 << "Close" << done << 0;
  QTest::newRow("6 Locate") << 6 << "Locate" << li << 3;
  QTest::newRow("6 Ignore") << 6 << "Ignore" << li << 4;
  QTest::newRow("6 closed") << 6 << "Close" << li << 0;
  QTest::newRow("3 Esc") << 3 << "Esc" << yesNo << 2;
  QTest::newRow("unknown kind") << 7 << "Close" << QStringList() << 0;
}

void MessagesTest::answersMapToResultCodes() {
  QFETCH(int, kind);
  QFETCH(QString, answer);
  QFETCH(QStringList, buttons);
  QFETCH(int, result);
  ScopedResponder r;
  r.Queue("034", answer);
  QCOMPARE(static_cast<int>(ShowMessage("034", msg::Buttons(kind), msg::kQuestion)), result);
  QCOMPARE(r.Shown().size(), 1);
  QCOMPARE(r.Shown()[0].buttons, buttons);
  QCOMPARE(r.Shown()[0].text, GetString("034"));
  QCOMPARE(r.Pending(), 0);
}

// Esc, pressed on the button that has the focus, closes the box with the answer that leaves
// things as they are, as the close box does: No to a question, Cancel where the box has it.
void MessagesTest::escAnswersAsTheCloseBox_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("result");
  QTest::newRow("OK") << 1 << 0;
  QTest::newRow("OK, Cancel") << 2 << 4;
  QTest::newRow("Yes, No") << 3 << 2;
  QTest::newRow("Yes, No, Cancel") << 4 << 4;
  QTest::newRow("Done") << 5 << 0;
  QTest::newRow("Locate, Ignore") << 6 << 0;
}

void MessagesTest::escAnswersAsTheCloseBox() {
  QFETCH(int, kind);
  QFETCH(int, result);
  for (const QString& language : {QStringLiteral("English [en]"), QStringLiteral("French [fr]")}) {
    UseLanguage(language);
    ScopedResponder r;
    QString focused;
    r.QueueAction("034", [&focused](QWidget* box) {
      QWidget* target = box->focusWidget();
      if (!target)
        for (auto* b : box->findChildren<QPushButton*>())
          if (b->isVisible()) {
            b->setFocus();
            target = b;
            break;
          }
      focused = target ? target->objectName() : QString();
      QTest::keyClick(target ? target : box, Qt::Key_Escape);
      return QVariant();
    });
    // Were Esc to do nothing, the first button would be pressed next.
    r.QueueAction("034", [](QWidget* box) {
      for (auto* b : box->findChildren<QPushButton*>())
        if (b->isVisible()) {
          b->click();
          break;
        }
      return QVariant();
    });
    QCOMPARE(static_cast<int>(ShowMessage("034", msg::Buttons(kind), msg::kQuestion)), result);
    QVERIFY2(focused.startsWith("cmdButton"), qPrintable(language + ": Esc pressed on " + focused));
    QCOMPARE(r.Pending(), 1);
  }
}

void MessagesTest::blankTitleBecomesTheProductName() {
  ScopedResponder r;
  r.Queue("*", "OK");
  r.Queue("*", "OK");
  QString title = "   ";
  ShowMessage("035", msg::kOK, msg::kInformation, title);
  QCOMPARE(title, QString("Quorvel"));
  QCOMPARE(r.Shown()[0].title, QString("Quorvel"));
  QString own = "Favourites";
  ShowMessage("035", msg::kOK, msg::kInformation, own);
  QCOMPARE(r.Shown()[1].title, QString("Favourites"));
  QCOMPARE(own, QString("Favourites"));
}

void MessagesTest::literalTextInTheDefaultFont() {
  ScopedResponder r;
  r.Queue("*", "OK");
  PrefsRef().iFontStyle = 3;
  ShowMessage("Some literal text", msg::kOK, msg::kInformation, QString(), false);
  QCOMPARE(r.Shown()[0].text, QString("Some literal text"));
  const QFont f = r.Shown()[0].details.value("textFont").value<QFont>();
  QCOMPARE(f.family(), QString("Courier New"));
  QCOMPARE(f.pointSize(), 10);
  QVERIFY(f.bold() && f.italic());
}

void MessagesTest::tipsOnlyOutsideEnglish() {
  ScopedResponder r;
  r.Queue("*", "Yes");
  r.Queue("*", "Yes");
  ShowMessage("034", msg::kYesNo, msg::kQuestion);
  QCOMPARE(r.Shown()[0].tips, QStringList({"", ""}));
  UseLanguage("French [fr]");
  ShowMessage("034", msg::kYesNo, msg::kQuestion);
  QCOMPARE(r.Shown()[1].tips, QStringList({"Oui", "Non"}));
}

void MessagesTest::buttonsSpeakTheInterfaceLanguage_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("answer");
  QTest::addColumn<QStringList>("buttons");
  QTest::addColumn<int>("result");
  QTest::newRow("1 OK") << 1 << "OK" << QStringList{"OK"} << 3;
  QTest::newRow("2 Cancel") << 2 << "Annuler" << QStringList{"OK", "Annuler"} << 4;
  QTest::newRow("3 No") << 3 << "Non" << QStringList{"Oui", "Non"} << 2;
  QTest::newRow("4 Yes") << 4 << "Oui" << QStringList{"Oui", "Non", "Annuler"} << 1;
  QTest::newRow("5 Done") << 5 << "Terminé" << QStringList{"Terminé"} << 5;
  QTest::newRow("6 Ignore") << 6 << "Ignorer" << QStringList{"Localiser", "Ignorer"} << 4;
}

// In French every button set speaks French, and a button is answered by what it shows.
void MessagesTest::buttonsSpeakTheInterfaceLanguage() {
  QFETCH(int, kind);
  QFETCH(QString, answer);
  QFETCH(QStringList, buttons);
  QFETCH(int, result);
  UseLanguage("French [fr]");
  const test::EnglishTable english(GetLanguageFilePath("QUOR", "French [fr]"));
  QVERIFY(english.ok());
  ScopedResponder r;
  r.Queue("034", answer);
  QCOMPARE(static_cast<int>(ShowMessage("034", msg::Buttons(kind), msg::kQuestion)), result);
  QCOMPARE(r.Shown()[0].buttons, buttons);
  QCOMPARE(english.EnglishIn(r.Shown()[0].buttons), QStringList());
  QCOMPARE(r.Pending(), 0);
}

void MessagesTest::buttonsShowEvenWithoutTipTexts() {
  // A language file that lacks the tip keys, and then no texts at all: the exit question
  // must still be answerable.
  const QString folder = fx->path("partial");
  QDir().mkpath(folder);
  QVERIFY(test::MakeLanguageDb(folder + "/QV_Partial [pa].mdb", "Partial pa", "Partial [pa]", 0, 1033,
                               {"English en", "Partial pa"}, {{"034", "Close?", "Fermer ?", "QV"}}));
  QVERIFY(registry::SetRegistryValue(registry::HKEY_LOCAL_MACHINE, "Software\\QUORVEL", "Language Path", folder).ok());
  UseLanguage("Partial [pa]");
  ScopedResponder r;
  r.Queue("034", "Yes");
  QCOMPARE(ShowMessage("034", msg::kYesNo, msg::kQuestion), msg::kYes);
  QCOMPARE(r.Shown()[0].buttons, QStringList({"Yes", "No"}));
  QCOMPARE(r.Shown()[0].text, QString("Fermer ?"));

  ReleaseLanguageTexts();
  r.Queue("034", "No");
  QCOMPARE(ShowMessage("034", msg::kYesNo, msg::kQuestion), msg::kNo);
  QCOMPARE(r.Shown()[1].buttons, QStringList({"Yes", "No"}));
}

void MessagesTest::errorsShowOnlyWhenForcedOnceSuppressed() {
  ScopedResponder r;
  r.Queue("*", "OK");
  r.Queue("*", "OK");
  App().bSuppressErrors = true;
  ShowErrorMessage(5, "Invalid procedure call or argument", "MDIForm_Load");
  QVERIFY(r.Shown().isEmpty());
  ShowErrorMessage(5, "Invalid procedure call or argument", "MDIForm_Load", true);
  QCOMPARE(r.Shown().size(), 1);
  QCOMPARE(r.Shown()[0].text, QString("5\nInvalid procedure call or argument\n\nMDIForm_Load"));
  QCOMPARE(r.Shown()[0].title, QString("Quorvel"));
  QCOMPARE(r.Shown()[0].buttons, QStringList{"OK"});

  BindErrorDisplay();
  ReportError(53, "File not found", "OpenDatabase");
  QCOMPARE(r.Shown().size(), 1);
  ReportError(53, "File not found", "OpenDatabase", true);
  QCOMPARE(r.Shown().size(), 2);
  QCOMPARE(r.Shown()[1].key, QString("OpenDatabase"));
  App().bSuppressErrors = false;  // before the start-up switches display off, every report shows
  ReportError(1, "x", "Early");
  QCOMPARE(r.Shown().size(), 3);
}

void MessagesTest::componentFailuresReachTheErrorBox() {
  // A failure of the tooltip library comes back as a value; the window's handler reports it
  // under its own name with the library's number, and the error box shows both. Without a
  // name to report under, the window goes on silently.
  UseLanguage("French [fr]");  // tips are attached only outside English
  ScopedResponder r;
  r.Queue("*", "OK");
  r.Queue("*", "OK");
  BindErrorDisplay();
  App().bSuppressErrors = false;
  const QString notSet = "Object variable or With block variable not set";
  struct Case {
    const char* reportAs;
    int shown;
  };
  for (const Case& c : {Case{"", 0}, Case{"SetToolTipParam", 1}}) {
    ClearLastError();
    QVERIFY(!AttachDialogTips(nullptr, {}, c.reportAs));
    QCOMPARE(ErrorCount(), c.shown);
    QCOMPARE(r.Shown().size(), c.shown);
  }
  QCOMPARE(LastError().code, 91L);
  QCOMPARE(LastError().procedure, QString("SetToolTipParam"));
  QCOMPARE(r.Shown()[0].text, "91\n" + notSet + "\n\nSetToolTipParam");

  // Reported without a handler's name, an error keeps the procedure it arose in.
  ReportError(Error(91, notSet, "SetUpWindowTips"));
  QCOMPARE(r.Shown().size(), 2);
  QCOMPARE(r.Shown()[1].text, "91\n" + notSet + "\n\nSetUpWindowTips");

  // A window that can hold tips gets them, and nothing is reported.
  QWidget window;
  auto* ok = new QPushButton(&window);
  ClearLastError();
  const std::unique_ptr<clsToolTip> tips = AttachDialogTips(&window, {{ok, "Fermer"}}, "SetToolTipParam");
  QVERIFY(tips);
  QCOMPARE(tips->ToolText(ok), QString("Fermer"));
  QCOMPARE(ErrorCount(), 0);
}

void MessagesTest::aFailureIsRecordedLoggedAndShownInOneCall() {
  // One call records and logs the failure with its key and shows its box at once, even while
  // error display is off as it is once the program has started, and the error display does not
  // show it a second time.
  BindErrorDisplay();
  App().bSuppressErrors = true;
  struct Case {
    const char* name;
    Failure failure;
    QString procedure;  // as recorded
    QString text;       // as the real box shows it
    int icon;
  };
  const QString damaged = GetString("GALLERY ITEM DAMAGED");
  const QString removeFailed = GetString("FAV REMOVE FAILED");
  QVERIFY(damaged != "GALLERY ITEM DAMAGED" && removeFailed != "FAV REMOVE FAILED");
  const Case cases[] = {
      {"the key's message, under the handler's name",
       {Error(53, "File not found", "Open"), "ShowXLS", "GALLERY ITEM DAMAGED"}, "ShowXLS", damaged,
       int(msg::kExclamation)},
      {"the error's own procedure, another icon",
       {Error(75, "Path/File access error", "ReadKeptList"), QString(), "GALLERY ITEM DAMAGED", msg::kInformation},
       "ReadKeptList", damaged, int(msg::kInformation)},
      {"the reason after the key's text",
       {Error(75, "Permission denied"), "cmdRemove_Click", "FAV REMOVE FAILED", msg::kExclamation,
        "Permission denied"},
       "cmdRemove_Click", removeFailed + "\n\nPermission denied", int(msg::kExclamation)},
  };
  for (const Case& c : cases) {
    ClearLastError();
    ScopedResponder r;
    QString drawn;
    bool visible = false;
    const QString key = c.failure.messageKey;
    // A box that shows its reason beside the key's text is asked under the whole text.
    const QString asked = c.failure.detail.isEmpty() ? key : c.text;
    r.QueueAction(asked, [&](QWidget* box) {
      visible = box->isVisible();
      if (auto* label = box->findChild<QLabel*>("lblText")) drawn = label->text();
      if (auto* ok = box->findChild<QPushButton*>("cmdButton0")) ok->click();
      return QVariant();
    });
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QString("Error %1 in %2: %3")
                                                      .arg(c.failure.error.code)
                                                      .arg(c.procedure, c.failure.error.description)));
    ReportFailure(c.failure);
    QVERIFY2(r.ShownKeys() == QStringList{asked}, c.name);
    QVERIFY2(visible, c.name);
    QCOMPARE(drawn, c.text);
    QCOMPARE(r.Shown()[0].details.value("icon").toInt(), c.icon);
    QCOMPARE(ErrorCount(), 1);
    const ErrorRecord e = LastError();
    QCOMPARE(e.code, c.failure.error.code);
    QCOMPARE(e.description, c.failure.error.description);
    QCOMPARE(e.procedure, c.procedure);
    QCOMPARE(e.messageKey, key);
  }

  // Without a key: a warning box titled by the command that met it, over the description.
  ClearLastError();
  ScopedResponder r;
  r.Queue("ctlWord", "OK");
  QTest::ignoreMessage(QtWarningMsg, "Error 75 in ctlWord: Cannot write the file");
  Failure titled;
  titled.error = Error(75, "Cannot write the file", "ctlWord");
  titled.title = "Export";
  ReportFailure(titled);
  QCOMPARE(r.ShownKeys(), QStringList{"ctlWord"});
  QCOMPARE(r.Shown()[0].title, QString("Export"));
  QCOMPARE(r.Shown()[0].text, QString("Cannot write the file"));
  QCOMPARE(ErrorCount(), 1);
  QCOMPARE(LastError().procedure, QString("ctlWord"));
}

void MessagesTest::aNoticeIsShownAndNotedButIsNoError() {
  // Told in its box as a failure is, with its icon and the words it is given; noted in the log as
  // a notice, never as an error, and not recorded as one.
  BindErrorDisplay();
  ClearLastError();
  ScopedResponder r;
  const QString path = "/app/Data/Sample.mdb";
  const QString text = GetString("SAMPLE DATABASE MISSING").arg(path);
  QVERIFY(text.contains(path));
  QString drawn;
  r.QueueAction(text, [&](QWidget* box) {
    if (auto* label = box->findChild<QLabel*>("lblText")) drawn = label->text();
    if (auto* ok = box->findChild<QPushButton*>("cmdButton0")) ok->click();
    return QVariant();
  });
  QTest::failOnWarning(QRegularExpression("."));
  QTest::ignoreMessage(QtInfoMsg, "Notice in MDIForm_Load: No file at /app/Data/Sample.mdb");
  Failure notice(Error(53, "No file at " + path), "MDIForm_Load", "SAMPLE DATABASE MISSING", msg::kInformation);
  notice.args = QStringList{path};
  TellNotice(notice);
  QCOMPARE(r.ShownKeys(), QStringList{text});
  QCOMPARE(drawn, text);
  QCOMPARE(r.Shown()[0].details.value("icon").toInt(), int(msg::kInformation));
  QCOMPARE(ErrorCount(), 0);
}

void MessagesTest::frenchWindowThenEnglish() {
  // A window captions its controls by key; shown in French it shows French texts, and after a
  // change of language the same set-up shows English ones.
  QWidget window;
  auto* question = new QLabel(&window);
  auto* yes = new QPushButton(&window);
  auto* no = new QPushButton(&window);
  yes->move(0, 40);
  no->move(100, 40);
  const auto caption = [&] {
    SetCaption("034", question);
    SetCaption("Yes", yes);
    SetCaption("No", no);
  };
  UseLanguage("French [fr]");
  caption();
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCOMPARE(yes->text(), QString("Oui"));
  QCOMPARE(no->text(), QString("Non"));
  QVERIFY(question->text().contains("Quorvel"));
  const QString french = question->text();

  ScopedResponder r;
  r.Queue("034", "Oui");
  QCOMPARE(ShowMessage("034", msg::kYesNo, msg::kQuestion), msg::kYes);
  QCOMPARE(r.Shown()[0].text, french);

  UseLanguage("English [en]");
  caption();
  QCOMPARE(yes->text(), QString("Yes"));
  QCOMPARE(no->text(), QString("No"));
  QVERIFY(question->text() != french);
  QVERIFY(!question->text().isEmpty());
}

// Every button of a box is pressed by Alt and a letter its caption underlines, in English and
// in French, one letter per button within the box.
void MessagesTest::buttonsAnswerToAltAndALetter_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("letter");
  QTest::addColumn<int>("result");
  const QString en = "English [en]", fr = "French [fr]";
  QTest::newRow("en Yes/No: Y") << en << 3 << int(Qt::Key_Y) << 1;
  QTest::newRow("en Yes/No: N") << en << 3 << int(Qt::Key_N) << 2;
  QTest::newRow("en Yes/No/Cancel: Y") << en << 4 << int(Qt::Key_Y) << 1;
  QTest::newRow("en Yes/No/Cancel: C") << en << 4 << int(Qt::Key_C) << 4;
  QTest::newRow("fr Oui/Non: O") << fr << 3 << int(Qt::Key_O) << 1;
  QTest::newRow("fr Oui/Non: N") << fr << 3 << int(Qt::Key_N) << 2;
  QTest::newRow("fr Oui/Non/Annuler: O") << fr << 4 << int(Qt::Key_O) << 1;
  QTest::newRow("fr Oui/Non/Annuler: N") << fr << 4 << int(Qt::Key_N) << 2;
  QTest::newRow("fr Oui/Non/Annuler: A") << fr << 4 << int(Qt::Key_A) << 4;
}

void MessagesTest::buttonsAnswerToAltAndALetter() {
  QFETCH(QString, language);
  QFETCH(int, kind);
  QFETCH(int, letter);
  QFETCH(int, result);
  UseLanguage(language);
  ScopedResponder r;
  QStringList keys;
  bool active = false, closedByTheKey = false;
  r.QueueAction("034", [&](QWidget* box) {
    box->activateWindow();
    active = QTest::qWaitForWindowActive(box);
    for (auto* b : box->findChildren<QPushButton*>())
      if (b->isVisible()) keys << QKeySequence::mnemonic(b->text()).toString();
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : box, Qt::Key(letter), Qt::AltModifier);
    // A mnemonic presses its button the way a click is shown: it lets go a moment later.
    closedByTheKey = QTest::qWaitFor([box] { return !box->isVisible(); });
    return QVariant();
  });
  QCOMPARE(static_cast<int>(ShowMessage("034", msg::Buttons(kind), msg::kQuestion)), result);
  QVERIFY(active);
  QVERIFY2(closedByTheKey, qPrintable(keys.join(", ")));
  QCOMPARE(keys.size(), kind == 3 ? 2 : 3);
  QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());  // no key shared
  QVERIFY2(!keys.contains(QString()), qPrintable(keys.join(", ")));
}

// A key whose row an older or imported language file lacks shows the English file's text, and
// where that lacks it too the record's own words: never an empty box.
void MessagesTest::aKeyWithoutTextShowsEnglishThenTheRecord_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<QStringList>("rowGoneFrom");  // the language files the key's row is deleted from
  QTest::addColumn<bool>("english");             // the English text shows, else the record's words
  const QString en = "QV_English [en].mdb", fr = "QV_French [fr].mdb";
  QTest::newRow("French file lacks it") << "French [fr]" << QStringList{fr} << true;
  QTest::newRow("both files lack it, French") << "French [fr]" << QStringList{fr, en} << false;
  QTest::newRow("English file lacks it") << "English [en]" << QStringList{en} << false;
}

void MessagesTest::aKeyWithoutTextShowsEnglishThenTheRecord() {
  QFETCH(QString, language);
  QFETCH(QStringList, rowGoneFrom);
  QFETCH(bool, english);
  const QString key = "GALLERY ITEM DAMAGED";
  const QString folder = fx->path(QString("lang-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
  QVERIFY(QDir().mkpath(folder));
  for (const QString& file : QDir(fx->languageDir()).entryList({"*.mdb"}, QDir::Files)) {
    QFile::remove(folder + "/" + file);
    QVERIFY(QFile::copy(fx->languageDir() + "/" + file, folder + "/" + file));
  }
  QString englishText;
  {
    auto cn = sql::Connection::Open(folder + "/QV_English [en].mdb", sql::Connection::Mode::ReadOnly);
    QVERIFY(cn && cn->IsOpen());
    sql::Recordset row = cn->Query("SELECT \"English en\" FROM Strings WHERE VariableName = ?", {key});
    QVERIFY(row.IsOpen() && !row.Eof());
    englishText = row.Value(0).toString();
  }
  QVERIFY(!englishText.isEmpty());
  for (const QString& file : rowGoneFrom) {
    auto cn = sql::Connection::Open(folder + "/" + file, sql::Connection::Mode::ReadWrite);
    QVERIFY(cn && cn->IsOpen());
    QVERIFY(cn->Execute("DELETE FROM Strings WHERE VariableName = ?", {key}));
  }
  QVERIFY(registry::SetRegistryValue(registry::HKEY_LOCAL_MACHINE, "Software\\QUORVEL", "Language Path", folder).ok());
  UseLanguage(language);
  QCOMPARE(App().sLanguageCode, language);
  QCOMPARE(GetString(key), QString());

  const Error failed(53, "File not found: Gallery.xls", "Open");
  const QString words = english ? englishText : "53\nFile not found: Gallery.xls\n\nShowXLS";
  BindErrorDisplay();
  const auto drawnText = [](QString& drawn) {
    return [&drawn](QWidget* box) {
      if (auto* label = box->findChild<QLabel*>("lblText")) drawn = label->text();
      if (auto* ok = box->findChild<QPushButton*>("cmdButton0")) ok->click();
      return QVariant();
    };
  };
  // Through the one failure call, and reported with its key for the error display to show.
  for (bool reported : {false, true}) {
    ScopedResponder r;
    QString drawn;
    r.QueueAction("*", drawnText(drawn));
    QTest::ignoreMessage(QtWarningMsg, "Error 53 in ShowXLS: File not found: Gallery.xls");
    if (reported) {
      ErrorRecord record;
      static_cast<Error&>(record) = failed;
      record.procedure = "ShowXLS";
      record.messageKey = key;
      record.forced = true;
      ReportError(record);
    } else {
      ReportFailure(Failure(failed, "ShowXLS", key));
    }
    QCOMPARE(r.Shown().size(), 1);
    QCOMPARE(drawn, words);
  }
  // The message routine alone: the English text where there is one.
  if (english) {
    ScopedResponder r;
    QString drawn;
    r.QueueAction(key, drawnText(drawn));
    ShowMessage(key, msg::kOK, msg::kExclamation);
    QCOMPARE(drawn, englishText);
  }
}

QTEST_MAIN(MessagesTest)
#include "MessagesTest.moc"
