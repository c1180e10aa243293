// The responder's state: whether a test injects, the queued answers and the record of boxes.
#include "platform/responder/Responder.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QHash>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <deque>

#include "platform/responder/ListAccessibility.h"

namespace qv::responder {
namespace {

// All that a take-over changes. A default-constructed State means that nobody injects, which is
// why starting and ending a take-over both simply assign a fresh one.
struct State {
  bool injecting = false;
  QHash<QString, std::deque<Answer>> queued;
  QList<Request> shown;
  QStringList unanswered;
};

// Function-local, so it is built on first use and does not depend on the initialisation order of
// other statics.
State& S() {
  static State state;
  return state;
}

// Tries the key's own queue first, then "*". With "Yes" queued for "034" and "No" for "*", the
// first request for "034" gets "Yes", the second "No", the third nothing.
std::optional<Answer> Pop(const QString& key) {
  State& s = S();
  for (const QString& k : {key, QStringLiteral("*")}) {
    auto it = s.queued.find(k);
    // A drained queue stays in the hash, so finding the key does not yet mean that there is an
    // answer.
    if (it != s.queued.end() && !it->empty()) {
      Answer a = std::move(it->front());
      it->pop_front();
      return a;
    }
  }
  return std::nullopt;
}

}  // namespace

bool Injecting() { return S().injecting; }

std::optional<Answer> Take(const Request& request) {
  State& s = S();
  if (!s.injecting) return std::nullopt;
  Request copy = request;
  // The record outlives the dialog, so it must not keep the pointer. The caller's own request
  // still has it for the action.
  copy.widget = nullptr;
  std::optional<Answer> a = Pop(request.key);
  copy.answered = a.has_value();
  if (!a) s.unanswered << request.key;
  // The request is recorded before the caller runs any action, so boxes opened by that action come
  // after it in the list.
  s.shown << copy;
  return a;
}

std::optional<Answer> TakeMore(const QString& key) {
  if (!S().injecting) return std::nullopt;
  // Takes from the same queues as Take(), so an answer used here is no longer there for the next
  // box with that key.
  return Pop(key);
}

QVariant Ask(const Request& request, const std::function<QVariant()>& real) {
  if (!Injecting()) return real ? real() : QVariant();
  std::optional<Answer> a = Take(request);
  if (!a) return QVariant();
  // The action gets whatever widget the caller put in the request, which is null for requests made
  // by MakeRequest().
  if (a->action) return a->action(request.widget);
  return a->value;
}

// Unlike Ask(), this has to turn the outcome into a result code, and falls back to the dialog's
// own result after an action.
int Exec(const QString& key, QDialog* dialog) {
  if (!Injecting()) return dialog->exec();
  Request r;
  r.kind = QStringLiteral("dialog");
  r.key = key;
  r.title = dialog->windowTitle();
  r.widget = dialog;
  std::optional<Answer> a = Take(r);
  if (!a) return QDialog::Rejected;
  if (a->action) {
    // The action may destroy the dialog. The guard then turns null and the call counts as rejected
    // instead of reading a dead object.
    QPointer<QDialog> guard(dialog);
    const QVariant v = a->action(dialog);
    if (v.isValid()) return v.toInt();
    return guard ? guard->result() : QDialog::Rejected;
  }
  // Only numbers make sense as a value here: a text such as "Yes" converts to 0, which is
  // Rejected.
  return a->value.isValid() ? a->value.toInt() : int(QDialog::Rejected);
}

namespace {

// Carries exactly one entry in details, named by `detail`. The widget stays null because no dialog
// has been built at this point.
Request MakeRequest(const QString& kind, const QString& key, const QString& caption, const QString& text,
                    const QString& detail, const QVariant& value) {
  Request r;
  r.kind = kind;
  r.key = key;
  r.title = caption;
  r.text = text;
  r.details.insert(detail, value);
  return r;
}

// The start folder travels in the request's text and the filter under the detail "filter".
Request FileRequest(const QString& kind, const QString& key, const QString& caption, const QString& dir,
                    const QString& filter) {
  return MakeRequest(kind, key, caption, dir, QStringLiteral("filter"), filter);
}

}  // namespace

QString GetOpenFileName(const QString& key, QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter) {
  // Has to come before the dialog is built, so that its file list gets the row-by-row account.
  InstallListAccessibility();
  return Ask(FileRequest(QStringLiteral("open-file"), key, caption, dir, filter),
             [&] { return QVariant(QFileDialog::getOpenFileName(parent, caption, dir, filter)); })
      .toString();
}

QStringList GetOpenFileNames(const QString& key, QWidget* parent, const QString& caption, const QString& dir,
                             const QString& filter) {
  InstallListAccessibility();
  const QVariant v = Ask(FileRequest(QStringLiteral("open-files"), key, caption, dir, filter),
                         [&] { return QVariant(QFileDialog::getOpenFileNames(parent, caption, dir, filter)); });
  // A test may queue one path as plain text, which becomes a list of one. Handled apart so that an
  // empty text means cancelled, not a list with one empty name.
  if (v.typeId() == QMetaType::QString) return v.toString().isEmpty() ? QStringList() : QStringList{v.toString()};
  return v.toStringList();
}

namespace {

// Holder of the bound function; empty until BindQuotedNameRefusal() fills it.
std::function<void(QWidget*)>& QuotedNameRefusal() {
  static std::function<void(QWidget*)> tell;
  return tell;
}

void TellQuotedName(QWidget* dialog) {
  // A bound function takes over completely: the request below is then neither built nor recorded
  // here.
  if (const auto& tell = QuotedNameRefusal()) return tell(dialog);
  Request r;
  r.kind = QStringLiteral("message");
  r.key = QString::fromLatin1(kQuotedNameKey);
  r.title = dialog->windowTitle();
  r.text = QStringLiteral(
      "Please type the file name without double quotes (\"): the dialog would take the part between "
      "them for a name of its own and save the file elsewhere.");
  r.buttons = QStringList{QStringLiteral("OK")};
  // Going through Ask() keeps a test from blocking on the warning. The result is ignored, as there
  // is only OK to choose.
  Ask(r, [&] {
    QMessageBox::warning(dialog, r.title, r.text);
    return QVariant();
  });
}

// Overrides accept(), the step that would close the dialog with a result, to check the typed name
// first.
class SaveFileDialog : public QFileDialog {
 public:
  SaveFileDialog(QWidget* parent, const QString& caption, const QString& dir)
      : QFileDialog(parent, caption, dir) {
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
  }

