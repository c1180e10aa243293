// The Favorites menu: entries 1 and up of mnuCustomFavorites list the favourite databases
// (caption = name, Tag = full path) below the separator entry 0, which shows while the
// favourites folder holds any file. Choosing an entry opens it through the address box.
#include <QAction>
#include <QDir>
#include <QMenu>

#include "components/menu/clsCustomMenu.h"
#include "core/State.h"
#include "shell/AddressBar.h"
#include "shell/ShellSettings.h"
#include "shell/Targets.h"
#include "shell/frmMain.h"
#include "ui/Hourglass.h"

namespace qv {

void frmMain::LoadFavoritesMenu() {
  const QDir folder(App().sCachePath + "/" + ShellSettingsRef().sFavoriteFolder);
  if (!folder.exists()) return;
  // Listed in name order without case, as the folders the favourites came from listed them.
  const QFileInfoList files =
      folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
  if (!files.isEmpty()) mnuCustomFavorites[0]->setVisible(true);
  for (const QFileInfo& file : files) {
    if (!file.fileName().contains(QLatin1String(".mdb"), Qt::CaseInsensitive)) continue;
    AddFavoriteEntry(file.fileName(), file.absoluteFilePath());
  }
}

int frmMain::AddFavoriteEntry(const QString& name, const QString& path) {
  int index = static_cast<int>(mnuCustomFavorites.size());
  while (index > 1 && !mnuCustomFavorites[static_cast<size_t>(index - 1)]) --index;
  QAction* entry = LoadArrayItem(mnuCustomFavorites, index, mnumnu_Favorites->menu(), name);
  entry->setObjectName(QStringLiteral("mnuCustomFavorites(%1)").arg(index));
  // The name stands as typed: a first "-", "#", "*" or "!" is no caption marker of the menus,
  // an "&" no access key.
  ShowCaptionAsTyped(entry, name);
  entry->setVisible(true);
  SetTag(entry, path);
  connect(entry, &QAction::triggered, this, [this, index] { mnuCustomFavorites_Click(index); });
  mnuCustomFavorites[0]->setVisible(true);
  return index;
}

bool frmMain::RemoveFavoriteEntry(const QString& path) {
  bool removed = false;
  for (size_t i = 1; i < mnuCustomFavorites.size(); ++i) {
    QAction* entry = mnuCustomFavorites[i];
    if (entry && Tag(entry).compare(path, Qt::CaseInsensitive) == 0) {
      delete entry;
      mnuCustomFavorites[i] = nullptr;
      removed = true;
      break;
    }
  }
  while (mnuCustomFavorites.size() > 1 && !mnuCustomFavorites.back()) mnuCustomFavorites.pop_back();
  if (mnuCustomFavorites.size() == 1) mnuCustomFavorites[0]->setVisible(false);
  return removed;
}

QList<QPair<QString, QString>> frmMain::Favorites() const {
  QList<QPair<QString, QString>> entries;
  for (size_t i = 1; i < mnuCustomFavorites.size(); ++i)
    if (const QAction* entry = mnuCustomFavorites[i]) entries.append({CaptionAsTyped(entry), Tag(entry)});
  return entries;
}

void frmMain::mnuCustomFavorites_Click(int Index) {
  if (Index < 1 || static_cast<size_t>(Index) >= mnuCustomFavorites.size()) return;
  QAction* entry = mnuCustomFavorites[static_cast<size_t>(Index)];
  if (!entry) return;
  const QString path = Tag(entry);
  const QString name = CaptionAsTyped(entry);
  if (path.trimmed().isEmpty()) return;
  const Hourglass wait;
  QString folder = path;
  folder.replace("/" + name, QString());
  if (folder == DataFolderPath())
    SelectAddressEntry(AddressForm(name), false, false);
  else
    SelectAddressEntry(path, true, true);
}

void frmMain::mnumnu_Favoritesmnu_AddFavorites_Click() {
  if (Targets().ActiveChildName().toUpper() != QLatin1String("FRMDATA")) return;
  Targets().ShowFavourites();
  Targets().RefreshDataGrid();
}

}  // namespace qv
