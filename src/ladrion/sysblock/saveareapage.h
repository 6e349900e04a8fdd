#pragma once
// The retentive-area page of the system block: up to two retained ranges of M, S, D, C, T and R by the
// model's save-area mode, checked against their limits and the controller's capacity.

#include "baslet/sysblock/sysblockinfo.h"
#include "baslet/widgets/propertysheet.h"

#include <array>

class CDataManageCenter;
class QLineEdit;

using SaveGroup = tagBatterySaveElemAddr::Group;

// What a save-area mode allows for one range (group of an element).
struct SaveRangeLimit {
    bool enabled = false; // editable on the page
    bool stored = false;  // loaded from and written to the section
    bool checked = false; // validated at OK
    qint32 startLowest = 0, startHighest = 0;
    qint32 countHighest = 0;
    qint32 highest = 0; // the last element a range may reach
    qint32 spinStartLowest = 0, spinStartHighest = 0, spinCountHighest = 0;
    QString rangeText; // appended to the row label, "(0-2047)"
};
SaveRangeLimit SaveAreaLimit(quint16 mode, SaveGroup group);
// Words the controller offers for retained elements in the mode.
quint32 SaveAreaCapacity(quint16 mode);
// Words the ranges need: M, S, C and T bits packed 16 to a word (a partial word whole), D, R and T words,
// counters above C199 two words each.
qint64 SaveAreaWords(const std::array<qint64, SaveGroup::GROUPS>& starts,
                     const std::array<qint64, SaveGroup::GROUPS>& counts);

class CSaveAreaPage : public CPropertyPage {
    Q_OBJECT

public:
    enum { IDC_DEFAULT = 1170 };
    // Control ids of a range: label, start edit and spin, count edit and spin, Clear button.
    struct RangeIds {
        int label, start, startSpin, count, countSpin, clear;
    };
    static const RangeIds& IdsOf(SaveGroup group);

    CSaveAreaPage(const CDataManageCenter& hub, tagBatterySaveElemAddr& section);

    bool DoDataExchange(bool saveAndValidate) override;

protected:
    void OnInitDialog() override;
    bool OnOK() override;

private:
    void OnDefault();
    void OnClear(SaveGroup group);
    bool CheckRange(SaveGroup group);

    tagBatterySaveElemAddr& m_section;
    quint16 m_wMode;
    bool m_bSaveR;
    std::array<qint32, SaveGroup::GROUPS> m_start{};
    std::array<qint32, SaveGroup::GROUPS> m_count{};
    std::array<QLineEdit*, SaveGroup::GROUPS> m_startEdits{};
    std::array<QLineEdit*, SaveGroup::GROUPS> m_countEdits{};
};
