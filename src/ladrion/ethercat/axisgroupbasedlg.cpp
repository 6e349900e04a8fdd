/*
 * Shows an axis group's number and edits which axis fills each of its eight positions. OnUpdate
 * fetches the group from the document, and FillMembers builds the lists from it; a choice by the
 * user goes through OnMemberChosen, which stores the members and then rebuilds the lists. The
 * group record is the shared state, so it must be written before FillMembers runs.
 */
#include "ladrion/ethercat/axisgroupbasedlg.h"

#include "ladrion/ethercat/axisfields.h"
#include "ladrion/ethercat/axisrules.h"
#include "ladrion/ethercat/ethercatdoc.h"
#include "ladrion/shell/controls/customcombobox.h"

#include "baslet/fieldbus/ethercatsetting.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/formatter.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr std::array<const char*, 8> kPositions{"X", "Y", "Z", "A", "B", "C", "H", "W"};
// The first three positions interpolate; the others are auxiliary axes.
constexpr int kInterpolated = 3;

} // namespace

CAxisGroupBaseDlg::CAxisGroupBaseDlg(CEtherCATDoc* document, QWidget* parent)
    : CEtherCATPane(IDD, document, parent), m_pNumber(WithControlId(new QLineEdit, IDC_NUMBER)),
      m_pNumberLabel(AxisLabel(2388)) {
    m_pNumber->setReadOnly(true);
    auto* layout = new QVBoxLayout(GetClient());
    auto* grid = new QGridLayout;
    grid->addWidget(m_pNumberLabel, 0, 0);
    grid->addWidget(m_pNumber, 0, 1);
    for (int i = 0; i < 8; ++i) {
        m_memberLabels[size_t(i)] = AxisLabel(2389 + i);
        m_members[size_t(i)] = WithControlId(new CCustomComboBox, kMemberIds[size_t(i)]);
        m_members[size_t(i)]->setMinimumContentsLength(12);
        grid->addWidget(m_memberLabels[size_t(i)], i + 1, 0);
        grid->addWidget(m_members[size_t(i)], i + 1, 1);
        // activated comes from the user's choice and not from setCurrentIndex, so filling the
        // lists stores nothing back.
        connect(m_members[size_t(i)], &QComboBox::activated, this, [this] { OnMemberChosen(); });
    }
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
}

void CAxisGroupBaseDlg::OnUpdate() {
    m_pNumberLabel->setText(AxisText("860"));
    for (int i = 0; i < 8; ++i)
        m_memberLabels[size_t(i)]->setText(
            platform::FormatText(AxisText(i < kInterpolated ? "861" : "862"), kPositions[size_t(i)]));
    m_pGroup = GetDocument()->GetAxisGroup();
    m_pNumber->setText(m_pGroup ? QString::number(m_pGroup->wGroupId) : QString());
    FillMembers();
}

void CAxisGroupBaseDlg::FillMembers() {
    const tagEtherCATSetting* setting = AxisSetting();
    for (int i = 0; i < 8; ++i) {
        CCustomComboBox* list = m_members[size_t(i)];
        const QSignalBlocker quiet(list);
        list->clear();
        // Item data 0 stands for no axis and is what dwAxis gets for an empty position.
        list->addItem(AxisText("210949"), 0u);
        if (!m_pGroup || !setting)
            continue;
        // A member is stored as kGroupMemberBase plus the number shown, so base + 3 reads Axis_3.
        for (quint32 member : GroupMemberChoices(*setting, *m_pGroup, i))
            list->addItem(platform::FormatText(u"Axis_%d"_qs, member - kGroupMemberBase), member);
        list->setCurrentIndex(std::max(list->findData(m_pGroup->dwAxis[size_t(i)]), 0));
    }
}

void CAxisGroupBaseDlg::OnMemberChosen() {
    if (!m_pGroup)
        return;
    bool changed = false;
    // The lists are read in full and compared with the record, so choosing the same axis again
    // leaves the project unmodified.
    for (int i = 0; i < 8; ++i) {
        const quint32 member = m_members[size_t(i)]->currentData().toUInt();
        changed = changed || member != m_pGroup->dwAxis[size_t(i)];
        m_pGroup->dwAxis[size_t(i)] = member;
    }
    if (!changed)
        return;
    // Rebuilt after the store, so that the other positions drop the axis just taken and offer one
    // just released.
    FillMembers();
    GetDocument()->SetProjectModified();
}
