#include "maps/export/GisExport.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>

#include "core/Language.h"
#include "core/Startup.h"
#include "maps/display/ThemeSymbols.h"
#include "maps/export/MapDataTable.h"
#include "platform/fs/Fs.h"
#include "platform/fs/PendingFileSet.h"
#include "platform/mapcontrol/MapControl.h"
#include "platform/mapcontrol/Renderer.h"
#include "platform/responder/Responder.h"
#include "ui/Hourglass.h"
#include "ui/Messages.h"

namespace qv::mapexport {

namespace {

// A failure the user must know of: the language text, then what went wrong, in one plain box.
void ShowFailure(const QString& key, const QString& detail) {
  QString text = GetString(key);
  if (text.isEmpty()) text = key;
  if (!detail.isEmpty()) text += QStringLiteral("\n\n") + detail;
  ShowMessage(text, msg::kOK, msg::kExclamation, QString(), false);
}

int Int16(double v) { return int(std::clamp(std::nearbyint(v), -32768.0, 32767.0)); }

}  // namespace

ProjectPaths PathsFor(const QString& chosen) {
  QString path = fs::NormalizePath(chosen);
  if (!path.endsWith(QLatin1String(".apr"), Qt::CaseInsensitive)) path += QStringLiteral(".apr");
  ProjectPaths p;
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  p.folder = path.left(slash);
  p.fileTitle = path.mid(slash + 1);
  p.base = p.fileTitle.chopped(4).replace(QLatin1Char(' '), QLatin1Char('_'));
  p.project = p.folder + QLatin1Char('/') + p.base + QStringLiteral(".apr");
  p.table = p.folder + QLatin1Char('/') + p.base + QStringLiteral(".dbf");
  return p;
}

std::vector<ProjectLayer> ProjectLayers(const mapcontrol::MapControl& map) {
  std::vector<ProjectLayer> layers;
  for (int i = 0; i < map.layers().count(); ++i) {
    const mapcontrol::MapLayer* layer = map.layers().item(i);
    ProjectLayer l;
    l.name = layer->name;
    l.tag = layer->tag;
    // The files the layer was read from, by their names on disk: the layer's name may be spelt
    // otherwise, and names differ by case here.
    l.file = layer->file();
    if (l.file.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive))
      l.table = fs::ResolvePath(l.file.chopped(4) + QStringLiteral(".dbf"));
    l.shapeType = layer->shapeType();
    const mapcontrol::Symbol& s = layer->symbol();
    l.color = s.color;
    l.size = Int16(s.size);
    l.style = s.style;
    mapdisplay::Return_Layer_Fields(layer->records(), l.idField, l.nameField, l.name2Field);
    layers.push_back(std::move(l));
  }
  return layers;
}

QHash<QString, QString> MapAreaCodeTexts(const mapcontrol::MapControl& map) {
  QHash<QString, QString> texts;
  for (int i = 0; i < map.layers().count(); ++i) {
    const mapcontrol::MapLayer* layer = map.layers().item(i);
    if (layer->tag != mapdisplay::kDataTag) continue;
    mapcontrol::Recordset records = layer->records();
    const int field = records.fieldIndex(mapdisplay::Return_Field_Name(records));
    if (field < 0) continue;
    for (; !records.eof(); records.moveNext()) {
      const QString code = records.valueAsString(field).trimmed();
      const QString key = mapcontrol::AreaCodeKey(code);
      if (!code.isEmpty() && !texts.contains(key)) texts.insert(key, code);
    }
  }
  return texts;
}

ExportOutcome ExportProject(const QString& chosen, const ExportSources& sources) {
  const ProjectPaths paths = PathsFor(chosen);
  Hourglass wait;
  if (fs::FileExists(paths.project)) {
    ShowMessage(QStringLiteral("021"), msg::kOK, msg::kInformation);
    return ExportOutcome::Exists;
  }

  // A table of that name: never the table of a map (a shapefile of the same name beside it),
  // whose map would lose its layer; any other only when the user agrees to replace it.
  QString tablePath = paths.table;
  if (fs::FileExists(paths.table)) {
    if (fs::FileExists(paths.folder + QLatin1Char('/') + paths.base + QStringLiteral(".shp"))) {
      ShowMessage(QStringLiteral("MAP_EXPORT_TABLE_OF_MAP"), msg::kOK, msg::kExclamation);
      return ExportOutcome::Exists;
    }
    if (ShowMessage(QStringLiteral("MAP_EXPORT_REPLACE_TABLE"), msg::kYesNo, msg::kQuestion) != msg::kYes)
      return ExportOutcome::Cancelled;
    tablePath = fs::ResolvePath(paths.table);  // the very file, whatever the case of its name
  }

  const Result<QByteArray> table = FileSave(*sources.cn, MapAreaCodeTexts(*sources.map));
  if (!table.ok()) {
    ShowFailure(QStringLiteral("MAP_EXPORT_FAILED"), table.error().description);
    return ExportOutcome::Failed;
  }

  ProjectInput in;
  in.path = paths.project;
  in.table = tablePath;
  in.fileTitle = paths.fileTitle;
  in.breakCount = sources.breakCount;
  in.layers = ProjectLayers(*sources.map);
  in.maps = sources.maps;
  in.legend = sources.legend;
  in.extent = sources.map->extent();
  in.now = QDateTime::currentDateTime();
  in.locale = QLocale();
  const ProjectText project = WriteGisProject(in);

  // The table, its code page and the project are put in place together: none is left without
  // the others. A code page file of the table's name in another case is that very file.
  const QString codePagePath = fs::ResolvePath(tablePath.chopped(4) + QStringLiteral(".cpg"));
  fs::PendingFileSet files;
  Error e = files.Add(tablePath);
  if (e.ok()) e = files.Add(codePagePath);
  if (e.ok()) e = files.Add(paths.project);
  if (e.ok()) e = files.Find(tablePath)->Write(table.value());
  if (e.ok()) e = files.Find(codePagePath)->Write(QByteArray(kTableCodePage));
  if (e.ok()) e = files.Find(paths.project)->Write(project.bytes);
  if (e.ok()) e = files.Commit();
  if (!e.ok()) {
    files.Discard();
    ShowFailure(QStringLiteral("MAP_EXPORT_FAILED"), e.description);
    return ExportOutcome::Failed;
  }
  if (!project.problems.isEmpty())
    ShowFailure(QStringLiteral("MAP_EXPORT_PROBLEMS"), project.problems.join(QLatin1Char('\n')));
  return ExportOutcome::Written;
}

ExportOutcome cmdExport_Click(QWidget* owner, const ExportSources& sources) {
  // The dialog does not ask about an existing file: an existing project is refused with
  // "021" and nothing else is asked.
  responder::Request ask;
  ask.kind = QStringLiteral("save-file");
  ask.key = QStringLiteral("dlgCommonDialog");
  ask.title = GetStringOr(QStringLiteral("MAP EXPORT TITLE"), QStringLiteral("Save"));
  ask.text = GetSpecialFolderPath();
  const QString filter = GetStringOr(QStringLiteral("MAP PROJECT FILTER"), QStringLiteral("Project (*.apr)"));
  ask.details.insert(QStringLiteral("filter"), filter);
  const QString chosen = responder::AskSaveDialog(ask, owner, [&filter](QFileDialog& dialog) {
                           dialog.setNameFilter(filter);
                           dialog.setOption(QFileDialog::DontConfirmOverwrite);
                         }).toString();
  if (chosen.isEmpty()) return ExportOutcome::Cancelled;
  return ExportProject(chosen, sources);
}

}  // namespace qv::mapexport
