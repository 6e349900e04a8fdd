#pragma once
// The sequence monitor's main dialog: the toolbar of its commands above the chart area.

#include "trellink/commtypes.h"

#include "baslet/core/sharedtypes.h"
#include "baslet/widgets/scrolldialog.h"

#include <QHash>

class QToolBar;

class CStepwatchDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 102;
    static constexpr int IDC_TOOLBAR = 143;
    static constexpr int ID_LINK = 32773;
    static constexpr int ID_LANGUAGE = 32780;

    explicit CStepwatchDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // The key of each command's prompt, the program's string table.
    static QHash<unsigned, QString> CommandKeys();

    // The link of the own protocol.
    const tagSerialInfo& GetLinkSettings() const { return m_linkSettings; }
    EnumInterfaceType GetInterface() const { return m_nInterface; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnLanguage();

    QToolBar* m_pToolBar;
    tagSerialInfo m_linkSettings;
    EnumProtocalType m_nProtocol = PROTOCOL_CPP;
    EnumInterfaceType m_nInterface = INTERFACE_COM;
};
