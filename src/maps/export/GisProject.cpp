/*
 * Builds the whole text of a desktop GIS project from a ProjectInput, with no file access of its
 * own. WriteGisProject reads the class count, works out the number of the first closing object,
 * then runs one Writer through Frame, Themes and Closing in that order. The objects refer to one
 * another by number, and many references point forward to objects not yet written. Those numbers
 * are therefore calculated in advance, from fixed offsets and from ThemeSize, and hold only while
 * each routine writes exactly the objects, in exactly the order, that the offsets assume. Problems
 * with the input are collected as texts beside the result and do not stop the writing.
 */
#include "maps/export/GisProject.h"

#include <cmath>
#include <iterator>

#include "maps/export/MapDataTable.h"
#include "platform/sql/JetFunctions.h"

namespace qv::mapexport {

namespace {

// Compared exactly, case included. The value has to equal the tag the map display uses for its
// data layers, or a data layer would be written as a plain polygon theme without join or classes.
const QString kDataTag = QStringLiteral("Data");

// QString::number ignores the user's locale, so no digit grouping can get into an object number.
QString Num(qint64 n) { return QString::number(n); }

// The text of a number read from the map: up to 15 significant digits, no trailing zeros, ".".
QString Real(double v) { return sql::vb::CStr(v); }

// The short date and the long time of the locale, without a time zone.
QString GeneralDate(const QDateTime& when, const QLocale& locale) {
  // In a Qt time format "t" stands for the time zone. "HH:mm:ss t" becomes "HH:mm:ss " once the
  // letter is removed, and trimming takes off the blank left behind.
  QString time = locale.timeFormat(QLocale::LongFormat);
  time.remove(QLatin1Char('t'));
  time = time.trimmed();
  return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(when.time(), time);
}

// Collects the output lines and counts the objects. Nothing is patched afterwards: a reference is
// written as a number relative to n_ or to a theme's first object, so adding, dropping or moving
// an object means changing the offsets around it and the matching ThemeSize.
class Writer {
 public:
  // Both arguments are kept as references, so the input and the problem list must outlive the
  // writer.
  Writer(const ProjectInput& in, QStringList& problems) : in_(in), problems_(problems) {}

  void Line(const QString& text) { lines_.append(text); }
  // A new object: the counter moves on and the header carries it.
  void Begin(const char* cls) {
    // Counts before writing: the first object is number 1, and between Begin and the next Begin n_
    // is the number of the object being written.
    ++n_;
    Line(QLatin1Char('(') + QLatin1String(cls) + QLatin1Char('.') + Num(n_));
  }
  // The line holding one blank separates objects and takes no number.
  void End() {
    Line(QStringLiteral(")"));
    Line(QStringLiteral(" "));
  }
  // The lines are built by the caller before Begin runs, so an expression using n_ inside them
  // would still see the number of the object before. Callers therefore pass offsets from a number
  // saved earlier.
  void Object(const char* cls, std::initializer_list<QString> lines) {
    Begin(cls);
    for (const QString& l : lines) Line(l);
    End();
  }
  int n() const { return n_; }
  void Problem(const QString& text) {
    // One missing legend row can be met several times, for its colour and again for its label; the
    // user is told once.
    if (!problems_.contains(text)) problems_.append(text);
  }
  QStringList& lines() { return lines_; }

  void Frame(int K, int S);
  void Themes(int K);
  void Closing();

 private:
  // Values of the layer being written.
  QString name_, folder_;
  // The layer's shapefile and table as they lie on disk: the names written and the paths.
  QString shpPath_, dbfPath_;
  // Set by Themes for each layer before its theme routine runs; the routines take the field names
  // and paths from here, not from their parameter.
  QString idField_, nameField_, name2Field_;
  // The last label and colour read from the grid: a row that is missing leaves them as they were.
  QString label_;
  // If the very first row read is missing there is no earlier value to keep, and the class gets
  // colour 0 and an empty label.
  quint32 colour_ = 0;

