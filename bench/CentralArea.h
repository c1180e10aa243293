// The main window's central area for the step benchmarks: a shown widget of the given size whose
// grid holds the step window as its child, as the program has it.
#pragma once

#include <QCoreApplication>
#include <QGridLayout>
#include <QSize>
#include <QWidget>

namespace qv::bench {

struct CentralArea {
  QWidget area;
  QGridLayout* layout = nullptr;
  explicit CentralArea(QSize size) {
    area.resize(size);
    layout = new QGridLayout(&area);
    layout->setContentsMargins(0, 0, 0, 0);
    area.show();
    QCoreApplication::processEvents();
  }
};

}  // namespace qv::bench
