// Readers of the core file formats on arbitrary bytes: CSV tables, the document cipher's protected form,
// the controller file container head and the block transform.
#include "baslet/core/crypter.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/zqmfile.h"
#include "platform/file.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir dir;
    static const QString path = dir.filePath(u"input"_qs);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(bytes);
    }
    QList<tagCsvData> rows;
    CCsvDataManager::LoadData(rows, path);
    CCsvDataManager table;
    table.LoadStringData(path);

    CMemFile plain;
    CProtection protection;
    CCrypter::DecryptProg(path, plain, 27, 11, int(size & 1), &protection, CCrypter::CallToken());
    int mark = 0;
    CCrypter::IsCrypted(path, 13, mark);
    int match = 0;
    CCrypter::VerifyPSW(path, u"pw"_qs, 27, match, 0);
    QByteArray out;
    CCrypter::RSA_CryptData(bytes, 0, out);

    CMemFile image(bytes);
    CZQMFile container;
    container.ReadZQMFileHead(image, ZQM_FILE_SYSBLOCK);
    return 0;
}
