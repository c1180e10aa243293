#include "ui/FolderBrowse.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/fs/Fs.h"
#include "platform/responder/Responder.h"

namespace qv {

namespace {

// The tree of folders and files from the file system's root, with the start folder selected;
// OK gives the selected folder or file, whichever it is.
class FolderOrFileDialog : public QDialog {
 public:
  FolderOrFileDialog(QWidget* owner, const QString& title, const QString& start) : QDialog(owner) {
    setObjectName(QStringLiteral("BrowseForFolder"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(title, this);
    caption->setWordWrap(true);
    layout->addWidget(caption);
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    model_->setRootPath(QDir::rootPath());
    tree_ = new QTreeView(this);
    tree_->setObjectName(QStringLiteral("tree"));
    tree_->setModel(model_);
    tree_->setAccessibleName(title.isEmpty() ? QStringLiteral("Folders and files") : title);
    for (int column = 1; column < model_->columnCount(); ++column) tree_->hideColumn(column);
    tree_->header()->hide();
    layout->addWidget(tree_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setEnabled(false);
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { ok_->setEnabled(current.isValid()); });
    if (!start.isEmpty() && fs::DirExists(start)) Select(start);
    resize(420, 480);
  }

  // Makes `path` the current item, unfolding the tree down to it.
  void Select(const QString& path) {
    const QModelIndex index = model_->index(path);
    if (!index.isValid()) return;
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index);
  }

  QString Chosen() const {
    const QModelIndex current = tree_->currentIndex();
    return current.isValid() ? QDir::cleanPath(model_->filePath(current)) : QString();
  }

 private:
  QFileSystemModel* model_ = nullptr;
  QTreeView* tree_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace

QString BrowseForFolder(QWidget* owner, const QString& title, const QString& mode, const QString& startFolder) {
  const QString start = fs::ResolvePath(startFolder);
  if (mode != QLatin1String("FILES"))
    return responder::GetExistingDirectory(QStringLiteral("BrowseForFolder"), owner, title, start);
  // The desktop's dialogs choose either a folder or a file; this one lets the user choose both.
  FolderOrFileDialog dialog(owner, title, start);
  responder::Request request;
  request.kind = QStringLiteral("folder");
  request.key = QStringLiteral("BrowseForFolder");
  request.title = title;
  request.text = start;
  request.details.insert(QStringLiteral("mode"), mode);
  request.widget = &dialog;
  const QVariant answer = responder::Ask(request, [&]() -> QVariant {
    return dialog.exec() == QDialog::Accepted ? QVariant(dialog.Chosen()) : QVariant();
  });
  // An answer given as a value is the chosen path; a test that drove the dialog leaves its choice
  // in the dialog.
  if (answer.isValid() && answer.typeId() == QMetaType::QString) return answer.toString();
  return dialog.result() == QDialog::Accepted ? dialog.Chosen() : QString();
}

}  // namespace qv
