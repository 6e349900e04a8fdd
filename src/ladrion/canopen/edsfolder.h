#pragma once
// The EDS files of the device library folder as the library pane lists them and import searches them:
// by file name, each read once for its device texts and identity.

#include <QString>

#include <cstdint>
#include <vector>

struct EdsIdentity {
    std::uint32_t vendorId = 0;
    std::uint32_t productCode = 0;
    std::uint32_t revision = 0;
    bool operator==(const EdsIdentity&) const = default;
};

struct EdsFileEntry {
    QString fileName;
    QString vendorName;
    QString productName;
    QString bmpType;
    EdsIdentity identity;
};

// The folder's device description files (ListEdsFiles), each read once.
std::vector<EdsFileEntry> ListEdsFolder(const QString& folder);
// The identity object's defaults of a file: 0 for what cannot be read.
EdsIdentity ReadEdsIdentity(const QString& path);
