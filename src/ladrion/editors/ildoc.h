#pragma once
// The IL program unit: owns its IL program data and exchanges text, bookmarks, error marks and the
// compiled steps of its lines with the IL view.

#include "ladrion/editors/zqmtextdoc.h"

class CILData;
class CILView;

class CILDoc : public CZQMTextDoc {
    Q_OBJECT
public:
    CILDoc();

    CILData* GetILData() const;
    CILView* GetILView() const;

    CLVTList* GetLVTList() override;
    void Serialize(CArchive& ar) override;
    void SetAddressingWay(int way) override;
    void DropInstruction(const QString& instruction, int x, int y) override;
    void InsertInstruction(const QString& instruction) override;
    bool CanDropInstruction(const QString& instruction, int x, int y) override;

    bool UpdateCallName(const QString& oldName, const QString& newName, const QString& path) override;
    int FindInProgram(const QString& text, bool fromStart, bool matchCase, bool wholeWord,
                      bool report) override;
    int ReplaceAll(const QString& text, const QString& replacement, bool fromStart, bool matchCase,
                   bool wholeWord) override;
    void ReloadProgram() override;
    CTextBaseData* CreateProgramData() override;
    void UpdateTextView(bool toView, bool locked) override;

    // After loading: the view shows the data's text, saved and with nothing to undo.
    void RefreshViewFromData();
};

// Registers the IL document and view under the IL units' template.
void RegisterILEditor();
