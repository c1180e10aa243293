#include "ui/WizardLaunch.h"

#include <QMap>

namespace qv {

namespace {

QMap<QString, WizardOpener>& Openers() {
  static QMap<QString, WizardOpener> openers;
  return openers;
}

GalleryDialog& TheGalleryDialog() {
  static GalleryDialog dialog;
  return dialog;
}

GalleryWindow& TheGalleryWindow() {
  static GalleryWindow window;
  return window;
}

}  // namespace

void RegisterWizard(const QString& kind, WizardOpener opener) { Openers().insert(kind, std::move(opener)); }

WizardOpener WizardOpenerFor(const QString& kind) { return Openers().value(kind); }

void RegisterGalleryDialog(GalleryDialog dialog) { TheGalleryDialog() = std::move(dialog); }

GalleryDialog GalleryDialogFor() { return TheGalleryDialog(); }

void RegisterGalleryWindow(GalleryWindow window) { TheGalleryWindow() = std::move(window); }

GalleryWindow GalleryWindowFor() { return TheGalleryWindow(); }

void ClearWizards() {
  Openers().clear();
  TheGalleryDialog() = nullptr;
  TheGalleryWindow() = nullptr;
}

}  // namespace qv
