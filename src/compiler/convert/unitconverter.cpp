/*
 * Converts a unit between ladder and instruction list by way of a vector of LadderNetwork. Each
 * direction reads the source into networks and writes those in the other form; ILToLadder also
 * reads the new diagram back and compares the lists. The local variables and protection are copied
 * last, after the checks.
 */
#include "compiler/convert/unitconverter.h"

#include "baslet/core/ildata.h"
#include "baslet/ladder/lddata.h"
#include "compiler/convert/convertmessages.h"
#include "compiler/convert/ilnetworkreader.h"
#include "compiler/convert/ilwriter.h"
#include "compiler/convert/ldnetworkreader.h"
#include "compiler/convert/ldnetworkwriter.h"

namespace compiler {

namespace {

bool NetworksToIL(const std::vector<LadderNetwork>& networks, QStringList& lines, ConvertIssue& issue,
                  QList<int>* keys = nullptr) {
    // Gathered in locals, so lines and keys keep their old content when a network cannot be
    // written.
    QStringList out;
    QList<int> outKeys;
    for (const LadderNetwork& network : networks) {
        if (!WriteNetworkIL(network, out, issue, &outKeys))
            return false;
    }
    lines = out;
    if (keys)
        *keys = outKeys;
    return true;
}

// The lines in the layout the IL editor keeps (mnemonic column, operands, comment column).
QStringList Formatted(const QStringList& lines) {
    QStringList out;
    for (const QString& line : lines)
        out.append(CILData::FormatILLine(line));
    return out;
}

} // namespace

void CopyUnitFrame(const CBaseData& source, CBaseData& target) {
    target.m_LVTList = source.m_LVTList;
    target.SetProtection(source.GetProtection());
}

bool LadderToILLines(CLDData& source, QStringList& lines, ConvertIssue& issue, QList<int>* keys,
                     QList<int>* networkRows) {
    std::vector<LadderNetwork> networks;
    return ReadLadderNetworks(source, networks, issue, networkRows) &&
           NetworksToIL(networks, lines, issue, keys);
}

bool LadderToIL(CLDData& source, CILData& target, ConvertIssue& issue) {
    QStringList lines;
    if (!LadderToILLines(source, lines, issue))
        return false;
    // A diagram that yields no lines is refused instead of becoming an empty list.
    if (lines.isEmpty()) {
        issue = LineIssue(ConvertCode::EmptySource, -1);
        return false;
    }
    CopyUnitFrame(source, target);
    target.SetText(Formatted(lines).join(QLatin1Char('\n')));
    return true;
}

bool ILToLadder(const CILData& source, CLDData& target, ConvertIssue& issue) {
    QString text = source.GetText();
    // Without this each line of a CRLF text would keep a carriage return at its end.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::vector<LadderNetwork> networks;
    if (!ReadILNetworks(text.split(QLatin1Char('\n')), networks, issue))
        return false;
    if (networks.empty()) {
        issue = LineIssue(ConvertCode::EmptySource, -1);
        return false;
    }
    QStringList expected;
    // The expected list is written from the networks and not taken from the source text, so its
    // layout cannot make the comparison fail. The target is filled from here on, so a caller must
    // drop it when a later step returns false.
    if (!NetworksToIL(networks, expected, issue) || !WriteLadderNetworks(networks, target, issue))
        return false;
    QStringList readBack;
    if (!LadderToILLines(target, readBack, issue))
        return false;
    if (readBack != expected) {
        issue = LineIssue(ConvertCode::BridgeNetwork, -1);
        return false;
    }
    CopyUnitFrame(source, target);
    return true;
}

} // namespace compiler
