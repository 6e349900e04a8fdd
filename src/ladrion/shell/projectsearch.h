#pragma once
// Project-wide find and replace in the variable files and program units, open or closed, and the
// rebuild of the cross-reference. Hits go to the find page of the message store.

#include <QString>

class CLDData;

// Searches every variable file and the FB variable table for variables named by the text or assigned
// the element it names; hits and files count up. Nothing for an empty text or a model without user
// variables.
void FindInVariableFiles(int& hits, int& files, const QString& text, bool wholeWord, bool matchCase);
inline void LoadFbVarData(int& hits, int& files, const QString& text, bool wholeWord, bool matchCase) {
    FindInVariableFiles(hits, files, text, wholeWord, matchCase);
}
// Searches one program unit by its data path: through its editor when open is set, else in its file.
// With report each hit goes to the find page. A protected unit that was not unlocked is searched only
// with allowProtected, and then gives one summary line with its count and nothing of its content.
// The number of hits.
int FindInProgramFile(const QString& text, bool fromStart, bool matchCase, bool wholeWord,
                      const QString& path, bool open, bool report, bool allowProtected);
inline int FindInUnitFile(const QString& text, bool fromStart, bool matchCase, bool wholeWord,
                          const QString& path, bool open, bool report, bool allowProtected) {
    return FindInProgramFile(text, fromStart, matchCase, wholeWord, path, open, report, allowProtected);
}
// How a ladder read from its file is searched; the ladder editor registers its find, which also matches
// the elements instruction boxes name. Until it does, a ladder matches on its element texts.
using LadderFindFunction = int (*)(const CLDData& ladder, const QString& path, const QString& text,
                                   bool matchCase, bool wholeWord, bool report);
void SetLadderFind(LadderFindFunction find);
// Replaces the text in every unit that holds it, through its editor (units with hits are opened and
// stay open and modified; nothing is saved). SFC units and locked units are never changed. With
// showCount the total is shown ("210248").
void ReplaceSymbolInPrograms(const QString& text, const QString& replacement, bool fromStart, bool matchCase,
                             bool wholeWord, bool showCount);
// Adds the records of every unit the cross-reference does not hold yet, then the configuration's.
void RebuildCrossReference();
