// Project documents opened from arbitrary bytes: the IL and DB text documents, the global variable table
// and the user variable set go through the document header, the cipher and their own bodies.
#include "baslet/core/dbdata.h"
#include "baslet/core/gvttable.h"
#include "baslet/core/ildata.h"
#include "baslet/elements/customvardata.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir dir;
    static const QString path = dir.filePath(u"input"_qs);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    CILData il;
    il.OpenFile(path);
    CDBData db;
    db.OpenFile(path);
    CGVTTable gvt;
    gvt.OpenFile(path);
    CCustomVarData vars;
    vars.OpenFile(path);
    return 0;
}
