/*
 * Drives the window that lists the map's layers, holding three things in step: the map control's
 * layers, the module's entry for each layer, and the table model shown to the user. Table rows 0
 * and 1 are headings, so row r stands for layer and entry r - 2. Open loads the kept layers, fills
 * the table and selects row 2; after that, MouseDown selects a row and edits it or opens a panel,
 * which StyleButton or WidthOK finishes. Symbol edits go straight into the layer, while Apply
 * settles the labels switch and redraws. Done applies what is pending and saves the list of kept
 * layers that the next Open reads.
 */
#include "maps/layers/LayerCustomizer.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPainter>
#include <QStringList>

#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/State.h"
#include "maps/layers/BufferLayer.h"
#include "maps/layers/LoadedLayersList.h"
#include "maps/layers/MapFiles.h"
#include "maps/layers/MapLayerSettings.h"
#include "maps/layers/MapState.h"
#include "platform/fs/Fs.h"
#include "platform/mapcontrol/MapControl.h"
#include "platform/mapcontrol/Renderer.h"
#include "platform/responder/Responder.h"
#include "ui/Hourglass.h"
#include "ui/Messages.h"

namespace qv::maps {

namespace {

// Put before the folder to form the tag of each layer this window adds to the map.
const QString kCustomizeTag = QStringLiteral("Customize - ");
// The tag of the theme layer, which this window neither removes nor restyles; it can still be
// moved up and down.
const QString kDataTag = QStringLiteral("Data");

// Looks for forward slashes only, so the path has to be normalized first. "C:/maps/roads.shp"
// gives "C:/maps"; a bare file name gives an empty string.
QString FolderOf(const QString& path) {
  const int slash = int(path.lastIndexOf(QLatin1Char('/')));
  return slash < 0 ? QString() : path.left(slash);
}

// A blank setting falls back to the Maps folder under the application's path, so callers can
// append a subfolder without testing for empty.
QString MapsFolder() {
  const QString f = MapModule().sMapsFolder.trimmed();
  return f.isEmpty() ? fs::NormalizePath(App().sAppPath) + QStringLiteral("/Maps") : fs::NormalizePath(f);
}

}  // namespace

// ---- the grid -------------------------------------------------------------------------------

int LayerTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Rows(); }

int LayerTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kLayerColumns; }

// Answers the view from the cell's own settings and returns an empty value where a setting is
// absent, which leaves that choice to the view.
QVariant LayerTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Rows()) return {};
  const LayerCell& c = Cell(index.row(), index.column());
  const bool heading = index.row() < 2;
  switch (role) {
    case Qt::DisplayRole:
      return c.fontSize == 1 ? QVariant() : QVariant(c.text);  // size 1 hides the text
    // Gives the text even where size 1 hides it, so the type column, which shows just a picture,
    // can still be read out by a screen reader.
    case Qt::AccessibleTextRole: return c.text;
    case Qt::DecorationRole: return c.picture.isNull() ? QVariant() : QVariant(c.picture);
    case Qt::BackgroundRole:
      if (c.back.isValid()) return c.back;
      return heading ? QVariant(QColor(Qt::lightGray)) : QVariant();
    case Qt::ForegroundRole: return c.fore.isValid() ? QVariant(c.fore) : QVariant();
    case Qt::FontRole: {
      // Size 1 is the mark for hidden text and not a real size: it neither counts as a font
      // setting here nor reaches setPointSizeF below.
      if (!c.bold && !c.italic && c.fontName.isEmpty() && c.fontSize <= 1) return {};
      QFont f;
      if (!c.fontName.isEmpty()) f.setFamily(c.fontName);
      if (c.fontSize > 1) f.setPointSizeF(c.fontSize);
      f.setBold(c.bold);
      f.setItalic(c.italic);
      return f;
    }
    case Qt::TextAlignmentRole:
      return index.column() == kColName ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    default: return {};
  }
}

// A list shorter than the columns is allowed: value() yields an empty string past its end, which
// clears that heading.
void LayerTableModel::SetHeadings(const QStringList& groups, const QStringList& columns) {
  for (int c = 0; c < kLayerColumns; ++c) {
    rows_[0][static_cast<size_t>(c)].text = groups.value(c);
    rows_[1][static_cast<size_t>(c)].text = columns.value(c);
  }
  emit dataChanged(index(0, 0), index(1, kLayerColumns - 1));
}

