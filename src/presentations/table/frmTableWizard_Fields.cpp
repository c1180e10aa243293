// The table wizard's controls, its field lists, moving fields between them, and saved layouts.
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>

#include "core/Database.h"
#include "core/Language.h"
#include "core/Pictures.h"
#include "core/TextHelpers.h"
#include "core/Twips.h"
#include "platform/fs/Fs.h"
#include "platform/responder/Responder.h"
#include "platform/sheetview/SheetView.h"
#include "presentations/layouts/FieldListKeys.h"
#include "presentations/layouts/frmLoadRC.h"
#include "presentations/table/TableLayoutFile.h"
#include "presentations/table/TableSettings.h"
#include "presentations/table/frmTableWizard.h"
#include "ui/DialogLayout.h"
#include "ui/KeyedListView.h"
#include "ui/Messages.h"
#include "ui/PanelStatusBar.h"
#include "ui/WizardPreview.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace qv::table {

namespace {

// Each of these helpers gives its control a Qt parent, which deletes it, so the wizard keeps plain
// pointers and frees none of them itself.
QWidget* Box(QWidget* parent, const char* name) {
  auto* w = new QWidget(parent);
  w->setObjectName(QLatin1String(name));
  return w;
}

QLineEdit* TextBox(QWidget* parent, const char* name, const QRect& place) {
  auto* t = new QLineEdit(parent);
  t->setObjectName(QLatin1String(name));
  t->setGeometry(place);
  return t;
}

QLabel* Label(QWidget* parent, const char* name, const QRect& place) {
  auto* l = new QLabel(parent);
  l->setObjectName(QLatin1String(name));
  l->setGeometry(place);
  return l;
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const QRect& place) {
  auto* c = new QCheckBox(parent);
  c->setObjectName(QLatin1String(name));
  c->setGeometry(place);
  return c;
}

// Multiple selection is off because MoveSelectedField moves just the one item that SelectedItem()
// reports.
ui::KeyedListView* FieldList(QWidget* parent, const char* name) {
  auto* l = new ui::KeyedListView(parent);
  l->setObjectName(QLatin1String(name));
  l->SetMultiSelect(false);
  return l;
}

// A caption as heard: without its access key and the dots that promise a dialog.
QString SpokenCaption(const QString& caption) {
  // "T&itle font..." becomes "Title font": the access key goes first, then the dots one at a time,
  // and the last trim takes a space that stood before them.
  QString text = WithoutAccessKeys(caption).trimmed();
  while (text.endsWith(QLatin1Char('.')) || text.endsWith(QChar(0x2026))) text.chop(1);
  return text.trimmed();
}

}  // namespace

