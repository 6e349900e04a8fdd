/*
 * Shows two lines of text about a modem operation and turns its buttons into the callbacks
 * onRedial and onCancel. The owner sets the texts and switches the buttons with ShowButtons.
 * Escape, the close box and Cancel all meet in OnCancelButton, which acts only while the Cancel
 * button is not hidden.
 */
#include "ladrion/shell/dialprocessdlg.h"

#include "baslet/core/csvdatamanager.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDialProcessDlg::CDialProcessDlg(QWidget* parent)
    : QDialog(parent), m_pStatus(new QLabel(this)), m_pDetail(new QLabel(this)), m_pOK(new QPushButton(this)),
      m_pCancel(new QPushButton(this)) {
    m_pStatus->setObjectName(QString::number(IDC_STATUS));
    m_pDetail->setObjectName(QString::number(IDC_DETAIL));
    m_pOK->setObjectName(u"1"_qs);
    m_pCancel->setObjectName(u"2"_qs);
    m_pOK->setText(g_language.GetString(u"62"_qs));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pOK);
    buttons->addWidget(m_pCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pStatus);
    layout->addWidget(m_pDetail);
    layout->addLayout(buttons);
    setMinimumWidth(320);
    setWindowTitle(g_language.GetString(u"3972004"_qs));
    ShowButtons(false, true);
    connect(m_pOK, &QPushButton::clicked, this, &CDialProcessDlg::OnOK);
    connect(m_pCancel, &QPushButton::clicked, this, &CDialProcessDlg::OnCancelButton);
}

void CDialProcessDlg::SetStatusText(const QString& text) {
    m_pStatus->setText(text);
}

void CDialProcessDlg::SetDetailText(const QString& text) {
    m_pDetail->setText(text);
}

void CDialProcessDlg::SetOKText(const QString& text) {
    m_pOK->setText(text);
}

// okEnabled also picks the caption of Cancel: true takes text 63, false text 174.
void CDialProcessDlg::ShowButtons(bool show, bool okEnabled) {
    m_pOK->setVisible(show);
    m_pCancel->setVisible(show);
    m_pOK->setEnabled(okEnabled);
    m_pCancel->setText(g_language.GetString(okEnabled ? u"63"_qs : u"174"_qs));
}

QString CDialProcessDlg::StatusText() const {
    return m_pStatus->text();
}

QString CDialProcessDlg::DetailText() const {
    return m_pDetail->text();
}

// The caption serves as the state, so SetOKText must pass exactly the text of key 210431 to make a
// redial possible.
void CDialProcessDlg::OnOK() {
    // Only the redial caption makes OK act; after a hang-up the button reads "OK" and Cancel closes.
    if (m_pOK->isHidden() || m_pOK->text() != g_language.GetString(u"210431"_qs))
        return;
    // Hidden before the callback runs, so a callback that shows the dialog again is not undone.
    hide();
    if (onRedial)
        onRedial();
}

void CDialProcessDlg::OnCancelButton() {
    if (m_pCancel->isHidden())
        return;
    hide();
    if (onCancel)
        onCancel();
}

// QDialog::reject is not called, as it would hide the dialog even while the buttons are hidden.
void CDialProcessDlg::reject() {
    OnCancelButton();
}

void CDialProcessDlg::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps Qt from closing the window itself.
    event->ignore();
    OnCancelButton();
}
