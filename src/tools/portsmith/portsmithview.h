#pragma once
// Portsmith's main view: it hosts the table view of at most one module, filling its area.

#include "baslet/widgets/fontformview.h"

#include <QPointer>

#include <functional>

namespace portsmith {

class CPortsmithBaseView;
class CPortsmithModuleData;

class CPortsmithView : public CFontFormView {
    Q_OBJECT
public:
    static constexpr int IDD = 101;

    explicit CPortsmithView(QWidget* parent = nullptr);

    // Shows the module's table; an open view of another module must pass its check first.
    void ShowModule(int slot, CPortsmithModuleData* module);
    // Closes the table view; with validate, only when its check passes. True when no view is left.
    bool CloseTableView(bool validate);
    CPortsmithBaseView* TableView() const { return m_pChildView; }

    // The user-interface language (column widths) and the project's modified mark for new table views.
    int m_nLanguage = 1033;
    std::function<void()> m_onModified;

private:
    QPointer<CPortsmithBaseView> m_pChildView;
    int m_nSlot = -1;
};

} // namespace portsmith
