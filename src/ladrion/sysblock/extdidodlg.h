#pragma once
// The left digital input (type 51) and output (type 52) module: its input filter and the bit elements or
// BOOL variables its four points map to. It edits the record in place; closing it in any way stores the
// controls and ends with IDOK.

#include "baslet/widgets/scrolldialog.h"

#include <array>

class QComboBox;
class QLineEdit;
class SpecModal;

class CExtDiDoDlg : public CScrollDialog {
    Q_OBJECT

public:
    enum { IDD = 623 };
    enum : int {
        IDC_FILTER_LABEL = 2237,
        IDC_FILTER = 2238,
        IDC_ELEMENT = 2338,   // 2338 to 2341
        IDC_ROW_LABEL = 2438, // 2438 to 2441
        IDC_AUTO_ASSIGN = 2488,
    };

    CExtDiDoDlg(SpecModal& module, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnAutoAssign();

private:
    void StoreAndClose();

    SpecModal& m_module;
    QComboBox* m_pFilter = nullptr;
    std::array<QLineEdit*, 4> m_elements{};
};
