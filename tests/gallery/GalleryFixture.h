// A gallery folder and a temporary folder of their own, the English texts of the sample
// application folder, and helpers to read files back.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/State.h"
#include "platform/fs/Fs.h"
#include "platform/sheetview/SheetView.h"
#include "support/AppFixture.h"
#include "support/FindChild.h"

namespace qv::test {

struct GalleryFixture {
  GalleryFixture() {
    ResetApp();
    AppState& a = App();
    a.sAppPath = app.appDir();
    a.sCachePath = app.cacheRoot() + "/Quorvel 6.0";
    a.sTempPath = a.sCachePath + "/Temp";
    a.sLanguageCode = "English [en]";
    SettingsRef().sEnglishColumn = "English [en]";
    a.bUseCustomControls = true;
    SettingsRef().sGalleryFile = "Gallery.xls";
    PrefsRef().sGalleryCustomFolder = app.path("gallery");
    ok = app.ok() && fs::MakePath(a.sTempPath) && fs::MakePath(PrefsRef().sGalleryCustomFolder);
    FillLanguageArray();
    ReadTranslateFile();
    BindErrorSink([this](const ErrorRecord& e) { errors << e.procedure + ": " + e.description; });
  }
  ~GalleryFixture() {
    BindErrorSink({});
    ResetApp();
  }
  QString gallery() const { return PrefsRef().sGalleryCustomFolder; }
  static bool Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
  }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  QStringList Files() const { return QDir(gallery()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

  AppFixture app;
  bool ok = false;
  QStringList errors;
};

// The gallery window's controls as the user's tools find them, by name: the list, the preview of
// the item shown, Delete, and the two slide buttons (0 copies the item shown onto a slide, 1 ends
// the slide pane).
template <typename Window>
QTreeWidget* GalleryList(const Window& w) {
  return Child<QTreeWidget>(w, "lstPresentations");
}
template <typename Window>
sheet::SheetView* GalleryPreview(const Window& w) {
  return Child<sheet::SheetView>(w, "PicExcel");
}
template <typename Window>
QToolButton* GalleryDelete(const Window& w) {
  return Child<QToolButton>(w, "cmdDelete");
}
template <typename Window>
QToolButton* SlideButton(const Window& w, int index) {
  return Child<QToolButton>(w, "cmdCopyToPPT" + QString::number(index));
}

}  // namespace qv::test