// Frame[0] to Frame[2] must exist before this runs, since each control gets one of them as its
// parent or ancestor. The places of the lists, the layout buttons' box, the two groups and the
// preview come later from ResizeWizardControls, and those of the text rows are settled again by
// FitFontButtons.
void frmTableWizard::BuildControls() {
  // Page 0: the four field lists in a two-by-two splitter, and the layout buttons.
  SSSplitter = new QSplitter(Qt::Vertical, Frame[0]);
  SSSplitter->setObjectName(QStringLiteral("SSSplitter"));
  // A splitter takes in the widgets created with it as parent, in that order: available and column
  // fields side by side above, row fields and details below.
  auto* top = new QSplitter(Qt::Horizontal, SSSplitter);
  auto* bottom = new QSplitter(Qt::Horizontal, SSSplitter);
  LVAvailable = FieldList(top, "LVAvailable");
  LVColumns = FieldList(top, "LVColumns");
  LVRows = FieldList(bottom, "LVRows");
  LVDetails = FieldList(bottom, "LVDetails");
  // Without this a bar could be dragged until a list has no size at all and seems to be gone.
  for (QSplitter* s : {SSSplitter, top, bottom}) s->setChildrenCollapsible(false);
  // The filter refits a list's column whenever the list itself is resized, which also happens
  // without a change of the window's size.
  for (ui::KeyedListView* list : {LVAvailable, LVColumns, LVRows, LVDetails}) list->installEventFilter(this);
  // LVDetails is left out on purpose of both loops' wiring: it gives and takes no fields by
  // dragging and has no double click.
  const QList<QObject*> fieldLists{LVAvailable, LVRows, LVColumns};
  for (ui::KeyedListView* list : {LVAvailable, LVRows, LVColumns}) {
    list->SetDragSource(true);
    list->SetDropSources(fieldLists);
    // The drop only tells which list it came from; the field moved is the one selected there. A
    // source that is no field list casts to null, which MoveSelectedField ignores.
    connect(list, &ui::KeyedListView::dropped, this,
            [this, list](QObject* source) { MoveSelectedField(list, qobject_cast<ui::KeyedListView*>(source)); });
    connect(list, &ui::KeyedListView::listDoubleClicked, this, [this, list] { ListDoubleClicked(list); });
  }
  // The same moves from the keyboard, in the order of the step's name: rows, then columns.
  new layouts::FieldListKeys(
      this, {LVAvailable, LVRows, LVColumns},
      [this](ui::KeyedListView* source, ui::KeyedListView* target) { MoveSelectedField(target, source); }, {LVDetails});
  picLoadSettings = Box(Frame[0], "picLoadSettings");
  // The three buttons have fixed places inside picLoadSettings, so a new layout of the window only
  // has to move that box.
  CmdReset =
      DialogButton(picLoadSettings, QStringLiteral("CmdReset"),
                   GetStringOr(QStringLiteral("WIZARD RESET"), QStringLiteral("&Reset")), TwipsRect(45, 0, 1230, 345));
  CmdSave = DialogButton(picLoadSettings, QStringLiteral("CmdSave"),
                         GetStringOr(QStringLiteral("WIZARD SAVE LAYOUT"), QStringLiteral("Sa&ve...")),
                         TwipsRect(1320, 0, 1230, 345));
  CmdLoad = DialogButton(picLoadSettings, QStringLiteral("CmdLoad"),
                         GetStringOr(QStringLiteral("WIZARD LOAD LAYOUT"), QStringLiteral("&Load...")),
                         TwipsRect(2595, 0, 1230, 345));
  // Apart from the wizard's own Save.
  CmdSave->setAccessibleName(GetStringOr(QStringLiteral("LAYOUT SAVE TITLE"), QStringLiteral("Save Layout")));
  // Reset throws away the present row and column fields without asking.
  connect(CmdReset, &QPushButton::clicked, this, [this] { LoadDefaultLayout(); });
  connect(CmdSave, &QPushButton::clicked, this, &frmTableWizard::CmdSave_Click);
  connect(CmdLoad, &QPushButton::clicked, this, &frmTableWizard::CmdLoad_Click);

  // Page 1: texts and fonts, sorting, style and colour coding.
  Picture2 = Box(Frame[1], "Picture2");
  // ResizeWizardControls does not place this box, so its size is the same in the normal and the
  // maximized window.
  Picture2->setGeometry(TwipsRect(90, 180, 9240, 1950));
  // The three text rows repeat every 660 twips (0, 660, 1320), each box 255 below the top of its
  // label. FitFontButtons uses the same numbers, so the two must be changed together.
  lblTitle = Label(Picture2, "lblTitle", TwipsRect(90, 0, 7830, 225));
  txtTitle = TextBox(Picture2, "txtTitle", TwipsRect(90, 255, 7830, 345));
  lblSubTitle = Label(Picture2, "lblSubTitle", TwipsRect(90, 660, 7830, 225));
  txtSubTitle = TextBox(Picture2, "txtSubTitle", TwipsRect(90, 915, 7830, 345));
  lblBody = Label(Picture2, "lblBody", TwipsRect(90, 1320, 7830, 225));
  txtBody = TextBox(Picture2, "txtBody", TwipsRect(90, 1575, 7830, 345));
  // Each font button names the part of the table it sets, with an access key of its own.
  const struct {
    // The address of the member pointer, so that the loop below can store the new button in it.
    QPushButton** button;
    const char* name;
    const char* key;
    const char* english;
    QLineEdit* box;
  } fontButtons[] = {{&cmdTitleFont, "cmdTitleFont", "TABLE TITLE FONT", "T&itle font...", txtTitle},
                     {&cmdSubTitleFont, "cmdSubTitleFont", "TABLE SUBTITLE FONT", "Subtitl&e font...", txtSubTitle},
                     {&cmdBodyFont, "cmdBodyFont", "TABLE BODY FONT", "Bo&dy font...", txtBody}};
  for (const auto& f : fontButtons) {
    // The button is first laid on its own text box; FitFontButtons later divides the row between
    // the two.
    const QString caption = GetStringOr(QLatin1String(f.key), QLatin1String(f.english));
    *f.button = DialogButton(Picture2, QLatin1String(f.name), caption, f.box->geometry());
    (*f.button)->setAccessibleName(SpokenCaption(caption));
  }
  // Connected after the loop, because the button members are null until it has run.
  connect(cmdTitleFont, &QPushButton::clicked, this, [this] { PickTextFont(txtTitle); });
  connect(cmdSubTitleFont, &QPushButton::clicked, this, [this] { PickTextFont(txtSubTitle); });
  connect(cmdBodyFont, &QPushButton::clicked, this, [this] { PickTextFont(txtBody); });

  FrameSort = new QGroupBox(Frame[1]);
  FrameSort->setObjectName(QStringLiteral("FrameSort"));
  chkSort = CheckBox(FrameSort, "chkSort", TwipsRect(180, 315, 8670, 225));
  CmdSort = DialogButton(FrameSort, QStringLiteral("CmdSort"), QString(), TwipsRect(195, 570, 420, 375));
  // The button has no caption, only the icon of the present order, so a screen reader depends on
  // this name.
  CmdSort->setAccessibleName(GetStringOr(QStringLiteral("TABLE SORT ORDER"), QStringLiteral("Sort order")));
  connect(CmdSort, &QPushButton::clicked, this, &frmTableWizard::CmdSort_Click);

  FrameAddcolor = new QGroupBox(Frame[1]);
  FrameAddcolor->setObjectName(QStringLiteral("FrameAddcolor"));
  chkAddColor = CheckBox(FrameAddcolor, "chkAddColor", TwipsRect(180, 315, 5970, 210));
  Picture1 = Box(FrameAddcolor, "Picture1");
  Picture1->setGeometry(TwipsRect(180, 555, 2400, 465));
  cmdAddColor = DialogButton(Picture1, QStringLiteral("cmdAddColor"),
                             GetStringOr(QStringLiteral("TABLE SET COLOR"), QStringLiteral("Set Color...")),
                             TwipsRect(0, 0, 1230, 345));
  chkFormatTable = CheckBox(FrameAddcolor, "chkFormatTable", TwipsRect(180, 1125, 8745, 285));
  // toggled also fires when code changes the box, so bFormatTable follows it in either case.
  connect(chkFormatTable, &QCheckBox::toggled, this, [this](bool on) { bFormatTable = on; });
  // `tickedBefore`: the box as it was before the command, for a stopped opening to put back.
  const auto openColorPanel = [this](bool tickedBefore) {
    // Stored before the opener is called, because an opening that is stopped has to find the
    // earlier state already there.
    bColorTickBefore = tickedBefore;
    if (const ColorPanelOpener open = ColorPanelOpenerFor()) open(this);
  };
  connect(cmdAddColor, &QPushButton::clicked, this, [this, openColorPanel] { openColorPanel(chkAddColor->isChecked()); });
  // The user ticking the box shows the panel too; unticking only switches the coding off, and
  // the wizard's own changes of the box (clearing it, the panel's OK) open nothing.
  connect(chkAddColor, &QCheckBox::clicked, this, [openColorPanel](bool on) {
    // By the time of the click the box is already ticked, so its state before the command can only
    // have been unticked. The button above leaves the box alone and passes its present state.
    if (on) openColorPanel(false);
  });
  // With no opener bound the button would have nothing to open.
  cmdAddColor->setEnabled(static_cast<bool>(ColorPanelOpenerFor()));

  // Page 2: the preview.
  fraExcel = new ui::WizardPreview(Frame[2]);
  preview = fraExcel->View();
  preview->SetEditable(true);
}

