#pragma once
// The global variable table document: the data hub's table, shared by every editor that resolves symbols,
// loaded and saved through the project file. It owns nothing; its view edits the hub's rows directly.

#include "ladrion/shell/mdidocbase.h"

class CGVTTable;
class CGVTView;

class CGVTDoc : public CMDIDocBase {
    Q_OBJECT
public:
    CGVTDoc();

    CGVTTable* GetGVTTable() const { return m_pTable; }
    CGVTView* FindGVTView() const;

    void Serialize(CArchive& ar) override;
    bool SetMonitorMode(int state) override;
    bool SetOnlineEditMode(int state) override;

private:
    CGVTTable* m_pTable;
};

// Registers the document and its view under the global variable table's template, and the dialogs of the
// variable tables that other subsystems open.
void RegisterGVTEditor();
