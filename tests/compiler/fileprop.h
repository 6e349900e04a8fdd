#pragma once
// One entry of a test project's file list.

#include "baslet/core/projectrecords.h"

#include <QFileInfo>

inline tagFileProp FileProp(std::uint32_t id, std::uint32_t type, std::uint32_t category,
                            const QString& path) {
    tagFileProp f;
    f.dwFileId = id;
    f.dwType = type;
    f.dwCategory = category;
    f.strPath = path;
    f.strName = QFileInfo(path).fileName();
    return f;
}
