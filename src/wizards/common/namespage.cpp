/*
 * Lets the user name two subroutines and checks the names before they reach the wizard's record.
 * OnInitDialog loads the defaults into the members, DoDataExchange moves them to and from the
 * edits, and Collect judges the members, not the edits; the exchange therefore has to run before
 * Collect. Collect stores both names or neither.
 */
#include "wizards/common/namespage.h"

#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "wizards/common/guidetext.h"
#include "wizards/common/pagelayout.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// The blank is in the set, so "a b" is refused. An empty name passes here, which is why Collect
// tests for that separately.
bool HoldsForbidden(const QString& name) {
    static const QString kForbidden = QStringLiteral(" \"*,./:<>?\\|");
    for (QChar c : name) {
        if (kForbidden.contains(c))
            return true;
    }
    return false;
}

} // namespace

CChildProgNamePage::CChildProgNamePage(const QString& guideName, const QString& paramName,
                                       const QString& execName, const QStringList& programNames,
                                       QWidget* parent)
    : CPageBase(IDD, parent), m_strGuideName(guideName), m_strDefaultParam(paramName),
      m_strDefaultExec(execName), m_programNames(programNames) {
    QWidget* client = GetClient();
    const wizard::PageFrame frame = wizard::MakePageFrame(client, 17086);
    // The labels and edits belong to the group box that carries the grid; the note below it
    // belongs to client.
    QWidget* group = frame.rows->parentWidget();
    frame.rows->addWidget(WithControlId(new QLabel(group), 17087), 0, 0);
    frame.rows->addWidget(WithControlId(new QLineEdit(group), IDC_PARAM_NAME), 0, 2);
    frame.rows->addWidget(WithControlId(new QLabel(group), 17088), 1, 0);
    frame.rows->addWidget(WithControlId(new QLineEdit(group), IDC_EXEC_NAME), 1, 2);
    auto* note = WithControlId(new QLabel(client), 17089);
    note->setWordWrap(true);
    // Place 2 follows the introduction (0) and the group box (1) and precedes the stretch that
    // MakePageFrame adds last.
    static_cast<QBoxLayout*>(client->layout())->insertWidget(2, note);
}

bool CChildProgNamePage::OnInitDialog() {
    // Initialising starts from the defaults again and drops names entered before.
    m_strParamName = m_strDefaultParam;
    m_strExecName = m_strDefaultExec;
    static_cast<QLabel*>(GetDlgItem(17085))->setText(wizard::Text(u"298"_qs, m_strGuideName, m_strGuideName));
    wizard::SetTexts(GetClient(), {17086, 17087, 17088, 17089}, {u"299"_qs, u"300"_qs, u"301"_qs, u"302"_qs});
    return CPageBase::OnInitDialog();
}

bool CChildProgNamePage::DoDataExchange(bool saveAndValidate) {
    CDataExchange dx(saveAndValidate);
    dx.Text(static_cast<QLineEdit*>(GetDlgItem(IDC_PARAM_NAME)), m_strParamName, kMaxNameLength)
        .Text(static_cast<QLineEdit*>(GetDlgItem(IDC_EXEC_NAME)), m_strExecName, kMaxNameLength);
    return dx.Ok();
}

bool CChildProgNamePage::IsUsed(const QString& name) const {
    // Names differing only in case count as the same: "Main" is used when the project has "MAIN".
    return m_programNames.contains(name, Qt::CaseInsensitive);
}

bool CChildProgNamePage::Collect(tagGuideNames* record) {
    if (!record)
        return false;
    QWidget* param = GetDlgItem(IDC_PARAM_NAME);
    QWidget* exec = GetDlgItem(IDC_EXEC_NAME);
    // The first failing test decides, so the user gets one message per call. If both names are
    // "a.b", the forbidden point in the first is reported and their equality is not reached.
    if (m_strParamName.isEmpty()) {
        wizard::Refuse(param, u"211123"_qs);
    } else if (m_strExecName.isEmpty()) {
        wizard::Refuse(exec, u"211123"_qs);
    } else if (HoldsForbidden(m_strParamName)) {
        wizard::Refuse(param, u"211124"_qs);
    } else if (HoldsForbidden(m_strExecName)) {
        wizard::Refuse(exec, u"211141"_qs);
    } else if (m_strParamName.compare(m_strExecName, Qt::CaseInsensitive) == 0) {
        wizard::Refuse(exec, u"211125"_qs);
    } else if (IsUsed(m_strParamName)) {
        wizard::Refuse(param, u"211126"_qs, m_strParamName);
    } else if (IsUsed(m_strExecName)) {
        wizard::Refuse(exec, u"211126"_qs, m_strExecName);
    } else {
        // Reached when no test has failed; a refusal leaves the record untouched.
        record->strParamName = m_strParamName;
        record->strExecName = m_strExecName;
        return true;
    }
    return false;
}
