/*
 * OK validates the shown pages before the sheet's closing hook runs, so OnSheetOK never follows a
 * refusal; the refusing page raises itself.
 */
#include "ladrion/canopen/custompropertysheet.h"

#include <QPushButton>

CCustomPropertySheet::CCustomPropertySheet(const QString& caption, QWidget* parent)
    : CPropertySheet(caption, parent) {
    SetLook(LookTab);
    if (QPushButton* apply = GetButton(ID_APPLY_NOW))
        apply->hide();
}

void CCustomPropertySheet::OnOK() {
    if (CommitPages() && OnSheetOK())
        accept();
}

bool CCanopenPage::OnOK() {
    if (CheckAndStore())
        return true;
    BringToFront();
    return false;
}