// --- Field lists ---------------------------------------------------------------------------

void frmTableWizard::FillAvailableFields() {
  // All fields come back here, also those standing in the row or column list. Both callers
  // therefore empty those lists and take the placed fields out again, or a field would be offered
  // twice.
  LVAvailable->Items().Clear();
  for (int f = 0; f < kFieldCount; ++f)
    LVAvailable->Items().Add(QLatin1String(Fields()[static_cast<size_t>(f)].key), FieldCaption(f));
}

// Finds the field by its caption, compared exactly, and removes the first match; a caption that is
// not in the list changes nothing. Items count from 1, and the loop ends with the removal because
// the later items then move up.
void frmTableWizard::RemoveFromAvailable(const QString& caption) {
  ui::KeyedListModel& items = LVAvailable->Items();
  for (int i = 1; i <= items.Count(); ++i) {
    if (items.Text(i) == caption) {
      items.Remove(i);
      return;
    }
  }
}

void frmTableWizard::LoadDefaultLayout() {
  FillAvailableFields();
  // The selection and the data view's filter both go into the default, so a reset need not give
  // the same fields each time.
  const TableLayout layout = DefaultLayout(cnQuorSel(), dataFilter_);
  LVColumns->Items().Clear();
  LVRows->Items().Clear();
  // The pairs hold pointers into `layout` and to the list each part belongs in. Fields are added
  // in the order of the layout's keys.
  for (auto [keys, list] : {std::pair{&layout.rows, LVRows}, std::pair{&layout.columns, LVColumns}}) {
    for (const QString& key : *keys) {
      const QString caption = FieldCaption(FieldIndex(key));
      RemoveFromAvailable(caption);
      list->Items().Add(key, caption);
    }
  }
}

