// The symbols that libQVEditor exports to its hosts.
#pragma once

#include <QtCore/qglobal.h>

#if defined(QVEDITOR_BUILD)
#define QVEDITOR_EXPORT Q_DECL_EXPORT
#else
#define QVEDITOR_EXPORT Q_DECL_IMPORT
#endif
