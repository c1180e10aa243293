// A combo box heard by its label: a screen reader names the box by the label beside it (its
// accessible name) and reads what it holds as its value. Left alone, the toolkit names a combo
// box by its current text on this desktop, so a box showing "Area Name" or a database's path is
// heard as that text, and a user told of the "Field" box cannot find it.
#pragma once

class QComboBox;

namespace qv::responder {

// `box` is heard by its accessible name (set it from the label's text, without access-key marks),
// its text as the value; the rest (its list, its edit field, opening the list) as before.
void HearComboByLabel(QComboBox* box);

}  // namespace qv::responder
