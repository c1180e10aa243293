// WizardPreview: the frame on a wizard's preview page that shows the built workbook. It holds a
// sheet view filling the frame, without formula or status bar; its one toolbar command, printing,
// shows only while the wizard is maximised (as the spreadsheet's own toolbars did) and prints
// through the print dialog (responder key "PreviewPrint"). The workbook shown belongs to the
// wizard; the preview only shows it. Booleans show in the words of the user's language.
#pragma once

#include <QFrame>

namespace qv::sheet {
class SheetView;
}

namespace qv::ui {

class WizardPreview : public QFrame {
  Q_OBJECT

 public:
  // `name`: the frame's object name; `viewName`: the sheet view's.
  explicit WizardPreview(QWidget* page, const QString& name = QStringLiteral("fraExcel"),
                         const QString& viewName = QStringLiteral("preview"));

  sheet::SheetView* View() const { return view_; }
  // Shows the print command when `maximised`, hides it otherwise; its tip in the user's language.
  void ShowToolbars(bool maximised);

 private:
  void Print();

  sheet::SheetView* view_ = nullptr;
};

}  // namespace qv::ui
