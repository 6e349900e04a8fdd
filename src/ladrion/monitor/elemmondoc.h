#pragma once
// The element monitor table document (".cmt", and the output pane's "FastMonitor.MON"): its rows, read and
// written as the data library's monitor table. A missing file opens as a new table of five empty rows.

#include "ladrion/shell/mdidocbase.h"

#include <memory>

class CElemMonData;
class CElemMonViewNew;

class CElemMonDoc : public CMDIDocBase {
    Q_OBJECT
public:
    CElemMonDoc();
    ~CElemMonDoc() override;

    CElemMonData* GetData() const { return m_pData.get(); }
    // The first view of the document that is a monitor table; null when none.
    CElemMonViewNew* GetElemMonView() const;

    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    bool OnNewDocument() override;
    bool OnOpenDocument(const QString& path) override;
    bool RedrawViews() override { return true; }
    bool SetMonitorMode(int state) override;
    bool SetOnlineEditMode(int state) override;
    void SetAddressingWay(int way) override;
    // The table stays editable while monitoring.
    bool IsEditLocked() const override { return false; }
    bool AddMonitorElement(const QString& element, int dataType) override;
    // The visible rows for the poller, and the values it read (elemmononline.cpp).
    bool CollectMonitorElems(CMonitElemBuffer* buffer) override;
    bool UpdateMonitorValues(CMonitElemBuffer* buffer) override;
    bool IsWatchListPending() const { return m_bWatchListPending; }

private:
    std::unique_ptr<CElemMonData> m_pData;
    bool m_bWatchListPending = true;
};
