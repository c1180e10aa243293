#include "ui/StepWindow.h"

#include <QMap>
#include <QWidget>

#include "core/WindowHooks.h"

namespace qv {

namespace {

IStepHost* g_host = nullptr;

QMap<QString, StepWindowMaker>& Makers() {
  static QMap<QString, StepWindowMaker> makers;
  return makers;
}

}  // namespace

StepProgress::StepProgress(int maximum) { CallShowProgressBar(maximum); }
StepProgress::~StepProgress() { CallEndProgressBar(); }
void StepProgress::Set(int value) { CallSetProgressValue(value); }

IStepHost* StepHost() { return g_host; }
void SetStepHost(IStepHost* host) { g_host = host; }

void RegisterStepWindow(const QString& name, StepWindowMaker maker) { Makers().insert(name, std::move(maker)); }

StepWindowMaker StepWindowMakerFor(const QString& name) { return Makers().value(name); }

void ClearStepWindows() { Makers().clear(); }

IStepWindow* AsStepWindow(QWidget* window) { return dynamic_cast<IStepWindow*>(window); }

}  // namespace qv
