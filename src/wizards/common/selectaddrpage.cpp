/*
 * Proposes, checks and stores the four operand addresses. The constructor shifts the default
 * layout to free registers, the data exchange moves the numbers between edits and members, and
 * Collect runs the checks in a fixed order before it writes the operands to the caller's
 * structure. The checks for S1, S2 and the output measure against the area at S3, so they count on
 * CheckS3 having passed.
 */
#include "wizards/common/selectaddrpage.h"

#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/spinbutton.h"
#include "wizards/common/guidetext.h"
#include "wizards/common/pagelayout.h"

#include "platform/messagebox.h"

#include <QLabel>
#include <QLineEdit>

// The operands go in the order S1, S2, S3, D, not in that of the structure: the PID defaults give
// "PID D20 D21 D0 D22".
QString OperandInstruction(const QString& mnemonic, const tagOperandAddresses& addresses) {
    return QStringLiteral("%1 D%2 D%3 D%4 D%5")
        .arg(mnemonic)
        .arg(addresses.nS1)
        .arg(addresses.nS2)
        .arg(addresses.nS3)
        .arg(addresses.nD);
}

CSelectAddrPage::CSelectAddrPage(const tagAddressSizes& sizes, tagOperandAddresses* addresses, qint32 dFirst,
                                 qint32 dLast, const UsedRanges& used, QWidget* parent)
    : CPageBase(IDD, parent), m_nS3(sizes.nS3), m_nS1(sizes.nS1), m_nS2(sizes.nS2), m_nD(sizes.nD),
      m_sizes(sizes), m_pAddresses(addresses), m_used(used), m_nDFirst(quint32(dFirst)),
      m_nDLast(quint32(dLast)) {
    // The defaults' layout (area, S1, S2, output) moved to the first place no one uses.
    const qint32 span = qint32(sizes.nD - sizes.nS3 + sizes.nOutput);
    // For PID the span is 22 - 0 + 1 = 23 registers. A free start at 100 gives S3 100, S1 120, S2
    // 121 and D 122; a negative start leaves the defaults.
    if (const qint32 start = FirstFreeStart(used, u"D"_qs, dFirst, dLast, span); start >= 0) {
        const quint32 shift = quint32(start) - sizes.nS3;
        m_nS3 += shift;
        m_nS1 += shift;
        m_nS2 += shift;
        m_nD += shift;
    }
    const wizard::PageFrame frame = wizard::MakePageFrame(GetClient(), 0);
    const qint32 areaLast = dLast - qint32(sizes.nArea - 1);
    const qint32 outputLast = dLast - qint32(sizes.nOutput - 1);
    wizard::AddNumberRow(frame.rows, 17086, 0, IDC_S3, 17037, dFirst, areaLast, QStringLiteral(" D"));
    wizard::AddNumberRow(frame.rows, 17087, 0, IDC_S1, 17027, dFirst, dLast, QStringLiteral(" D"));
    wizard::AddNumberRow(frame.rows, 17088, 0, IDC_S2, 17036, dFirst, dLast, QStringLiteral(" D"));
    wizard::AddNumberRow(frame.rows, 17089, 0, IDC_D, 17024, dFirst, outputLast, QStringLiteral(" D"));
}

bool CSelectAddrPage::OnInitDialog() {
    const QString name = QString::fromLatin1(m_sizes.guideName);
    // The ids run on from 17085, so the order of the keys decides which label gets which text.
    int id = 17085;
    for (const QString& key : {u"267"_qs, u"268"_qs, u"269"_qs, u"270"_qs, u"271"_qs})
        static_cast<QLabel*>(GetDlgItem(id++))->setText(wizard::Text(key, name));
    return CPageBase::OnInitDialog();
}

bool CSelectAddrPage::DoDataExchange(bool saveAndValidate) {
    CDataExchange dx(saveAndValidate);
    // No limits go in here; Collect checks the ranges, which depend on one another.
    dx.Number(static_cast<QLineEdit*>(GetDlgItem(IDC_S3)), m_nS3)
        .Number(static_cast<QLineEdit*>(GetDlgItem(IDC_S1)), m_nS1)
        .Number(static_cast<QLineEdit*>(GetDlgItem(IDC_S2)), m_nS2)
        .Number(static_cast<QLineEdit*>(GetDlgItem(IDC_D)), m_nD);
    return dx.Ok();
}

bool CSelectAddrPage::CheckS3() {
    // An area of 20 registers with D7999 as the last register can start at 7980 at the latest.
    const quint32 last = m_nDLast - (m_sizes.nArea - 1);
    if (m_nS3 >= m_nDFirst && m_nS3 <= last)
        return true;
    wizard::Refuse(GetDlgItem(IDC_S3), u"211134"_qs, m_nDFirst, last);
    return false;
}