  void accept() override {
    // Qt's own dialog: its name box. A desktop's dialog has none and takes the name as typed.
    if (const auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name && name->text().contains(QLatin1Char('"'))) {
      TellQuotedName(this);
      // Returning without the base call leaves the dialog open and its result unset, so the user
      // can correct the name.
      return;
    }
    QFileDialog::accept();
  }
};

}  // namespace

// Does not use Ask(), because the dialog is built only once it is known to be needed: for the user
// or for an action, but not for a value answer.
QVariant AskSaveDialog(const Request& request, QWidget* parent, const std::function<void(QFileDialog&)>& setUp,
                       const std::function<QVariant(QFileDialog&)>& read) {
  InstallListAccessibility();
  // Builds, sets up, runs and reads one dialog. An empty action means the user drives it through
  // exec().
  const auto run = [&](const Action& action) -> QVariant {
    SaveFileDialog dialog(parent, request.title, request.text);
    if (setUp) setUp(dialog);
    if (action) {
      const QVariant v = action(&dialog);
      // A valid value from the action is returned as it is, without looking at the dialog's result
      // or calling `read`.
      if (v.isValid()) return v;
    } else {
      dialog.exec();
    }
    if (dialog.result() != QDialog::Accepted) return {};
    if (read) return read(dialog);
    // value(0) gives an empty string when nothing is selected, which callers take as cancelled.
    return dialog.selectedFiles().value(0);
  };
  if (!Injecting()) return run({});
  std::optional<Answer> a = Take(request);
  if (!a) return {};
  return a->action ? run(a->action) : a->value;
}

QString GetSaveFileName(const QString& key, QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter, bool confirmOverwrite) {
  return AskSaveDialog(FileRequest(QStringLiteral("save-file"), key, caption, dir, filter), parent,
                       [&](QFileDialog& dialog) {
                         if (!filter.isEmpty()) dialog.setNameFilter(filter);
                         // Qt's option is the negative one, hence the inversion: confirmOverwrite
                         // true switches DontConfirmOverwrite off.
                         dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
                       })
      .toString();
}

void BindQuotedNameRefusal(std::function<void(QWidget* dialog)> tell) { QuotedNameRefusal() = std::move(tell); }

QString GetExistingDirectory(const QString& key, QWidget* parent, const QString& caption, const QString& dir) {
  InstallListAccessibility();
  // No filter applies to folders, so the request records an empty one.
  return Ask(FileRequest(QStringLiteral("folder"), key, caption, dir, QString()),
             [&] { return QVariant(QFileDialog::getExistingDirectory(parent, caption, dir)); })
      .toString();
}

std::optional<QFont> GetFont(const QString& key, QWidget* parent, const QFont& initial, const QString& caption) {
  // The dialog opens on the face the font is drawn in. A name the system only substitutes
  // ("Arial") is in none of the dialog's lists, so it would fall back to another family in its
  // plain style, which a mere change of size would then give the caller. The style goes by the
  // face's own name: the dialog looks a style up by name, and the name Qt makes of a weight is
  // translated with Qt's texts ("Gras"), which no face lists.
  const QFontInfo face(initial);
  QFont opening = initial;
  opening.setFamily(face.family());
  if (!face.styleName().isEmpty()) opening.setStyleName(face.styleName());
  // Records the adjusted font, not `initial`, so a test sees what the dialog opens on.
  const Request r = MakeRequest(QStringLiteral("font"), key, caption, QString(), QStringLiteral("initial"), opening);

  // The real dialog, run by the user or driven by a test's action.
  const auto run = [&](const Action& action) {
    QFontDialog dialog(parent);
    dialog.setCurrentFont(opening);
    if (!caption.isEmpty()) dialog.setWindowTitle(caption);
    if (action) {
      const QVariant v = action(&dialog);
      if (v.isValid()) return v;
    } else {
      dialog.exec();
    }
    return dialog.result() == QDialog::Accepted ? QVariant(dialog.selectedFont()) : QVariant();
  };
  // Stays invalid when a test injects but has nothing queued, which ends as nullopt below.
  QVariant v;
  if (!Injecting()) {
    v = run({});
  } else if (std::optional<Answer> a = Take(r)) {
    v = a->action ? run(a->action) : a->value;
  }
  // An answer that cannot be turned into a font counts as cancelled too.
  if (!v.isValid() || !v.canConvert<QFont>()) return std::nullopt;
  QFont chosen = v.value<QFont>();
  // The face it was drawn in, chosen again, keeps the caller's name for it.
  if (chosen.family() == face.family() && initial.family() != face.family()) {
    // If "Arial" is drawn in "Liberation Sans" and the user changes only the size, the result is
    // "Arial" in the new size.
    chosen.setFamily(initial.family());
    // The style name belongs to the substitute face and need not exist under the caller's family.
    // Cleared, it leaves weight and slant to describe the style.
    chosen.setStyleName(QString());
  }
  return chosen;
}

std::optional<QColor> GetColor(const QString& key, QWidget* parent, const QColor& initial, const QString& caption) {
  const Request r = MakeRequest(QStringLiteral("colour"), key, caption, QString(), QStringLiteral("initial"), initial);
  const QVariant v = Ask(r, [&] {
    const QColor c = QColorDialog::getColor(initial, parent, caption);
    // QColorDialog reports cancelling as an invalid colour; an empty QVariant makes that look the
    // same as an unanswered request.
    return c.isValid() ? QVariant(c) : QVariant();
  });
  if (!v.isValid()) return std::nullopt;
  const QColor c = v.value<QColor>();
  // Catches a queued value that does not convert to a colour.
  if (!c.isValid()) return std::nullopt;
  return c;
}

ScopedResponder::ScopedResponder() {
  // Checked in debug builds only. A second take-over would wipe the answers and records of the
  // first.
  Q_ASSERT(!S().injecting);
  S() = State();
  S().injecting = true;
}

// Resetting the whole state also clears the injecting flag, so real dialogs run again and leftover
// answers are dropped.
ScopedResponder::~ScopedResponder() { S() = State(); }

// Indexing creates the key's queue on first use. The empty action marks this as a value answer.
void ScopedResponder::Queue(const QString& key, const QVariant& value) { S().queued[key].push_back(Answer{value, {}}); }

void ScopedResponder::QueueAction(const QString& key, Action action) {
  S().queued[key].push_back(Answer{QVariant(), std::move(action)});
}

QList<Request> ScopedResponder::Shown() const { return S().shown; }

// One key per request in the order shown, so a box shown twice appears twice.
QStringList ScopedResponder::ShownKeys() const {
  QStringList keys;
  for (const Request& r : S().shown) keys << r.key;
  return keys;
}

QStringList ScopedResponder::Unanswered() const { return S().unanswered; }

// Adds up the queues of all keys, "*" included; 0 means that each queued answer was used.
int ScopedResponder::Pending() const {
  int n = 0;
  for (const auto& q : S().queued) n += int(q.size());
  return n;
}

// Leaves the injecting flag alone: the take-over goes on, and boxes with nothing queued are still
// treated as cancelled.
void ScopedResponder::Clear() {
  S().queued.clear();
  S().shown.clear();
  S().unanswered.clear();
}

}  // namespace qv::responder
