#pragma once
// The SMS alarms of the GPRS terminal: the SMS password, the trigger element and six message groups of
// five lines, edited on a copy of the configuration dialog's SMS area and written back on OK.

#include "ladrion/ports/gprsimage.h"

#include "baslet/widgets/scrolldialog.h"

#include <array>

class QLineEdit;

class CSMSConfig : public CScrollDialog {
    Q_OBJECT

public:
    enum { IDD = 444 };
    enum : int { IDC_TRIGGER = 1052, IDC_PASSWORD = 1058 };
    // Control ids of each group: name, send count, trigger value, then the lines' numbers and texts.
    struct GroupIds {
        int name, sendCount, trigger;
        std::array<int, kSmsLines> bfm, text;
    };
    static const std::array<GroupIds, kSmsGroups> kGroupIds;

    CSMSConfig(tagSmsArea& area, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnOK() override;

private:
    struct GroupEdits {
        QLineEdit* name;
        QLineEdit* sendCount;
        QLineEdit* trigger;
        std::array<QLineEdit*, kSmsLines> bfm, text;
    };

    tagSmsArea& m_area;
    tagSmsArea m_copy;
    QLineEdit* m_pTrigger = nullptr;
    QLineEdit* m_pPassword = nullptr;
    std::array<GroupEdits, kSmsGroups> m_groups{};
};