void LayerTableModel::KeepHeadingsOnly() {
  // With no layer rows the range 2 to Rows() - 1 would run backwards, which beginRemoveRows does
  // not accept.
  if (Rows() <= 2) return;
  beginRemoveRows(QModelIndex(), 2, Rows() - 1);
  rows_.resize(2);
  endRemoveRows();
}

void LayerTableModel::AppendRow(const std::array<LayerCell, kLayerColumns>& cells) {
  // The new row's index is the count before the push, so this has to be announced before rows_
  // grows.
  beginInsertRows(QModelIndex(), Rows(), Rows());
  rows_.push_back(cells);
  endInsertRows();
}

void LayerTableModel::RemoveRow(int row) {
  // The two heading rows can't be removed, as the mapping of row to layer by r - 2 depends on
  // them.
  if (row < 2 || row >= Rows()) return;
  beginRemoveRows(QModelIndex(), row, row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
}

// Swaps whole rows, pictures and colours included, and leaves the headings alone. Nothing is
// reported when a row is out of range, so the caller checks its range first.
void LayerTableModel::ExchangeRows(int a, int b) {
  if (a < 2 || b < 2 || a >= Rows() || b >= Rows()) return;
  std::swap(rows_[static_cast<size_t>(a)], rows_[static_cast<size_t>(b)]);
  for (int r : {a, b})
    for (LayerCell& c : rows_[static_cast<size_t>(r)]) c.text = c.text.trimmed();
  // The range has to run from the lower to the higher row, whichever way round a and b were given.
  emit dataChanged(index(std::min(a, b), 0), index(std::max(a, b), kLayerColumns - 1));
}

void LayerTableModel::Changed(int row, int col) { emit dataChanged(index(row, col), index(row, col)); }

// Finds runs of equal, non-empty group headings as pairs of first column and length. Headings A A
// A F F O O S and a blank give (0,3), (3,2) and (5,2); a single heading gives no span, and blanks
// never join.
std::vector<std::pair<int, int>> LayerTableModel::HeadingSpans() const {
  std::vector<std::pair<int, int>> spans;
  for (int c = 0; c < kLayerColumns;) {
    int n = 1;
    while (c + n < kLayerColumns && !Text(0, c).isEmpty() && Text(0, c + n) == Text(0, c)) ++n;
    if (n > 1) spans.emplace_back(c, n);
    c += n;
  }
  return spans;
}

// ---- pictures -------------------------------------------------------------------------------

QPixmap LayerCustomizer::TypePicture(int shapeType) {
  // A grey sample of the shape. Any type other than point or line is drawn as a fill, so
  // FillLayerTable calls this for the three known types only.
  mapcontrol::Symbol s;
  s.color = 0xC0C0C0;
  s.size = shapeType == mapcontrol::kPointShape ? 7 : 2;
  s.symbolType = shapeType == mapcontrol::kPointShape  ? mapcontrol::kMarkerSymbol
                 : shapeType == mapcontrol::kLineShape ? mapcontrol::kLineSymbol
                                                       : mapcontrol::kFillSymbol;
  return mapcontrol::SymbolSwatch(s, QSize(18, 16));
}

QPixmap LayerCustomizer::StylePicture(int shapeType, int style) {
  const int most = shapeType == mapcontrol::kPointShape ? 3 : shapeType == mapcontrol::kLineShape ? 4 : 10;
  if (style < 0 || style > most || (shapeType < mapcontrol::kPointShape || shapeType > mapcontrol::kPolygonShape))
    return {};
  mapcontrol::Symbol s;
  s.style = style;
  s.color = 0;
  s.outlineColor = 0;
  s.size = shapeType == mapcontrol::kPointShape ? 8 : 1;
  s.symbolType = shapeType == mapcontrol::kPointShape  ? mapcontrol::kMarkerSymbol
                 : shapeType == mapcontrol::kLineShape ? mapcontrol::kLineSymbol
                                                       : mapcontrol::kFillSymbol;
  return mapcontrol::SymbolSwatch(s, QSize(36, 16));
}

QPixmap LayerCustomizer::KeepPicture(bool kept) {
  QPixmap p(14, 14);
  p.fill(Qt::white);
  QPainter painter(&p);
  painter.setPen(QPen(Qt::black, 1));
  // drawRect with a one-pixel pen covers one pixel more than the size given, so 13 fills the
  // 14-pixel picture exactly. Smoothing is switched on after this, for the tick alone, to keep the
  // frame sharp.
  painter.drawRect(0, 0, 13, 13);
  if (kept) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawPolyline(QPolygonF{QPointF(3, 7), QPointF(6, 10), QPointF(11, 3)});
  }
  return p;
}