// A double click sends a row or column field back to the available list. From the available list
// the field could go to either of the others, so there it only brings up a message.
void frmTableWizard::ListDoubleClicked(ui::KeyedListView* list) {
  if (list == LVAvailable) {
    ShowMessage(QStringLiteral("251"), msg::kOK, msg::kInformation);
    return;
  }
  MoveSelectedField(LVAvailable, list);
}

// Dragging, the keyboard and the double click all end here, so the rules for moving a field stand
// in one place.
void frmTableWizard::MoveSelectedField(ui::KeyedListView* target, ui::KeyedListView* source) {
  if (!target || !source || target == source) return;
  const int selected = source->SelectedItem();
  // Items count from 1; zero or less means that nothing is selected.
  if (selected <= 0) return;
  ui::KeyedListModel& from = source->Items();
  // Key and text are copied before the removal, after which the same index would name the next
  // item.
  const QString key = from.Key(selected).trimmed();
  const QString text = from.Text(selected).trimmed();
  // The field leaves its list only once it is in the other: a refused add moves nothing.
  if (!target->Items().Add(key, text).ok()) return;
  from.Remove(selected);
  if (source != LVAvailable) {
    for (int i = 1; i <= from.Count(); ++i) from.SetText(i, 0, from.Text(i).trimmed());
  }
}

// Switches between 1 and 2 and shows the matching icon. Nothing is sorted here; the order is only
// kept in iSortOrder.
void frmTableWizard::CmdSort_Click() {
  iSortOrder = iSortOrder == 1 ? 2 : 1;
  CmdSort->setIcon(
      QIcon(LoadPicture(iSortOrder == 1 ? TableSettingsRef().sDataSortAscIcon : TableSettingsRef().sDataSortDesIcon)));
}

// --- Saved layouts -------------------------------------------------------------------------

void frmTableWizard::CmdSave_Click() {
  // A layout needs at least one row field to be saved; the column fields may be empty.
  if (LVRows->Items().Count() == 0) {
    ShowMessage(QStringLiteral("255"), msg::kOK, msg::kInformation);
    return;
  }
  SaveLayoutFile();
}

