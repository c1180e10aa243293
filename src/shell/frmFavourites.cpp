/*
 * Shows a fixed-size dialog that turns the current selection into a favourite database file and
 * lists the favourites there are. The constructor lays the controls out in twips, fills the list
 * from the main window's menu, then sets fonts and captions and fits the buttons to them. OK
 * checks the typed name, has the database file made and then adds the menu entry. Remove works the
 * other way: the file goes first, then the menu entry and the row. The path stored in each row
 * links the row to its file and its menu entry.
 */
#include "shell/frmFavourites.h"

#include <QAction>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

#include "components/tooltip/clsToolTip.h"
#include "core/DataExists.h"
#include "core/Database.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/TextHelpers.h"
#include "core/Twips.h"
#include "platform/fs/Fs.h"
#include "platform/responder/Responder.h"
#include "shell/ShellSettings.h"
#include "shell/frmMain.h"
#include "ui/Captions.h"
#include "ui/DialogLayout.h"
#include "ui/DialogTips.h"
#include "ui/Hourglass.h"
#include "ui/Messages.h"

namespace qv {

namespace {

// The two heights do the folding: the list's label starts at 2050 and the list and Remove at 2330,
// so a window 2000 high cuts them off without hiding a widget. The Create in button ends at 1020 +
// 375 = 1395 and stays in reach to unfold the window.
constexpr int kExpandedHeight = 6650;   // twips
constexpr int kCollapsedHeight = 2000;  // twips
constexpr int kWidth = 6300;            // twips

// Two paths name the same file: names without case, as Windows compared them.
bool SamePath(const QString& a, const QString& b) {
  return fs::ResolvePath(a).compare(fs::ResolvePath(b), Qt::CaseInsensitive) == 0;
}

// A button's caption, and the same words (no access key, no dots) as its accessible name.
void SetButtonCaption(QPushButton* button, const QString& caption) {
  button->setText(caption);
  // The arrows stay in the spoken name: "&Create in >>" becomes "Create in >>".
  button->setAccessibleName(QString(caption).remove(QLatin1Char('&')).remove(QStringLiteral("...")));
}

// The Create in button's caption, with the arrows that say which way it folds the list.
QString CreateInCaption(bool listHidden) {
  return GetStringOr(QStringLiteral("FAV CREATEIN BUTTON"), QStringLiteral("&Create in")) +
         (listHidden ? QStringLiteral(" >>") : QStringLiteral(" <<"));
}

// The list of favourites. With a current row the style marks it while the list has the focus;
// without one (no favourites yet) nothing would change, so a dotted frame inside the list shows
// where the keyboard is.
class FavouriteList : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QTreeWidget::paintEvent(event);
    if (!hasFocus() || currentItem()) return;
    // The view's contents are painted on its viewport, so the painter opens there, after the base
    // class has drawn and not over it too early.
    QPainter p(viewport());
    p.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
    // A one pixel pen draws a rectangle one pixel larger than its size. In a viewport 100 wide the
    // adjusted rectangle starts at 1 and is 97 wide, so its right line falls on pixel 98 and one
    // pixel stays free at either side.
    p.drawRect(viewport()->rect().adjusted(1, 1, -2, -2));
  }
  void focusInEvent(QFocusEvent* event) override {
    QTreeWidget::focusInEvent(event);
    // The dotted frame depends on the focus, so both focus events ask for a repaint; otherwise it
    // could come late or linger.
    viewport()->update();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QTreeWidget::focusOutEvent(event);
    viewport()->update();
  }
};

}  // namespace