// ---- the window's logic ---------------------------------------------------------------------

LayerCustomizer::LayerCustomizer(MapWindowLink link) : link_(std::move(link)) {}

LayerCustomizer::~LayerCustomizer() = default;

// The entries belong to the map module and not to this object, so changes made here are seen by
// the module's other users at once.
MapLayerState& LayerCustomizer::Entries() const { return MapModule().layers; }

QString LayerCustomizer::Text(const QString& key) const { return GetString(key); }

// The owner's own refresh is preferred where the link supplies one. Otherwise the map control is
// used directly and must exist.
void LayerCustomizer::RedrawMap() {
  if (link_.Refresh)
    link_.Refresh();
  else
    link_.Map1->refresh();
}

// Gives null for a heading row or when there is no map, so callers test the result before using
// it.
mapcontrol::MapLayer* LayerCustomizer::LayerOfRow(int row) const {
  return link_.Map1 && row >= 2 ? link_.Map1->layers().item(row - 2) : nullptr;
}

void LayerCustomizer::SetDefaultCell(LayerCell& cell) const {
  cell.fontName = MapLayerSettingsRef().sDefaultFont;
  cell.fontSize = MapLayerSettingsRef().iDefaultFontSize;
}

Error LayerCustomizer::Open() {
  // The entries must match the layers one to one before the kept layers are loaded, because each
  // loaded layer puts its entry on top of those already there.
  if (!Entries().IsAlignedWith(link_.Map1->layers())) Entries().Create(link_.Map1->layers());
  const int before = link_.Map1->layers().count();
  const Error loaded = LoadCheckedLayers();
  // Layers added to the map show at once, as a layer added to the map control does.
  if (link_.Map1->layers().count() != before) RedrawMap();
  // Runs even when loading failed, so the window still shows the layers the map has; the error
  // goes back to the caller at the end.
  FillLayerTable();
  row_ = 2, col_ = 0;
  DetermineRow();
  cmd.apply = false;
  SetHeadings();
  return loaded;
}

void LayerCustomizer::SetHeadings() {
  // Headings show no access-key marks. The labels column takes the map's own "Labels" text: the
  // area step's "Label" key holds a tip sentence.
  auto heading = [this](const char* key) { return Text(QLatin1String(key)).remove(QLatin1Char('&')); };
  const QString a = heading("Custom Attributes"), f = heading("Custom Fill"), o = heading("Custom OutLine"),
                s = heading("Comm_Save");
  // The group captions are repeated across their columns on purpose: HeadingSpans joins equal
  // neighbours into one wide heading.
  grid_.SetHeadings({a, a, a, f, f, o, o, s, QString()},
                    {Text(QStringLiteral("Layer Name")), Text(QStringLiteral("Type")), Text(QStringLiteral("MAP LABELS")),
                     Text(QStringLiteral("Style")), Text(QStringLiteral("COMM_Color")), Text(QStringLiteral("Width")),
                     Text(QStringLiteral("COMM_Color")), QString(), QString()});
}

