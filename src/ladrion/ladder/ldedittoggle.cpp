// Toggling an element through the variants of its instruction.
#include "ladrion/ladder/lddoc.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/checkresult.h"
#include "compiler/compilerinterfaces.h"

#include <map>

namespace {

// The next mnemonic of each cycle.
const std::map<QString, QString>& NextVariant() {
    // Each value is itself a key, which closes the cycles: LD, LDI, LDP, LDF and back to LD. A
    // mnemonic added as a value only would end its cycle there.
    static const std::map<QString, QString> next{
        {QStringLiteral("LD"), QStringLiteral("LDI")},  {QStringLiteral("LDI"), QStringLiteral("LDP")},
        {QStringLiteral("LDP"), QStringLiteral("LDF")}, {QStringLiteral("LDF"), QStringLiteral("LD")},
        {QStringLiteral("OUT"), QStringLiteral("SET")}, {QStringLiteral("SET"), QStringLiteral("RST")},
        {QStringLiteral("RST"), QStringLiteral("OUT")}, {QStringLiteral("EU"), QStringLiteral("ED")},
        {QStringLiteral("ED"), QStringLiteral("EU")},
    };
    return next;
}

} // namespace

// Rebuilds the instruction as text with the next mnemonic and sends it through the same way as
// typed input, so that the checks and undo apply to it too.
bool CLDDoc::ToggleElement(int row, int col) {
    const CLDElementPtr elem = GetElemByCoor(row, col);
    if (!elem)
        return false;
    const auto next = NextVariant().find(elem->GetInstructionName().toUpper());
    ICompileExecuter* verifier = theApp.GetILVerifier();
    if (next == NextVariant().end() || !verifier)
        return false;
    QStringList operands;
    elem->GetParamList(operands);
    // LD with operand X0 becomes "LDI X0"; trimming removes the space left when there are no
    // operands.
    const QString line = QStringList{next->second, operands.join(u' ')}.join(u' ').trimmed();
    tagCheckResult result;
    if (verifier->Check(line, &result, 0, 0, 0) == 0)
        return false;
    // ApplyInput works on the cell under the cursor, so this must come first.
    m_cursor = tagCoordinate(row, col);
    return ApplyInput(result, true, true);
}