frmFavourites::frmFavourites(frmMain& main, Sources sources, QWidget* parent)
    : QDialog(parent ? parent : &main), main_(main), sources_(std::move(sources)) {
  setObjectName(QStringLiteral("frmFavourites"));
  setWindowTitle(QStringLiteral("Add Favorite"));
  setWindowIcon(main.windowIcon());
  // This source gets its default here because cmdOk_Click calls it untested. An unset filter is
  // tested there, and markDataExists is passed on as it is.
  if (!sources_.working) sources_.working = []() -> sql::Connection& { return cnQuorSel(); };

  // The English captions given here hold until SetUpTexts replaces them at the end of the
  // constructor.
  Label1[0] = new QLabel(QStringLiteral("&Name"), this);
  Label1[0]->setObjectName(QStringLiteral("Label1(0)"));
  Label1[0]->setGeometry(TwipsRect(120, 120, 4200, 255));
  txtFavoriteAddress = new QLineEdit(this);
  txtFavoriteAddress->setObjectName(QStringLiteral("txtFavoriteAddress"));
  txtFavoriteAddress->setGeometry(TwipsRect(120, 400, 4500, 330));
  Label1[0]->setBuddy(txtFavoriteAddress);

  Label1[1] = new QLabel(QStringLiteral("Create &in"), this);
  Label1[1]->setObjectName(QStringLiteral("Label1(1)"));
  Label1[1]->setGeometry(TwipsRect(120, 2050, 4200, 255));
  lvFavorite = new FavouriteList(this);
  lvFavorite->setObjectName(QStringLiteral("lvFavorite"));
  lvFavorite->setGeometry(TwipsRect(120, 2330, 4500, 3700));
  Label1[1]->setBuddy(lvFavorite);

  auto button = [this](const QString& name, const QString& caption, int top) {
    auto* b = DialogButton(this, name, caption, TwipsRect(4800, top, 1320, 375));
    // Buttons in a dialog are auto-default unless told otherwise, and the focused one would then
    // take Enter. With this off, Enter goes to OK, the default button.
    b->setAutoDefault(false);
    return b;
  };
  cmdOK = button(QStringLiteral("cmdOK"), QStringLiteral("OK"), 120);
  CmdCancel = button(QStringLiteral("CmdCancel"), QStringLiteral("Cancel"), 570);
  cmdCreateIn = button(QStringLiteral("cmdCreateIn"), QStringLiteral("&Create in <<"), 1020);
  cmdRemove = button(QStringLiteral("cmdRemove"), QStringLiteral("&Remove"), 2330);
  cmdOK->setDefault(true);
  txtFavoriteAddress->setAccessibleName(QStringLiteral("Name"));
  lvFavorite->setAccessibleName(QStringLiteral("Create in"));

  connect(cmdOK, &QPushButton::clicked, this, &frmFavourites::cmdOk_Click);
  connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdRemove, &QPushButton::clicked, this, &frmFavourites::cmdRemove_Click);
  connect(cmdCreateIn, &QPushButton::clicked, this, &frmFavourites::cmdCreateIn_Click);
  // Delete in the list removes the favourite it is on, as the Remove button does.
  auto* removeKey = new QAction(lvFavorite);
  removeKey->setShortcut(QKeySequence::Delete);
  // The shortcut works while the list itself has the focus, so Delete in the name box still
  // deletes text.
  removeKey->setShortcutContext(Qt::WidgetShortcut);
  lvFavorite->addAction(removeKey);
  connect(removeKey, &QAction::triggered, this, &frmFavourites::cmdRemove_Click);

  // The size is set before SetUpTexts, whose FitButtons may widen the window; set afterwards, it
  // would undo that.
  setFixedSize(TwipsToPx(kWidth), TwipsToPx(kExpandedHeight));
  FillList();
  SetUpTexts();
}

frmFavourites::~frmFavourites() = default;

void frmFavourites::ShowModal(frmMain& main, Sources sources) {
  frmFavourites window(main, std::move(sources));
  responder::Exec(QStringLiteral("frmFavourites"), &window);
}

