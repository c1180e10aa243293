// The message routine over the message box library, and the error box.
#include "ui/Messages.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>

#include "components/msgbox/cMsgBox.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/FatalMessage.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/WindowHooks.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Quote.h"
#include "platform/sql/Recordset.h"
#include "ui/Captions.h"
#include "ui/WindowSettings.h"

namespace qv {
namespace {

struct ButtonSet {
  int count;
  const char* captions[3];
  const char* tipKeys[3];
  int answers[4];  // for cCustom1, cCustom2, cCustom3 and cErr
};

// Kinds 1 to 6: the English captions, the keys of their texts, and how the box's answer maps.
const ButtonSet kSets[6] = {
    {1, {"OK"}, {"OK BUTTON"}, {3, 0, 0, 0}},
    {2, {"OK", "Cancel"}, {"OK BUTTON", "CANCEL BUTTON"}, {3, 4, 0, 4}},
    {2, {"Yes", "No"}, {"Yes", "No"}, {1, 2, 0, 2}},
    {3, {"Yes", "No", "Cancel"}, {"Yes", "No", "CANCEL BUTTON"}, {1, 2, 4, 4}},
    {1, {"Done"}, {"Comm_Done"}, {5, 0, 0, 0}},
    {2, {"Locate", "Ignore"}, {"Locate", "Ignore"}, {3, 4, 0, 0}},
};

// `caption` with an access key no other button of the box has (`taken` holds theirs, in lower
// case): the one its text marks with "&", or else its first letter still free. Every box
// is answered by Alt and a letter, in any language ("&Oui", "&Non", "&Annuler").
QString WithAccessKey(const QString& caption, QString& taken) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption.at(i) != QLatin1Char('&')) continue;
    if (caption.at(i + 1) == QLatin1Char('&')) {
      ++i;
      continue;
    }
    const QChar marked = caption.at(i + 1).toLower();
    if (!taken.contains(marked)) {
      taken += marked;
      return caption;
    }
    // Its own key is another button's: drop the mark and choose again below.
    QString plain = caption;
    plain.remove(i, 1);
    return WithAccessKey(plain, taken);
  }
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption.at(i) == QLatin1Char('&')) {  // a literal "&&"
      ++i;
      continue;
    }
    const QChar c = caption.at(i).toLower();
    if (!c.isLetterOrNumber() || taken.contains(c)) continue;
    taken += c;
    return caption.left(i) + QLatin1Char('&') + caption.mid(i);
  }
  return caption;
}

// Esc closes the box this call shows as its close box does, with the answer that leaves things
// as they are: No to a question (every Yes/No box of the program asks before it changes
// something), Cancel where the box has it. The box alone leaves Esc to its buttons, which take
// none, so a keyboard user had to pick an answer. Watching from the application, the box is
// the first dialog shown while the call lasts.
class EscClosesTheBox : public QObject {
 public:
  EscClosesTheBox() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  }
  ~EscClosesTheBox() override {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  }
  EscClosesTheBox(const EscClosesTheBox&) = delete;
  EscClosesTheBox& operator=(const EscClosesTheBox&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && !box_) {
      if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow()) box_ = dialog;
      return false;
    }
    if (event->type() != QEvent::KeyPress || !box_) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier || !widget || widget->window() != box_)
      return false;
    box_->close();
    return true;
  }

 private:
  QPointer<QDialog> box_;
};

// The text of `key` in the English language file: the words of a message the interface
// language's file lacks (an older or imported language database without a newer key). Empty
// where the English file lacks it too.
QString EnglishText(const QString& key) {
  const QString language = WindowSettingsRef().sEnglishColumn.trimmed();
  if (language.isEmpty()) return QString();
  const QString path = GetLanguageFilePath(QStringLiteral("QUOR"), language);
  if (path.isEmpty()) return QString();
  const std::unique_ptr<sql::Connection> cn = CreateTheConnection(path, sql::Connection::Mode::ReadOnly);
  if (!cn || !cn->IsOpen()) return QString();
  QString column = language;
  for (const QChar c : {QChar('('), QChar(')'), QChar('['), QChar(']')}) column.remove(c);
  const QString query = QStringLiteral("SELECT %1 FROM Strings WHERE VariableName = ? AND QuorvelProduct = 'QV'")
                            .arg(sql::QuoteIdentifier(column));
  sql::Recordset row = cn->Query(query, {key});
  if (!row.IsOpen() || row.Eof()) return QString();
  QString text = row.Value(0).toString();
  // As the interface texts read it: a closing ellipsis character as three dots.
  if (text.endsWith(QChar(0x2026))) text.replace(QChar(0x2026), QStringLiteral("..."));
  return text;
}

