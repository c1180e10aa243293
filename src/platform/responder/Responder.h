// The injectable responder: the one place where a modal box or dialog asks the user.
//
// Every message box, file, folder, font and colour dialog, picker and wizard of the program
// asks through here. Normally the real dialog runs (modally) and its answer comes back. A test
// takes over with a ScopedResponder: it queues answers by key, and each box then takes the next
// answer queued for its key (or for "*") instead of blocking, and records what it would have
// shown, so the test can read back keys, titles, texts, buttons and tips afterwards.
//
// Keys: a message box uses its message key ("034"); a common dialog or window the key its
// caller passes, by convention the window or procedure name ("frmFavourites", "OpenDatabase").
//
// Answers are either a value or an action:
//   - a value is what the box returns without showing anything: a button caption ("Yes"), a
//     file path, a folder, a QFont, a QColor, a QDialog result code; an empty QVariant cancels;
//   - an action receives the real dialog (already built and laid out, not yet shown modally)
//     and may drive it like a user: fill fields, click buttons. For Exec() the dialog's own
//     result counts unless the action returns a valid value.
// When a test has taken over and nothing is queued for a key, the box does not block: it is
// recorded as unanswered and behaves as if cancelled (the box's own fallback).
//
// User-interface thread only; the state is process-wide and needs no locks.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

class QDialog;
class QFileDialog;
class QWidget;

namespace qv::responder {

// What a box shows, as recorded for tests.
struct Request {
  QString kind;  // "message", "open-file", "open-files", "save-file", "folder", "font", "colour", "dialog"
  QString key;   // what answers are queued by
  QString title;
  QString text;               // the message text, or the dialog's start folder / filter
  QStringList buttons;        // captions of the visible buttons, in order, without access-key marks
  QStringList tips;           // the tooltip each visible button shows ("" when none)
  QVariantMap details;        // anything else a box wants to expose (icon, sizes, filter, ...)
  QWidget* widget = nullptr;  // the real dialog, when one was built (valid only during the call)
  bool answered = false;      // filled in by the responder
};

using Action = std::function<QVariant(QWidget* dialog)>;

struct Answer {
  QVariant value;
  Action action;  // when set, wins over value
};

// True while a test has taken over (a ScopedResponder is alive).
bool Injecting();

// Records `request` as shown and returns the next answer queued for its key (or "*").
// Returns nullopt when nobody injects (the caller runs the real dialog) and, while injecting,
// when nothing is queued (the request is then recorded as unanswered).
std::optional<Answer> Take(const Request& request);

// A further answer for a box that is still open after the previous one (for example Esc on a
// box whose buttons take the keys). Not recorded again.
std::optional<Answer> TakeMore(const QString& key);

// Generic form: records the request; injected answers are returned (an action is run with
// request.widget); otherwise `real` runs. Unanswered while injecting gives an empty QVariant.
QVariant Ask(const Request& request, const std::function<QVariant()>& real);

// Runs a dialog modally, or answers it. A value answer is taken as the result code (the dialog
// is not shown); an action drives the dialog and its result (or the action's int) is returned.
int Exec(const QString& key, QDialog* dialog);

// The common dialogs. An empty result (or nullopt) means the user cancelled.
QString GetOpenFileName(const QString& key, QWidget* parent, const QString& caption, const QString& dir = QString(),
                        const QString& filter = QString());
QStringList GetOpenFileNames(const QString& key, QWidget* parent, const QString& caption,
                             const QString& dir = QString(), const QString& filter = QString());
// Every save dialog of the program is the one below (Qt's own file dialog where the desktop
// offers none). That dialog takes a name typed with double quotes for a list of names, each
// quoted part a name of its own ('My map "q".apr' becomes "q.apr"), and would write the file
// elsewhere without a word: this one refuses such a name, stays open and tells the user. A test's
// action receives the real dialog (not yet shown) and may type into it.
//
// The chosen file; `confirmOverwrite` false leaves an existing file to the caller.
QString GetSaveFileName(const QString& key, QWidget* parent, const QString& caption, const QString& dir = QString(),
                        const QString& filter = QString(), bool confirmOverwrite = true);
// The same for a caller that sets the dialog up itself (`setUp`: name filters, default suffix,
// options) and reads more than the file once the user accepted it (`read`; by default the
// chosen file). `request` is what is recorded and answered (kind "save-file", its key, title,
// start folder in its text); a value answer comes back as it is.
QVariant AskSaveDialog(const Request& request, QWidget* parent, const std::function<void(QFileDialog&)>& setUp,
                       const std::function<QVariant(QFileDialog&)>& read = {});
// How the save dialog tells that it refused a name: bound once by the program, so that the box
// speaks the interface language; unbound, a warning box in English asked under the key
// kQuotedNameKey. An empty function unbinds it.
void BindQuotedNameRefusal(std::function<void(QWidget* dialog)> tell);
inline constexpr char kQuotedNameKey[] = "SAVE NAME QUOTE";
QString GetExistingDirectory(const QString& key, QWidget* parent, const QString& caption,
                             const QString& dir = QString());
// The font dialog opens on the face `initial` is drawn in, by the names the dialog lists (the
// request's detail "initial"); a choice of that face comes back under `initial`'s own family
// name. An action receives the real QFontDialog; its selected font counts when it accepts.
std::optional<QFont> GetFont(const QString& key, QWidget* parent, const QFont& initial,
                             const QString& caption = QString());
std::optional<QColor> GetColor(const QString& key, QWidget* parent, const QColor& initial,
                               const QString& caption = QString());

// A test's take-over, for as long as the object lives. Only one may be alive at a time.
class ScopedResponder {
 public:
  ScopedResponder();
  ~ScopedResponder();
  ScopedResponder(const ScopedResponder&) = delete;
  ScopedResponder& operator=(const ScopedResponder&) = delete;

  // Answers are taken in the order queued, per key; "*" answers any key without its own.
  void Queue(const QString& key, const QVariant& value);
  void QueueAction(const QString& key, Action action);

  QList<Request> Shown() const;  // every request, in order (widget pointers cleared)
  QStringList ShownKeys() const;
  QStringList Unanswered() const;  // keys of the requests nothing was queued for
  int Pending() const;             // answers queued but not yet taken
  void Clear();                    // forgets shown requests and queued answers
};

}  // namespace qv::responder
