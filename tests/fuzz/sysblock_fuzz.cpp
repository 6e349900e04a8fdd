// The system block file on arbitrary bytes, for a real model: the project form read straight from the
// archive, or the controller image behind a container head of the version the input names. What reads
// must write, and read again to the same bytes.
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/zqmcontainer.h"
#include "baslet/sysblock/sysblockdata.h"
#include "binfolder.h"
#include "dobrin/dobrinfactory.h"
#include "fuzzinput.h"

#include <QFile>

#include <cstdlib>

namespace {

CDataManageCenter& Hub() {
    static CDataManageCenter* hub = [] {
        const QString library = ladrion::test::ConfigFile(QStringLiteral("MR935.so"));
        IHardwareDobrin* hardware = nullptr;
        IInstructionDobrin* instruction = nullptr;
        if (!dobrin::CDobrinFactory::Instance().CreateZQMDobrin(library, &hardware, &instruction))
            std::abort(); // the fuzz build writes the model libraries beside the targets
        auto* center = new CDataManageCenter;
        center->SetDobrin(hardware, instruction, nullptr);
        center->SetHardwareFile(library, hardware, 0);
        return center;
    }();
    return *hub;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Image(fuzz::Input& in) {
    const std::uint16_t high = in.Byte();
    const std::uint16_t version = std::uint16_t(high << 8 | in.Byte());
    const zqm::Bytes body = in.Rest();
    const zqm::Bytes file = zqm::Wrap(1, version, body);
    const QString read =
        fuzz::AsFile(QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size())));
    const QString written = fuzz::TempPath(QStringLiteral("written"));
    const QString again = fuzz::TempPath(QStringLiteral("again"));
    CSysBlockData first(&Hub());
    if (!first.LoadZQMFile(read) || !first.SaveZQMFile(written, first.GetImageVersion()))
        return;
    CSysBlockData second(&Hub());
    if (!second.LoadZQMFile(written) || !second.SaveZQMFile(again, second.GetImageVersion()))
        __builtin_trap(); // what was written does not read
    if (ReadAll(again) != ReadAll(written))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    if (in.Byte() % 2 == 0) {
        fuzz::RoundTrip<CSysBlockData>(
            in.RestBytes(), [](CSysBlockData& block, CArchive& ar) { block.Serialize(ar); },
            [] { return std::make_unique<CSysBlockData>(&Hub()); });
        return 0;
    }
    Image(in);
    return 0;
}
