#pragma once
// The base of the views that show one group of one module in the main view (the parameter table, the
// trajectory chart). The rest of the program talks to whichever is shown through these five operations.

#include "baslet/widgets/fontformview.h"

namespace qelm {

class CFunGroup;
class CQelmModuleData;

class CQelmBaseView : public CFontFormView {
    Q_OBJECT
public:
    // One point larger than the language table's "FontSize".
    explicit CQelmBaseView(int formId, QWidget* parent = nullptr);

    // true: stores the view's pending edits into the data; false: reloads everything shown from the data.
    virtual void SyncData(bool toData);
    // Starts the cyclic work (the table's periodic read, the chart's recording) and sets m_bRunning.
    virtual void StartCycle();
    // Stops it and clears m_bRunning. Each view calls it before its window goes.
    virtual void StopCycle();
    // Whether the start (start true) or the stop command (start false) is enabled; the base disables both.
    virtual bool OnUpdateCycle(bool start) const;
    // Once, after the host made the view for its group.
    virtual void OnGroupOpened();

    // Makes the view the window's active part: the keyboard focus moves into it unless already there.
    void ActivateView();

    // Into the project, not owned. The host sets them before the initial update, and again (the same group)
    // when the project's module list moved its modules.
    qelm::CQelmModuleData* m_pModule = nullptr;
    qelm::CFunGroup* m_pGroup = nullptr;
    int m_nGroupNumber = -1;
    bool m_bRunning = false;

protected:
    // The state of a view with a cycle: start while idle, stop while running.
    bool CycleCommandState(bool start) const { return start ? !m_bRunning : m_bRunning; }
};

} // namespace qelm
