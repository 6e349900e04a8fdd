/*
 * Lets the user type the first D register of one PDO and shows at once which registers the PDO
 * then occupies. The constructor builds the rows, OnInitDialog fills them, and typing in the start
 * field leads through OnStartChanged to AcceptedPdoStart. m_nStart holds the last accepted number;
 * the range on display is computed from it, not from the text, and GetStart hands it to the
 * caller.
 */
#include "ladrion/canopen/canopenmasterpdoaddrdlg.h"

#include "ladrion/canopen/canopenmasterassigndlg.h"
#include "ladrion/canopen/canopentext.h"

#include "baslet/widgets/dialogcontrols.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// The bit length is rounded up to whole 16-bit registers: 8 bits give (8 + 15) / 16 = 1, 40 bits
// give 55 / 16 = 3.
CCanopenMasterPdoAddrDlg::CCanopenMasterPdoAddrDlg(int start, int bits, int mapIndex, QWidget* parent)
    : CScrollDialog(IDD, parent), m_nStart(start), m_nBits(bits), m_nMapIndex(mapIndex),
      m_nWords((bits + 15) / 16), m_pStart(MakeDigitsEdit(nullptr, IDC_START)) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    auto* grid = new QGridLayout;
    const struct {
        int label;
        const char* key;
        int id;
    } rows[] = {{2388, "773", IDC_MAP_INDEX},    {2389, "347", IDC_ELEMENT_TYPE},
                {2390, "774", IDC_START},        {2391, "775", IDC_MAP_LENGTH},
                {2392, "776", IDC_WORDS},        {2393, "777", IDC_FIRST_REGISTER},
                {2394, "778", IDC_LAST_REGISTER}};
    int row = 0;
    for (const auto& r : rows) {
        grid->addWidget(WithControlId(new QLabel(CanText(r.key), client), r.label), row, 0);
        // The start field already exists from the initializer list, without a parent; setParent
        // below hands it to the client.
        QLineEdit* edit = r.id == IDC_START ? m_pStart : WithControlId(new QLineEdit(client), r.id);
        edit->setParent(client);
        edit->setReadOnly(r.id != IDC_START);
        grid->addWidget(edit, row++, 1);
    }
    layout->addLayout(grid);
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(client->sizeHint().expandedTo(QSize(300, 0)));
    // textEdited is sent for the user's typing only, so the setText calls in OnInitDialog and
    // OnStartChanged don't come back here.
    connect(m_pStart, &QLineEdit::textEdited, this, [this] { OnStartChanged(); });
}

bool CCanopenMasterPdoAddrDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(CanText("772"));
    SetOkCancelTexts(this);
    const auto field = [this](int id) { return static_cast<QLineEdit*>(GetDlgItem(id)); };
    field(IDC_MAP_INDEX)->setText(QString::number(m_nMapIndex, 16).toUpper());
    field(IDC_ELEMENT_TYPE)->setText(u"D"_qs);
    field(IDC_MAP_LENGTH)->setText(QString::number(m_nBits));
    field(IDC_WORDS)->setText(QString::number(m_nWords));
    m_pStart->setText(QString::number(m_nStart));
    ShowRegisters();
    return true;
}

void CCanopenMasterPdoAddrDlg::ShowRegisters() {
    static_cast<QLineEdit*>(GetDlgItem(IDC_FIRST_REGISTER))->setText(u"D%1"_qs.arg(m_nStart));
    // The last register is inclusive: start 100 with 4 words shows D100 to D103.
    static_cast<QLineEdit*>(GetDlgItem(IDC_LAST_REGISTER))->setText(u"D%1"_qs.arg(m_nStart + m_nWords - 1));
}

void CCanopenMasterPdoAddrDlg::OnStartChanged() {
    const int accepted = AcceptedPdoStart(m_pStart->text(), m_nWords, -1);
    // A result of -1 counts as a refusal: the field returns to the last accepted start.
    if (accepted == -1)
        m_pStart->setText(QString::number(m_nStart));
    else
        m_nStart = accepted;
    ShowRegisters();
}

void CCanopenMasterPdoAddrDlg::OnOK() {
    m_nStart = AcceptedPdoStart(m_pStart->text(), m_nWords, m_nStart);
    done(IDOK);
}
