#pragma once
// The extension scan: the configured modules beside the ones the controller reports, differences in red,
// and the reported set taken over into the system block on request.

#include "baslet/sysblock/extmodulemap.h"
#include "baslet/widgets/scrolldialog.h"

#include <QString>

#include <memory>
#include <vector>

class ISpecModalDobrin;
class QTreeWidget;
struct tagZQMInfo;

struct tagScanRow {
    QString text;
    int differs = 0; // 1: the row differs from the configuration
};

// Both sides of the comparison and what the update writes.
struct tagExtensionScan {
    bool hasLeft = false;
    QString configuredLeft;          // the configured left module's row
    std::vector<QString> configured; // 16 rows "k-name"
    tagScanRow scannedLeft;
    std::vector<tagScanRow> scanned; // reported modules, then the empty tail
    CSpecModalsMap modules;          // the new map
    std::unique_ptr<SpecModal> left; // the new left module (identifier 0: none)
};

// The identifiers the controller reports: the second list when its count is set (at most 16), otherwise
// the non-zero words of the first.
std::vector<quint16> ReportedModuleIds(const tagZQMInfo& info);
// Compares the report with the configured map and left module; description may be null (no look-ups).
tagExtensionScan CompareExtensionScan(const tagZQMInfo& info, const CSpecModalsMap& configured,
                                      const SpecModal* configuredLeft, bool hasLeft,
                                      ISpecModalDobrin* description);

class CScanExtensionDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum { IDD = 626, IDC_CONFIGURED = 1744, IDC_SCANNED = 1745, IDC_UPDATE = 1, IDC_CANCEL = 2 };

    CScanExtensionDlg(const tagZQMInfo& info, QWidget* parent = nullptr);
    ~CScanExtensionDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    QTreeWidget* Configured() const { return m_pConfigured; }
    QTreeWidget* Scanned() const { return m_pScanned; }

private:
    const tagZQMInfo& m_info;
    tagExtensionScan m_scan;
    QTreeWidget* m_pConfigured = nullptr;
    QTreeWidget* m_pScanned = nullptr;
};

// Opens the scan under its registry key; after OK an open rack reloads.
void RegisterScanExtensionDialog();
