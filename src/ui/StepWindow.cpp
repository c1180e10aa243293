/*
 * Links the step windows to the main window through one process-wide host pointer, which is null
 * until BindStepHost sets it. Status texts and popup lookups go through that pointer and come to
 * nothing without it, while progress goes through the core's hooks instead. The rest adjusts and
 * restores shared popup actions, and gives hidden windows their geometry events before they are
 * first shown.
 */
#include "ui/StepWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QWidget>

#include "core/WindowHooks.h"
#include "ui/Messages.h"

namespace qv {

StepProgress::StepProgress(int maximum) { CallShowProgressBar(maximum); }
StepProgress::~StepProgress() { CallEndProgressBar(); }
void StepProgress::Set(int value) { CallSetProgressValue(value); }
void StepProgress::Say(const QString& caption) { CallSetProgressCaption(caption); }

namespace {

// The main window's own handle, set and taken away by it.
IStepHost*& Host() {
  static IStepHost* host = nullptr;
  return host;
}

}  // namespace

IStepHost* StepHost() { return Host(); }

bool StepStatus::Say(const QWidget& window, const QString& text) {
  IStepHost* host = StepHost();
  if (!host) return false;
  if (window.isVisible()) {
    // A text said directly replaces one still kept, so a later Shown cannot bring the older one
    // back.
    hasPending_ = false;
    host->SetStatusText(text);
  } else {
    pending_ = text;
    hasPending_ = true;
  }
  return true;
}

void StepStatus::Shown() {
  if (!hasPending_) return;
  // Cleared before the host is looked up, so the text is said at most once and is dropped when
  // there is no host.
  hasPending_ = false;
  if (IStepHost* host = StepHost()) host->SetStatusText(pending_);
}
void BindStepHost(IStepHost* host) { Host() = host; }

QList<QAction*> PopupEntriesOf(const QString& menu) {
  IStepHost* host = StepHost();
  return host ? host->PopupEntries(menu) : QList<QAction*>();
}

void SetPopupEntry(const QList<QAction*>& entries, int index, int visible, int enabled) {
  if (index < 0 || index >= entries.size() || !entries[index]) return;
  if (visible >= 0) entries[index]->setVisible(visible != 0);
  if (enabled >= 0) entries[index]->setEnabled(enabled != 0);
}

KeepPopupEntries::KeepPopupEntries(const QList<QAction*>& entries) {
  for (QAction* a : entries)
    if (a) kept_.append({a, a->isVisible(), a->isEnabled(), a->text()});
}

KeepPopupEntries::~KeepPopupEntries() {
  for (const Kept& k : kept_) {
    // The QPointer has become null if the action was destroyed meanwhile.
    if (!k.entry) continue;
    k.entry->setText(k.text);
    k.entry->setEnabled(k.enabled);
    k.entry->setVisible(k.visible);
  }
}

void ShowPopupCount(int count) { ShowMessage(QString::number(count), msg::kOK, msg::kInformation, QString(), false); }

IStepWindow* AsStepWindow(QWidget* window) { return dynamic_cast<IStepWindow*>(window); }

namespace {

// What Qt sends a widget on its showing when its place or size changed while it was hidden.
void SendPendingGeometryEvents(QWidget* w) {
  if (w->testAttribute(Qt::WA_PendingMoveEvent)) {
    QMoveEvent move(w->pos(), w->pos());
    QCoreApplication::sendEvent(w, &move);
    // Cleared so that Qt does not deliver the same move again at the showing.
    w->setAttribute(Qt::WA_PendingMoveEvent, false);
  }
  if (w->testAttribute(Qt::WA_PendingResizeEvent)) {
    QResizeEvent resize(w->size(), QSize());
    QCoreApplication::sendEvent(w, &resize);
    w->setAttribute(Qt::WA_PendingResizeEvent, false);
  }
  // A parent's resize places its children: theirs follow, with their final places.
  for (QObject* child : w->children())
    if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow()) SendPendingGeometryEvents(widget);
}

}  // namespace

void LayOutHiddenWindow(QWidget* window, const QRect& geometry) {
  if (!window || window->isVisible()) return;
  window->setGeometry(geometry);
  // Polished before the events go out, so that resize handlers measure with the style already
  // applied.
  window->ensurePolished();
  SendPendingGeometryEvents(window);
}

}  // namespace qv
