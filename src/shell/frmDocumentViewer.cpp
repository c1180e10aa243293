// frmDocumentViewer; see frmDocumentViewer.h.
#include "shell/frmDocumentViewer.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "core/Language.h"
#include "core/Twips.h"
#include "platform/fs/Fs.h"
#include "ui/Messages.h"

namespace qv {

namespace {

// A page the window can show: an HTML file of this computer.
bool IsLocalPage(const QString& target) {
  // The suffix is compared in lower case, so "PAGE.HTM" passes, while "page.html.txt" fails
  // because only the last suffix counts.
  const QString path = fs::ResolvePath(target.trimmed());
  const QString suffix = QFileInfo(path).suffix().toLower();
  return fs::FileExists(path) && (suffix == QLatin1String("htm") || suffix == QLatin1String("html"));
}

}  // namespace

frmDocumentViewer::frmDocumentViewer(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmDocumentViewer"));
  // Closing deletes the window, so no pointer to it is kept; ShowDocument looks for a living one
  // each time.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  if (owner) setWindowIcon(owner->window()->windowIcon());
  txtPage = new QTextBrowser(this);
  txtPage->setObjectName(QStringLiteral("txtPage"));
  // The pages link to each other by file name; those are followed here, the rest go to the
  // desktop as any document does.
  txtPage->setOpenLinks(true);
  txtPage->setOpenExternalLinks(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(txtPage);
  resize(TwipsToPx(10500), TwipsToPx(9000));
  // This runs for the first page and for each link followed to another page, so the title keeps up
  // with what is shown. It must be connected before the first setSource.
  connect(txtPage, &QTextBrowser::sourceChanged, this, [this] {
    const QString title = txtPage->documentTitle().trimmed();
    // A page without a title goes by its file name less the last suffix: "guide.v2.html" gives
    // "guide.v2".
    setWindowTitle(title.isEmpty() ? QFileInfo(txtPage->source().toLocalFile()).completeBaseName() : title);
    txtPage->setAccessibleName(windowTitle());
  });
}

// The page is set before the window appears. Raising and activating matter when the viewer is
// already open behind another window.
void frmDocumentViewer::ShowPage(const QString& path) {
  txtPage->setSource(QUrl::fromLocalFile(fs::ResolvePath(path)));
  show();
  raise();
  activateWindow();
}

void frmDocumentViewer::ShowDocument(QWidget* owner, const QString& target) {
  if (!IsLocalPage(target)) {
    const QString text = GetStringOr(QStringLiteral("NO PROGRAM FOR DOCUMENT"),
                                     QStringLiteral("No program of this computer opens this document. It is here: %1"))
                             .arg(target.trimmed());
    // A target that is not a local page is never opened here; the message gives its path so the
    // user can find it.
    ShowMessage(text, msg::kOK, msg::kInformation, QString(), false);
    return;
  }
  // An owner has one viewer, used again for the next page; the empty name matches any, and only
  // direct children count. Without an owner each call makes a new window.
  auto* viewer = owner ? owner->findChild<frmDocumentViewer*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  if (!viewer) viewer = new frmDocumentViewer(owner);
  viewer->ShowPage(target);
}

}  // namespace qv
