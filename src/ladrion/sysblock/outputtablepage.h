#pragma once
// The output page of the system block: what the outputs do when the controller goes from RUN to STOP:
// forbid (all off), freeze, or configure (the outputs marked in the grid of Y0 to Y177 on).

#include "baslet/sysblock/sysblockinfo.h"
#include "baslet/widgets/propertysheet.h"

#include <array>
#include <map>

class CDataManageCenter;
class QCheckBox;
class QLabel;
class QRadioButton;

// Row r holds the outputs Y(r)0 to Y(r)7, column 0 as the most significant bit; in the record's words row
// 2w is the high byte of word w and row 2w + 1 its low byte.
quint8 OutputRowByte(const tagOutputPoint& section, int row);
void SetOutputRowByte(tagOutputPoint& section, int row, quint8 value);
quint8 PackOutputRow(const std::array<bool, 8>& marks);

class COutputTablePage : public CPropertyPage {
    Q_OBJECT

public:
    enum { IDC_FORBID = 1202, IDC_FREEZE = 1203, IDC_CONFIGURE = 1204, IDC_NOTE = 1306 };
    enum Mode { ModeFreeze = 0, ModeForbid = 1, ModeConfigure = 2 };
    // The check box id of the output in row r (0 to 15), column c (0 to 7).
    static int CheckBoxId(int row, int column);

    COutputTablePage(const CDataManageCenter& hub, tagOutputPoint& section);

    // The check box of the output, by the key 10 x row + column.
    QCheckBox* GetCheckBox(int row, int column) const;

protected:
    void OnInitDialog() override;
    bool OnOK() override;

private:
    void ShowMode(Mode mode);

    tagOutputPoint& m_section;
    quint16 m_wGroups;
    std::map<int, QCheckBox*> m_boxes;
    QRadioButton* m_pForbid = nullptr;
    QRadioButton* m_pFreeze = nullptr;
    QRadioButton* m_pConfigure = nullptr;
    QLabel* m_pNote = nullptr;
};
