// The dialog's files: Track.data and the exported archives, and the CSV exchange.
#include "tools/pathscope/pathscopedlg.h"

#include "tools/pathscope/trackcsv.h"

#include "baslet/core/texthelpers.h"
#include "baslet/widgets/filedialogs.h"
#include "platform/messagebox.h"
#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/waitcursor.h"
#include "trellink/communicater.h"

#include <QDateTime>
#include <QFileInfo>

namespace pathscope {

namespace {

// The archive is chosen by the last four characters alone, in lower case as the filter writes them.
bool IsArchivePath(const QString& path) {
    // The test is case-sensitive, so a name ending in "DATA" is handled as CSV by both OnExport
    // and OnImport.
    return path.endsWith(u"data"_qs, Qt::CaseSensitive);
}

QPair<QString, QString> DataFileFilter() {
    return {g_language.GetString(u"3997501"_qs), u"*.data"_qs};
}

} // namespace

int CPathscopeDlg::SaveStateFile(const QString& path) const {
    CWaitCursor wait;
    return SaveTrackStateFile(path, m_state);
}

// Loads straight into m_state. A path that is not a file returns 0 before the state, the controls
// or the link settings are touched.
int CPathscopeDlg::LoadStateFile(const QString& path) {
    if (!QFileInfo(path).isFile())
        return 0;
    int result = 0;
    {
        CWaitCursor wait;
        // What was read before any damage stays.
        result = LoadTrackStateFile(path, m_state);
    }
    // Runs whatever the load returned: a damaged file may already have replaced part of m_state,
    // and the chart, controls and link settings have to agree with it.
    ShowLoadedState();
    CCommunicater::SetInterface(m_state.nInterface);
    CCommunicater::SetCommunicatCPPCfg(&m_state.link, this);
    if (m_state.bMaximized)
        showMaximized();
    return result;
}

// The order matters: ApplyPlane may fit the axes, and that fit reads the extremes of the series'
// points, so RebuildSeries has to fill them first.
void CPathscopeDlg::ShowLoadedState() {
    m_pChart->EnableRefresh(false);
    ApplyLineColour();
    RebuildSeries();
    m_pChart->RefreshCtrl();
    m_pChart->EnableRefresh(true);
    ShowControls();
    ApplyPlane();
    RebuildChannelTable();
}

int CPathscopeDlg::ExportCsv(const QString& path, bool ansi) const {
    return ExportTrackCsv(path, m_state, ansi);
}

int CPathscopeDlg::ImportCsv(const QString& path) {
    // The import works on a copy, so a failed one leaves m_state as it was. What the CSV does not
    // set keeps its current value.
    tagTrackState imported = m_state;
    if (!ImportTrackCsv(path, imported))
        return 0;
    m_state = std::move(imported);
    ShowLoadedState();
    return 1;
}

void CPathscopeDlg::OnExport() {
    // Takes the latest control values into m_state, which both kinds of export are written from.
    ReadControls();
    if (m_state.channels.isEmpty()) {
        platform::MessageBoxByKey(QStringLiteral("210738"), platform::MB_OK);
        return;
    }
    const QString name = g_TimeStampName(QDateTime::currentDateTime());
    QString path;
    const int filter = g_ExportFile(this, path, g_language.GetString(QStringLiteral("210170")), name,
                                    u"data"_qs, CsvFileFilters() << DataFileFilter());
    if (filter == 0)
        return;
    int result = 0;
    {
        CWaitCursor wait;
        // The ending of the path outranks the chosen filter: a name ending in "data" is saved as
        // an archive even under a CSV filter. For CSV, the second filter passes ansi as false and
        // the others pass true.
        result = IsArchivePath(path) ? SaveStateFile(path) : ExportCsv(path, filter != 2);
    }
    platform::MessageBoxByKey(result ? QStringLiteral("210916") : QStringLiteral("211023"), platform::MB_OK);
}

void CPathscopeDlg::OnImport() {
    QString path;
    if (!g_ImportFile(this, path, QString(), u"data"_qs,
                      {{g_language.GetString(u"3997005"_qs), u"*.csv"_qs}, DataFileFilter()}))
        return;
    int result = 0;
    {
        CWaitCursor wait;
        result = IsArchivePath(path) ? LoadStateFile(path) : ImportCsv(path);
    }
    platform::MessageBoxByKey(result ? QStringLiteral("210917") : QStringLiteral("211024"), platform::MB_OK);
}

} // namespace pathscope
