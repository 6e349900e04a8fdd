#pragma once
// The input filter pages of the system block, one per kind of filter the model has: two filter groups
// (CInputFilterPage, filter modes 1 to 4), or a filter time per input X0 to X7 in ms (CInputFilterPage3,
// modes 100 and 101) or in 0.25 us (CInputFilterPage4, modes 103 and 105).

#include "baslet/sysblock/sysblockinfo.h"
#include "baslet/widgets/propertysheet.h"

#include <array>

class CDataManageCenter;
class QComboBox;
class QLineEdit;

// The entries of the filter lists: mode 3 offers up to 128, the most the one-byte field holds of the
// doubling steps.
QStringList FilterChoices(quint16 filterMode);

class CInputFilterPage : public CPropertyPage {
    Q_OBJECT

public:
    enum {
        IDC_FIRST_EDIT = 1052,
        IDC_SECOND_EDIT = 1053,
        IDC_FIRST_COMBO = 1045,
        IDC_SECOND_COMBO = 1046,
        IDC_DEFAULT = 1168,
    };

    CInputFilterPage(const CDataManageCenter& hub, tagNumberFilter& section);

protected:
    void OnInitDialog() override;
    bool OnOK() override;

private:
    void OnDefault();
    // The field's value, 0 to the highest; false when refused (the user has been told).
    bool ReadField(QWidget* field, int highest, quint8& value);

    tagNumberFilter& m_section;
    quint16 m_wMode;
    std::array<QLineEdit*, 2> m_edits{};
    std::array<QComboBox*, 2> m_combos{};
};

// A filter time per input X0 to X7, each 0 to the page's highest value.
class CInputFilterTimesPage : public CPropertyPage {
    Q_OBJECT

public:
    enum { IDC_X0 = 1052, IDC_DEFAULT = 1168 };

protected:
    CInputFilterTimesPage(tagNumberFilter3& section, int highest, const char* defaultText,
                          const char* unitKey);
    void OnInitDialog() override;
    bool OnOK() override;
    QLineEdit* Edit(int input) const { return m_edits[size_t(input)]; }

private:
    tagNumberFilter3& m_section;
    int m_nHighest;
    QString m_strDefault;
    const char* m_pUnitKey;
    std::array<QLineEdit*, 8> m_edits{};
};

class CInputFilterPage3 : public CInputFilterTimesPage {
    Q_OBJECT

public:
    CInputFilterPage3(const CDataManageCenter& hub, tagNumberFilter3& section);

protected:
    void OnInitDialog() override;

private:
    quint16 m_wMode;
};

class CInputFilterPage4 : public CInputFilterTimesPage {
    Q_OBJECT

public:
    explicit CInputFilterPage4(tagNumberFilter3& section);
};
