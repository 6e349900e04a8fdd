#pragma once
// A variable file of the project: its user-defined global variables, loaded and saved through the
// document container. The set lives and dies with the document; its view edits it in place.

#include "ladrion/shell/mdidocbase.h"

#include <memory>

class CCustomVarData;
class CCustomVarView;

class CCustomVarDoc : public CMDIDocBase {
    Q_OBJECT
public:
    CCustomVarDoc();
    ~CCustomVarDoc() override;

    CCustomVarData* GetVarData() override { return m_pData.get(); }
    // The document's first user variable view, or null.
    CCustomVarView* GetCustomVarView() const;

    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    // The variable file in the set's own form; a missing file leaves the document empty and fails.
    bool OnOpenDocument(const QString& path) override;
    bool OnSaveDocument(const QString& path) override;
    // Discarding the changes tells the variable lists they changed back.
    bool SaveModified() override;
    bool SetMonitorMode(int state) override;
    bool CollectMonitorElems(CMonitElemBuffer* buffer) override;
    bool UpdateMonitorValues(CMonitElemBuffer* buffer) override;
    bool SetOnlineEditMode(int state) override;
    void ReloadViews() override;
    // Marks the document modified, refreshes its title and tells the variable lists they changed.
    void NoteChange(bool varsChanged = true);

private:
    std::unique_ptr<CCustomVarData> m_pData;
};

// Registers the document and its view under the variable file's template, its menus and its compare panes.
void RegisterCustomVarEditor();
