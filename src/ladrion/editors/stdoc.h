#pragma once
// The ST program unit: owns its program data (stored like an IL unit, file type 18) and exchanges the
// text, the bookmarks and the call numbers with its one ST view; monitoring, printing and the project's
// find and replace go through to the view.

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/textdoc.h"

class CILData;
class CSTView;

class CSTDoc : public CTextDoc, public IStyledTextDocument {
    Q_OBJECT
public:
    CSTDoc();

    CILData* GetILData() const;
    // The document's ST view, null before one is made.
    CSTView* GetSTView() const;

    void Serialize(CArchive& ar) override;
    void DeleteContents() override {}
    CLVTList* GetLVTList() override;
    bool CollectMonitorElems(CMonitElemBuffer* buffer) override;
    bool UpdateMonitorValues(CMonitElemBuffer* buffer) override;
    void MarkAllChanged(bool rebuild) override;
    bool SetMonitorMode(int state) override;
    void PrintPreview() override;
    void Print() override;
    int FindInProgram(const QString& text, bool fromStart, bool matchCase, bool wholeWord,
                      bool report) override;
    int ReplaceAll(const QString& text, const QString& replacement, bool fromStart, bool matchCase,
                   bool wholeWord) override;

    // The palette's instructions go to the view.
    void DropInstruction(const QString& instruction, int x, int y) override;
    void InsertInstruction(const QString& instruction) override;
    bool CanDropInstruction(const QString& instruction, int x, int y) override;

    QWidget* GetTextCtrl() const override;
    bool UpdateCallName(const QString& oldName, const QString& newName, const QString& path) override;
    // A file that cannot be read again leaves the program, and the caret, as they are.
    void ReloadProgram() override;
    CTextBaseData* CreateProgramData() override;
    void UpdateTextView(bool toView, bool locked) override;
    void SetReadOnly(bool readOnly) override;
    bool IsTextModified() const override;

    void ApplyEditorSettings() override;

    // After loading or a reload: the view shows the data, saved, with nothing to undo.
    void LoadIntoView();
};

// Registers the ST document and view under the ST units' template.
void RegisterSTEditor();
