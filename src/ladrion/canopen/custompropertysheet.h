#pragma once
// The sheet of the CANopen master and slave settings: tabs, OK and Cancel, no Apply. OK runs the
// check-and-store of every page that was shown (a page left earlier passed the same check already), then
// the sheet's own closing steps; a page that refuses keeps the sheet open on it.

#include "baslet/widgets/propertysheet.h"

class CCustomPropertySheet : public CPropertySheet {
    Q_OBJECT
public:
    explicit CCustomPropertySheet(const QString& caption, QWidget* parent = nullptr);

protected:
    void OnOK() override;
    // After every shown page passed: write the working copy back; false keeps the sheet open.
    virtual bool OnSheetOK() { return true; }
};

// A page whose check-and-store runs when it is left and on the sheet's OK.
class CCanopenPage : public CPropertyPage {
    Q_OBJECT
public:
    using CPropertyPage::CPropertyPage;
    // Checks the fields and stores them into the working copy; false after telling the user.
    virtual bool CheckAndStore() = 0;
    // The page's control of that id, null when it has none.
    template <typename T = QWidget> T* Item(int id) const { return findChild<T*>(QString::number(id)); }

protected:
    bool OnKillActive() override { return CheckAndStore(); }
    bool OnOK() override;
};
