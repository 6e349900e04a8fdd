/*
 * Converts the project's records to image bodies and back, through ucd::Writer and ucd::Reader for
 * all but the globals, which go through a CArchive over a memory file. Each decoder reads its
 * fields in exactly the order and width its encoder wrote them, so the two halves of a pair have
 * to change together. The Reader-based decoders fill local objects first and hand them over only
 * once Finished accepts the body, so a refused body leaves the caller's data alone.
 */
#include "compiler/build/projectimages.h"

#include "baslet/core/gvttable.h"
#include "baslet/core/poutable.h"
#include "baslet/fieldbus/linkedstation.h"
#include "platform/archive.h"
#include "platform/file.h"

namespace compiler {

namespace {

void PutText(ucd::Writer& w, const QString& text) {
    w.Text(text.toStdString());
}

QString GetText(ucd::Reader& r) {
    return QString::fromStdString(r.Text());
}

// Both halves count: a body that ends too early fails Ok(), one with bytes left over fails
// AtEnd().
bool Finished(const ucd::Reader& r) {
    return r.Ok() && r.AtEnd();
}

} // namespace

ucd::Bytes ToBytes(const QByteArray& data) {
    return ucd::Bytes(data.begin(), data.end());
}

// The length is passed explicitly, so zero bytes inside the data are copied instead of ending it.
QByteArray ToByteArray(const ucd::Bytes& data) {
    return QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
}

ucd::Bytes EncodePouTable(CPOUTable& table) {
    ucd::Writer w;
    PutText(w, table.GetProjectDescription());
    w.U16(std::uint16_t(table.GetPOUInfoList().size()));
    for (const tagPOUInfo& pou : table.GetPOUInfoList()) {
        PutText(w, pou.strName);
        w.U8(std::uint8_t(pou.nLanguage));
        w.U8(std::uint8_t(pou.nSubType));
        // Goes through a signed 16-bit value so that a negative id survives: -1 is stored as
        // 0xFFFF, and the decoder's cast to int16 turns it back into -1.
        w.U16(std::uint16_t(std::int16_t(pou.nSubId)));
        w.U8(std::uint8_t(pou.bLibrary));
        w.U8(std::uint8_t(pou.nEncrypted));
        PutText(w, pou.strPassword);
        w.U16(std::uint16_t(pou.notes.size()));
        for (const tagFileNote& note : pou.notes) {
            w.U32(std::uint32_t(note.nRow));
            PutText(w, note.strText);
        }
    }
    w.U16(std::uint16_t(table.GetVarNameArray().size()));
    for (const QString& name : table.GetVarNameArray())
        PutText(w, name);
    return std::move(w.Out());
}

bool DecodePouTable(const ucd::Bytes& body, CPOUTable& table) {
    ucd::Reader r(body.data(), body.size());
    const QString description = GetText(r);
    QList<tagPOUInfo> pous;
    // The count comes from the body itself, so Ok() is tested on each round: a body cut short ends
    // the loop instead of appending empty units until the count runs out.
    for (std::uint16_t n = r.U16(); r.Ok() && n > 0; --n) {
        tagPOUInfo pou;
        pou.strName = GetText(r);
        pou.nLanguage = r.U8();
        pou.nSubType = r.U8();
        pou.nSubId = std::int16_t(r.U16());
        pou.bLibrary = r.U8();
        pou.nEncrypted = r.U8();
        pou.strPassword = GetText(r);
        for (std::uint16_t notes = r.U16(); r.Ok() && notes > 0; --notes) {
            tagFileNote note;
            note.nRow = std::int32_t(r.U32());
            note.strText = GetText(r);
            pou.notes.append(note);
        }
        pous.append(pou);
    }
    QStringList names;
    for (std::uint16_t n = r.U16(); r.Ok() && n > 0; --n)
        names.append(GetText(r));
    if (!Finished(r))
        return false;
    // The caller's table is first touched here, after the whole body has been read and accepted.
    table.ReleasePOUTbl();
    table.SetProjectDescription(description);
    table.GetPOUInfoList() = pous;
    table.GetVarNameArray() = names;
    return true;
}

// Each run stores its area letter, first register and value count, then the values; register
// numbers are not repeated. A run of area D from 100 with the values 5 and -1 thus gives D100 = 5
// and D101 = -1, the latter stored as 0xFFFFFFFF. The unit file follows the runs unchanged.
ucd::Bytes EncodeDataBlock(const DataBlockImage& image) {
    ucd::Writer w;
    w.U16(std::uint16_t(image.runs.size()));
    for (const DataRun& run : image.runs) {
        w.U8(std::uint8_t(run.cArea));
        w.U32(run.nFirst);
        w.U16(std::uint16_t(run.values.size()));
        for (qint32 v : run.values)
            w.U32(std::uint32_t(v));
    }
    w.Blob(ToBytes(image.document));
    return std::move(w.Out());
}

bool DecodeDataBlock(const ucd::Bytes& body, DataBlockImage& image) {
    ucd::Reader r(body.data(), body.size());
    DataBlockImage out;
    for (std::uint16_t n = r.U16(); r.Ok() && n > 0; --n) {
        DataRun run;
        run.cArea = char(r.U8());
        run.nFirst = r.U32();
        for (std::uint16_t count = r.U16(); r.Ok() && count > 0; --count)
            run.values.append(qint32(r.U32()));
        out.runs.append(run);
    }
    out.document = ToByteArray(r.Blob());
    if (!Finished(r))
        return false;
    image = out;
    return true;
}

// Keeps list order and duplicate names; an empty list is just a zero count.
ucd::Bytes EncodeDocuments(const QList<NamedDocument>& documents) {
    ucd::Writer w;
    w.U16(std::uint16_t(documents.size()));
    for (const NamedDocument& doc : documents) {
        PutText(w, doc.strName);
        w.Blob(ToBytes(doc.document));
    }
    return std::move(w.Out());
}

bool DecodeDocuments(const ucd::Bytes& body, QList<NamedDocument>& documents) {
    ucd::Reader r(body.data(), body.size());
    QList<NamedDocument> out;
    for (std::uint16_t n = r.U16(); r.Ok() && n > 0; --n) {
        NamedDocument doc;
        doc.strName = GetText(r);
        doc.document = ToByteArray(r.Blob());
        out.append(doc);
    }
    if (!Finished(r))
        return false;
    documents = out;
    return true;
}

bool EncodeGlobals(CGVTTable& table, CLinkedData& linked, ucd::Bytes& body) {
    try {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        table.CompressSerialize(ar, linked);
        // Closed before the data is taken, so that whatever the archive still holds reaches the
        // memory file. The body is assigned only afterwards, so an exception leaves it as it was.
        ar.Close();
        body = ToBytes(file.Data());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool DecodeGlobals(const ucd::Bytes& body, CGVTTable& table, CLinkedData& linked) {
    try {
        // Declared before the archive, which keeps its address, so that it is destroyed after it.
        CMemFile file(ToByteArray(body));
        CArchive ar(&file, CArchive::load);
        table.CompressSerialize(ar, linked);
        return ar.GetRemainingBytes() == 0;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace compiler