void LayerCustomizer::FillLayerTable() {
  grid_.KeepHeadingsOnly();
  const mapcontrol::MapLayers& layers = link_.Map1->layers();
  for (int i = 0; i < layers.count(); ++i) {
    const mapcontrol::MapLayer* layer = layers.item(i);
    const Result<LayerEntry*> entry = Entries().Entry(i);
    // A row says Yes only when the layer's own entry asks for labels and the map-wide switch
    // exists and is on.
    const bool labelsOn = entry.ok() && entry.value()->showLabels && link_.ShowLayerLabels && *link_.ShowLayerLabels;
    std::array<LayerCell, kLayerColumns> row;
    row[kColName].text = layer->name;
    SetDefaultCell(row[kColName]);
    row[kColLabel].text = Text(labelsOn ? QStringLiteral("Yes") : QStringLiteral("No"));
    const mapcontrol::Symbol& s = layer->symbol();
    row[kColFill].back = mapcontrol::OleColor(s.color);
    const int type = layer->shapeType();
    if (type >= mapcontrol::kPointShape && type <= mapcontrol::kPolygonShape) {
      row[kColType].text = type == mapcontrol::kPointShape  ? QStringLiteral("Point")
                           : type == mapcontrol::kLineShape ? QStringLiteral("Line")
                                                            : QStringLiteral("Polygon");
      row[kColType].picture = TypePicture(type);
      // Size 1 hides the word, leaving the picture visible while the text stays available to
      // accessibility tools.
      row[kColType].fontSize = 1;
      row[kColOutline].back = mapcontrol::OleColor(s.outlineColor);
    }
    row[kColStyle].picture = StylePicture(type, s.style);
    // A size of 0 is shown as 1; the symbol itself is left unchanged.
    row[kColWidth].text = s.size == 0 ? QStringLiteral("1") : QString::number(s.size);
    SetDefaultCell(row[kColWidth]);
    // Compared as a number, so "1", " 1 " and "1.0" all count as kept, while empty or unreadable
    // text becomes 0 and does not.
    const bool kept = entry.ok() && entry.value()->keep.trimmed().toDouble() == 1;
    // The choice is stored as exactly "1" or "0", since SaveCheckedLayers compares this text and
    // does not look at the tick picture.
    row[kColKeepValue].text = kept ? QStringLiteral("1") : QStringLiteral("0");
    row[kColKeep].picture = KeepPicture(kept);
    grid_.AppendRow(row);
  }
}

// Makes row_ the selected row and works out which commands it allows. The bold name is the
// selection mark that FindSelectedRow later searches for, so it is cleared from all rows before
// one is set. Apply is left as it was; callers set it themselves afterwards.
void LayerCustomizer::DetermineRow() {
  col_ = 0;
  const int r = row_;
  for (int i = 2; i < grid_.Rows(); ++i) {
    grid_.Cell(i, kColName).bold = false;
    grid_.Cell(i, kColType).fore = QColor();
    grid_.Cell(i, kColType).fontSize = 1;
    grid_.Changed(i, kColName);
  }
  if (r < 2 || r >= grid_.Rows()) {
    // A heading row: nothing to select; the commands keep their state.
    ReportError(Error(kErrSubscript, QStringLiteral("Subscript out of range"), QStringLiteral("DetermineRow")));
    return;
  }
  sSelectedLayer = grid_.Text(r, kColName);
  grid_.Cell(r, kColName).bold = true;
  grid_.Changed(r, kColName);
  cmd.add = true;
  const mapcontrol::MapLayer* layer = LayerOfRow(r);
  cmd.remove = layer && layer->tag != kDataTag;
  const mapcontrol::MapLayer* named = link_.Map1->layers().item(sSelectedLayer);
  cmd.buffer = named && named->shapeType() == mapcontrol::kPointShape;
  const int last = grid_.Rows() - 1;
  // Three rows are two headings and a single layer, which has nowhere to move. Otherwise the first
  // layer can only go down, the last only up, and those between both ways.
  if (grid_.Rows() == 3) {
    cmd.promote = cmd.demote = false;
  } else if (r == 2) {
    cmd.demote = true, cmd.promote = false;
  } else if (r == last) {
    cmd.demote = false, cmd.promote = true;
  } else {
    cmd.demote = cmd.promote = true;
  }
  cmd.frame = true;
}

