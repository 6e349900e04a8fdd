#pragma once

#include <QFileInfo>
#include <QString>

namespace ladrion::test {

// A file the build put in its bin folder (programs, Config, test models), found at run time beside the
// running program (tests) or in the bin folder next to its own (fuzz targets, benchmarks). Resolving it here
// rather than in a compile definition keeps the checkout's path out of the objects, so every clone shares
// one compiler cache.
inline QString BinFile(const QString& relative) {
    const QString folder =
        QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
    const QString beside = folder + u'/' + relative;
    // A folder of the build tree may carry a program's name (bench/simulator): only a file, or anything in
    // a folder that holds Config (the bin folder), is taken from beside.
    const bool inBin = QFileInfo::exists(folder + QStringLiteral("/Config"));
    return inBin || QFileInfo(beside).isFile() ? beside : folder + QStringLiteral("/../bin/") + relative;
}

inline QString ConfigFile(const QString& relative) {
    return BinFile(QStringLiteral("Config/") + relative);
}

} // namespace ladrion::test