bool CSelectAddrPage::CheckInput(quint32 value, int editId, const char* oneRangeKey,
                                 const char* twoRangesKey) {
    // With D0 to D7999, S3 at 100 and 20 area registers, 0-99 and 120-7999 pass. The message names
    // one range when the area starts at 0 or ends at the last register, else both.
    const quint32 areaEnd = m_nS3 + m_sizes.nArea - 1;
    if (value >= m_nDFirst && value <= m_nDLast && (value < m_nS3 || value > areaEnd))
        return true;
    QWidget* edit = GetDlgItem(editId);
    const QString one = QString::fromLatin1(oneRangeKey);
    if (m_nS3 == 0)
        wizard::Refuse(edit, one, m_sizes.nArea, m_nDLast);
    else if (areaEnd == m_nDLast)
        wizard::Refuse(edit, one, m_nDFirst, m_nS3 - 1);
    else
        wizard::Refuse(edit, QString::fromLatin1(twoRangesKey), m_nDFirst, m_nS3 - 1, m_nS3 + m_sizes.nArea,
                       m_nDLast);
    return false;
}

bool CSelectAddrPage::CheckOutputTPID() {
    QWidget* edit = GetDlgItem(IDC_D);
    const quint32 outputLast = m_nDLast - 6;
    const quint32 areaEnd = m_nS3 + 43;
    const auto inArea = [&](quint32 r) { return r >= m_nS3 && r <= areaEnd; };
    // Testing the two ends is enough: the 7 output registers are fewer than the 44 of the area, so
    // the area cannot lie between them. With S3 at 100 the output may start up to 93 or from 144.
    if (m_nD < m_nDFirst || m_nD > outputLast || inArea(m_nD) || inArea(m_nD + 6)) {
        if (m_nS3 - m_nDFirst < 7)
            wizard::Refuse(edit, u"211135"_qs, m_nS3 + 44, outputLast);
        else if (areaEnd >= outputLast)
            wizard::Refuse(edit, u"211135"_qs, m_nDFirst, m_nS3 - 7);
        else
            wizard::Refuse(edit, u"211130"_qs, m_nDFirst, m_nS3 - 7, m_nS3 + 44, outputLast);
        return false;
    }
    const auto inOutput = [&](quint32 r) { return r >= m_nD && r <= m_nD + 6; };
    if (inOutput(m_nS2)) {
        wizard::Refuse(edit, u"211120"_qs, m_nD, m_nD + 6);
        return false;
    }
    if (inOutput(m_nS1)) {
        wizard::Refuse(edit, u"211121"_qs, m_nD, m_nD + 6);
        return false;
    }
    return true;
}

// A single output register needs just an equality test against S2 and S1; the area and the bounds
// are checked as for an input.
bool CSelectAddrPage::CheckOutputPID() {
    QWidget* edit = GetDlgItem(IDC_D);
    if (m_nD == m_nS2) {
        wizard::Refuse(edit, u"211154"_qs);
        return false;
    }
    if (m_nD == m_nS1) {
        wizard::Refuse(edit, u"211155"_qs);
        return false;
    }
    return CheckInput(m_nD, IDC_D, "211135", "211130");
}

bool CSelectAddrPage::Collect(tagGuideNames*) {
    if (!CheckS3() || !CheckInput(m_nS1, IDC_S1, "211132", "211128"))
        return false;
    if (m_nS2 == m_nS1) {
        wizard::Refuse(GetDlgItem(IDC_S2), u"211122"_qs);
        return false;
    }
    if (!CheckInput(m_nS2, IDC_S2, "211133", "211129"))
        return false;
    if (!(m_sizes.nOutput == 7 ? CheckOutputTPID() : CheckOutputPID()))
        return false;
    if (!AcceptUsedAreas())
        return false;
    if (m_pAddresses)
        *m_pAddresses = {m_nD, m_nS1, m_nS2, m_nS3};
    return true;
}

// Gathers one line per area that meets used registers and asks a single question about them;
// without such a line nothing is asked. An answer other than Yes keeps the page.
bool CSelectAddrPage::AcceptUsedAreas() const {
    QStringList lines;
    const auto area = [&](quint32 first, quint32 count) {
        const quint32 last = first + count - 1;
        const QStringList users = RangeUsers(m_used, u"D"_qs, qint32(first), qint32(last));
        if (users.isEmpty())
            return;
        const QString registers = count == 1 ? u"D%1"_qs.arg(first) : u"D%1-D%2"_qs.arg(first).arg(last);
        lines << wizard::Text(u"3996021"_qs, registers, users.join(u", "_qs));
    };
    area(m_nS3, m_sizes.nArea);
    area(m_nS1, 1);
    area(m_nS2, 1);
    area(m_nD, m_sizes.nOutput);
    if (lines.isEmpty())
        return true;
    return platform::MessageBoxByKey(u"3996020"_qs, platform::MB_YESNO | platform::MB_ICONWARNING,
                                     lines.join(u'\n')) == platform::IDYES;
}