void frmFavourites::FillList() {
  lvFavorite->clear();
  lvFavorite->setColumnCount(1);
  lvFavorite->setHeaderHidden(true);
  lvFavorite->setRootIsDecorated(false);
  lvFavorite->setColumnWidth(0, lvFavorite->width() - TwipsToPx(100));
  // The selection shows only while the list has the focus: a list without it draws its rows in
  // the inactive colours, here those of a row that is not selected. (A style sheet would take the
  // list's own ground and frame with it.)
  QPalette colours = lvFavorite->palette();
  colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Inactive, QPalette::Base));
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText, colours.color(QPalette::Inactive, QPalette::Text));
  lvFavorite->setPalette(colours);
  for (const auto& [name, path] : main_.Favorites()) {
    auto* item = new QTreeWidgetItem(lvFavorite, {name});
    // The path follows a one-letter prefix, which cmdRemove_Click strips with mid(1): "F/data/a"
    // gives back "/data/a". Change both together.
    item->setData(0, Qt::UserRole, QStringLiteral("F") + path);
  }
}

void frmFavourites::SetUpTexts() {
  listHidden_ = false;
  setTheFont(this);
  // An empty family or a size of 0 in the settings leaves that part of the button's font as it
  // was.
  for (QPushButton* b : {cmdOK, CmdCancel, cmdCreateIn, cmdRemove}) {
    QFont f = b->font();
    if (!ShellSettingsRef().sDefaultFont.isEmpty()) f.setFamily(ShellSettingsRef().sDefaultFont);
    if (ShellSettingsRef().iDefaultFontSize > 0) f.setPointSize(ShellSettingsRef().iDefaultFontSize);
    b->setFont(f);
  }
  SetCaption(QStringLiteral("FAV NAME"), Label1[0]);
  SetCaption(QStringLiteral("FAV CREATEIN"), Label1[1]);
  setWindowTitle(GetStringOr(QStringLiteral("FAV CAPTION"), QStringLiteral("Add Favorite")));
  SetButtonCaption(cmdOK, GetStringOr(QStringLiteral("OK BUTTON"), QStringLiteral("OK")));
  SetButtonCaption(CmdCancel, GetStringOr(QStringLiteral("CANCEL BUTTON"), QStringLiteral("Cancel")));
  SetButtonCaption(cmdRemove, GetStringOr(QStringLiteral("FAV REMOVE"), QStringLiteral("&Remove")));
  SetButtonCaption(cmdCreateIn, CreateInCaption(listHidden_));
  // Read from the labels, so this must come after their captions are set.
  txtFavoriteAddress->setAccessibleName(WithoutAccessKeys(Label1[0]->text()));
  lvFavorite->setAccessibleName(WithoutAccessKeys(Label1[1]->text()));
  // The Create in button starts with the tip for a visible list, to match listHidden_ being false
  // here; cmdCreateIn_Click swaps it.
  tips_ = AttachDialogTips(this, {{cmdOK, GetString(QStringLiteral("OK BUTTON"))},
                                  {CmdCancel, GetString(QStringLiteral("CANCEL BUTTON"))},
                                  {cmdCreateIn, GetString(QStringLiteral("FAV CREATIN BUT VIS"))},
                                  {cmdRemove, GetString(QStringLiteral("Remove layer"))}});
  // Comes last because it measures the fonts and captions set above.
  FitButtons();
}

// The buttons as wide as their widest caption needs (a longer language, a wider font), never
// narrower than designed; the window widens with them.
void frmFavourites::FitButtons() {
  int width = TwipsToPx(1320);
  for (QPushButton* b : {cmdOK, CmdCancel, cmdCreateIn, cmdRemove}) {
    // Works out the text as drawn: "&&" is parked as U+FFFF, the single access-key marks are
    // dropped, and the parked ones return as "&". "Cut && &Paste" is measured as "Cut & Paste".
    const QString caption =
        QString(b->text()).replace(QLatin1String("&&"), QChar(0xFFFF)).remove(u'&').replace(QChar(0xFFFF), u'&');
    width = std::max({width, b->sizeHint().width(), b->fontMetrics().horizontalAdvance(caption) + TwipsToPx(300)});
  }
  for (QPushButton* b : {cmdOK, CmdCancel, cmdCreateIn, cmdRemove}) b->resize(width, b->height());
  // The buttons share one left edge, so cmdOK's position serves for all. As designed, 4800 + 1320
  // + 180 = 6300, which is kWidth; buttons 1800 wide need about 4800 + 1800 + 180 = 6780.
  setFixedWidth(std::max(TwipsToPx(kWidth), cmdOK->x() + width + TwipsToPx(180)));
}

