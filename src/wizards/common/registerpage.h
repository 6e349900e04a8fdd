#pragma once
// A page whose read-only edits show, beside each value, the register that receives it; they follow the
// operands of the record whenever the page is shown or hidden.

#include "wizards/common/pagebase.h"
#include "wizards/common/selectaddrpage.h"

#include <QList>
#include <QString>

// A record of the TPID and PID wizards: the names, then the operands.
struct tagRegisterRecord : tagGuideNames {
    tagOperandAddresses addresses;
};

class CRegisterPage : public CPageBase {
    Q_OBJECT
public:
    using CPageBase::CPageBase;

protected:
    // An address edit, the register's offset from S3 (-1: S1), and what follows the number (a bit of the
    // word, or a blank).
    struct AddressLabel {
        int id;
        int offset;
        QString suffix;
    };
    // Refreshes the address edits, then moves the members into the controls.
    void OnShowWindow(bool show) override;
    tagRegisterRecord* Addressed() const { return Record<tagRegisterRecord>(); }

    QList<AddressLabel> m_addresses;
};