  QString Q(const QString& text) const { return QuotedValue(text); }
  // A path without "/" gives -1 from lastIndexOf, so mid(0) returns it whole.
  static QString FileName(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }
  QString ShpName() const { return QStringLiteral("      Name:   \"") + Q(FileName(shpPath_)) + QLatin1Char('"'); }
  // Escaped but without the surrounding quotes, which the callers add; ShpName above returns a
  // complete line instead.
  QString DbfName() const { return Q(FileName(dbfPath_)); }
  void ShapeSource() {
    // Called inside the ShpSrc object s. The SrcName object follows as s + 1, the path object as s
    // + 2, and the theme's FTab as s + 3, which is why each theme routine must write its FTab
    // straight after ThemeHead.
    const int s = n_;
    Line(QStringLiteral("      Name:   ") + Num(s + 1));
    Line(QStringLiteral("      FTab:   ") + Num(s + 3));
  }
  void SourceName(const char* subName) {
    // The path object must come directly after this one; ThemeHead sees to that with
    // PathObject("shp").
    Line(QStringLiteral("      FileName:   ") + Num(n_ + 1));
    Line(ShpName());
    Line(QStringLiteral("      SubName:    \"") + QLatin1String(subName) + QLatin1Char('"'));
    Line(QStringLiteral("      OwnerClass: \"ShpSrc\""));
  }
  void PathObject(const char* ext) {
    Begin("FN");
    // Wrapping the argument in QLatin1String compares the text; comparing the bare pointers would
    // not. Any text other than "shp" selects the table's path.
    Line(QStringLiteral("      Path:   \"") + Q(QLatin1String(ext) == QLatin1String("shp") ? shpPath_ : dbfPath_) +
         QLatin1Char('"'));
    End();
  }
  void AttributeField(const QString& field, int back, const char* pixels) {
    Begin("Field");
    Line(QStringLiteral("      Name:       \"") + Q(field) + QLatin1Char('"'));
    // `back` is the distance to the theme's dBASE object. The fields follow it directly, so the
    // first passes 1, the second 2 and the third 3. For a polygon theme starting at T, the second
    // field is T + 7 and 7 - 2 gives T + 5, the dBASE object.
    Line(QStringLiteral("      BTab:       ") + Num(n_ - back));
    Line(QStringLiteral("      Alias:      \"") + Q(field) + QLatin1Char('"'));
    Line(QStringLiteral("      Visible:    1"));
    Line(QStringLiteral("      Type:       4"));
    Line(QStringLiteral("      Order:      -1"));
    // A null `pixels` leaves the line out, as the point theme does.
    if (pixels) Line(QStringLiteral("      Pixels:     ") + QLatin1String(pixels));
    End();
  }
  void ShapeField(const char* type, bool pixels) {
    Begin("Field");
    Line(QStringLiteral("      Name:       \"Shape\""));
    Line(QStringLiteral("      Alias:      \"Shape\""));
    Line(QStringLiteral("      Visible:    1"));
    Line(QStringLiteral("      Type:       ") + QLatin1String(type));
    Line(QStringLiteral("      Order:      -1"));
    if (pixels) Line(QStringLiteral("      Pixels:     53"));
    End();
  }
  void Colour(quint32 c) {
    Begin("TClr");
    lines_.append(ColourLines(c));
    End();
  }
  // Writes four objects: the symbol s and its three colours, fill s + 1, outline s + 2 and
  // background s + 3. Code that steps over symbols counts on four, as in the Child numbers of
  // DataTheme. The outline's TClr has no lines of its own and the background is full red, green
  // and blue.
  void SymbolGroup(quint32 c) {
    Begin("BShSym");
    const int s = n_;
    Line(QStringLiteral("      Color:  ") + Num(s + 1));
    Line(QStringLiteral("      Outline:    1"));
    Line(QStringLiteral("      OutlineColor:   ") + Num(s + 2));
    Line(QStringLiteral("      OutlineWidth:   0.10000000000000"));
    Line(QStringLiteral("      BgColor:    ") + Num(s + 3));
    End();
    Colour(c);
    Object("TClr", {});
    Object("TClr", {QStringLiteral("      Red:    0xffff"), QStringLiteral("      Green:  0xffff"),
                    QStringLiteral("      Blue:   0xffff")});
  }
  // The last three numbered objects shared by the themes, in the order ThemeHead promised: the
  // threshold, then GSet at + 1 and the text position at + 2. Another order would make FTheme
  // point at objects of the wrong class.
  void Tail(const char* txPos) {
    Object("Thresh", {});
    Object("GSet", {});
    if (QLatin1String(txPos) == QLatin1String("TxPosPt"))
      Object("TxPosPt", {QStringLiteral("      HAlign: 4"), QStringLiteral("      VAlign: 3")});
    else
      Object("TxPosPly", {QStringLiteral("      HAlign: 3"), QStringLiteral("      VAlign: 3")});
  }
  // Reads grid row `row`: its label and colour, or the values held before when it is missing.
  void ReadRow(int row, bool label) {
    // Also catches -1, which DataTheme passes for an empty legend when it asks for the last row.
    if (row < 0 || row >= int(in_.legend.size())) {
      Problem(QStringLiteral("The legend has no row %1.").arg(row));
      return;
    }
    if (label)
      label_ = in_.legend[size_t(row)].label;
    else
      colour_ = in_.legend[size_t(row)].colour;
  }

