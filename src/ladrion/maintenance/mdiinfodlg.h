#pragma once
// The inverter information: the ten words the opener read, in four groups; the status word split into
// status lines and the three fault codes described by the inverter model (code 111) when it is installed.

#include "ladrion/shell/controls/propertygrid.h"

#include "baslet/widgets/scrolldialog.h"
#include "trellink/commtypes.h"

class IHardwareDobrin;

// The keys of the status lines of a status word: running or stopped, bit 14's text, then one per set bit
// from 13 down to 0.
QStringList InverterStatusKeys(quint16 status);
// The four groups; hardware (may be null) describes the fault codes.
QList<tagPropGroup> InverterGroups(const tagMDIInfo& info, IHardwareDobrin* hardware);

class CMDIInfoDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum { IDD = 417, IDC_PROPERTIES = 1148 };
    // The model whose description tells the inverter's fault texts.
    static constexpr quint32 kInverterModel = 111;

    explicit CMDIInfoDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    tagMDIInfo m_info; // filled by the opener

private:
    CPropertyGrid* m_pProperties;
};
