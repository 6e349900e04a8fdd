// Export and import of the trajectory view: the CSV trajectory file and the trajectory data file.

#include "tools/qelm/trajectory/viewtrajectory.h"

#include "tools/qelm/core/trajectoryfile.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/filedialogs.h"
#include "baslet/widgets/mytoolbar.h"
#include "baslet/widgets/tiplistctrl.h"
#include "platform/messagebox.h"
#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartlineserie.h"
#include "platform/widgets/waitcursor.h"

#include <QDateTime>

namespace qelm {

namespace {

QPair<QString, QString> DataFileFilter() {
    return {g_language.GetString(QStringLiteral("3997500")), QStringLiteral("*.data")};
}

bool IsDataFile(const QString& path) {
    // Only the last four characters count, in either case: "run.DATA" is a data file, "run.csv" is
    // not.
    return path.right(4).compare(QLatin1String("data"), Qt::CaseInsensitive) == 0;
}

void Report(bool done, const char* success, const char* failure) {
    platform::MessageBoxByKey(QString::fromLatin1(done ? success : failure),
                              platform::MB_OK |
                                  (done ? platform::MB_ICONINFORMATION : platform::MB_ICONWARNING));
}

} // namespace

// Writes the curves to a file in the format given by the path's ending, not by the chosen filter.
// A data file stores the whole group, while a CSV file gets one column for each visible channel.
void CViewTrajectory::OnExport() {
    if (VisibleCount() == 0) {
        platform::MessageBoxByKey(QStringLiteral("210738"), platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    const FileFilterList filters = CsvFileFilters() << DataFileFilter();
    QString path;
    const int filter = g_ExportFile(this, path, g_language.GetString(QStringLiteral("210170")),
                                    QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")),
                                    QStringLiteral("data"), filters);
    // A result of 0 means that no file was chosen, so nothing is written or reported.
    if (filter == 0)
        return;
    bool written = false;
    {
        // The inner block ends the wait cursor before Report opens its message box.
        const CWaitCursor wait;
        if (IsDataFile(path)) {
            // Colour and gain edits land on the series, so the group is synchronised before it is
            // saved.
            SyncData(true);
            written = m_pGroup->SaveFile(path) != 0;
        } else {
            QList<tagTrajectoryColumn> columns;
            for (int i = 0; i < ChannelCount(); ++i) {
                const CChartLineSerie* serie = Serie(i);
                if (!serie->IsVisible())
                    continue;
                tagTrajectoryColumn column{m_pGroup->m_arrParams[i].GetKeyText(), {}};
                column.arrPoints.reserve(qsizetype(serie->GetPointsCount()));
                // Each point is stored as its time and value, so curves with different numbers of
                // points can be exported together.
                for (std::size_t k = 0; k < serie->GetPointsCount(); ++k)
                    column.arrPoints.append({serie->GetXPointValue(k), serie->GetYPointValue(k)});
                columns.append(std::move(column));
            }
            written = CCsvDataManager::SaveData(WriteTrajectoryCsv(columns), path, filter == 2 ? 0 : 1) != 0;
        }
    }
    Report(written, "210916", "211023");
}

// Reads into a local result first and touches the view only if reading succeeded, so a failed
// import leaves the channels and settings as they were.
void CViewTrajectory::OnImport() {
    const FileFilterList filters = {
        {g_language.GetString(QStringLiteral("3997005")), QStringLiteral("*.csv")}, DataFileFilter()};
    QString path;
    if (!g_ImportFile(this, path, QString(), QStringLiteral("data"), filters))
        return;
    bool read = false;
    {
        const CWaitCursor wait;
        tagTrajectoryImport channels;
        if (IsDataFile(path)) {
            CFunGroup file;
            read = ReadTrajectoryData(path, *m_pModule, file, channels) != 0;
            if (read) {
                // These settings have to be in place before ApplyImport, which checks m_bStacked.
                // The time span is raised to at least 1, so a stored 0 becomes 1.
                m_nTimeSpan = std::max(file.m_nTimeSpan, 1);
                m_bAutoScroll = file.m_bAutoScroll != 0;
                m_bStacked = file.m_bStacked != 0;
                m_bAutoScale = file.m_bAutoScale != 0;
                m_bTriggered = file.m_bTriggered;
                m_bTriggerEnable = file.m_bTriggerEnable;
                m_nTriggerChannel = file.m_nTriggerChannel;
                m_nTriggerCondition = file.m_nTriggerCondition;
                m_dTriggerValue = file.m_dTriggerValue;
                DivisionBox()->SetText(QString::number(m_nTimeSpan));
            }
        } else {
            QString text;
            read = CCsvDataManager::LoadData(text, path) && ReadTrajectoryCsv(text, *m_pModule, channels);
            if (read) {
                // The trigger settings go back to their defaults, since they may refer to a
                // channel of the previous set. Time span, scrolling and stacking stay as the user
                // left them.
                m_bTriggerEnable = 0;
                m_nTriggerChannel = 0;
                m_nTriggerCondition = 0;
                m_dTriggerValue = 0;
                // A CSV file carries no curve settings: every channel is shown in its default colour.
                for (qsizetype j = 0; j < channels.arrCurves.size(); ++j) {
                    CFunParameter& curve = channels.arrCurves[j];
                    curve.m_nColor = std::int32_t(ColorRefFromColor(DefaultSerieColour(int(j))));
                    curve.m_dScale = 1.0;
                }
            }
        }
        if (read)
            ApplyImport(channels);
    }
    Report(read, "210917", "211024");
}

// Replaces all channels and curves at once. It expects a curve in arrCurves for each entry of
// arrParams, at the same index.
void CViewTrajectory::ApplyImport(const tagTrajectoryImport& read) {
    // Refreshing is held back while the series and the group do not match. An early return added
    // below would have to turn it on again.
    m_pChart->EnableRefresh(false);
    // All series are reset, so an import with fewer channels leaves no old curves behind.
    for (int i = 0; i < kSeries; ++i)
        ResetSerie(i);
    // The group is replaced before the loop, because ChannelCount then decides how many curves are
    // taken.
    m_pGroup->m_arrParams = read.arrParams;
    for (int j = 0; j < ChannelCount(); ++j)
        TakeCurve(j, read.arrCurves[j]);
    ResetAxes();
    FillRows();
    if (m_bStacked)
        ApplyBands();
    m_pChart->RefreshCtrl();
    ApplyAutoGains();
    m_pChart->EnableRefresh(true);
    UpdateReadouts();
    UpdateCommands();
}

} // namespace qelm
