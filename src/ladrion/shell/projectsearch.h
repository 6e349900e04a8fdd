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
// With report each hit goes to the find page. A protected unit that was not unlocked since the project
// was opened is never searched (with allowProtected and report one line says it was skipped); an
// unlocked one lists one summary line with its count instead of its hits. The number of hits; searched
// tells whether the unit was read and searched at all.
int FindInProgramFile(const QString& text, bool fromStart, bool matchCase, bool wholeWord,
                      const QString& path, bool open, bool report, bool allowProtected,
                      bool* searched = nullptr);
inline int FindInUnitFile(const QString& text, bool fromStart, bool matchCase, bool wholeWord,
                          const QString& path, bool open, bool report, bool allowProtected,
                          bool* searched = nullptr) {
    return FindInProgramFile(text, fromStart, matchCase, wholeWord, path, open, report, allowProtected,
                             searched);
}
// How a ladder read from its file is searched; the ladder editor registers its find, which also matches
// the elements instruction boxes name. Until it does, a ladder matches on its element texts.
using LadderFindFunction = int (*)(const CLDData& ladder, const QString& path, const QString& text,
                                   bool matchCase, bool wholeWord, bool report);
void SetLadderFind(LadderFindFunction find);
// Replaces the text in every unit that holds it, through its editor (units with hits are opened and
// stay open and modified; nothing is saved). SFC units and locked units are never changed; a find-page
// line names each chart that holds the text. With showCount the total is shown ("210248").
void ReplaceSymbolInPrograms(const QString& text, const QString& replacement, bool fromStart, bool matchCase,
                             bool wholeWord, bool showCount);
// Adds the records of every unit the cross-reference does not hold yet, then the configuration's.
void RebuildCrossReference();
