#pragma once
// The channel of a trajectory recording: a parameter of one of the module's parameter groups (for a group
// of several channels, one channel of it) and the colour of its curve. The same dialog adds a channel and
// edits one; an edited channel keeps its offset and colour and takes the chosen parameter's gain.

#include "tools/qelm/core/qelmdata.h"

#include "baslet/widgets/scrolldialog.h"

class QComboBox;
class QPushButton;

namespace qelm {

class COscChannelDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 340,
        IDC_GROUP = 2238,
        IDC_PARAMETER = 2239,
        IDC_COLOUR = 2488,
        IDC_GROUP_LABEL = 2388,
        IDC_PARAMETER_LABEL = 2389,
        IDC_COLOUR_LABEL = 2390,
    };

    COscChannelDlg(qelm::CQelmModuleData* module, bool addMode, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // In: address, channel, colour, offset and gain of the edited channel, or the proposed colour. Out: the
    // chosen parameter with those.
    qelm::CFunParameter m_param;

private:
    void FillGroups();
    // Refills the parameter list when another group was chosen.
    void FillParameters();
    qelm::CFunGroup* SelectedGroup() const;
    void OnColour();
    void ShowColour();

    qelm::CQelmModuleData* m_pModule;
    // Off while the edited channel's item is still to be preselected.
    bool m_bAddMode;
    int m_nLastGroup = 0;
    QComboBox* m_pGroups;
    QComboBox* m_pParams;
    QPushButton* m_pColour;
};

} // namespace qelm
