/*
 * Rewrites the register labels from the record's operands, then refreshes the page's controls.
 */
#include "wizards/common/registerpage.h"

#include <QLineEdit>

void CRegisterPage::OnShowWindow(bool) {
    if (const tagRegisterRecord* record = Addressed()) {
        for (const AddressLabel& label : m_addresses) {
            // With S3 at D100, offset 15 shows D115; a negative offset shows S1.
            const qint64 reg =
                label.offset < 0 ? record->addresses.nS1 : qint64(record->addresses.nS3) + label.offset;
            static_cast<QLineEdit*>(GetDlgItem(label.id))
                ->setText(u'D' + QString::number(reg) + label.suffix);
        }
    }
    UpdateData(false);
}
