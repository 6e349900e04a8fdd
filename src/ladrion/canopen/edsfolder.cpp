/*
 * Reads device texts and identities out of EDS files through CEdsProfile. The folder listing and
 * the single-file read share IdentityOf, so identities from either can be compared with each
 * other.
 */
#include "ladrion/canopen/edsfolder.h"

#include "baslet/core/edsprofile.h"
#include "baslet/fieldbus/edslibrary.h"

#include <QDir>

namespace {

EdsIdentity IdentityOf(const CEdsProfile& eds) {
    const QString value = u"DefaultValue"_qs;
    return {eds.Number(u"1018sub1"_qs, value), eds.Number(u"1018sub2"_qs, value),
            eds.Number(u"1018sub3"_qs, value)};
}

} // namespace

std::vector<EdsFileEntry> ListEdsFolder(const QString& folder) {
    std::vector<EdsFileEntry> entries;
    const QDir dir(folder);
    const QString info = u"DeviceInfo"_qs;
    // Entries keep the order of ListEdsFiles, and each profile lives for one pass only.
    for (const QString& name : ListEdsFiles(folder)) {
        const CEdsProfile eds(dir.filePath(name));
        entries.push_back({name, eds.Text(info, u"VendorName"_qs), eds.Text(info, u"ProductName"_qs),
                           eds.Text(info, u"BmpType"_qs), IdentityOf(eds)});
    }
    return entries;
}

EdsIdentity ReadEdsIdentity(const QString& path) {
    return IdentityOf(CEdsProfile(path));
}
