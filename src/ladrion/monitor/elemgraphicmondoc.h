#pragma once
// The trace document: its file body is the trace settings; the recorded points live in the view's chart.
// It is saved whenever the framework asks and when it closes, without asking; closing stops a running
// trace first.

#include "ladrion/shell/mdidocbase.h"

#include <memory>

class CElemGraphicMonView;
class CTraceData;

class CElemGraphicMonDoc : public CMDIDocBase {
    Q_OBJECT
public:
    static constexpr int kTemplateIndex = 11;

    CElemGraphicMonDoc();
    ~CElemGraphicMonDoc() override;

    CTraceData* GetTraceData() const { return m_pTraceData.get(); }
    CElemGraphicMonView* GetTraceView() const;

    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    // Stores the view's settings (without stopping) and saves; the save's result.
    bool SaveModified() override;
    // Stores the view's settings, stops a running trace and saves; a failed save keeps the frame open.
    bool CanCloseFrame(CMDIChildFrame* frame) override;
    void OnCloseDocument() override;
    // The view's settings into the trace settings (stopping a running trace with stop), then the file.
    bool StoreViewAndSave(bool stop);

private:
    std::unique_ptr<CTraceData> m_pTraceData;
    bool m_bSavedForClose = false;
};
