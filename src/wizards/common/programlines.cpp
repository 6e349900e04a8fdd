/*
 * Collects the lines of one generated subroutine, in the order of the calls, and copies them into
 * a result under a name.
 */
#include "wizards/common/programlines.h"

#include "wizards/common/guidetext.h"

namespace wizard {

CProgramLines::CProgramLines(const QString& headerText) {
    Add(headerText);
    Add(QStringLiteral("LD SM0"));
}

CProgramLines& CProgramLines::Add(const QString& instruction, const QString& commentKey) {
    tagBaseData line;
    line.strText = commentKey.isEmpty() ? instruction : instruction + Text(commentKey);
    m_program.lines.append(line);
    return *this;
}

// Value 500 and register 20 give the line "MOV 500 D20".
CProgramLines& CProgramLines::Move(qint64 value, qint64 reg, const QString& commentKey) {
    return Add(QStringLiteral("MOV %1 D%2").arg(value).arg(reg), commentKey);
}

void CProgramLines::StoreAs(tagGuideResult& result, const QString& name) const {
    // A copy goes in, and it replaces lines already stored under the same name.
    result.subroutines[name] = m_program;
}

QString ParamHeader(const QString& guide) {
    return Text(u"211137"_qs, guide, guide, guide);
}

QString ExecHeader(const QString& guide, const QString& paramName) {
    return Text(u"211131"_qs, guide, guide, paramName);
}

} // namespace wizard
