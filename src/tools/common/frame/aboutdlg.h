#pragma once
// The about box of a tool: its name and version texts from the language table.

#include "baslet/widgets/scrolldialog.h"

struct ToolsNames;

namespace tools {

class CAboutDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 100;
    static constexpr int IDC_NAME = 2388;
    static constexpr int IDC_VERSION = 2389;

    CAboutDlg(const ToolsNames& names, QWidget* parent = nullptr);

    bool OnInitDialog() override;

private:
    const ToolsNames& m_names;
};

} // namespace tools
