#pragma once
// The bodies of the POU table, data block, global and user-defined variable images (layouts in
// ucdformat.h), between the project's own records and bytes.

#include "compiler/build/ucdformat.h"

#include <QByteArray>
#include <QList>
#include <QString>

class CGVTTable;
class CLinkedData;
class CPOUTable;

namespace compiler {

// Registers of the data block with their initial values, from one register on.
struct DataRun {
    char cArea = 'D';
    quint32 nFirst = 0;
    QList<qint32> values;
    bool operator==(const DataRun&) const = default;
};

struct DataBlockImage {
    QList<DataRun> runs;
    QByteArray document; // the data block unit file
};

struct NamedDocument {
    QString strName;
    QByteArray document;
    bool operator==(const NamedDocument&) const = default;
};

ucd::Bytes ToBytes(const QByteArray& data);
QByteArray ToByteArray(const ucd::Bytes& data);

ucd::Bytes EncodePouTable(CPOUTable& table);
bool DecodePouTable(const ucd::Bytes& body, CPOUTable& table);

ucd::Bytes EncodeDataBlock(const DataBlockImage& image);
bool DecodeDataBlock(const ucd::Bytes& body, DataBlockImage& image);

ucd::Bytes EncodeDocuments(const QList<NamedDocument>& documents);
bool DecodeDocuments(const ucd::Bytes& body, QList<NamedDocument>& documents);

// The global variable table with the linked stations (CGVTTable::CompressSerialize); false when the
// archive refuses them.
bool EncodeGlobals(CGVTTable& table, CLinkedData& linked, ucd::Bytes& body);
// False for a body that is cut short or carries trailing bytes (read it into fresh objects: a body
// whose table and stations were whole but trailing bytes follow has replaced them).
bool DecodeGlobals(const ucd::Bytes& body, CGVTTable& table, CLinkedData& linked);

} // namespace compiler
