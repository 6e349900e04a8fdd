#pragma once
// The language choice of the programs' option dialogs: one entry per language file of Config/lang.

#include <QtGlobal>

class QComboBox;

// Fills the list: the text of "LANGUAGE_<id>" (the key itself when missing) with the id as item data, in
// name order; the entry of selected is chosen, else the first.
void FillLanguageList(QComboBox* combo, quint32 selected);
