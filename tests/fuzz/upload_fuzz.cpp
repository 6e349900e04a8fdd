// The images a controller gives back on an upload, on arbitrary bytes. The first byte picks the road:
// one image body (user code, POU table, global variables, data block, user variables) read and written
// again, where what was read must read back the same; or a whole upload, the input's pieces as the
// images of the UpLoad folder, rebuilt into a project's sources. A body comes in its container when
// the input holds a sound one, else as it stands, so that the fuzzer need not find the check value.
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/gvttable.h"
#include "baslet/core/poutable.h"
#include "baslet/fieldbus/linkedstation.h"
#include "compiler/build/projectimages.h"
#include "compiler/build/ucdformat.h"
#include "compiler/build/uploadrebuild.h"
#include "fuzzinput.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

using compiler::DataBlockImage;
using compiler::NamedDocument;

ucd::Bytes BodyOf(const ucd::Bytes& input, ucd::Kind kind) {
    ucd::Bytes body;
    return ucd::Unwrap(input, kind, body) == ucd::OpenResult::Ok ? body : input;
}

void UserCode(const ucd::Bytes& input) {
    ucd::UserCode code;
    if (!ucd::DecodeUserCode(BodyOf(input, ucd::KIND_USER_CODE), code))
        return;
    ucd::UserCode again;
    if (!ucd::DecodeUserCode(ucd::EncodeUserCode(code), again) || !(again == code))
        __builtin_trap();
}

void PouTable(const ucd::Bytes& input) {
    CPOUTable table;
    if (!compiler::DecodePouTable(BodyOf(input, ucd::KIND_POU_TABLE), table))
        return;
    const ucd::Bytes written = compiler::EncodePouTable(table);
    CPOUTable again;
    if (!compiler::DecodePouTable(written, again) || compiler::EncodePouTable(again) != written)
        __builtin_trap();
}

void Globals(const ucd::Bytes& input) {
    CGVTTable table;
    CLinkedData stations;
    ucd::Bytes written;
    if (!compiler::DecodeGlobals(BodyOf(input, ucd::KIND_GLOBAL_VARS), table, stations) ||
        !compiler::EncodeGlobals(table, stations, written))
        return;
    CGVTTable tableAgain;
    CLinkedData stationsAgain;
    ucd::Bytes again;
    if (!compiler::DecodeGlobals(written, tableAgain, stationsAgain) ||
        !compiler::EncodeGlobals(tableAgain, stationsAgain, again) || again != written)
        __builtin_trap();
}

void DataBlock(const ucd::Bytes& input) {
    DataBlockImage image;
    if (!compiler::DecodeDataBlock(BodyOf(input, ucd::KIND_DATA_BLOCK), image))
        return;
    DataBlockImage again;
    if (!compiler::DecodeDataBlock(compiler::EncodeDataBlock(image), again) || again.runs != image.runs ||
        again.document != image.document)
        __builtin_trap();
}

void UserVars(const ucd::Bytes& input) {
    QList<NamedDocument> documents;
    if (!compiler::DecodeDocuments(BodyOf(input, ucd::KIND_USER_VARS), documents))
        return;
    QList<NamedDocument> again;
    if (!compiler::DecodeDocuments(compiler::EncodeDocuments(documents), again) || again != documents)
        __builtin_trap();
}

// Each image a piece of the input (an empty piece: the image is missing), wrapped in a sound container
// unless it is one already.
void Rebuild(fuzz::Input& in) {
    static const struct {
        const char* name;
        ucd::Kind kind;
    } kImages[] = {{"PLCAPP.UCD", ucd::KIND_USER_CODE},   {"PLCAPP.POU", ucd::KIND_POU_TABLE},
                   {"PLCAPP.GVT", ucd::KIND_GLOBAL_VARS}, {"PLCAPP.DB", ucd::KIND_DATA_BLOCK},
                   {"PLCAPP.VAR", ucd::KIND_USER_VARS},   {"PLCAPP.SSC", ucd::KIND_SYSTEM_BLOCK}};
    QTemporaryDir project;
    const QDir folder(project.path());
    folder.mkpath(QStringLiteral("UpLoad"));
    for (const auto& image : kImages) {
        const std::size_t high = in.Byte();
        const ucd::Bytes piece = in.Take(high << 8 | in.Byte());
        if (piece.empty())
            continue;
        ucd::Bytes body;
        const ucd::Bytes file = ucd::Unwrap(piece, image.kind, body) == ucd::OpenResult::Ok
                                    ? piece
                                    : ucd::Wrap(image.kind, piece);
        QFile out(folder.filePath(QStringLiteral("UpLoad/") + QLatin1String(image.name)));
        if (!out.open(QIODevice::WriteOnly))
            __builtin_trap();
        out.write(compiler::ToByteArray(file));
    }
    CDataManageCenter hub;
    hub.SetProjectPath(project.path());
    compiler::RebuildFromUpload(hub);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const std::uint8_t road = in.Byte();
    if (road % 6 == 5) {
        Rebuild(in);
        return 0;
    }
    const ucd::Bytes input = in.Rest();
    switch (road % 6) {
    case 0:
        UserCode(input);
        break;
    case 1:
        PouTable(input);
        break;
    case 2:
        Globals(input);
        break;
    case 3:
        DataBlock(input);
        break;
    default:
        UserVars(input);
        break;
    }
    return 0;
}
