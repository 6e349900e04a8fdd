#pragma once
// The document of the cross-reference table: it holds nothing of its own and never changes; the entries
// belong to the project's data hub.

#include "ladrion/shell/mdidocbase.h"

class CCrossRefData;
class CCrossRefTblView;

class CCrossRefTblDoc : public CMDIDocBase {
    Q_OBJECT
public:
    CCrossRefTblDoc();

    bool OnNewDocument() override;
    void Serialize(CArchive&) override {}
    // Switches the element texts of every entry between symbols (way 1) and addresses, then reloads.
    void SetAddressingWay(int way) override;
    bool IsEditLocked() const override { return true; }
    bool NeedsSave() const override { return false; }
    bool IsModified() const override { return false; }

    CCrossRefData* GetCrossRefData() const { return m_pCrossRef; }
    CCrossRefTblView* FindTableView() const;

private:
    CCrossRefData* m_pCrossRef = nullptr;
};

// The document of the element usage window: no data, always locked.
class CCRTUsageDoc : public CMDIDocBase {
    Q_OBJECT
public:
    void Serialize(CArchive&) override {}
    bool IsEditLocked() const override { return true; }
    bool NeedsSave() const override { return false; }
    bool IsModified() const override { return false; }
};
