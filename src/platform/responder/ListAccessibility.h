// What a screen reader is told of a plain list view (the file dialogs' list of a folder's
// files): the rows shown under the view's root, each by its text, and nothing else. The
// toolkit's own account counts the rows of the model's top level but looks them up under the
// view's root, so for a folder with fewer entries than the top level it names cells that do not
// exist (and warns of each one it is asked for).
#pragma once

namespace qv::responder {

// Makes every plain list view made from now on tell the rows under its root; once per process.
void InstallListAccessibility();

}  // namespace qv::responder
