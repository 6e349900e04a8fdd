/*
 * Offers four part checkboxes and three buttons, and sends each button through RunCardOperation
 * with its control id as the operation. That method gathers the ticks into one byte, has the
 * controller stopped, makes the matching link call and reports its result. An empty selection or a
 * refused stop ends it before any card command is sent. The ticks live in the m_bCard members,
 * which DoDataExchange copies to and from the boxes.
 */
#include "ladrion/maintenance/storagecarddlg.h"

#include "ladrion/maintenance/elemareas.h"

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// DoDataExchange pairs these ids with its member list by index, so both must keep the same order:
// program, global variables, system block, data block.
constexpr int kParts[] = {CStorageCardDlg::IDC_PROGRAM, CStorageCardDlg::IDC_GLOBAL_VARS,
                          CStorageCardDlg::IDC_SYSTEM_BLOCK, CStorageCardDlg::IDC_DATA_BLOCK};
constexpr int kButtons[] = {CStorageCardDlg::IDC_PLC_TO_CARD, CStorageCardDlg::IDC_CARD_TO_PLC,
                            CStorageCardDlg::IDC_CLEAR};

} // namespace

CStorageCardDlg::CStorageCardDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    QGroupBox* group = elemareas::AddPartsGroup(
        GetClient(), IDC_GROUP, {IDC_PROGRAM, IDC_GLOBAL_VARS, IDC_SYSTEM_BLOCK, IDC_DATA_BLOCK}, 1);
    auto* buttons = new QHBoxLayout;
    // The array order is also the order of the buttons from left to right.
    for (const int id : kButtons) {
        auto* button = new QPushButton(GetClient());
        button->setObjectName(QString::number(id));
        buttons->addWidget(button);
        // The id is captured by value because the loop variable is gone by the time the button is
        // clicked.
        connect(button, &QPushButton::clicked, this, [this, id] { RunCardOperation(id); });
    }
    auto* layout = new QVBoxLayout(GetClient());
    layout->addWidget(group);
    layout->addLayout(buttons);
    SetInitSize(400, 230);
}

bool CStorageCardDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    const auto text = [](const char* key) { return g_language.GetString(QString::fromLatin1(key)); };
    setWindowTitle(text("417"));
    static_cast<QGroupBox*>(GetDlgItem(IDC_GROUP))->setTitle(text("418"));
    const std::pair<int, const char*> texts[] = {
        {IDC_PROGRAM, "415"},       {IDC_GLOBAL_VARS, "210053"}, {IDC_SYSTEM_BLOCK, "210050"},
        {IDC_DATA_BLOCK, "210055"}, {IDC_PLC_TO_CARD, "419"},    {IDC_CARD_TO_PLC, "420"},
        {IDC_CLEAR, "351"}};
    // The list mixes check boxes and push buttons; QAbstractButton is the Qt base of both, which
    // makes the one cast valid for all of them.
    for (const auto& [id, key] : texts)
        static_cast<QAbstractButton*>(GetDlgItem(id))->setText(text(key));
    DoDataExchange(false);
    return true;
}

bool CStorageCardDlg::DoDataExchange(bool saveAndValidate) {
    int* const members[] = {&m_bCardProgram, &m_bCardGlobalVar, &m_bCardSysBlock, &m_bCardDataBlock};
    for (std::size_t i = 0; i < std::size(kParts); ++i) {
        auto* box = static_cast<QCheckBox*>(GetDlgItem(kParts[i]));
        if (saveAndValidate)
            *members[i] = box->isChecked() ? 1 : 0;
        else
            box->setChecked(*members[i] != 0);
    }
    return true;
}

bool CStorageCardDlg::GetCardSelection(std::uint8_t& parts) {
    DoDataExchange(true);
    // The part values share no bits (5 is 4 + 1, then 2, 8 and 16), so adding them is the same as
    // combining flags. Program and data block give 13, and all four give 31.
    parts = std::uint8_t((m_bCardProgram ? kProgramParts : 0) + (m_bCardSysBlock ? kSystemBlockPart : 0) +
                         (m_bCardDataBlock ? kDataBlockPart : 0) + (m_bCardGlobalVar ? kGlobalVarsPart : 0));
    if (parts != 0)
        return true;
    platform::MessageBoxByKey(u"210751"_qs, platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

void CStorageCardDlg::RunCardOperation(int button) {
    std::uint8_t parts = 0;
    if (!GetCardSelection(parts))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on every way out, including the early return below. Each
    // override needs exactly one restore, since Qt keeps them on a stack.
    const struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    if (!theApp.GetMainFrame()->AskStopPLC(true))
        return;
    ICommLink& link = CommLink();
    // Any id other than the two copy buttons ends in the clear, so a further button needs its own
    // branch here and in the source text below.
    const int result = button == IDC_PLC_TO_CARD   ? link.SendPlcDataToCard(parts)
                       : button == IDC_CARD_TO_PLC ? link.SendCardDataToPlc(parts)
                                                   : link.ClearStorageCard(parts);
    const char* source = button == IDC_PLC_TO_CARD   ? "210748"
                         : button == IDC_CARD_TO_PLC ? "210749"
                                                     : "210750";
    CMainFrame::ReportCommResult(result, QString::fromLatin1(source));
    // done closes the dialog directly, because OnOK is overridden to do nothing. After a failure
    // the dialog stays open with its ticks, ready for another try.
    if (result == COMM_RESULT_DONE)
        done(1);
}