// The text a message box shows for `key`: the interface language's, or else the English one.
QString MessageText(const QString& key) {
  const QString own = GetString(key);
  return own.trimmed().isEmpty() ? EnglishText(key) : own;
}

// ShowMessage, asked of the responder under `askedAs`.
msg::Answer ShowMessageAs(const QString& askedAs, const QString& key, msg::Buttons buttons, msg::Icon icon,
                          QString& title, bool lookUp) {
  const AppState& a = App();
  cMsgBox box;
  box.ResponderKey(askedAs);
  if (title.trimmed().isEmpty()) title = WindowSettingsRef().sProductName;

  QFont font;
  QString text;
  if (!lookUp) {
    font.setFamily(WindowSettingsRef().sDefaultFont);
    if (WindowSettingsRef().iDefaultFontSize > 0) font.setPointSize(WindowSettingsRef().iDefaultFontSize);
    text = key;
  } else {
    font.setFamily(PrefsRef().sFontName);
    if (PrefsRef().iFontSize > 0) font.setPointSize(PrefsRef().iFontSize);
    text = MessageText(key);
    // Without a text in any language the key still says more than an empty box.
    if (text.trimmed().isEmpty()) text = key;
  }
  font.setBold(PrefsRef().iFontStyle == 2 || PrefsRef().iFontStyle == 3);
  font.setItalic(PrefsRef().iFontStyle == 1 || PrefsRef().iFontStyle == 3);

  const int kind = static_cast<int>(buttons);
  const ButtonSet* set = kind >= 1 && kind <= 6 ? &kSets[kind - 1] : nullptr;
  if (set) {
    void (cMsgBox::*tipSet[3])(const QString&) = {&cMsgBox::CustomText1, &cMsgBox::CustomText2, &cMsgBox::CustomText3};
    void (cMsgBox::*capSet[3])(const QString&) = {&cMsgBox::CustomCapText1, &cMsgBox::CustomCapText2,
                                                  &cMsgBox::CustomCapText3};
    QString taken;
    for (int i = 0; i < set->count; ++i) {
      QString tip = SetCaption(QString::fromLatin1(set->tipKeys[i]), nullptr, false);
      // The button speaks the interface language; a language without the text keeps the English.
      const QString caption = tip.isEmpty() ? QString::fromLatin1(set->captions[i]) : tip;
      // The box shows a button only when its tip has text; a missing tip text must not leave
      // a box that cannot be answered, so the button then takes its caption as tip.
      if (tip.isEmpty()) tip = caption;
      (box.*tipSet[i])(tip);
      // The mark is the button's alone: the texts "Yes" and "No" caption other controls too.
      (box.*capSet[i])(WithAccessKey(caption, taken));
    }
  }

  const bool showTips =
      !a.sLanguageCode.contains(QStringLiteral("[en]")) && a.sLanguageCode != WindowSettingsRef().sEnglishColumn;
  ErrObject err;
  const EscClosesTheBox escape;
  const cMsgBoxReturns r =
      box.cMsgBox(text, true, &font, Custom_Buttons, title, cMsgIcon(static_cast<int>(icon)), nullptr, &err, showTips,
                  a.bIsWindowsNT, a.bUseCustomControls, short(a.iFontCharset), a.lLocaleID);
  if (!err.ok()) ReportError(err.code, err.description, QStringLiteral("ShowMessage"));
  if (!set) return msg::kClosed;
  switch (r) {
    case cCustom1: return msg::Answer(set->answers[0]);
    case cCustom2: return msg::Answer(set->answers[1]);
    case cCustom3: return msg::Answer(set->answers[2]);
    case cErr: return msg::Answer(set->answers[3]);
    default: return msg::kClosed;
  }
}

}  // namespace

msg::Answer ShowMessage(const QString& key, msg::Buttons buttons, msg::Icon icon, QString& title, bool lookUp) {
  return ShowMessageAs(key, key, buttons, icon, title, lookUp);
}

msg::Answer ShowMessage(const QString& key, msg::Buttons buttons, msg::Icon icon, const QString& title, bool lookUp) {
  QString copy = title;
  return ShowMessage(key, buttons, icon, copy, lookUp);
}

namespace {
// The words of the number box: "<number>\n<description>\n\n<procedure>".
QString NumberBoxText(long number, const QString& description, const QString& procedure) {
  return QString::number(number) + QLatin1Char('\n') + description + QStringLiteral("\n\n") + procedure;
}
}  // namespace

