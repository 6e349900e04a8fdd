/*
 * Lets the user choose an array's element type and element count in one dialog. The constructor
 * creates the controls and links the count edit with the spin arrows, OnInitDialog fills the type
 * list, and DoDataExchange moves the count both ways and assembles the chosen type on saving. A
 * STRING length is kept apart in m_strLength while the dialog is open, because the combo box lists
 * the bare type name. The public fields must therefore be set before OnInitDialog runs.
 */
#include "ladrion/tables/arraydefinedlg.h"

#include "ladrion/tables/lendefinedlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/texthelpers.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kStringType = QStringLiteral("STRING");
const QString kStringPrefix = QStringLiteral("STRING:");

} // namespace

CArrayDefineDlg::CArrayDefineDlg(const QString& typeList, QWidget* parent)
    : CScrollDialog(IDD, parent), m_strTypeList(typeList) {
    QWidget* client = GetClient();
    auto* typeLabel = WithControlId(new QLabel(client), IDC_TYPE_LABEL);
    auto* type = WithControlId(new QComboBox(client), IDC_TYPE);
    auto* countLabel = WithControlId(new QLabel(client), IDC_COUNT_LABEL);
    auto* count = WithControlId(new QLineEdit(client), IDC_COUNT);
    // At most nine digits fit an int, so the toInt() in the link to the spin cannot overflow; an
    // empty text reads as 0.
    count->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,9}"_qs), count));
    // The spin steps the edit; the edit may hold any number, clamped on OK.
    auto* spin = WithControlId(new QSpinBox(client), IDC_COUNT_SPIN);
    spin->setRange(kMinCount, kMaxCount);
    spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    spin->setFixedWidth(spin->sizeHint().height());
    // The spin box's own text field is hidden so that just its arrows remain beside the count
    // edit.
    if (auto* text = spin->findChild<QLineEdit*>())
        text->hide();
    connect(spin, &QSpinBox::valueChanged, count,
            [count](int value) { count->setText(QString::number(value)); });
    // The spin is silenced here because it clamps what it gets: typing 20000 sets it to 10240, and
    // its valueChanged would otherwise overwrite the text under the user's cursor.
    connect(count, &QLineEdit::textEdited, spin, [spin](const QString& text) {
        const QSignalBlocker block(spin);
        spin->setValue(text.toInt());
    });
    connect(type, &QComboBox::currentTextChanged, this, &CArrayDefineDlg::OnTypeChanged);

    auto* grid = new QGridLayout;
    grid->addWidget(typeLabel, 0, 0);
    grid->addWidget(type, 0, 1, 1, 2);
    grid->addWidget(countLabel, 1, 0);
    grid->addWidget(count, 1, 1);
    grid->addWidget(spin, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(client);
    layout->addLayout(grid);
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(client->sizeHint().expandedTo(QSize(280, 0)));
}

bool CArrayDefineDlg::OnInitDialog() {
    // "STRING:20" becomes the length "20" and the type "STRING". This has to precede the fill
    // loop, which compares whole list entries and would not match the form with a length.
    if (m_strElemType.startsWith(kStringPrefix, Qt::CaseInsensitive)) {
        m_strLength = m_strElemType.mid(kStringPrefix.size());
        m_strElemType = kStringType;
    }
    auto* type = static_cast<QComboBox*>(GetDlgItem(IDC_TYPE));
    // Filling an empty combo box selects its first item and emits currentTextChanged, which could
    // open the length dialog through OnTypeChanged before this dialog is ready.
    const QSignalBlocker block(type);
    type->clear();
    int selected = 0;
    for (const QString& part : m_strTypeList.split(u'|', Qt::SkipEmptyParts)) {
        if (part.compare(m_strElemType, Qt::CaseInsensitive) == 0)
            selected = type->count();
        type->addItem(part);
    }
    // A type that is not in the list falls back to the first entry, and an empty list leaves
    // nothing selected.
    type->setCurrentIndex(type->count() ? selected : -1);
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(g_language.GetString(u"378"_qs));
    static_cast<QLabel*>(GetDlgItem(IDC_TYPE_LABEL))->setText(g_language.GetString(u"379"_qs));
    static_cast<QLabel*>(GetDlgItem(IDC_COUNT_LABEL))->setText(g_language.GetString(u"380"_qs));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(g_language.GetString(u"62"_qs));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(g_language.GetString(u"63"_qs));
    return true;
}

bool CArrayDefineDlg::DoDataExchange(bool saveAndValidate) {
    auto* type = static_cast<QComboBox*>(GetDlgItem(IDC_TYPE));
    auto* count = static_cast<QLineEdit*>(GetDlgItem(IDC_COUNT));
    auto* spin = static_cast<QSpinBox*>(GetDlgItem(IDC_COUNT_SPIN));
    if (saveAndValidate) {
        // Digits only, so a failed read is an empty or overlong text.
        bool ok = false;
        const qlonglong typed = count->text().toLongLong(&ok);
        // An empty text counts as 0 and becomes 1, while 20000 becomes 10240.
        m_nElemCount = int(std::clamp<qlonglong>(ok ? typed : 0, kMinCount, kMaxCount));
        const QString chosen = type->currentText();
        m_strElemType = chosen == kStringType ? kStringPrefix + m_strLength : chosen;
    }
    // This also runs after saving, so the edit shows the clamped count. The text is set directly
    // because the blocked spin does not pass its value on.
    const QSignalBlocker block(spin);
    spin->setValue(m_nElemCount);
    count->setText(QString::number(m_nElemCount));
    return true;
}

void CArrayDefineDlg::OnTypeChanged(const QString& type) {
    if (type != kStringType)
        return;
    CLenDefineDlg length(this);
    length.m_strLength = m_strLength;
    // Cancelling keeps the previous length, and STRING stays selected in the combo box.
    if (length.DoModal() == IDOK)
        m_strLength = length.m_strLength;
}
