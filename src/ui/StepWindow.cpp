#include "ui/StepWindow.h"

#include <QWidget>

#include "core/WindowHooks.h"
#include "ui/Seams.h"

namespace qv {

StepProgress::StepProgress(int maximum) { CallShowProgressBar(maximum); }
StepProgress::~StepProgress() { CallEndProgressBar(); }
void StepProgress::Set(int value) { CallSetProgressValue(value); }

IStepHost* StepHost() { return UiSeamsRef().stepHost; }
void SetStepHost(IStepHost* host) { UiSeamsRef().stepHost = host; }

void RegisterStepWindow(const QString& name, StepWindowMaker maker) {
  UiSeamsRef().stepWindows.insert(name, std::move(maker));
}

StepWindowMaker StepWindowMakerFor(const QString& name) { return UiSeamsRef().stepWindows.value(name); }

void ClearStepWindows() { UiSeamsRef().stepWindows.clear(); }

IStepWindow* AsStepWindow(QWidget* window) { return dynamic_cast<IStepWindow*>(window); }

}  // namespace qv