void frmFavourites::CorrectName() {
  txtFavoriteAddress->setFocus();
  txtFavoriteAddress->selectAll();
}

// Each refusal or failure puts the user back in the name box and leaves the window open; accept()
// is reached only when the database was made.
void frmFavourites::cmdOk_Click() {
  const QString name = txtFavoriteAddress->text().trimmed();
  if (!IsValidFavoriteName(name)) {
    ShowMessage(QStringLiteral("037"), msg::kOK, msg::kInformation);
    CorrectName();
    return;
  }
  const QString path = FavoritePath(name);
  // An existing file is refused before anything is written, so making a favourite does not replace
  // one of the same name.
  if (fs::FileExists(path)) {
    ShowMessage(QStringLiteral("021"), msg::kOK, msg::kInformation);
    CorrectName();
    return;
  }
  // Declared outside the block so that the hourglass has ended before a failure is reported.
  Error made;
  {
    const Hourglass wait;
    FavouriteRequest request;
    request.path = path;
    // The filter is asked for at the click, so the favourite takes what the data view leaves out
    // at that moment.
    if (sources_.filter) request.filter = sources_.filter();
    request.markDataExists = sources_.markDataExists;
    made = CreateFavouriteDatabase(sources_.working(), request);
  }
  if (!made.ok()) {
    // Nothing half-made is kept and no menu entry is added; the window stays for another try.
    ReportFailure({Error(kErrPathFileAccess, made.description), QStringLiteral("cmdOk_Click"),
                   QStringLiteral("FAV CREATE FAILED"), msg::kExclamation, made.description});
    CorrectName();
    return;
  }
  // The list needs no new row: the window closes, and the next one fills its list from the menu.
  main_.AddFavoriteEntry(name, path);
  accept();
}

// Serves both the Remove button and the Delete key, so it must cope with a list that has no
// current row.
void frmFavourites::cmdRemove_Click() {
  QTreeWidgetItem* item = lvFavorite->currentItem();
  if (!item) return;
  const QString path = item->data(0, Qt::UserRole).toString().mid(1);
  // The database now open is refused, since its file is in use by the program.
  if (SamePath(path, App().sDatabasePath)) {
    ShowMessage(QStringLiteral("012"), msg::kOK, msg::kInformation);
    return;
  }
  if (fs::FileExists(path)) {
    // The file goes first: if that fails, the return leaves the menu entry and the row in place,
    // and the favourite can be tried again.
    if (const Error e = fs::RemoveFile(path); !e.ok()) {
      const QString& why = e.description;
      ReportFailure({Error(kErrPathFileAccess, why), QStringLiteral("cmdRemove_Click"),
                     QStringLiteral("FAV REMOVE FAILED"), msg::kExclamation, why});
      return;
    }
    main_.RemoveFavoriteEntry(path);
    // Deleting the item also takes it out of the tree. The path was copied earlier, so nothing
    // here depends on the row any more.
    delete item;
  }
}

void frmFavourites::cmdCreateIn_Click() {
  listHidden_ = !listHidden_;
  const QString key = listHidden_ ? QStringLiteral("FAV CREATIN BUT HIDDEN") : QStringLiteral("FAV CREATIN BUT VIS");
  const QString tip = GetString(key);
  cmdCreateIn->setProperty("Tag", tip);
  // With no tip object, the button's own tip is changed only if it already has one, so a window
  // without tips does not gain one by folding.
  if (tips_)
    tips_->ToolText(cmdCreateIn, tip);
  else if (!cmdCreateIn->toolTip().isEmpty())
    cmdCreateIn->setToolTip(tip);
  SetButtonCaption(cmdCreateIn, CreateInCaption(listHidden_));
  FitButtons();
  // Changes the height alone; the width FitButtons has just set stays.
  setFixedHeight(TwipsToPx(listHidden_ ? kCollapsedHeight : kExpandedHeight));
}

}  // namespace qv
