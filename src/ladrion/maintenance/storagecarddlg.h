#pragma once
// The storage card: the parts ticked are copied from the controller to the card, from the card to the
// controller, or cleared on the card. Each button stops a running controller (after asking), sends the
// one-byte part selection, reports the result in the output pane and closes the dialog on success.

#include "baslet/widgets/scrolldialog.h"

#include <cstdint>

class CStorageCardDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 422,
        IDC_GROUP = 2158,
        IDC_PROGRAM = 1073,
        IDC_GLOBAL_VARS = 1074,
        IDC_SYSTEM_BLOCK = 1075,
        IDC_DATA_BLOCK = 1076,
        IDC_PLC_TO_CARD = 1053,
        IDC_CARD_TO_PLC = 1054,
        IDC_CLEAR = 1055,
    };
    // What each part adds to the selection byte.
    static constexpr std::uint8_t kProgramParts = 5;
    static constexpr std::uint8_t kSystemBlockPart = 2;
    static constexpr std::uint8_t kDataBlockPart = 8;
    static constexpr std::uint8_t kGlobalVarsPart = 16;

    explicit CStorageCardDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnOK() override {} // Enter does nothing: only the buttons act

    // False with "210751" when no part is ticked.
    bool GetCardSelection(std::uint8_t& parts);
    // One of the three buttons.
    void RunCardOperation(int button);

    int m_bCardProgram = 0;
    int m_bCardGlobalVar = 0;
    int m_bCardSysBlock = 0;
    int m_bCardDataBlock = 0;
};
