#pragma once
// The main view: an empty host showing at most one group of one module in a group view, the parameter
// table for kinds 0 to 2 and the trajectory chart for kind 3, always covering the whole view.

#include <QWidget>

#include <memory>

namespace qelm {

class CQelmModuleData;
class CQelmBaseView;

class CQelmView : public QWidget {
    Q_OBJECT
public:
    static constexpr int IDD = 318;

    explicit CQelmView(QWidget* parent = nullptr);
    ~CQelmView() override;

    // Shows the group of the module; the group already shown stays as it is. A running view's cycle moves
    // on to the new one. Nothing is shown for a group of another kind or one the module lacks.
    void ShowGroup(qelm::CQelmModuleData* module, int groupNumber);
    CQelmBaseView* GetGroupView() const { return m_pChildView.get(); }
    void DestroyGroupView();
    // The station of the module shown; -1 without a group view.
    int GetShownStation() const;
    // After the project's module list moved its modules: the view follows the module of the station it
    // showed before (GetShownStation then), or goes when that module is gone.
    void RebindGroupView(int station);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<CQelmBaseView> m_pChildView;
};

// The view of a group kind (a new window of the parent), or null for a kind without one.
CQelmBaseView* CreateGroupView(int kind, QWidget* parent);

} // namespace qelm