void LayerCustomizer::MouseDown(int button, int row, int col, bool belowRows, QPointF at) {
  // These presses are dropped before anything changes, so an open panel stays open.
  if (button == 2 || belowRows) return;
  if (grid_.Rows() <= 2 || sSelectedLayer.isEmpty()) return;
  panel = Panel::None;
  if (row < 2 || row >= grid_.Rows()) return;  // a press on the headings only closes the panels
  row_ = row;
  // Must come before the switch below: it turns the commands back on after an earlier panel had
  // disabled them, and sets sSelectedLayer, which the lookup by name uses. It also resets col_,
  // hence the assignment after it.
  DetermineRow();
  col_ = col;
  bThemeLayerSelected = false;
  cmd.remove = true;
  cmd.buffer = false;
  mapcontrol::MapLayer* layer = LayerOfRow(row);
  if (!layer) return;
  if (layer->tag == kDataTag) {
    bThemeLayerSelected = true;
    cmd.remove = false;
  }
  const mapcontrol::MapLayer* named = link_.Map1->layers().item(sSelectedLayer);
  if (named && named->shapeType() == mapcontrol::kPointShape) cmd.buffer = true;
  auto disableCommands = [this] {
    cmd.add = cmd.remove = cmd.buffer = cmd.promote = cmd.demote = cmd.frame = false;
  };
  const bool theme = bThemeLayerSelected;
  switch (col) {
    case kColLabel:
      if (openLabelsDialog) openLabelsDialog();
      break;
    case kColStyle: {
      if (theme) break;
      const int type = named ? named->shapeType() : layer->shapeType();
      panel = type == mapcontrol::kPointShape  ? Panel::PointStyle
              : type == mapcontrol::kLineShape ? Panel::LineStyle
              : type == mapcontrol::kPolygonShape ? Panel::PolygonStyle
                                                  : Panel::None;
      // The panel shows just right of and below the press (595 and 50 twips).
      panelAt = at + QPointF(595.0 / 15, 50.0 / 15);
      // While the panel is open the other commands are off. StyleButton and WidthOK restore them
      // through DetermineRow, as does a press on another layer row.
      disableCommands();
      break;
    }
    case kColFill:
      if (!theme) ColourChoice(false);
      break;
    case kColWidth:
      if (theme) break;
      txtBorderWidth = QString::number(layer->symbol().size);
      panel = Panel::Width;
      disableCommands();
      break;
    case kColOutline:
      // Line layers are left out here; their one colour is changed through the fill column.
      if (!theme && layer->shapeType() != mapcontrol::kLineShape) ColourChoice(true);
      break;
    case kColKeep:
      if (!theme) ToggleKeep();
      break;
    default: break;
  }
  cmd.apply = true;
}

void LayerCustomizer::ColourChoice(bool outline) {
  mapcontrol::MapLayer* layer = LayerOfRow(row_);
  if (!layer) return;
  // A reference into the layer's symbol: the assignment below changes the layer itself, though the
  // map shows it only at the next redraw.
  quint32& colour = outline ? layer->symbol().outlineColor : layer->symbol().color;
  const std::optional<QColor> chosen =
      responder::GetColor(QStringLiteral("dlgCommonDialog"), link_.owner, mapcontrol::OleColor(colour));
  if (!chosen) return;  // Cancel keeps the colour
  colour = mapcontrol::ToOleColor(*chosen);
  const int col = outline ? kColOutline : kColFill;
  grid_.Cell(row_, col).back = mapcontrol::OleColor(colour);
  grid_.Changed(row_, col);
}

void LayerCustomizer::ToggleKeep() {
  const bool kept = grid_.Text(row_, kColKeepValue).trimmed().toDouble() == 1;
  LayerCell& value = grid_.Cell(row_, kColKeepValue);
  value.text = kept ? QStringLiteral("0") : QStringLiteral("1");
  LayerCell& check = grid_.Cell(row_, kColKeep);
  check.picture = KeepPicture(!kept);
  check.back = QColor();
  // The entry is updated along with the cell because FillLayerTable rebuilds the table from the
  // entries; without this the tick would be lost when a layer is added.
  if (const Result<LayerEntry*> e = Entries().Entry(row_ - 2); e.ok()) e.value()->keep = value.text;
  grid_.Changed(row_, kColKeep);
}

// The picture is drawn for the panel's shape type, and a null one means the index is no valid
// style: the cell and symbol then stay as they were, but the panel still closes.
void LayerCustomizer::StyleButton(Panel which, int index) {
  col_ = kColStyle;
  mapcontrol::MapLayer* layer = LayerOfRow(row_);
  int k = index;
  if (which == Panel::PolygonStyle && k == 11) k = 0;  // the twelfth button repeats the first
  const int type = which == Panel::PointStyle  ? mapcontrol::kPointShape
                   : which == Panel::LineStyle ? mapcontrol::kLineShape
                                               : mapcontrol::kPolygonShape;
  const QPixmap picture = StylePicture(type, k);
  if (!picture.isNull() && row_ >= 2 && row_ < grid_.Rows()) {
    grid_.Cell(row_, kColStyle).picture = picture;
    grid_.Changed(row_, kColStyle);
  }
  panel = Panel::None;
  DetermineRow();
  cmd.apply = true;
  if (layer && !picture.isNull()) layer->symbol().style = k;
}

