// The monitor table's registration: its document template and view, its menu, and the output pane's
// fast-monitor table (a document and view of its own on the project's "FastMonitor.MON").
#include "ladrion/monitor/elemmondoc.h"
#include "ladrion/monitor/elemmonview.h"

#include "ladrion/shell/doctemplates.h"
#include "ladrion/workspace/outputbar.h"

#include "baslet/core/projectrecords.h"

namespace {

// Holds a document and view pair directly instead of having the shell create them, and passes the
// pane's calls on: file and monitor-buffer work to the document, grid work to the view.
class CFastMonitorTable : public IFastMonitorView {
public:
    CFastMonitorTable()
        : m_pDoc(std::make_unique<CElemMonDoc>()), m_pView(std::make_unique<CElemMonViewNew>()) {
        m_pView->setObjectName(u"CElemMonViewNew"_qs);
        m_pDoc->AddView(m_pView.get());
        m_pView->SetFastMonitor(true);
    }
    ~CFastMonitorTable() override {
        // Reverse member order would give the same sequence, but the explicit reset keeps it if
        // the two fields are ever reordered.
        m_pView.reset(); // the view leaves the document first
    }

    QWidget* Widget() override { return m_pView.get(); }
    bool Open(const QString& path) override {
        // An empty path never reaches the document and counts as not read.
        const bool read = !path.isEmpty() && m_pDoc->OnOpenDocument(path);
        // The first call initialises the view even when nothing was read, so the grid still gets
        // its columns. Later calls skip this and do not reload the grid here; Refresh does that.
        if (!m_bInitialised) {
            m_bInitialised = true;
            m_pView->OnInitialUpdate();
        }
        return read;
    }
    bool Save(const QString& path) override { return !path.isEmpty() && m_pDoc->OnSaveDocument(path); }
    void SetMonitorMode(bool monitor) override { m_pDoc->SetMonitorMode(monitor ? 1 : 0); }
    void Refresh() override { m_pView->LoadTable(); }
    void CloseFindElemDlg() override { m_pView->CloseFindElemDlg(); }
    bool CollectMonitorElems(CMonitElemBuffer* buffer) override {
        return m_pDoc->CollectMonitorElems(buffer);
    }
    bool UpdateMonitorValues(CMonitElemBuffer* buffer) override {
        return m_pDoc->UpdateMonitorValues(buffer);
    }
    void AddElement(const QString& name, int dataType) override { m_pView->AddElement(name, dataType); }

private:
    std::unique_ptr<CElemMonDoc> m_pDoc;
    std::unique_ptr<CElemMonViewNew> m_pView;
    bool m_bInitialised = false;
};

} // namespace

void RegisterElemMonEditor() {
    SetTemplateDocument(FILE_TYPE_MONITOR, [] { return new CElemMonDoc; });
    RegisterViewClass(u"CElemMonViewNew"_qs, [] { return new CElemMonViewNew; });
    RegisterElemMonMenu();
    // The output bar gets a factory, not an instance, so each call of it builds a separate table.
    COutputBar::SetFastMonitorFactory([] { return std::make_unique<CFastMonitorTable>(); });
}
