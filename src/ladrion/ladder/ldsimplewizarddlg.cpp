/*
 * Lets the user pick an operand kind and a number for one instruction and closes once the
 * resulting line is accepted. The constructor builds the widgets and their connections, and
 * OnInitDialog fills the kinds from the instruction's operand mask. The kind list drives the rest:
 * a change of kind resets the number, its validator and the spin through OnKindSelChange, and the
 * spin writes its steps into the number field. OnOK joins mnemonic, kind and number and has the
 * line checked.
 */
#include "ladrion/ladder/ldsimplewizarddlg.h"

#include "baslet/widgets/multibasespin.h"
#include "ladrion/ladder/kindnames.h"
#include "ladrion/ladder/ldcheckreport.h"
#include "ladrion/ladder/lddoc.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/ladder/ldelement.h"
#include "compiler/compilerinterfaces.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <map>
#include <memory>

namespace {

const QString kBitD = QStringLiteral("Dx.y");
const QString kBitR = QStringLiteral("Rx.y");
const QString kBitW = QStringLiteral("Wx.y");
constexpr int kBitDIndex = 21; // the mask bit of "Dx.y"

bool IsBitForm(const QString& kind) {
    return kind == kBitD || kind == kBitR || kind == kBitW;
}

} // namespace

CLDSimpleWizardDlg::CLDSimpleWizardDlg(QString mnemonic, int elementKind, CLDDoc* document,
                                       IInstructionDobrin* instructions, QWidget* parent)
    : CScrollDialog(IDD, parent), m_strMnemonic(std::move(mnemonic)), m_nElementKind(elementKind),
      m_pDoc(document), m_pInstructions(instructions) {
    QWidget* client = GetClient();
    const auto named = [](QWidget* w, int id) {
        w->setObjectName(QString::number(id));
        return w;
    };
    auto* kindLabel = named(new QLabel(client), IDC_KIND_LABEL);
    m_pKinds = static_cast<QComboBox*>(named(new QComboBox(client), IDC_KIND));
    auto* numberLabel = named(new QLabel(client), IDC_NUMBER_LABEL);
    m_pNumber = static_cast<QLineEdit*>(named(new QLineEdit(client), IDC_NUMBER));
    m_pSpin = static_cast<CMultiBaseSpin*>(named(new CMultiBaseSpin(client), IDC_SPIN));
    // The spin steps the number; the field shows it as the spin writes it.
    m_pSpin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // As wide as its preferred height, the spin has room for little more than its arrows; the
    // number is typed in m_pNumber.
    m_pSpin->setFixedWidth(m_pSpin->sizeHint().height());
    auto* ok = static_cast<QPushButton*>(named(new QPushButton(client), IDOK));
    auto* cancel = static_cast<QPushButton*>(named(new QPushButton(client), IDCANCEL));
    ok->setDefault(true);
    auto* grid = new QGridLayout(client);
    grid->addWidget(kindLabel, 0, 0);
    grid->addWidget(m_pKinds, 0, 1, 1, 2);
    grid->addWidget(numberLabel, 1, 0);
    grid->addWidget(m_pNumber, 1, 1);
    grid->addWidget(m_pSpin, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 3);
    client->resize(QSize(330, 140));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_pKinds, &QComboBox::currentIndexChanged, this, [this] { OnKindSelChange(); });
    connect(m_pSpin, &QSpinBox::valueChanged, this, [this] { m_pNumber->setText(m_pSpin->text()); });
}

bool CLDSimpleWizardDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(m_strCaption);
    FillKinds();
    CTamberlinApp::SetDialogHelpID(this, IDD);
    const struct {
        int id;
        const char* key;
    } texts[] = {{IDC_KIND_LABEL, "449"}, {IDC_NUMBER_LABEL, "450"}, {IDOK, "62"}, {IDCANCEL, "63"}};
    for (const auto& t : texts) {
        const QString text = g_language.GetString(QString::fromLatin1(t.key), 1);
        if (auto* label = qobject_cast<QLabel*>(GetDlgItem(t.id)))
            label->setText(text);
        else if (auto* button = qobject_cast<QPushButton*>(GetDlgItem(t.id)))
            button->setText(text);
    }
    // Comes after FillKinds, which writes the start value through OnKindSelChange, so that the
    // first key typed replaces that value.
    m_pNumber->setFocus();
    m_pNumber->selectAll();
    return true;
}

int CLDSimpleWizardDlg::OrderNumber(int elementKind, const QString& kind) {
    static const std::map<QString, int> contacts{
        {QStringLiteral("X"), 0},  {QStringLiteral("M"), 1}, {QStringLiteral("SM"), 2},
        {QStringLiteral("C"), 3},  {QStringLiteral("T"), 4}, {QStringLiteral("Y"), 5},
        {QStringLiteral("LM"), 6}, {QStringLiteral("S"), 7}, {kBitD, 8}};
    static const std::map<QString, int> coils{{QStringLiteral("Y"), 0},  {QStringLiteral("M"), 1},
                                              {QStringLiteral("S"), 2},  {QStringLiteral("LM"), 3},
                                              {QStringLiteral("SM"), 4}, {kBitD, 5}};
    // An element that is not a coil uses the contact order. A kind missing from the table, such as
    // T for a coil, gets kUnordered.
    const std::map<QString, int>& table = elementKind == CLDElement::Coil ? coils : contacts;
    const auto it = table.find(kind);
    return it == table.end() ? kUnordered : it->second;
}