void ShowErrorMessage(long number, const QString& description, const QString& procedure, bool force) {
  if (!force && App().bSuppressErrors) return;
  const QString title =
      WindowSettingsRef().sProductName.isEmpty() ? QApplication::applicationName() : WindowSettingsRef().sProductName;
  const QString text = NumberBoxText(number, description, procedure);
  responder::Request request;
  request.kind = QStringLiteral("error");
  request.key = procedure;
  request.title = title;
  request.text = text;
  request.buttons = QStringList{QStringLiteral("OK")};
  responder::Ask(request, [&] {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
    box.exec();
    return QVariant();
  });
}

namespace {

// A warning box of a title over a description, asked of the responder under the procedure.
void ShowTitledBox(const QString& title, const QString& description, const QString& procedure) {
  responder::Request request;
  request.kind = QStringLiteral("message");
  request.key = procedure;
  request.title = title;
  request.text = description;
  request.buttons = QStringList{QStringLiteral("OK")};
  responder::Ask(request, [&] {
    QMessageBox::warning(QApplication::activeWindow(), title, description);
    return QVariant();
  });
}

// The one box of a failure told in words: the message of its key (with the reason after a
// blank line when it has one), or a box of its title over the description. A key without text
// in the interface language shows its English text, or else the message's own words, or else
// the words of the number box: never an empty box.
void ShowFailure(const Failure& failure) {
  const QString procedure = failure.procedure.isEmpty() ? failure.error.procedure : failure.procedure;
  if (failure.messageKey.isEmpty()) {
    ShowTitledBox(failure.title, failure.error.description, procedure);
    return;
  }
  const QString own = MessageText(failure.messageKey);
  const bool byKey = !own.trimmed().isEmpty();
  if (byKey && failure.detail.isEmpty() && failure.args.isEmpty()) {
    ShowMessage(failure.messageKey, msg::kOK, failure.icon);
    return;
  }
  if (!byKey && failure.fallback.isEmpty()) {
    // Still the box of its key, for whoever answers boxes by key.
    QString title;
    ShowMessageAs(failure.messageKey, NumberBoxText(failure.error.code, failure.error.description, procedure), msg::kOK,
                  failure.icon, title, false);
    return;
  }
  QString text = byKey ? own : failure.fallback;
  for (const QString& arg : failure.args) text = text.arg(arg);
  if (!failure.detail.isEmpty()) text += QStringLiteral("\n\n") + failure.detail;
  ShowMessage(text, msg::kOK, failure.icon, QString(), false);
}

// A save dialog refusing a name typed with quotes says so in the program's box and language.
void BindSaveDialogBox() {
  responder::BindQuotedNameRefusal([](QWidget*) {
    ShowMessage(QString::fromLatin1(responder::kQuotedNameKey), msg::kOK, msg::kExclamation);
  });
}

// Every program that links this layer shows failures in its boxes, whatever it binds at start.
const bool g_failureBoxBound = [] {
  BindFailureBox(&ShowFailure);
  BindSaveDialogBox();
  return true;
}();

// The box of a report: none when the user was told already, the failure's box when it is told
// in words, or else the number box.
void ShowReportedError(const ErrorRecord& e) {
  if (e.told) return;
  if (e.messageKey.isEmpty() && e.title.isEmpty()) {
    ShowErrorMessage(e.code, e.description, e.procedure, e.forced);
    return;
  }
  if (!e.forced && App().bSuppressErrors) return;
  Failure failure(e, e.procedure, e.messageKey, msg::kCritical);
  failure.title = e.title;
  ShowFailure(failure);
}

}  // namespace

void BindErrorDisplay() { BindErrorSink(&ShowReportedError); }

void ShowFatalBox(const QString& messageKey, const QString& text) {
  responder::Request request;
  request.kind = QStringLiteral("message");
  request.key = messageKey;
  request.title = QStringLiteral("Quorvel");
  request.text = text;
  request.buttons = QStringList{QStringLiteral("OK")};
  responder::Ask(request, [&text]() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
      QMessageBox::critical(nullptr, QStringLiteral("Quorvel"), text);
    return QVariant();
  });
}

void BindMessageBoxes() {
  (void)g_failureBoxBound;
  BindFailureBox(&ShowFailure);
  BindSaveDialogBox();
  SetMessageRoutine(
      [](const QString& key, msg::Buttons buttons, msg::Icon icon) { return ShowMessage(key, buttons, icon); });
  SetFatalBox([](const QString& key, const QString& text) { ShowFatalBox(key, text); });
}

}  // namespace qv
