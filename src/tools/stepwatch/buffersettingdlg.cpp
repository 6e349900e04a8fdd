/*
 * Lets the user choose a buffer size from a fixed table and switch automatic saving on or off, and
 * shows the folder used for it. The constructor turns the given size into a table index, and
 * DoDataExchange carries the index and the check state between members and controls. Sizes and
 * indices are converted by two functions that both fall back to the largest entry.
 */
#include "tools/stepwatch/buffersettingdlg.h"

#include "tools/stepwatch/stepwatchdlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace stepwatch {

namespace {
// Kept in ascending order with the largest last, since both conversions fall back to the last
// entry.
constexpr std::array<int, 4> kSizes = {1200000, 2400000, 3600000, 7200000};

} // namespace

// A size missing from the table selects the last entry: 2400000 gives 1, while 5000 gives 3.
int CBufferSettingDlg::IndexOfSize(int bufferSize) {
    const auto found = std::find(kSizes.begin(), kSizes.end(), bufferSize);
    return found == kSizes.end() ? int(kSizes.size()) - 1 : int(found - kSizes.begin());
}

// An index outside the table, such as the -1 of a combo box without a selection, gives 7200000.
int CBufferSettingDlg::SizeOfIndex(int index) {
    return index >= 0 && index < int(kSizes.size()) ? kSizes[size_t(index)] : kSizes.back();
}

CBufferSettingDlg::CBufferSettingDlg(bool autoSave, int bufferSize, QWidget* parent)
    : CScrollDialog(IDD, parent), m_bAutoSave(autoSave), m_nSizeIndex(IndexOfSize(bufferSize)) {
    m_bScroll = false;
    QWidget* client = GetClient();
    m_pAutoSave = WithControlId(new QCheckBox(client), IDC_AUTO_SAVE);
    m_pSize = WithControlId(new QComboBox(client), IDC_SIZE);
    // Filled in table order, so the combo box index is also the index into kSizes.
    for (const int size : kSizes)
        m_pSize->addItem(QString::number(size));
    m_pFolder = WithControlId(new QLineEdit(client), IDC_FOLDER);
    m_pFolder->setReadOnly(true);
    auto* grid = new QGridLayout;
    grid->addWidget(WithControlId(new QLabel(client), IDC_SIZE_LABEL), 0, 0);
    grid->addWidget(m_pSize, 0, 1);
    grid->addWidget(m_pAutoSave, 1, 0, 1, 2);
    grid->addWidget(m_pFolder, 2, 0, 1, 2);
    auto* layout = new QVBoxLayout(client);
    layout->addLayout(grid);
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(QSize(360, 150));
}

bool CBufferSettingDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(g_language.LoadToolTip(CStepwatchDlg::ID_BUFFER, 1));
    qobject_cast<QLabel*>(GetDlgItem(IDC_SIZE_LABEL))->setText(Text("865"));
    m_pAutoSave->setText(Text("1002"));
    qobject_cast<QPushButton*>(GetDlgItem(IDOK))->setText(Text("62"));
    qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(Text("63"));
    m_pFolder->setText(QDir::toNativeSeparators(CStepwatchDlg::AutoSaveFolder()));
    return true;
}

bool CBufferSettingDlg::DoDataExchange(bool saveAndValidate) {
    // False copies the members into the controls, true copies the controls back into the members.
    if (!saveAndValidate) {
        m_pAutoSave->setChecked(m_bAutoSave);
        m_pSize->setCurrentIndex(m_nSizeIndex);
        return true;
    }
    m_bAutoSave = m_pAutoSave->isChecked();
    m_nSizeIndex = m_pSize->currentIndex();
    return true;
}

} // namespace stepwatch