void frmTableWizard::SaveLayoutFile() {
  // The letter is the same one that CmdLoad_Click passes, so saving and loading ask for the same
  // kind of layout. An empty path means no file was chosen, and nothing is written or reported.
  const QString path = frmLoadRC::AskSavePath(this, QLatin1Char('T'));
  if (path.isEmpty()) return;
  const auto items = [](const ui::KeyedListView* list) {
    QList<LayoutItem> out;
    // The items are written in the order of the list, since that order is part of the layout.
    for (int i = 1; i <= list->Items().Count(); ++i) out << LayoutItem{list->Items().Key(i), list->Items().Text(i)};
    return out;
  };
  if (!SaveTableLayout(path, items(LVRows), items(LVColumns)).ok())
    ShowMessage(QStringLiteral("TABLE LAYOUT NOT SAVED"), msg::kOK, msg::kExclamation);
}

void frmTableWizard::CmdLoad_Click() {
  const QString path = frmLoadRC::PickLayoutFile(this, QLatin1Char('T'));
  if (path.isEmpty()) return;
  LVDetails->Items().Clear();
  LoadLayoutFile(path);
}

bool frmTableWizard::LoadLayoutFile(const QString& path) {
  // Read and checked before anything changes: a file that cannot be used leaves the lists.
  const LoadedTableLayout loaded = ReadTableLayout(path);
  if (!loaded.ok) {
    ShowMessage(QStringLiteral("TABLE LAYOUT NOT READ"), msg::kOK, msg::kExclamation);
    return false;
  }
  FillAvailableFields();
  LVColumns->Items().Clear();
  LVRows->Items().Clear();
  // `fields` and `keys` run in parallel: entry i of both is the same field. The caption is made
  // from the field's index and not taken from the file, so it also matches the one
  // FillAvailableFields has just put in.
  const auto place = [this](const QList<int>& fields, const QStringList& keys, ui::KeyedListView* list) {
    for (int i = 0; i < fields.size(); ++i) {
      const QString caption = FieldCaption(fields[i]);
      RemoveFromAvailable(caption);
      list->Items().Add(keys[i], caption);
    }
  };
  place(loaded.rows, loaded.rowKeys, LVRows);
  place(loaded.columns, loaded.columnKeys, LVColumns);
  return true;
}

// --- Layout --------------------------------------------------------------------------------

namespace {

// Applies a twips rectangle unless a size came out negative (a very small window).
void Place(QWidget* w, int left, int top, int width, int height) {
  // The control then keeps the place it had.
  if (width < 0 || height < 0) return;
  w->setGeometry(TwipsRect(left, top, width, height));
}

// Sizes are reckoned in twips, 1440 to the inch, so at 96 dots per inch a pixel is 15 twips. Place
// turns the results back into pixels.
int Tw(int px) { return PxToTwips(px); }

}  // namespace

