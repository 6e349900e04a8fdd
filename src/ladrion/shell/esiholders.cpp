// The ESI descriptions of the Public library by vendor id, for the motion slave sheet.

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/fieldbus/esicfgdata.h"

#include <QDir>

CESICfgData* CTamberlinApp::GetEsiHolder(quint32 vendorId) {
    if (!m_bEsiHoldersRead) {
        // Set before reading, so a library without usable files is not searched again at each
        // request.
        m_bEsiHoldersRead = true;
        const QDir library(GetPublicPath());
        for (const QString& name : library.entryList({u"*.xml"_qs}, QDir::Files, QDir::Name)) {
            auto holder = std::make_shared<CESICfgData>();
            holder->m_strFileName = library.filePath(name);
            // Files come in name order, so when two carry the same vendor id the later name
            // replaces the earlier. A file that fails to open is left out.
            if (holder->OpenESICfgData(holder->m_strFileName))
                m_esiHolders[holder->m_dwVendorId] = std::move(holder);
        }
    }
    const auto found = m_esiHolders.find(vendorId);
    return found == m_esiHolders.end() ? nullptr : found->second.get();
}

void CTamberlinApp::ResetEsiHolders() {
    m_esiHolders.clear();
    m_bEsiHoldersRead = false;
}
