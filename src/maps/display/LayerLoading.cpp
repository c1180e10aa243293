/*
 * Puts shapefiles on the map as layers and tells which record fields identify and name their
 * areas. LoadLayers lowers the shared flags, sends each table row through AddLayer, then works out
 * the shape kind from the tagged layers and resets the extent. AddLayer settles the path, with the
 * user's help if needed, swaps in a working copy when one is configured, opens the file and sets
 * its default symbol. An error stays in failure only until the next AddLayer call, so a caller has
 * to read it before then.
 */
#include "maps/display/LayerLoading.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>

#include "core/ErrorReport.h"
#include "core/TextHelpers.h"
#include "maps/display/ThemeSymbols.h"
#include "maps/layers/MapFiles.h"
#include "platform/fs/Fs.h"
#include "platform/mapcontrol/MapControl.h"
#include "platform/responder/Responder.h"
#include "ui/Messages.h"

namespace qv::mapdisplay {

namespace {

QString FolderOf(const QString& path) {
  const int slash = int(path.lastIndexOf(QLatin1Char('/')));
  return slash < 0 ? QString() : path.left(slash);
}

}  // namespace

LayerLoader::Outcome LayerLoader::AddLayer(const QString& givenPath, QString tag, MapFileRow* row) {
  failure = Error();
  QString path = fs::NormalizePath(givenPath);
  // LoadLayers joins folder and file with a slash, so a blank folder turns "x.shp" into "/x.shp".
  // Testing the folder first keeps a file that happens to lie at that path from being taken.
  const bool unplaced = row && row->folder.trimmed().isEmpty();
  if (unplaced || !fs::FileExists(path)) {
    const bool noFile = row ? row->file.trimmed().isEmpty() : path.trimmed().endsWith(QLatin1Char('/'));
    const msg::Answer answer = ShowMessage(noFile ? QStringLiteral("234") : QStringLiteral("235"),
                                           msg::kLocateIgnore, msg::kExclamation);
    if (answer != msg::kOKorLocate) return Outcome::Ignored;
    const QString start = sMapLayerFile.trimmed().isEmpty() ? sMapsFolder.trimmed() : sMapLayerFile.trimmed();
    const QString chosen = responder::GetOpenFileName(QStringLiteral("AddLayer"), owner_,
                                                      maps::NewLayerTitle(), start, maps::ShapeFileFilter());
    if (chosen.isEmpty()) return Outcome::Ignored;
    path = fs::NormalizePath(chosen);
    // The row takes the source the user picked, not the working copy; LoadLayers reads row.file
    // again after this call.
    if (tag == kDataTag && row) {
      row->file = QFileInfo(path).fileName().trimmed();
      row->folder = FolderOf(path);
    }
    sMapLayerFile = FolderOf(path).trimmed();
  }

  // Taken before the path can change to a working copy, because MapWorkingCopy adds a hash to the
  // base name and LoadLayers matches the layer's name against row.file.
  const QString base = QFileInfo(path).completeBaseName();
  QString layerPath = path;
  // A file already in the work folder is opened as it is. Both folders are made absolute so that a
  // relative and an absolute form compare equal.
  if (workingCopy && QFileInfo(FolderOf(path)).absoluteFilePath() != QFileInfo(workFolder).absoluteFilePath()) {
    const Result<QString> copy = workingCopy(path);
    if (!copy.ok()) {
      failure = copy.error();
      return Outcome::Failed;
    }
    layerPath = copy.value();
    // A data layer keeps its tag because LoadLayers finds data layers by it.
    if (tag != kDataTag) tag = QStringLiteral("Customize - ") + workFolder;
  }

  auto opened = mapcontrol::MapLayer::open(layerPath);
  if (!opened.ok()) {
    failure = opened.error();
    return Outcome::Failed;
  }
  std::unique_ptr<mapcontrol::MapLayer> layer = std::move(opened).value();
  layer->name = ToProperCase(base);
  mapcontrol::Symbol& s = layer->symbol();
  const int type = layer->shapeType();
  if (tag == kDataTag) {
    if (type == mapcontrol::kPolygonShape) {
      s.color = 16777215;
      s.outline = true;
      // The flags are only raised here, so over a load they add up across the rows.
      bDataPolygonLayer = true;
      iMapLabelFlag1 = true;
    } else if (type == mapcontrol::kLineShape) {
      s.color = 0;
      s.size = 1;
    } else if (type == mapcontrol::kPointShape) {
      s.size = 3;
      s.outline = false;
      bDataPointLayer = true;
      iMapLabelFlag2 = true;
    }
  } else if (type == mapcontrol::kPolygonShape) {
    s.color = 16777215;
    s.style = wizardStep == 2 ? 1 : 0;
    s.size = 1;
    s.outlineColor = 0;
    iMapLabelFlag1 = true;
  } else if (type == mapcontrol::kLineShape) {
    s.color = 0;
    s.size = 1;
  } else if (type == mapcontrol::kPointShape) {
    s.color = 16777215;
    s.style = 0;
    iMapLabelFlag2 = true;
  }
  // Ownership passes to the map, so the tag is set through item 0, where the new layer lands, and
  // no longer through the local pointer.
  map_.layers().add(std::move(layer));
  map_.layers().item(0)->tag = tag;
  return Outcome::Added;
}

int LayerLoader::LoadLayers(const QString& tag, MapFileTable& maps, QString& dataMapFile) {
  iMapLabelFlag1 = iMapLabelFlag2 = false;
  if (maps.empty()) {
    ShowMessage(QStringLiteral("222"), msg::kOK, msg::kInformation);
  } else {
    bDataPolygonLayer = bDataPointLayer = false;
    for (MapFileRow& row : maps) {
      // A failed row is reported and an ignored one passes silently; both still take part in
      // choosing dataMapFile below.
      if (AddLayer(row.folder + QLatin1Char('/') + row.file, tag, &row) == Outcome::Failed)
        ReportFailure(maps::LayerNotAdded(failure, row.file, QStringLiteral("AddLayer")));
      if (!firstLayerLoad) {
        dataMapFile = row.file;
        continue;
      }
      if (row.file.isEmpty()) continue;
      // On a first load a row counts only if a layer bears its name: "Roads" matches "roads.shp"
      // once both are upper-cased. The last matching row wins, and without a match dataMapFile
      // keeps its value.
      for (int i = 0; i < map_.layers().count(); ++i) {
        if ((map_.layers().item(i)->name + QStringLiteral(".SHP")).toUpper() == row.file.toUpper()) {
          dataMapFile = row.file;
          break;
        }
      }
    }
  }
  // Two bits are combined over all data layers on the map, so one point layer and two polygon
  // layers give 2 | 1 = 3.
  int kind = 0;
  for (int i = 0; i < map_.layers().count(); ++i) {
    const mapcontrol::MapLayer* layer = map_.layers().item(i);
    if (layer->tag != kDataTag) continue;
    if (layer->shapeType() == mapcontrol::kPointShape) kind |= 2;
    if (layer->shapeType() == mapcontrol::kPolygonShape) kind |= 1;
  }
  map_.setExtent(map_.fullExtent());
  return kind;
}

Result<QString> MapWorkingCopy(const QString& shpPath) {
  const QFileInfo source(fs::ResolvePath(shpPath));
  // The key is the base name, an underscore and the first ten hex digits of the SHA-1 of the
  // absolute path, so it stays the same from call to call and an earlier copy can be found again.
  const QString key =
      source.completeBaseName() + QLatin1Char('_') +
      QString::fromLatin1(
          QCryptographicHash::hash(source.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(10));
  const QFileInfo copy(fs::ResolvePath(maps::MapFilesFolder() + QLatin1Char('/') + key + QStringLiteral(".SHP")));
  if (copy.exists() && copy.size() == source.size() && copy.lastModified() >= source.lastModified())
    return copy.absoluteFilePath();
  return maps::CopyToMapFilesFolder(source.absoluteFilePath(), key);
}

QString Return_Field_Name(const mapcontrol::Recordset& records) {
  if (records.hasField(QStringLiteral("AREAID"))) return QStringLiteral("AREAID");
  if (records.hasField(QStringLiteral("ID_"))) return QStringLiteral("ID_");
  return QString();
}

void Return_Layer_Fields(const mapcontrol::Recordset& records, QString& idField, QString& nameField,
                         QString& shortNameField) {
  // With neither id field present, idField is empty and the name fields are still set, to "Name"
  // and "Name_Abbr".
  idField = Return_Field_Name(records);
  const bool id = idField.toUpper() == QLatin1String("ID_");
  nameField = id ? QStringLiteral("Name1_") : QStringLiteral("Name");
  shortNameField = id ? QStringLiteral("Name2_") : QStringLiteral("Name_Abbr");
}

}  // namespace qv::mapdisplay
