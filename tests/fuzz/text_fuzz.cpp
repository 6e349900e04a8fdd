// Typed or imported program text on arbitrary bytes, read against a real model: the first byte picks an
// IL line for the line checker, a structured-text program, a data-block line, or an instruction list read
// into ladder networks, or a keyword settings file. Networks that read are written as IL again, and that list
// reads and writes to the same lines.
#include "baslet/core/checkresult.h"
#include "baslet/core/keyword.h"
#include "binfolder.h"
#include "compiler/check/dblinechecker.h"
#include "compiler/check/illinechecker.h"
#include "compiler/check/stchecker.h"
#include "compiler/convert/ilnetworkreader.h"
#include "compiler/convert/ilwriter.h"
#include "dobrin/dobrinfactory.h"
#include "fuzzinput.h"

#include <cstdlib>

namespace {

struct Model {
    IHardwareDobrin* hardware = nullptr;
    IInstructionDobrin* instruction = nullptr;

    Model() {
        const QString library = ladrion::test::ConfigFile(QStringLiteral("MR935.so"));
        if (!dobrin::CDobrinFactory::Instance().CreateZQMDobrin(library, &hardware, &instruction))
            std::abort(); // the fuzz build writes the model libraries beside the targets
    }
};

Model& TheModel() {
    static Model model;
    return model;
}

QStringList WrittenIL(const std::vector<compiler::LadderNetwork>& networks) {
    QStringList lines;
    compiler::ConvertIssue issue;
    for (const compiler::LadderNetwork& network : networks)
        if (!compiler::WriteNetworkIL(network, lines, issue))
            return {};
    return lines;
}

void Networks(const QString& text) {
    std::vector<compiler::LadderNetwork> networks;
    compiler::ConvertIssue issue;
    if (!compiler::ReadILNetworks(text.split(u'\n'), networks, issue))
        return;
    const QStringList written = WrittenIL(networks);
    if (written.isEmpty())
        return;
    std::vector<compiler::LadderNetwork> again;
    if (!compiler::ReadILNetworks(written, again, issue))
        __builtin_trap(); // the list the networks wrote does not read
    if (WrittenIL(again) != written)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const std::uint8_t road = in.Byte();
    const QString text = QString::fromUtf8(in.RestBytes());
    Model& model = TheModel();
    tagCheckResult result;
    switch (road % 5) {
    case 0: {
        compiler::CILLineChecker il(model.hardware, model.instruction);
        il.Check(text, result);
        break;
    }
    case 1: {
        compiler::CStChecker st(model.hardware, model.instruction);
        QList<compiler::StMessage> messages;
        st.CheckProgram(text, messages);
        st.Check(text, result);
        break;
    }
    case 2:
        compiler::CheckDBLine(text, 7999, 32767, result);
        break;
    case 3:
        Networks(text);
        break;
    default: {
        CKeyWord keywords;
        keywords.LoadXMLSettingsFromBuffer(text);
        keywords.VeryfyKeyword(text.section(u' ', 0, 0));
        break;
    }
    }
    return 0;
}
