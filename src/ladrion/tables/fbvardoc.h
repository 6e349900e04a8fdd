#pragma once
// The function-block variable table document: the project's FB instances, kept in the data hub's file, or
// (file id of the system table) a read-only copy of the system variables that is never written.

#include "ladrion/shell/mdidocbase.h"

#include <memory>

class CCustomVarData;
class CFbVarView;

class CFbVarDoc : public CMDIDocBase {
    Q_OBJECT
public:
    CFbVarDoc();
    ~CFbVarDoc() override;

    bool IsSystemTable() const;
    CFbVarView* GetFbVarView() const;
    CCustomVarData* GetVarData() override { return m_pSet.get(); }

    void Serialize(CArchive& ar) override;
    // The FB table reads the hub's file (none yet: an empty table); the system table copies the hub's
    // system variables.
    bool LoadProjectItem() override;
    bool OnOpenDocument(const QString& path) override;
    bool OnSaveDocument(const QString& path) override;
    bool DoFileSave() override;
    bool SaveModified() override;
    // The table has no project entry: its window title names it.
    QString GetDocName() const override { return GetDisplayName(); }
    bool SetMonitorMode(int state) override;
    bool SetOnlineEditMode(int state) override;
    void ReloadViews() override;

private:
    std::unique_ptr<CCustomVarData> m_pSet;
};

// Registers the document and its view under the FB variable table's template.
void RegisterFbVarEditor();
