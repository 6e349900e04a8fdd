#pragma once
// The track monitor's main dialog; it has no toolbar: its language command is in the dialog's context
// menu.

#include "trellink/commtypes.h"

#include "baslet/core/sharedtypes.h"
#include "baslet/widgets/scrolldialog.h"

class CPathscopeDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 102;
    static constexpr int IDC_LINK = 1001;
    static constexpr int ID_LANGUAGE = 32;

    explicit CPathscopeDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;

    // The link of the own protocol.
    const tagSerialInfo& GetLinkSettings() const { return m_linkSettings; }
    EnumInterfaceType GetInterface() const { return m_nInterface; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    tagSerialInfo m_linkSettings;
    EnumProtocalType m_nProtocol = PROTOCOL_CPP;
    EnumInterfaceType m_nInterface = INTERFACE_COM;
};