// Takes whole numbers from 1 to 50: "12" and " 12 " pass, while "2.5", "0", "51" and empty text
// return false. On false nothing changes and the panel stays open for another try.
bool LayerCustomizer::WidthOK(const QString& text) {
  bool whole = false;
  const int width = text.trimmed().toInt(&whole);
  if (!whole || width < 1 || width > 50) return false;
  mapcontrol::MapLayer* layer = LayerOfRow(row_);
  if (!layer) return false;
  layer->symbol().size = width;
  grid_.Cell(row_, kColWidth).text = QString::number(width);
  grid_.Changed(row_, kColWidth);
  panel = Panel::None;
  DetermineRow();
  cmd.apply = true;
  return true;
}

bool LayerCustomizer::AddLayers() {
  MapModuleState& m = MapModule();
  const QString start = m.sMapLayerFile.trimmed().isEmpty() ? MapsFolder() : m.sMapLayerFile.trimmed();
  const QString chosen = fs::NormalizePath(responder::GetOpenFileName(
      QStringLiteral("cmdAddLayers"), link_.owner, NewLayerTitle(), start, ShapeFileFilter()));
  if (chosen.isEmpty()) return false;
  Hourglass wait;
  const QString folder = FolderOf(chosen);
  QString name = QFileInfo(chosen).fileName();
  // Drops the four characters of the ".shp" ending, so "roads.shp" becomes "roads", the name under
  // which the folder is looked up later.
  name.chop(4);
  // Remembered before the layer is added, so the next file dialog starts in this folder even if
  // the file turns out to be unreadable.
  m.sMapLayerFile = folder;
  if (!link_.AddLayer) return false;
  Error failed;
  if (!link_.AddLayer(chosen, kCustomizeTag + folder, &failed)) {
    // A file that cannot be drawn (cut short, random bytes, its index or table missing, or
    // larger than a layer may be) is told with the reason the reader gives; nothing is added.
    if (!failed.ok()) ReportFailure(LayerNotAdded(failed, chosen, QStringLiteral("AddLayer")));
    return false;
  }
  sAddedLayerNames.append(name);
  sAddedLayerFolders.append(folder);
  // The first choice, or none, labels the new layer by area code; any later choice labels it by
  // area name.
  const bool areaName = link_.cmbLabelField && link_.cmbLabelField->currentIndex() > 0;
  LayerEntry entry = EntryForAddedShapefile(Text(areaName ? QStringLiteral("Comm_Area Name") : QStringLiteral("Comm_Area Id")),
                                            link_.ShowLayerLabels && *link_.ShowLayerLabels);
  entry.sourceFolder = folder;
  // If the entry can't be placed on top, all entries are built anew from the layers, because an
  // entry out of step would make every row edit the wrong layer's settings.
  if (!Entries().AddedOnTop(link_.Map1->layers(), std::move(entry)).ok()) Entries().Create(link_.Map1->layers());
  RedrawMap();
  FillLayerTable();
  row_ = 2;
  DetermineRow();
  cmd.apply = false;
  return true;
}

void LayerCustomizer::Apply() {
  bool on = false;
  // FillLayerTable wrote the cells with the same language text, so the comparison uses that text
  // and not a fixed English word. One row with Yes is enough to switch labels on for the map.
  const QString yes = Text(QStringLiteral("Yes"));
  for (int r = 2; r < grid_.Rows() && !on; ++r)
    on = grid_.Text(r, kColLabel).compare(yes, Qt::CaseInsensitive) == 0;
  if (link_.ShowLayerLabels) *link_.ShowLayerLabels = on;
  RedrawMap();
  cmd.apply = false;
}

Error LayerCustomizer::Done() {
  if (link_.LayersCustomized) *link_.LayersCustomized = true;
  if (cmd.apply) Apply();
  // Saving does not depend on a pending Apply, and its error is handed to the caller.
  return SaveCheckedLayers();
}

int LayerCustomizer::FindSelectedRow() {
  if (row_ >= 2 && row_ < grid_.Rows() && grid_.Cell(row_, kColName).bold) return row_;
  col_ = 0;
  // The last row is not tested: if no earlier row is bold, the loop ends on it and it is returned.
  // With no layers the result is 2, so callers check it against the layer count.
  for (row_ = 2; row_ < grid_.Rows() - 1; ++row_)
    if (grid_.Cell(row_, kColName).bold) break;
  return row_;
}

