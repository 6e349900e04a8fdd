// Feeds arbitrary text to the project document reader, as the project file's unpacked XML, and
// reads back what the project centre reads. A document that parses must survive writing and
// reading again with the same file table.

#include "baslet/core/projectrecords.h"
#include "dobrin/projectdobrin.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

void ReadLikeTheProjectCentre(IProjectDobrin& doc, QList<tagFileProp>& files) {
    QString text;
    int number = 0;
    QList<tagTreeFolder> folders;
    doc.GetStringValue(QStringLiteral("//project/Version"), text);
    doc.GetAttribute(QStringLiteral("//project"), QStringLiteral("id"), text);
    doc.GetIntValue(QStringLiteral("//project/MaxFileID"), number);
    doc.GetFileList(files, QStringLiteral("//project/file"));
    doc.GetFolderData(folders, QStringLiteral("//project/Folder"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Even sizes as UTF-16 (how the file carries the text), odd ones as UTF-8.
    const QString text =
        size % 2 == 0 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(data), qsizetype(size / 2))
                      : QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    dobrin::CProjectDobrin* doc = dobrin::CProjectDobrin::Create(text, 0);
    if (!doc)
        return 0;
    QList<tagFileProp> files;
    ReadLikeTheProjectCentre(*doc, files);

    QString written;
    doc->GetXmlText(written);
    doc->Release();
    dobrin::CProjectDobrin* again = dobrin::CProjectDobrin::Create(written, 0);
    if (!again)
        __builtin_trap(); // what the document wrote must parse
    QList<tagFileProp> filesAgain;
    ReadLikeTheProjectCentre(*again, filesAgain);
    again->Release();
    if (filesAgain.size() != files.size())
        __builtin_trap();
    return 0;
}
