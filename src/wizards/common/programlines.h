#pragma once
// Builds the IL lines of a generated subroutine: the comment line, the always-on contact, then
// instructions, each with the text of its comment key appended unchanged (the texts carry their own
// comment marker and spacing).

#include "baslet/core/guiderecords.h"

#include <QString>

namespace wizard {

class CProgramLines {
public:
    // Starts a subroutine with headerText as its first line and "LD SM0".
    explicit CProgramLines(const QString& headerText);

    // Appends instruction followed by the text of commentKey (none when empty).
    CProgramLines& Add(const QString& instruction, const QString& commentKey = {});
    // "MOV value Dregister" and its comment (none when empty).
    CProgramLines& Move(qint64 value, qint64 reg, const QString& commentKey = {});
    // Puts the lines under name into result.
    void StoreAs(tagGuideResult& result, const QString& name) const;

private:
    tagChildProgramData m_program;
};

// The first lines of the two subroutines of guide: key "211137" with the guide three times, and key
// "211131" with the guide twice and the parameter subroutine's name.
QString ParamHeader(const QString& guide);
QString ExecHeader(const QString& guide, const QString& paramName);

} // namespace wizard