void CLDSimpleWizardDlg::FillKinds() {
    // Signals are blocked so that emptying the list does not run OnKindSelChange for a kind that
    // is gone.
    m_pKinds->blockSignals(true);
    m_pKinds->clear();
    m_pKinds->blockSignals(false);
    if (!m_pInstructions)
        return;
    CDataManageCenter* hub = theApp.GetDataCenter();
    const int memoryType = hub ? hub->GetElemMemoryType() : 0;
    QList<quint32> masks;
    QList<quint32> indexMasks;
    m_pInstructions->GetOperandInputTypes(InstructionOperandPath(m_strMnemonic), masks, indexMasks);
    // The kinds come from the first operand's mask alone; with no mask the list stays empty.
    const quint32 mask = masks.isEmpty() ? 0 : masks.first();
    const bool ordered = m_nElementKind != CLDElement::Step;
    m_pKinds->blockSignals(true);
    for (int bit = 0; bit <= 22; ++bit) {
        if (!(mask & (1u << bit)))
            continue;
        const QString name = GetKindName(bit);
        if (ordered) {
            // Insertion by order number: for a contact with X (0), M (1) and T (4) listed, C (3)
            // goes in before T. The number is stored as unsigned 16 bits but compared as signed,
            // so the item data has to be cast back before a comparison.
            const auto order = static_cast<int16_t>(OrderNumber(m_nElementKind, name));
            int at = 0;
            while (at < m_pKinds->count() && static_cast<int16_t>(m_pKinds->itemData(at).toInt()) < order)
                ++at;
            m_pKinds->insertItem(at, name, static_cast<int>(static_cast<uint16_t>(order)));
        } else {
            m_pKinds->addItem(name, kUnordered);
        }
        if (bit == kBitDIndex) {
            // Rx.y and Wx.y are not read from the mask: they come with Dx.y and are appended at
            // the end, Rx.y from memory type 2 on and Wx.y from 3 on.
            if (memoryType > 1)
                m_pKinds->addItem(kBitR, kUnordered);
            if (memoryType > 2)
                m_pKinds->addItem(kBitW, kUnordered);
        }
    }
    m_pKinds->blockSignals(false);
    if (m_pKinds->count() > 0) {
        m_pKinds->setCurrentIndex(0);
        // Called directly because setCurrentIndex emits nothing when index 0 is already current,
        // and the number field and spin must match the kind in either case.
        OnKindSelChange();
    }
}

QStringList CLDSimpleWizardDlg::GetKinds() const {
    QStringList kinds;
    for (int i = 0; i < m_pKinds->count(); ++i)
        kinds << m_pKinds->itemText(i);
    return kinds;
}

void CLDSimpleWizardDlg::OnKindSelChange() {
    const QString kind = m_pKinds->currentText();
    if (IsBitForm(kind)) {
        // The digits validator would refuse a typed point, and the spin steps whole numbers, so a
        // bit form uses neither.
        m_pNumber->setValidator(nullptr);
        m_pNumber->setText(QStringLiteral("0.0"));
        m_pSpin->hide();
        m_pSpin->setEnabled(false);
        return;
    }
    // setValidator does not take ownership, so one static validator can serve every dialog. The
    // pattern also accepts an empty field, so OnOK may send a kind without a number to the check.
    static const QRegularExpressionValidator digits(QRegularExpression(QStringLiteral("[0-9]*")));
    m_pNumber->setValidator(&digits);
    m_pSpin->show();
    m_pSpin->setEnabled(true);
    m_pSpin->SetElementRange(theApp.GetHardwareDobrin(), kind);
    // Written last: if the new range changes the spin's value, its signal has already put that
    // value in the field.
    m_pNumber->setText(QStringLiteral("0"));
}

QString CLDSimpleWizardDlg::BuildOperand() const {
    QString kind = m_pKinds->currentText();
    // Only the letter is kept: "Dx.y" with "10.3" gives "D10.3", while "M" with "100" gives
    // "M100".
    if (IsBitForm(kind))
        kind = kind.left(1);
    return kind + m_pNumber->text();
}

void CLDSimpleWizardDlg::OnOK() {
    const QString line = m_strMnemonic + u' ' + BuildOperand();
    const std::unique_ptr<tagCheckResult> result = CheckInstructionLine(theApp.GetILVerifier(), line);
    if (!result)
        return;
    result->bKeep = 1;
    // The dialog closes only when there is a document and its ShowCheckResult returns true;
    // otherwise it stays open.
    if (m_pDoc && m_pDoc->ShowCheckResult(result.get()))
        CScrollDialog::OnOK();
}