  // A theme's opening objects: FTheme with its numbers (GSet and TxPos follow the threshold; no
  // LabelField line when `labelField` is 0), the shape source, its name and the shapefile's path.
  void ThemeHead(const char* flags, int legend, int threshold, int labelField, const char* sourceKind) {
    // Taken before Begin, so t is the number FTheme is about to get and t + 1 is the ShpSrc after
    // it.
    const int t = n_ + 1;
    Begin("FTheme");
    for (const QString& l : {ShpName(), QStringLiteral("      Source: ") + Num(t + 1),
                             QStringLiteral("      Flags:  ") + QLatin1String(flags), QStringLiteral("      Legend: ") + Num(legend),
                             QStringLiteral("      Threshold:  ") + Num(threshold), QStringLiteral("      View:   23"),
                             QStringLiteral("      GSet:       ") + Num(threshold + 1),
                             QStringLiteral("      LegEditScript:  \"View.EditLegend\""),
                             QStringLiteral("      TxPos:      ") + Num(threshold + 2)})
      Line(l);
    if (labelField) Line(QStringLiteral("      LabelField: ") + Num(labelField));
    End();
    Begin("ShpSrc");
    ShapeSource();
    End();
    Begin("SrcName");
    SourceName(sourceKind);
    End();
    PathObject("shp");
  }
  void PolygonTheme(const ProjectLayer& layer);
  void DataTheme(int K);
  void LineTheme(const ProjectLayer& layer);
  void PointTheme(const ProjectLayer& layer);