// Moves the selected layer by d places, negative being up the table. With r = 3 and d = -1, l is 1
// and n is 0, so layers 1 and 0 and table rows 3 and 2 change places. At either end nothing
// happens.
void LayerCustomizer::Move(int d) {
  const int r = FindSelectedRow();
  const int l = r - 2, n = l + d;
  mapcontrol::MapLayers& layers = link_.Map1->layers();
  if (l < 0 || n < 0 || n >= layers.count()) return;
  if (!Entries().IsAlignedWith(layers)) Entries().Create(layers);
  // The table rows are swapped only after this succeeds, so a refusal leaves the table matching
  // the layers.
  if (!Entries().Exchange(layers, l, n).ok()) return;
  grid_.ExchangeRows(r, r + d);
  row_ = r + d;
  DetermineRow();
  cmd.apply = true;
  const mapcontrol::MapLayer* moved = layers.item(n);
  cmd.remove = moved && moved->tag != kDataTag;
}

void LayerCustomizer::Remove() {
  const int r = FindSelectedRow();
  mapcontrol::MapLayers& layers = link_.Map1->layers();
  if (r < 2 || r - 2 >= layers.count()) return;
  if (!Entries().IsAlignedWith(layers)) Entries().Create(layers);
  // A working copy that cannot be deleted stays; the layer leaves the map all the same.
  const QString name = layers.item(r - 2)->name;
  // The name was copied beforehand because the message needs it after the layer has left the map.
  if (const Error e = Entries().RemoveWithCopies(layers, r - 2); !e.ok()) {
    Failure told{e, QStringLiteral("cmdRemoveLayer_Click"), QStringLiteral("MAP WORKING COPY NOT DELETED"),
                 msg::kExclamation, e.description};
    told.args = QStringList{name, MapFilesFolder()};
    ReportFailure(told);
  }
  RedrawMap();
  grid_.RemoveRow(r);
  // The selection stays at the same position, now holding the next layer. When the bottom row was
  // removed it goes one up: of rows 2 to 4, removing 4 selects 3.
  row_ = r < grid_.Rows() ? r : r - 1;
  DetermineRow();
  cmd.apply = false;
}

QString LayerCustomizer::GetLayerFolder() const {
  // The two lists run in parallel, so a name and its folder must be appended together. Case is
  // ignored, and the first match wins when a name was added twice.
  for (int i = 0; i < sAddedLayerNames.size(); ++i)
    if (sAddedLayerNames[i].compare(sSelectedLayer, Qt::CaseInsensitive) == 0) return sAddedLayerFolders.value(i);
  return MapsFolder();
}

bool LayerCustomizer::Buffer() {
  const QString name = QStringLiteral("Buffer_") + sSelectedLayer;
  // The name is checked against the table first, ignoring case and outer blanks, so an existing
  // buffer layer is not written over while the map shows it.
  for (int r = 2; r < grid_.Rows(); ++r)
    if (grid_.Text(r, kColName).trimmed().toUpper() == name.trimmed().toUpper()) {
      ShowMessage(QStringLiteral("225"), msg::kOK, msg::kInformation);
      return false;
    }
  mapcontrol::MapLayer* layer = link_.Map1->layers().item(sSelectedLayer);
  if (!layer || !IsPlainLayerName(name)) return false;
  const QString buffers = MapsFolder() + QStringLiteral("/Buffers");
  // Done before the dialog opens, so a folder that can't be made is reported before the user
  // enters a radius.
  if (!fs::MakePath(buffers)) {
    Failure told{Error(kErrPathNotFound, QStringLiteral("Path not found: ") + buffers), QStringLiteral("cmdBuffer_Click"),
                 QStringLiteral("MAP BUFFERS FOLDER FAILED"), msg::kExclamation};
    told.args = QStringList{buffers};
    ReportFailure(told);
    return false;
  }
  // The dialog is created once and kept after an accepted showing, so the next buffer reuses the
  // same object.
  if (!bufferDialog_) bufferDialog_ = std::make_unique<frmMAPBuffer>(link_.owner);
  const bool accepted = responder::Exec(QStringLiteral("frmMAPBuffer"), bufferDialog_.get()) == QDialog::Accepted;
  BufferRadius = accepted ? bufferDialog_->BufferRadius() : 0;
  if (!accepted) bufferDialog_.reset();  // Cancel: the next showing starts afresh
  if (BufferRadius == 0) return false;

  Hourglass wait;
  // The layer's own file: its unmarked working copy when map files are kept marked.
  const QString output = buffers + QLatin1Char('/') + name + QStringLiteral(".shp");
  // The shape file has to be complete on disk before AddLayer below can read it.
  if (const Error e = WriteBufferLayer(layer->file(), output, BufferRadius); !e.ok()) {
    ReportFailure({e, QString(), QStringLiteral("MAP BUFFER UNREADABLE"), msg::kInformation});
    return false;
  }
  if (!link_.AddLayer) return false;
  if (Error failed; !link_.AddLayer(output, kCustomizeTag + buffers, &failed)) {
    if (!failed.ok()) ReportFailure(LayerNotAdded(failed, output, QStringLiteral("AddLayer")));
    return false;
  }
  sAddedLayerNames.append(name);
  sAddedLayerFolders.append(buffers);
  LayerEntry entry = EntryForBufferLayer();
  entry.sourceFolder = buffers;
  if (!Entries().AddedOnTop(link_.Map1->layers(), std::move(entry)).ok()) Entries().Create(link_.Map1->layers());
  RedrawMap();
  FillLayerTable();
  row_ = 2;
  DetermineRow();
  cmd.apply = false;
  return true;
}

