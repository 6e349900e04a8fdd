#pragma once
// The module dialog: the module type (one entry per definition file of Config/qelm) and the station,
// offering 1 to 247 without the stations other modules of the project use.

#include "baslet/widgets/scrolldialog.h"

class QComboBox;

namespace qelm {

class CModulePropertyDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 317;
    static constexpr int IDC_TYPE = 2238;
    static constexpr int IDC_STATION = 2239;
    static constexpr int kFirstStation = 1; // 0 is the broadcast address
    static constexpr int kLastStation = 247;

    explicit CModulePropertyDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // In: the type to preselect (0 none) and the module's station (-1 for a new one).
    int m_nType = 0;
    int m_nStation = -1;
    // Out: the chosen type's definition file (empty when none) and module name.
    QString m_strPath;
    QString m_strName;

private:
    void FillTypes();
    void FillStations();

    QComboBox* m_pType;
    QComboBox* m_pStation;
    QStringList m_paths; // by type entry
};

} // namespace qelm
