// The indicator step's events: trees, lists, option labels, the framework boxes, header panels,
// sort buttons, drag and drop onto the selected list, and the splitter.
#include <QCursor>
#include <QEvent>
#include <QList>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPoint>
#include <QPushButton>
#include <QSplitter>

#include "core/State.h"
#include "selection/indicators/CfDiagram.h"
#include "selection/indicators/IndicatorSettings.h"
#include "selection/indicators/frmIndicators.h"
#include "ui/KeyboardAccess.h"
#include "ui/KeyedListView.h"
#include "ui/KeyedTreeView.h"

namespace qv {

namespace {

QColor BoxColourOf(const QStringList& rgb) {
  if (rgb.size() < 3) return QColor();
  return QColor(rgb[0].trimmed().toInt(), rgb[1].trimmed().toInt(), rgb[2].trimmed().toInt());
}

// Italics of a box's text stay on where the product font is italic anyway.
bool FontStyleItalic() { return PrefsRef().iFontStyle == 1 || PrefsRef().iFontStyle == 3; }

}  // namespace

QList<QObject*> frmIndicators::DropSources() const {
  QList<QObject*> sources;
  for (int option : {0, 1, 3, 4, 5, 6})
    if (ui::KeyedTreeView* tree = TreeOf(option)) sources << tree;
  sources << lstAvailable << TV_CF;
  return sources;
}

void frmIndicators::ConnectEvents() {
  // The trees are connected as they are made (MakeTree).

  // Lists.
  for (ui::KeyedListView* list : {lstAvailable, lstSelected}) {
    connect(list, &ui::KeyedListView::gotFocus, this, [this, list] {
      const int i = list->SelectedItem();
      if (i > 0) ShowStatus(list->Items().Text(i));
    });
    connect(list, &ui::KeyedListView::listItemClicked, this, [this, list](int) {
      const int i = list->SelectedItem();
      if (i > 0) ShowStatus(list->Items().Text(i));
    });
    connect(list, &ui::KeyedListView::mouseMoved, this,
            [this](int, int, double, double) { RestoreBackColorOfIndicatorOptions(); });
    connect(list, &ui::KeyedListView::mouseDown, this, [this, list](int button, int, double, double) {
      if (list == lstAvailable) mDragSource = lstAvailable;
      ShowListPopup(list == lstAvailable, button, QCursor::pos());
    });
    ui::OpenMenuByKeyboard(list, [this, list](const QPoint& at) { ShowListPopup(list == lstAvailable, 2, at); });
  }
  lstAvailable->SetDragSource(true);
  connect(lstAvailable, &ui::KeyedListView::listDoubleClicked, this, [this] { AddCurrentAvailableItem(); });
  connect(lstSelected, &ui::KeyedListView::listDoubleClicked, this, [this] { RemoveFromSelectedList(true); });
  connect(lstAvailable, &ui::KeyedListView::keyDown, this, [this](int& code, int shift) {
    if (lstAvailable->Items().Count() == 0) return;
    if ((shift == 2 && code == 39) || (shift != 2 && code == 13)) {
      lstAvailable->HighlightCurrentIfNone();
      MoveToSelectedList(true);
      code = 0;
    }
  });
  connect(lstSelected, &ui::KeyedListView::keyDown, this, [this](int& code, int shift) {
    if (!(shift == 2 && code == 37) && !(shift != 2 && code == 46)) return;
    lstSelected->HighlightCurrentIfNone();
    RemoveFromSelectedList(true);
    code = 0;
  });
  // Column clicks sort by that column in IUS mode only, in both lists: the selected list shows
  // the same columns and heading pictures, and a long selection is read by sorting it too.
  for (ui::KeyedListView* list : {lstAvailable, lstSelected}) {
    connect(list, &ui::KeyedListView::columnClicked, this, [list](int index1) {
      if (PrefsRef().lIndicatorSelectBy == 0) return;
      list->Items().SortByHeaderClick(index1);
    });
  }
  lstSelected->SetDropSources(DropSources());
  connect(lstSelected, &ui::KeyedListView::dropped, this, [this](QObject* source) { OnSelectedDrop(source); });

  // Header panels and sort buttons.
  connect(cmdAvailable, &QPushButton::clicked, this, [this] {
    if (PrefsRef().lIndicatorSelectBy == 0) ToggleListSortOrder(QStringLiteral("A"));
    lstAvailable->setFocus(Qt::OtherFocusReason);
  });
  connect(cmdSelected, &QPushButton::clicked, this, [this] {
    if (PrefsRef().lIndicatorSelectBy == 0) ToggleListSortOrder(QStringLiteral("S"));
    lstSelected->setFocus(Qt::OtherFocusReason);
  });
  connect(cmdAvailableIcon, &QPushButton::clicked, this, [this] { ToggleListSortOrder(QStringLiteral("A")); });
  connect(cmdSelectedIcon, &QPushButton::clicked, this, [this] { ToggleListSortOrder(QStringLiteral("S")); });
  connect(cmdSelections, &QPushButton::clicked, this, [this] { focusNextChild(); });
  connect(cmdAllFilter, &QPushButton::clicked, this, [this] { cmdAllFilter_Click(); });
  connect(cmdAvlFilter, &QPushButton::clicked, this, [this] { cmdAvlFilter_Click(); });

  // The framework boxes.
  connect(TV_CF, &CfDiagram::boxClicked, this, [this](int i) {
    lstAvailable->Items().Clear();
    const QColor rest = BoxColourOf(IndicatorSettingsRef().vAppBackColor),
                 selected = BoxColourOf(IndicatorSettingsRef().vAppSelBackColor);
    if (vCurrentCFLabel >= 0) TV_CF->SetBoxColour(vCurrentCFLabel, rest);
    ShowStatus(TV_CF->Caption(i));
    vCurrentCFLabel = i;
    for (int j = 0; j < 8; ++j) {
      if (j == i) continue;
      TV_CF->SetBoxColour(j, rest);
      if (!FontStyleItalic()) TV_CF->SetItalic(j, false);
    }
    TV_CF->SetBoxColour(i, selected);
    if (!TV_CF->Tag(i).isEmpty()) SetListViewFor_CF(TV_CF->Tag(i));
  });
  connect(TV_CF, &CfDiagram::boxPressed, this, [this](int i, int button, const QPoint& at) {
    IStepHost* host = StepHost();
    const QList<QAction*> entries =
        host ? host->PopupEntries(QStringLiteral("mnu_PUP_IND_SelectAll")) : QList<QAction*>();
    if (entries.size() > 1) entries[1]->setVisible(true);
    if (button != 2) return;
    vCurrentCFLabel = i;
    EnableTreePopupSelectAll(nullptr);
    if (host) host->ShowPopup(QStringLiteral("mnu_PUPM_IND"), at);
  });
  connect(TV_CF, &CfDiagram::boxDragged, this, [this](int i) {
    vCurrentCFLabel = i;
    const QColor rest = BoxColourOf(IndicatorSettingsRef().vAppBackColor);
    for (int j = 0; j < 8; ++j) {
      if (j == i) continue;
      TV_CF->SetBoxColour(j, rest);
      if (!FontStyleItalic()) TV_CF->SetItalic(j, false);
    }
    TV_CF->SetBoxColour(i, BoxColourOf(IndicatorSettingsRef().vAppSelBackColor));
  });
  connect(TV_CF, &CfDiagram::boxEntered, this, [this](int i) {
    if (i == vCurrentCFLabel) return;
    TV_CF->SetBoxColour(i, BoxColourOf(IndicatorSettingsRef().vAppMouseMoveBackColor));
    TV_CF->SetItalic(i, true);
  });
  connect(TV_CF, &CfDiagram::boxLeft, this, [this](int i) {
    if (i == vCurrentCFLabel) return;
    TV_CF->SetBoxColour(i, BoxColourOf(IndicatorSettingsRef().vAppBackColor));
    if (!FontStyleItalic()) TV_CF->SetItalic(i, false);
  });
  connect(TV_CF, &CfDiagram::mouseMoved, this, [this] { RestoreBackColorOfIndicatorOptions(); });

  // The splitter: the panes follow a drag of its handles.
  connect(SSSplitter1, &QSplitter::splitterMoved, this, [this](int, int) { LayoutSelectionsPane(); });
}

void frmIndicators::PrepareTreePopup(ui::KeyedTreeView* tree) {
  EnableTreePopupSelectAll(tree);
  if (tree == TV_IND || tree == TV_INST) {
    if (IStepHost* host = StepHost()) {
      const QList<QAction*> entries = host->PopupEntries(QStringLiteral("mnu_PUP_IND_SelectAll"));
      if (entries.size() > 1) entries[1]->setVisible(false);
    }
  } else {
    ShowTreePopupInformation(tree);
  }
}

void frmIndicators::ShowTreePopup(const QPoint& at) {
  blTreePopupOpened = true;
  if (IStepHost* host = StepHost()) host->ShowPopup(QStringLiteral("mnu_PUPM_IND"), at);
}

void frmIndicators::ConnectTree(ui::KeyedTreeView* tree, int option) {
  connect(tree, &ui::KeyedTreeView::gotFocus, this, [this, tree] {
    const QString key = tree->SelectedNode();
    if (tree->Nodes().Count() > 1 && !key.isEmpty()) ShowStatus(tree->Nodes().Text(key));
  });
  // Keys in a tree leave the system clipboard alone: what the user copied elsewhere stays.
  connect(tree, &ui::KeyedTreeView::keyDown, this, [this](int& code, int shift) {
    if (code == 39 && shift == 2) {
      MoveToSelectedList(false);
      code = 0;
    }
  });
  connect(tree, &ui::KeyedTreeView::mouseDown, this, [this, tree](int button, int, double, double) {
    mDragSource = tree;
    PrepareTreePopup(tree);
    if (button == 2) ShowTreePopup(QCursor::pos());
  });
  ui::OpenMenuByKeyboard(tree, [this, tree](const QPoint& at) {
    PrepareTreePopup(tree);
    ShowTreePopup(at);
  });
  connect(tree, &ui::KeyedTreeView::mouseMoved, this,
          [this](int, int, double, double) { RestoreBackColorOfIndicatorOptions(); });
  // A node keeps its pictures when the selection leaves it: taking them away re-lays the tree out
  // between the press and the release of the next click, and that click was lost.
  connect(tree, &ui::KeyedTreeView::selectionLeaving, this, [this](const QString&) { blTreePopupOpened = false; });
  connect(tree, &ui::KeyedTreeView::selectionEntered, this, [tree](const QString& key) {
    tree->Nodes().SetImage(key, 1);
    tree->Nodes().SetSelectedImage(key, 2);
  });
  connect(tree, &ui::KeyedTreeView::nodeClicked, this, [this, tree, option](const QString& key) {
    ShowStatus(tree->Nodes().Text(key));
    SetListViewFor(option, key);
    if (tree->Nodes().Position(key) != 1) ExpandSelectedNode(tree, key);
  });
}

void frmIndicators::OnSelectedDrop(QObject* source) {
  if (!source) return;
  // What was dragged decides: a tree node selects everything under it, items of the available
  // list the highlighted ones, a framework box everything of its framework.
  for (int option : {0, 1, 3, 4, 5, 6}) {
    ui::KeyedTreeView* tree = TreeOf(option);
    if (source != tree) continue;
    const QString key = tree->SelectedNode();
    if (key.isEmpty()) return;
    SetListViewFor(option, key);
    MoveToSelectedList(false);
    return;
  }
  if (source == lstAvailable) {
    if (lstAvailable->Items().Count() > 0) MoveToSelectedList(true);
    return;
  }
  if (source == TV_CF) {
    const QString tag = TV_CF->Tag(vCurrentCFLabel);
    if (tag.isEmpty()) return;
    SetListViewFor_CF(tag);
    MoveToSelectedList(false);
  }
}

bool frmIndicators::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 0; i < 7; ++i) {
    if (watched != lblIndicatorOptions[static_cast<size_t>(i)]) continue;
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
      RestoreBackColorOfIndicatorOptions();
      if (i != mCurrentIndOptionSelected) SetOptionBack(i, IndicatorSettingsRef().vAppMouseMoveBackColor);
      // Handled here: the bar beneath would take the move for one off the labels.
      return event->type() == QEvent::MouseMove;
    }
    return QWidget::eventFilter(watched, event);
  }
  if (event->type() == QEvent::MouseMove) RestoreBackColorOfIndicatorOptions();
  if (watched == cmdSelections && event->type() == QEvent::MouseButtonPress) focusNextChild();
  // A pane that changed size lays out its own controls; the classification pane's layout also
  // renews the captions and tips.
  if (event->type() == QEvent::Resize) {
    if (watched == PicSelections) {
      LayoutClassificationViews();
      SetCaptions();
      SetSelectionsCaption(mCurrentIndOptionSelected);
      SetToolTipParam();
    } else if (watched == PicAvailable) {
      LayoutAvailablePane();
    } else if (watched == PicSelected) {
      LayoutSelectedPane();
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace qv
