#pragma once
// Stand-ins of the editors for the document framework tests: a document over an IL program, a view
// that records the positions it is sent to, a local-variable pane, and a temp project of the IDE.

#include "idefixture.h"

#include "ladrion/shell/lvtpane.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/positionview.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/ildata.h"
#include "baslet/core/projcenter.h"
#include "platform/widgets/view.h"

#include <QTemporaryDir>

#include <memory>

class StandInDoc : public CMDIDocBase {
public:
    CILData data;
    int openingMainSeen = -1;
    bool itemLoads = true;
    void Serialize(CArchive& ar) override { data.Serialize(ar); }
    bool OnOpenDocument(const QString& path) override;
    CLVTList* GetLVTList() override { return &data.m_LVTList; }
    bool IsCrypted() const override { return data.IsCrypted(); }
    void ApplyProtection(const CProtection& protection) override { data.SetProtection(protection); }
    bool LoadProjectItem() override { return itemLoads; }
};

class StandInView : public CView, public CPositionView {
public:
    QList<int> position;
    void GotoPosition(int p1, int p2, int p3, int p4) override { position = {p1, p2, p3, p4}; }
};

class StandInPane : public CView, public CLVTPane {
public:
    CLVTList* list = nullptr;
    int row = -1;
    bool locked = false;
    void SetLVTList(CLVTList* l) override { list = l; }
    void SetMonitorMode(bool) override {}
    void SetOnlineEditMode(int) override {}
    void SetLocked(bool on) override { locked = on; }
    void RefreshRows() override {}
    void GotoRow(int r) override { row = r; }
    void ClearHistory() override { ++historyClears; }
    int historyClears = 0;
};

// The IDE started with a temp project: the stand-ins registered under the real template indexes and
// view classes of IL (0), LD (1), monitor table (6), EtherCAT (13), CANopen (14) and usage (10).
class DocFrameworkTest : public IdeFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new unit through NewProgramFile; its data path.
    std::uint32_t AddUnit(std::uint32_t category, std::uint32_t type, const QString& name = {});
    QString PathOf(std::uint32_t fileId) const;
    void SetEntry(std::uint32_t fileId, const std::function<void(tagFileProp&)>& change);
    // Writes IL lines with their compiled steps into the unit's file.
    void WriteSteps(std::uint32_t fileId, const QList<qint32>& steps);

    QTemporaryDir dir;
    CProjCenter centre;
    std::unique_ptr<CDataManageCenter> hub;
};