Error LayerCustomizer::SaveCheckedLayers() {
  std::vector<KeptLayer> kept;
  const MapModuleState& m = MapModule();
  const QString work = QFileInfo(MapFilesFolder()).absoluteFilePath();
  // Runs from the bottom row up because LoadCheckedLayers puts each layer on top of the last.
  // Layers A, B, C from the top are listed as C, B, A; adding them in that order brings A back to
  // the top.
  for (int r = grid_.Rows() - 1; r >= 2; --r) {
    if (grid_.Text(r, kColKeepValue) != QLatin1String("1")) continue;
    const QString name = grid_.Text(r, kColName);
    // The layer's own folder: as it was added, else where its file lies (unless that is the
    // work folder of copies), else the folder last used and the maps folder.
    QString folder;
    if (const Result<LayerEntry*> e = Entries().Entry(r - 2); e.ok()) folder = e.value()->sourceFolder;
    for (int i = 0; folder.isEmpty() && i < sAddedLayerNames.size(); ++i)
      if (sAddedLayerNames[i].compare(name, Qt::CaseInsensitive) == 0) folder = sAddedLayerFolders.value(i);
    if (folder.isEmpty())
      if (const mapcontrol::MapLayer* layer = LayerOfRow(r); layer && !layer->file().isEmpty()) {
        const QString own = QFileInfo(layer->file()).absolutePath();
        if (own != work) folder = own;
      }
    if (folder.isEmpty()) folder = m.sMapLayerFile.trimmed().isEmpty() ? MapsFolder() : m.sMapLayerFile.trimmed();
    kept.push_back({name, fs::NormalizePath(folder)});
  }
  // The number passed counts all layer rows, kept or not, plus one: three layers make five rows,
  // so 4 is passed.
  return SaveLoadedLayersList(MapsFolder(), grid_.Rows() - 1, kept);
}

Error LayerCustomizer::LoadCheckedLayers() {
  const QString maps = MapsFolder();
  const Result<LoadedLayersList> list = ReadLoadedLayersList(maps);
  // A list that can't be read adds nothing; Open then shows the layers already on the map and
  // returns this error.
  if (!list.ok()) return list.error();
  for (const KeptLayer& k : list.value().kept) {
    MapModule().sMapLayerFile = maps;
    const QString folder = k.folder.trimmed().isEmpty() ? maps : k.folder;
    const QString path = KeptLayerPath(k, maps);
    // A kept layer whose file is gone is skipped without a message. As the list is saved from the
    // table rows, the next save drops it.
    if (!fs::FileExists(path)) continue;
    // A layer of this name already on the map is not added again, so opening the window repeatedly
    // does not duplicate the kept layers.
    if (link_.Map1->layers().item(k.name)) continue;
    if (!link_.AddLayer) continue;
    if (Error failed; !link_.AddLayer(path, kCustomizeTag + folder, &failed)) {
      if (!failed.ok()) ReportFailure(LayerNotAdded(failed, path, QStringLiteral("AddLayer")));
      continue;
    }
    LayerEntry entry = EntryForKeptLayer();
    entry.sourceFolder = folder;
    // The entry is added right after its layer and before the next one, so that layers and entries
    // match at each turn of the loop.
    if (!Entries().AddedOnTop(link_.Map1->layers(), std::move(entry)).ok()) Entries().Create(link_.Map1->layers());
    sAddedLayerNames.append(k.name);
    sAddedLayerFolders.append(k.folder);
  }
  return list.value().damaged;  // the good entries are added; a damaged one is still told
}

}  // namespace qv::maps