  const ProjectInput& in_;
  QStringList& problems_;
  QStringList lines_;
  int n_ = 0;
};

// The exported table's fields as the table names them (kTableFieldNames, in its order): a GIS
// finds a field by the name the table gives it.
struct FieldRow {
  const char* type;
  const char* pixels;
};
// One entry per exported field, paired by position with kTableFieldNames. Frame writes them as
// objects 10 to 20.
constexpr FieldRow kTableFields[] = {{"4", "29"},  {"4", "150"}, {"4", "150"}, {"4", "150"}, {"4", "150"}, {"9", "125"},
                                     {"4", "150"}, {"4", "150"}, {"9", "71"},  {"4", "150"}, {"9", "71"}};
// Guards the pairing only. The numbers 10 to 20 in Frame, the fixed numbers after them, and the
// field numbers DataTheme joins and lists are literals, so another field in both tables would also
// mean shifting all of those.
static_assert(std::size(kTableFields) == std::size(kTableFieldNames));

// The number of objects a layer's theme takes, which must equal what its theme routine writes. A
// classified polygon layer has K + 1 classes, the extra one for missing data, with five objects
// each (four for the symbol, one LClass) and 23 others: K = 5 gives 5 * 6 + 23 = 53. The tag
// matters for polygons only. A shape type that yields 0 gets no theme at all.
int ThemeSize(const ProjectLayer& layer, int K) {
  switch (layer.shapeType) {
    case kPolygonShape: return layer.tag == kDataTag ? 5 * (K + 1) + 23 : 22;
    case kLineShape: return 17;
    case kPointShape: return 25;
    default: return 0;
  }
}

// Writes objects 1 to 29, whose numbers are fixed, so references among them are literals; the
// themes begin at 30. S is the number of the closing NameDict and S + 1 that of the working
// folder's path.
void Writer::Frame(int K, int S) {
  const QString& path = in_.path;
  const int slash = int(path.lastIndexOf(QLatin1Char('/')));
  // Keeps the trailing "/". A path without any slash gives an empty folder and leaves the whole
  // path as the file name.
  const QString folder = path.left(slash + 1);
  QString base = path.mid(slash + 1);
  // Cuts at the last dot only: "my map.v2.apr" becomes "my map.v2", then "my_map.v2".
  if (const int dot = int(base.lastIndexOf(QLatin1Char('.'))); dot >= 0) base.truncate(dot);
  base.replace(QLatin1Char(' '), QLatin1Char('_'));
  folder_ = folder;  // a data layer whose map file is not listed takes the project's folder
  const QString date = GeneralDate(in_.now, in_.locale);

  Line(QStringLiteral("/3.0"));
  Object("ODB", {QStringLiteral("      FirstRootClassName: \"Project\""), QStringLiteral("      Roots:  2"),
                 QStringLiteral("      Version:    30")});
  Object("Project", {QStringLiteral("      Name:   \"") + Q(base) + QStringLiteral(".apr\""),
                     QStringLiteral("      CreationDate:   \"") + Q(date) + QLatin1Char('"'),
                     QStringLiteral("      GUIName:    \"Project\""), QStringLiteral("      Win:    3"),
                     QStringLiteral("      CSMgr:  4"), QStringLiteral("      VisGUIWidth:    70"),
                     QStringLiteral("      Doc:    5"), QStringLiteral("      Doc:    23"),
                     QStringLiteral("      Scripts:    ") + Num(S), QStringLiteral("      WorkDir:    ") + Num(S + 1),
                     QStringLiteral("      WinX:   5"), QStringLiteral("      WinY:   5"),
                     QStringLiteral("      WinW:   640"), QStringLiteral("      WinH:   480")});
  Object("DocWin", {QStringLiteral("      Owner:  2")});
  Object("CSMgr", {});
  Object("Table", {QStringLiteral("      Name:   \"") + Q(base) + QStringLiteral(".dbf\""),
                   QStringLiteral("      CreationDate:   \"") + Q(date) + QLatin1Char('"'),
                   QStringLiteral("      GUIName:    \"Table\""), QStringLiteral("      Win:    6"),
                   QStringLiteral("      CSMgr:  7"), QStringLiteral("      VTab:   8")});
  Object("DocWin", {QStringLiteral("      Owner:  5")});
  Object("CSMgr", {});
  Object("VTab", {QStringLiteral("      Name:  \"") + Q(base) + QStringLiteral(".dbf\""),
                  QStringLiteral("      BTab:  9"), QStringLiteral("      SelBits:  22")});
  // The dBase object is named from the title as chosen: blanks kept, the extension made "dbf".
  const QString& title = in_.fileTitle;
  Begin("dBase");
  Line(QStringLiteral("      Name:  \"") + Q(title.left(title.lastIndexOf(QLatin1Char('.')) + 1)) +
       QStringLiteral("dbf\""));
  for (int f = 10; f <= 20; ++f) Line(QStringLiteral("      Fields:  ") + Num(f));
  Line(QStringLiteral("      FileName:  21"));
  End();
  // The first field is object 10, right after dBase 9, and the last is 20, so the path object
  // after the loop is the 21 that dBase names.
  for (size_t i = 0; i < std::size(kTableFields); ++i) {
    const FieldRow& f = kTableFields[i];
    const QLatin1String name(kTableFieldNames[i]);
    Begin("Field");
    Line(QStringLiteral("      Name:       \"") + name + QLatin1Char('"'));
    Line(QStringLiteral("      BTab:       9"));
    Line(QStringLiteral("      Alias:      \"") + name + QLatin1Char('"'));
    Line(QStringLiteral("      Visible:    1"));
    Line(QStringLiteral("      Type:       ") + QLatin1String(f.type));
    Line(QStringLiteral("      Order:      -1"));
    Line(QStringLiteral("      Pixels:     ") + QLatin1String(f.pixels));
    End();
  }
  // A given table path is used as it stands, because the file being replaced may be spelt in
  // another case than the project's name. Otherwise the table is taken to lie beside the project.
  Object("FN", {QStringLiteral("      Path:   \"") +
                    Q(in_.table.isEmpty() ? folder + base + QStringLiteral(".dbf") : in_.table) + QLatin1Char('"')});
  Object("Bitmap", {QStringLiteral("      NumBits:    36")});

  Begin("View");
  Line(QStringLiteral("      Name:   \"View1\""));
  Line(QStringLiteral("      CreationDate:   \"") + Q(date) + QLatin1Char('"'));
  Line(QStringLiteral("      GUIName:    \"View\""));
  Line(QStringLiteral("      Win:    24"));
  Line(QStringLiteral("      CSMgr:  25"));
  Line(QStringLiteral("      Graphics:   26"));
  // The view is object 23 and six more objects follow it before the themes, so the first theme is
  // 23 + 7 = 30. With K = 5 and a data polygon, a line and a point layer, the Theme lines read 30,
  // 83 and 100.
  int cursor = n_ + 7;
  for (const ProjectLayer& layer : in_.layers) {
    const int size = ThemeSize(layer, K);
    // Themes writes nothing for such a layer either; a Theme line here would point at an object of
    // the next theme or of the closing part.
    if (size == 0) continue;
    Line(QStringLiteral("      Theme:  ") + Num(cursor));
    cursor += size;
  }
  Line(QStringLiteral("      Dpy:    27"));
  Line(QStringLiteral("      TOCWidth:   150"));
  End();
  Object("DocWin", {QStringLiteral("      Owner:  23"), QStringLiteral("      Open:   1")});
  Object("CSMgr", {});
  Object("GList", {QStringLiteral("      Dpy:    27")});
  const mapcontrol::MapRect& e = in_.extent;
  Object("MapDpy", {QStringLiteral("      Left:   ") + Real(e.left), QStringLiteral("      Bottom: ") + Real(e.bottom),
                    QStringLiteral("      Top:    ") + Real(e.top), QStringLiteral("      Right:  ") + Real(e.right),
                    QStringLiteral("      FrameTop:   3.50000000000000"),
                    QStringLiteral("      FrameRight: 4.79166666666667"), QStringLiteral("      PageDpy:    28"),
                    QStringLiteral("      FitToPage:  1"), QStringLiteral("      MouseLoc:   29")});
  Object("PageDpy",
         {QStringLiteral("      Top:    3.50000000000000"), QStringLiteral("      Right:  4.79166666666667"),
          QStringLiteral("      ReportUnits:    1"), QStringLiteral("      Units:  1"),
          QStringLiteral("      ZoomRight:  4.79166666666667"), QStringLiteral("      ZoomTop:    3.50000000000000"),
          QStringLiteral("      GridSpacingX:   0.25000000000000"), QStringLiteral("      GridSpacingY:   0.25000000000000")});
  Object("PointD", {QStringLiteral("      x:  94.16454592559524"), QStringLiteral("      y:  26.90552016369048")});
}

// Writes one theme per layer in the order of the view's Theme lines. Either order changed alone
// would break every theme number after the first difference.
void Writer::Themes(int K) {
  for (const ProjectLayer& layer : in_.layers) {
    name_ = layer.name;
    if (layer.tag == kDataTag) {
      // The folder of the layer's map file; without one listed, the folder of the layer before.
      for (const mapdisplay::MapFileRow& row : in_.maps) {
        // Matches without regard to case and extension: a listed "Roads.shp" becomes "ROADS" and
        // fits a layer named "roads". The first match wins.
        QString file = row.file.toUpper();
        file.remove(QStringLiteral(".SHP"));
        if (file == name_.toUpper()) {
          folder_ = QString(row.folder + QLatin1Char('/')).replace(QLatin1Char('\\'), QLatin1Char('/'));
          break;
        }
      }
    } else {
      // The folder the layer dialogs put in the tag after "Customize - ". Its letters are kept:
      // names of files differ by case here.
      QString folder = layer.tag;
      // A tag without this prefix is taken whole as the folder.
      folder.remove(QStringLiteral("Customize - "), Qt::CaseInsensitive);
      folder_ = QString(folder + QLatin1Char('/')).replace(QLatin1Char('\\'), QLatin1Char('/'));
    }
    // The folder worked out above counts only for a layer that does not know its file; a known
    // path is used as found on disk.
    if (layer.file.isEmpty()) {
      shpPath_ = folder_ + name_ + QStringLiteral(".shp");
      dbfPath_ = folder_ + name_ + QStringLiteral(".dbf");
    } else {
      shpPath_ = layer.file;
      // With no table known, the last four characters of the shapefile's path are replaced, so the
      // path is expected to end in a dot and three letters.
      dbfPath_ = layer.table.isEmpty() ? shpPath_.chopped(4) + QStringLiteral(".dbf") : layer.table;
    }
    idField_ = layer.idField;
    nameField_ = layer.nameField;
    name2Field_ = layer.name2Field;
    switch (layer.shapeType) {
      case kPolygonShape:
        if (layer.tag == kDataTag)
          DataTheme(K);
        else
          PolygonTheme(layer);
        break;
      case kLineShape: LineTheme(layer); break;
      case kPointShape: PointTheme(layer); break;
      // Has to agree with the 0 that ThemeSize returns for the same shape types.
      default: break;
    }
  }
}

// Offsets from T: head 0 to 3, FTab 4, dBASE 5, three fields 6 to 8, table path 9, shape field 10,
// bitmap 11, legend 12, symbol list 13, symbol with its colours 14 to 17, class 18, tail 19 to 21.
// That makes the 22 objects of ThemeSize.
void Writer::PolygonTheme(const ProjectLayer& layer) {
  const int T = n_ + 1;
  ThemeHead("0x07", T + 12, T + 19, T + 7, "Polygon");
  Object("FTab", {QStringLiteral("      Name:   \"") + DbfName() + QLatin1Char('"'),
                  QStringLiteral("      BTab:       ") + Num(T + 5), QStringLiteral("      Fields:     ") + Num(T + 10),
                  QStringLiteral("      Fields:     ") + Num(T + 6), QStringLiteral("      Fields:     ") + Num(T + 7),
                  QStringLiteral("      Fields:     ") + Num(T + 8), QStringLiteral("      SelBits:    ") + Num(T + 11),
                  QStringLiteral("      FSrc:       ") + Num(T + 1)});
  Object("dBASE", {QStringLiteral("      Name:       \"") + DbfName() + QLatin1Char('"'),
                   QStringLiteral("      Fields:     ") + Num(T + 6), QStringLiteral("      Fields:     ") + Num(T + 7),
                   QStringLiteral("      Fields:     ") + Num(T + 8), QStringLiteral("      FileName:   ") + Num(T + 9)});
  AttributeField(idField_, 1, "101");
  AttributeField(nameField_, 2, "150");
  AttributeField(name2Field_, 3, "150");
  PathObject("dbf");
  ShapeField("19", true);
  Object("Bitmap", {QStringLiteral("      NumBits:    119")});
  Object("Legend", {QStringLiteral("      SymType:    0x02"), QStringLiteral("      LegType:    0x01"),
                    QStringLiteral("      ClassType:  0x03"), QStringLiteral("      Symbols:    ") + Num(T + 13),
                    QStringLiteral("      Class:      ") + Num(T + 18), QStringLiteral("      Precision:  -3")});
  Object("SymList", {QStringLiteral("      Child:  ") + Num(T + 14)});
  SymbolGroup(layer.color);
  Object("LClass", {QStringLiteral("      IsText:     1"), QStringLiteral("      Precision:  -3")});
  Tail("TxPosPly");
}

// Offsets from T, with N classes: the join at 5 pushes dBASE to 6, the legend is 12, its field
// name 13 and the symbol list 14. Then come 4N objects of class symbols from 15, N classes from 4N
// + 15, the null symbol at 5N + 15, the tail at 5N + 19 and a NameDict at 5N + 22. The total is 5N
// + 23, as ThemeSize counts.
void Writer::DataTheme(int K) {
  const int T = n_ + 1;
  const int N = K + 1;
  ThemeHead("0x07", T + 12, T + 5 * N + 19, T + 8, "Polygon");
  // The layer's table joined on its area code to the exported table (dBase 9, field 11 Areaid).
  Object("FTab", {QStringLiteral("      Name:   \"") + DbfName() + QLatin1Char('"'),
                  QStringLiteral("      Joins:      ") + Num(T + 5), QStringLiteral("      BTab:       ") + Num(T + 6),
                  QStringLiteral("      BTab:       9"), QStringLiteral("      Fields:     ") + Num(T + 10),
                  QStringLiteral("      Fields:     ") + Num(T + 7), QStringLiteral("      Fields:     ") + Num(T + 8),
                  QStringLiteral("      Fields:     11"), QStringLiteral("      Fields:     15"),
                  QStringLiteral("      Fields:     18"), QStringLiteral("      Fields:     19"),
                  QStringLiteral("      Fields:     20"), QStringLiteral("      SelBits:    ") + Num(T + 11),
                  QStringLiteral("      FSrc:       ") + Num(T + 1)});
  Object("Join", {QStringLiteral("      FromBtab:       ") + Num(T + 6),
                  QStringLiteral("      FromField:      ") + Num(T + 7), QStringLiteral("      ToBtab:         9"),
                  QStringLiteral("      ToField:        11")});
  Object("dBASE", {QStringLiteral("      Name:       \"") + DbfName() + QLatin1Char('"'),
                   QStringLiteral("      Fields:     ") + Num(T + 7), QStringLiteral("      Fields:     ") + Num(T + 8),
                   QStringLiteral("      FileName:   ") + Num(T + 9)});
  AttributeField(idField_, 1, "101");
  AttributeField(nameField_, 2, "150");
  PathObject("dbf");
  ShapeField("19", true);
  Object("Bitmap", {QStringLiteral("      NumBits:    32")});
  Begin("Legend");
  Line(QStringLiteral("      SymType:    0x02"));
  Line(QStringLiteral("      LegType:    0x02"));
  Line(QStringLiteral("      ClassType:  0x03"));
  Line(QStringLiteral("      FieldNames: ") + Num(T + 13));
  Line(QStringLiteral("      Symbols:    ") + Num(T + 14));
  // The classes start after all the symbols. With N = 6 they are T + 39 to T + 44, and the null
  // symbol follows at T + 45.
  for (int j = 1; j <= N; ++j) Line(QStringLiteral("      Class:  ") + Num(T + 4 * N + 14 + j));
  Line(QStringLiteral("      NullSym:  ") + Num(T + 5 * N + 15));
  Line(QStringLiteral("      DisplayNoDataClass:  1"));
  Line(QStringLiteral("      Precision:  -3"));
  End();
  Object("AVStr", {QStringLiteral("      S:  \"BreakValue\"")});
  Begin("SymList");
  // Steps by four because each SymbolGroup takes four numbers: T + 15, T + 19 and so on. The
  // colours in between are reached through their symbol.
  for (int j = 1; j <= N; ++j) Line(QStringLiteral("      Child:  ") + Num(T + 4 * j + 11));
  End();
  // Class j is grid row j, the last class the "Missing Data" row K + 2; the blank row between is
  // never read.
  auto rowOf = [K](int j) { return j <= K ? j : K + 2; };
  // All symbols are written before the first class, not in pairs, since the Child and Class
  // numbers above assume two separate runs. With K = 5 the rows read are 1 to 5 and then 7.
  for (int j = 1; j <= N; ++j) {
    ReadRow(rowOf(j), false);
    SymbolGroup(colour_);
  }
  // A bare line outside any object; it does not move the counter.
  Line(QStringLiteral(" "));
  for (int j = 1; j <= N; ++j) {
    ReadRow(rowOf(j), true);
    Begin("LClass");
    Line(QStringLiteral("      Label:  \"") + Q(label_) + QLatin1Char('"'));
    if (j <= K) {
      // Both bounds are j, so class j takes exactly the value j of the BreakValue field that the
      // legend names. The missing-data class has only an upper bound, -1, which lies below every
      // class number.
      Line(QStringLiteral("      MinNum: ") + Num(j));
      Line(QStringLiteral("      MaxNum: ") + Num(j));
    } else {
      Line(QStringLiteral("      MaxNum:     -1.000000000000"));
    }
    Line(QStringLiteral("      Precision:  -3"));
    End();
  }
  // The null symbol takes its colour from the grid's last row, whatever K is. In a grid of K + 3
  // rows that is the same row as the missing-data class.
  ReadRow(int(in_.legend.size()) - 1, false);
  SymbolGroup(colour_);
  Tail("TxPosPly");
  Object("NameDict", {});
}

// Offsets from n: there are no attribute fields, so the table path is 6, the shape field 7, the
// bitmap 8, the legend 9, the symbol list 10, the line symbol 11, its colour 12, the class 13 and
// the tail 14 to 16, 17 objects in all. ThemeHead gets 0 because there is no field to label with.
void Writer::LineTheme(const ProjectLayer& layer) {
  const int n = n_ + 1;
  ThemeHead("0x06", n + 9, n + 14, 0, "Arc");
  Object("FTab", {QStringLiteral("      Name:   \"") + DbfName() + QLatin1Char('"'),
                  QStringLiteral("      BTab:       ") + Num(n + 5), QStringLiteral("      Fields:     ") + Num(n + 7),
                  QStringLiteral("      SelBits:    ") + Num(n + 8), QStringLiteral("      FSrc:       ") + Num(n + 1)});
  Object("dBASE", {QStringLiteral("      Name:       \"") + DbfName() + QLatin1Char('"'),
                   QStringLiteral("      FileName:   ") + Num(n + 6)});
  PathObject("dbf");
  ShapeField("18", false);
  Object("Bitmap", {QStringLiteral("      NumBits:    119")});
  Object("Legend", {QStringLiteral("      SymType:    0x01"), QStringLiteral("      LegType:    0x01"),
                    QStringLiteral("      ClassType:  0x03"), QStringLiteral("      Symbols:    ") + Num(n + 10),
                    QStringLiteral("      Class:      ") + Num(n + 13), QStringLiteral("      Precision:  -3")});
  Object("SymList", {QStringLiteral("      Child:  ") + Num(n + 11)});
  Object("BLnSym", {QStringLiteral("      Color:      ") + Num(n + 12), QStringLiteral("      Width:      ") + Num(layer.size),
                    QStringLiteral("      Pattern:    2.0000000000000"), QStringLiteral("      Pattern:    2.0000000000000")});
  Colour(layer.color);
  Object("LClass", {QStringLiteral("      IsText:     1"), QStringLiteral("      Precision:  -3")});
  Tail("TxPosPly");
}

// Offsets from p match the polygon theme up to the symbol list at 13. After it come the marker 14,
// its two colours 15 and 16, the font 17 with its three strings 18 to 20, the class 21 and the
// tail 22 to 24, 25 objects in all.
void Writer::PointTheme(const ProjectLayer& layer) {
  const int p = n_ + 1;
  ThemeHead("0x07", p + 12, p + 22, p + 7, "Point");
  Object("FTab", {QStringLiteral("      Name:   \"") + DbfName() + QLatin1Char('"'),
                  QStringLiteral("      BTab:       ") + Num(p + 5), QStringLiteral("      Fields:     ") + Num(p + 10),
                  QStringLiteral("      Fields:     ") + Num(p + 6), QStringLiteral("      Fields:     ") + Num(p + 7),
                  QStringLiteral("      Fields:     ") + Num(p + 8), QStringLiteral("      SelBits:    ") + Num(p + 11),
                  QStringLiteral("      FSrc:       ") + Num(p + 1)});
  Object("dBASE", {QStringLiteral("      Name:       \"") + DbfName() + QLatin1Char('"'),
                   QStringLiteral("      Fields:     ") + Num(p + 6), QStringLiteral("      Fields:     ") + Num(p + 7),
                   QStringLiteral("      Fields:     ") + Num(p + 8), QStringLiteral("      FileName:   ") + Num(p + 9)});
  AttributeField(idField_, 1, nullptr);
  AttributeField(nameField_, 2, nullptr);
  AttributeField(name2Field_, 3, nullptr);
  PathObject("dbf");
  ShapeField("17", false);
  Object("Bitmap", {QStringLiteral("      NumBits:    127")});
  Object("Legend", {QStringLiteral("      LegType:    0x01"), QStringLiteral("      ClassType:  0x03"),
                    QStringLiteral("      Symbols:    ") + Num(p + 13), QStringLiteral("      Class:      ") + Num(p + 21),
                    QStringLiteral("      Precision:  -3")});
  Object("SymList", {QStringLiteral("      Child:  ") + Num(p + 14)});
  Object("BMkSym", {QStringLiteral("      Color:      ") + Num(p + 15), QStringLiteral("      BgColor:    ") + Num(p + 16),
                    QStringLiteral("      Font:       ") + Num(p + 17), QStringLiteral("      Size:       ") + Num(layer.size),
                    QStringLiteral("      Pattern:    ") + Num(MarkerPattern(layer.style)),
                    QStringLiteral("      Angle:      360.00000000")});
  Colour(layer.color);
  // The marker's background colour is given by name instead of by red, green and blue parts.
  Object("TClr", {QStringLiteral("      Name:   \"Transparent\"")});
  Object("NFont", {QStringLiteral("      Family:     ") + Num(p + 18), QStringLiteral("      Name:       ") + Num(p + 19),
                   QStringLiteral("      Style:      ") + Num(p + 20), QStringLiteral("      Weight:     1"),
                   QStringLiteral("      Wideness:   1")});
  // The font refers to these three by position, as family, name and style, so the two equal
  // strings are separate objects and both are needed to keep the numbering.
  Object("AVStr", {QStringLiteral("      S:     \"ESRI Cartography\"")});
  Object("AVStr", {QStringLiteral("      S:     \"ESRI Cartography\"")});
  Object("AVStr", {QStringLiteral("      S:     \"Normal\"")});
  Object("LClass", {QStringLiteral("      IsText:     1"), QStringLiteral("      Precision:  -3")});
  Tail("TxPosPt");
}

// The NameDict must come out as object S and the path as S + 1, the Scripts and WorkDir numbers
// already written in the Project object.
void Writer::Closing() {
  Object("NameDict", {});
  Begin("FN");
  Line(QStringLiteral("      Path:   \"$HOME\""));
  // Closes the object by hand instead of through End, so the text ends with the bracket and no
  // blank line follows.
  Line(QStringLiteral(")"));
}

// The class count as the box holds it, read with the user's locale and rounded down; a text that
// is no number, or a count no legend can have, counts as 0.
int BreakCount(const QString& text, const QLocale& locale, QStringList& problems) {
  bool ok = false;
  // The user's locale goes first, so under a German one "5,5" reads as 5.5 and counts as 5
  // classes. Only a text the locale refuses is tried with ParseNumber.
  double v = locale.toDouble(text.trimmed(), &ok);
  if (!ok) {
    const std::optional<double> parsed = sql::vb::ParseNumber(text);
    ok = parsed.has_value();
    if (ok) v = *parsed;
  }
  // The finite test comes first in effect for texts such as "nan" or "inf", which can parse as
  // numbers. The range keeps the later object numbers well inside an int. 0.4 passes and counts as
  // 0 without a problem, while -0.4 is reported.
  if (!ok || !std::isfinite(v) || v < 0 || v > 1000) {
    problems.append(QStringLiteral("The number of classes \"%1\" is not a number of classes.").arg(text));
    return 0;
  }
  return int(std::floor(v));
}

}  // namespace

// With no layers the closing part starts at 30, straight after the frame. A data polygon layer
// with K = 5, a line and a point layer give 30 + 53 + 17 + 25 = 125.
int ClosingObject(const std::vector<ProjectLayer>& layers, int K) {
  int S = 30;
  for (const ProjectLayer& layer : layers) S += ThemeSize(layer, K);
  return S;
}

// Takes the colour with red in the lowest byte, then green, then blue, and splits it by division.
// 33023 gives blue 0, green 128 and red 33023 - 32768 = 255, written as 0xFFFF, 0x8080 and 0x0000.
QStringList ColourLines(quint32 colour) {
  const double c = colour;
  const auto B = qint64(std::floor(c / 65536));
  const auto G = qint64(std::floor((c - 65536.0 * double(B)) / 256));
  const qint64 R = qint64(colour) - (256 * G + 65536 * B);
  auto h = [](qint64 x) {
    // Each byte is padded to two hex digits and doubled to fill 16 bits, so 0 becomes 0000 and 255
    // becomes FFFF, the full range at both ends.
    const QString two = QStringLiteral("%1").arg(x, 2, 16, QLatin1Char('0')).toUpper();
    return two + two;
  };
  return {QStringLiteral("      Red:    0x") + h(R), QStringLiteral("      Green:  0x") + h(G),
          QStringLiteral("      Blue:   0x") + h(B)};
}

// Styles without a pattern of their own share the default, so the Pattern line of a marker has a
// value for any style.
int MarkerPattern(int style) {
  switch (style) {
    case 2: return 36;
    case 3: return 209;
    default: return 35;
  }
}

// Makes a text fit between double quotes on one line; the caller adds the quotes. A quote or
// backslash gets a backslash before it, and a line break becomes two visible characters, since a
// real one would split the value over two lines of the project.
QString QuotedValue(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
      out += QLatin1Char('\\');
      out += c;
    } else if (c == QLatin1Char('\n')) {
      out += QStringLiteral("\\n");
    } else if (c == QLatin1Char('\r')) {
      out += QStringLiteral("\\r");
    } else {
      out += c;
    }
  }
  return out;
}

ProjectText WriteGisProject(const ProjectInput& in) {
  ProjectText result;
  const int K = BreakCount(in.breakCount, in.locale, result.problems);
  // S and the themes must be worked out from the same K, and BreakCount is called once so that a
  // bad count is also reported once.
  const int S = ClosingObject(in.layers, K);
  Writer w(in, result.problems);
  w.Frame(K, S);
  w.Themes(K);
  w.Closing();
  // Lines are joined with CR LF and the last one is ended with it too. The text is UTF-8 without a
  // byte order mark.
  result.bytes = (w.lines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
  return result;
}

}  // namespace qv::mapexport