// A window that is not maximized gets one fixed layout; a maximized one is laid out from its
// measured size. A minimized window is left alone, as its size says nothing useful about the
// layout.
void frmTableWizard::ResizeWizardControls() {
  if (isMinimized()) return;
  // Hidden so that the steps of the move are not drawn. They are shown again at the end, so a
  // return put in between would leave the lists invisible.
  for (QWidget* w :
       {static_cast<QWidget*>(LVAvailable), static_cast<QWidget*>(LVRows), static_cast<QWidget*>(LVColumns),
        static_cast<QWidget*>(LVDetails), static_cast<QWidget*>(SSSplitter)})
    w->setVisible(false);
  const int statusHeight = Tw(StatusBar1->sizeHint().height());
  if (!isMaximized()) {
    for (QWidget* page : Frame) Place(page, 10, -90, 9480, 6075);
    Place(framCBNS, 10, 5895, 9480, 675);
    Place(picNavigationButtons, 4230, 180, 5190, 465);
    Place(SSSplitter, 180, 270, 9195, 5310);
    Place(picLoadSettings, 5520, 5625, 3885, 420);
    Place(FrameSort, 180, 2160, 8955, 1230);
    Place(FrameAddcolor, 180, 3375, 8955, 1530);
    Place(fraExcel, 90, 135, 9270, 5805);
  } else {
    const int W = Tw(width());
    const int H = Tw(height());
    // With a height of 10000 twips and a status bar of 300, the pages get 10000 - 675 - 300 - 280
    // = 8745.
    const int pageHeight = H - 675 - statusHeight - 280;
    for (QWidget* page : Frame) Place(page, 10, -90, W - 60, pageHeight);
    Place(framCBNS, 10, -90 + pageHeight - 100, W - 60, 675);
    Place(picNavigationButtons, (W - 60) - 5190 - 30, 180, 5190, 465);
    // Room is kept for the layout buttons below the lists: a page of 8745 gives a splitter of
    // 7955, and the buttons start at 270 + 7955 + 60 = 8285 and end at 8705, still on the page.
    const int splitterHeight = pageHeight - 420 - 100 - 270;
    Place(SSSplitter, 180, 270, W - 2 * 180 - 20, splitterHeight);
    Place(picLoadSettings, (W - 60) - 3885 - 30, 270 + splitterHeight + 60, 3885, 420);
    Place(FrameSort, 180, 2160, W - 2 * 180 - 20, 1230);
    Place(FrameAddcolor, 180, 3375, W - 2 * 180 - 20, 1530);
    Place(fraExcel, 90, 135, W - 2 * 90 - 20, pageHeight - 120 - 135);
  }
  // These numbers are pixels, unlike the twips above, so the status bar is placed directly and not
  // through Place.
  StatusBar1->setGeometry(0, height() - StatusBar1->sizeHint().height(), width(), StatusBar1->sizeHint().height());
  // The preview's own bars: the menu always, the toolbars only outside the normal window state.
  fraExcel->ShowToolbars(isMaximized());
  for (QWidget* w :
       {static_cast<QWidget*>(LVAvailable), static_cast<QWidget*>(LVRows), static_cast<QWidget*>(LVColumns),
        static_cast<QWidget*>(LVDetails), static_cast<QWidget*>(SSSplitter)})
    w->setVisible(true);
  // Done last, when the lists have their new widths.
  FitListColumns();
}

void frmTableWizard::FitFontButtons() {
  // The buttons stand at the right of their boxes, as wide as their longest caption needs in
  // the interface's language and font; the boxes and their labels take the rest of the row.
  constexpr int kRight = 9195;  // twips: the buttons' right edge in Picture2
  constexpr int kGap = 45;
  int width = 1230;
  for (const QPushButton* b : {cmdTitleFont, cmdSubTitleFont, cmdBodyFont})
    width = std::max(width, Tw(b->sizeHint().width()) + 120);
  // At the smallest width of 1230 the buttons start at 7965 and the boxes are 7965 - 45 - 90 =
  // 7830 wide, as BuildControls made them. A caption that needs 1500 makes the buttons 1620 and
  // the boxes 7440 wide.
  const int left = kRight - width;
  for (const auto& [label, box, button, top] : {std::tuple{lblTitle, txtTitle, cmdTitleFont, 0},
                                                std::tuple{lblSubTitle, txtSubTitle, cmdSubTitleFont, 660},
                                                std::tuple{lblBody, txtBody, cmdBodyFont, 1320}}) {
    Place(label, 90, top, left - kGap - 90, 225);
    Place(box, 90, top + 255, left - kGap - 90, 345);
    Place(button, left, top + 255, width, 345);
  }
}

void frmTableWizard::FitListColumns() {
  for (ui::KeyedListView* list : {LVAvailable, LVRows, LVColumns, LVDetails}) FitListColumn(list);
}

void frmTableWizard::FitListColumn(ui::KeyedListView* list) {
  // A list that has no column yet has nothing to fit.
  if (list->Items().ColumnCount() == 0) return;
  // The column, counted from 1, stays 30 twips narrower than the list so that it does not fill it
  // to the very edge.
  list->Items().SetColumnWidth(1, Tw(list->width()) - 30);
  list->ApplyColumnWidths();
}

bool frmTableWizard::eventFilter(QObject* watched, QEvent* event) {
  // Every change of a list's size, by the window's layout or by a drag of a splitter bar.
  if (event->type() == QEvent::Resize)
    for (ui::KeyedListView* list : {LVAvailable, LVRows, LVColumns, LVDetails})
      if (watched == list) FitListColumn(list);
  // The event goes on to the wizard frame in every case; fitting a column does not use it up.
  return WizardFrame::eventFilter(watched, event);
}

}  // namespace qv::table
