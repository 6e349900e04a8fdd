// Export and import of the recorded points: the binary data file and CSV in the ANSI code page or UTF-8.
#include "ladrion/monitor/elemgraphicmonview.h"

#include "ladrion/monitor/tracedatafile.h"
#include "ladrion/monitor/tracevalues.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/oscillochannel.h"
#include "baslet/elements/oscillovalues.h"
#include "baslet/widgets/filedialogs.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/archive.h"
#include "platform/messagebox.h"
#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartcustomaxisx.h"
#include "platform/widgets/chart/chartlineserie.h"
#include "platform/widgets/waitcursor.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

// Whether the path names the binary form: only the exact lower-case ending selects it.
bool IsDataPath(const QString& path) {
    // Export and import both ask here, so a name that was written as binary is also read back as
    // binary.
    return path.right(4) == u"data";
}

// Plain text passes unchanged. A comma, quote or line feed puts the cell in quotes with inner
// quotes doubled, so a"b becomes "a""b", which NextCsvRow turns back into a"b.
QString CsvCell(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

// One row from pos on: "," ends a cell, quotes switch quoting (two inside give one), CR, LF or CR LF end
// the row. False at the end of the text with nothing read.
bool NextCsvRow(const QString& text, qsizetype& pos, QStringList& cells) {
    cells.clear();
    while (pos < text.size()) {
        QString cell;
        bool quoted = false;
        // Tells a cell that is there but empty, such as "" or the one before a comma, from a line
        // with nothing on it.
        bool any = false;
        bool rowEnd = false;
        for (; pos < text.size(); ++pos) {
            const QChar c = text[pos];
            if (c == u'"') {
                // Inside quotes a doubled quote is one literal quote and quoting goes on; a single
                // one falls through and ends it.
                if (quoted && pos + 1 < text.size() && text[pos + 1] == u'"') {
                    cell += u'"';
                    ++pos;
                } else {
                    quoted = !quoted;
                }
                any = true;
            } else if (!quoted && c == u',') {
                // Step over the comma before leaving, since the break skips the loop's own
                // increment. Cells stay at their positions this way: ",5" gives an empty cell and
                // then "5".
                ++pos;
                any = true;
                break;
            } else if (!quoted && (c == u'\r' || c == u'\n')) {
                // CR LF is taken as one row end, two characters at once; otherwise the LF would be
                // met again as an empty row.
                pos += c == u'\r' && pos + 1 < text.size() && text[pos + 1] == u'\n' ? 2 : 1;
                rowEnd = true;
                break;
            } else {
                cell += c;
                any = true;
            }
        }
        // Once the row has a cell, the last one is kept even when empty, so "1," followed by a
        // line end gives two cells.
        if (any || !cells.isEmpty())
            cells << cell;
        if (rowEnd || pos >= text.size()) {
            if (!cells.isEmpty())
                return true;
            continue; // an empty row is skipped
        }
    }
    return !cells.isEmpty();
}

} // namespace

// The channels are validated first, which may also rewrite their names, so the CSV header and the
// data file get the checked form.
void CElemGraphicMonView::OnExportData() {
    if (!ValidateChannels())
        return;
    const QString name = g_TimeStampName(QDateTime::currentDateTime());
    QString path;
    const int filter =
        g_ExportFile(this, path, g_language.GetString(QStringLiteral("210170")), name, QStringLiteral("data"),
                     CsvFileFilters() << qMakePair(QStringLiteral("Bin(*.data)"), QStringLiteral("*.data")));
    if (filter == 0)
        return;
    // The path's ending picks the form; the chosen filter only matters for CSV, where 2 clears the
    // ansi argument. The inner scope ends the wait cursor before the message box opens.
    bool done = false;
    {
        CWaitCursor wait;
        done = IsDataPath(path) ? WriteDataFile(path) : ExportCsv(path, filter != 2);
    }
    platform::MessageBoxByKey(done ? QStringLiteral("3996604") : QStringLiteral("211023"), platform::MB_OK);
}

void CElemGraphicMonView::OnImportData() {
    QString path;
    if (!g_ImportFile(this, path, QString(), QStringLiteral("data"),
                      {{QStringLiteral("CSV(*.csv)"), QStringLiteral("*.csv")},
                       {QStringLiteral("Bin(*.data)"), QStringLiteral("*.data")}}))
        return;
    bool done = false;
    {
        CWaitCursor wait;
        done = IsDataPath(path) ? ReadDataFile(path) : ImportCsv(path);
    }
    platform::MessageBoxByKey(done ? QStringLiteral("3996605") : QStringLiteral("211024"), platform::MB_OK);
}

// Copies the settings into a record but not the points: those are streamed from each series
// through the callback while the file is written. A failed write removes the file, so no
// half-written one stays behind.
bool CElemGraphicMonView::WriteDataFile(const QString& path) {
    tagTraceDataFile file;
    file.nPeriod = m_nPeriod;
    file.nTimeDiv = m_nTimeDiv;
    file.channels = m_channels;
    // Every series is recorded, also those without a channel, in the order of m_series. The
    // callback below relies on that order, since its index j picks the series whose points follow.
    for (const CChartLineSerie* serie : m_series)
        file.series.push_back({serie->m_bBitChannel, serie->m_dOffset, serie->m_dScale,
                               ColorRefFromColor(serie->GetColor()), serie->IsVisible()});
    file.bTrigEnable = m_trigger.bEnable;
    file.nTrigChannel = m_trigger.nChannel;
    file.nTrigCondition = m_trigger.nCondition;
    file.dTrigValue = m_trigger.dValue;
    file.bSeparate = m_flags.bSeparate;
    file.bScrollWnd = m_flags.bScroll;
    file.bStopAfterTrig = m_trigger.bStopAfter;
    file.nStopTime = m_trigger.nStopTime;
    QDir().mkpath(QFileInfo(path).absolutePath());
    CFile out;
    if (!out.Open(path, CFile::modeCreate | CFile::modeWrite))
        return false;
    try {
        CArchive ar(&out, CArchive::store, CArchive::kDefaultBufferSize);
        WriteTraceDataFile(ar, file,
                           [this](CArchive& a, int j) { m_series[std::size_t(j)]->SerializePoints(a); });
        // Closed inside the try, so that an exception raised while closing also counts as a failed
        // write and leads to the removal below.
        ar.Close();
        out.Close();
    } catch (const CException&) {
        // The file is closed before it is removed, because Windows normally refuses to delete a
        // file that is still open.
        out.Close();
        QFile::remove(path);
        return false;
    }
    return true;
}

bool CElemGraphicMonView::ReadDataFile(const QString& path) {
    if (!QFileInfo::exists(path))
        return false;
    CFile in;
    if (!in.Open(path, CFile::modeRead))
        return false;
    tagTraceDataFile file;
    try {
        CArchive ar(&in, CArchive::load, CArchive::kDefaultBufferSize);
        ReadTraceDataFile(ar, m_nMaxChannels, file);
    } catch (const CException&) {
        // A damaged file changes nothing.
        return false;
    }
    // Refreshing is off until the settings and axes match the new points. ApplyDataFile must come
    // first: AfterDataLoaded takes the tick step from m_nTimeDiv and the axis range from the
    // loaded points.
    m_pChart->EnableRefresh(false);
    ApplyDataFile(file);
    AfterDataLoaded();
    m_pChart->EnableRefresh(true);
    return true;
}

// Common start of both imports: replaces the channel list, cut to m_nMaxChannels, and resets every
// series, not only those that get a channel. Callers set series attributes and points afterwards,
// or the reset would act on the new ones.
void CElemGraphicMonView::TakeChannels(const QList<tagOscilloElem>& channels) {
    m_channels = channels;
    if (m_channels.size() > m_nMaxChannels)
        m_channels.resize(m_nMaxChannels);
    for (int i = 0; i < int(m_series.size()); ++i)
        ResetSerie(i);
    // The trigger names its channel by index, which would now point into a different list.
    ClearTrigger();
}

// TakeChannels has to run before anything else here, because it resets the series and clears the
// trigger that the following lines fill from the record.
void CElemGraphicMonView::ApplyDataFile(const tagTraceDataFile& file) {
    TakeChannels(file.channels);
    m_nPeriod = file.nPeriod;
    m_nTimeDiv = file.nTimeDiv;
    // Bounded by both sizes, as the record and the view need not hold the same number of series.
    for (std::size_t j = 0; j < file.series.size() && j < m_series.size(); ++j) {
        const tagTraceSeriesRecord& record = file.series[j];
        CChartLineSerie* serie = m_series[j];
        serie->m_bBitChannel = record.bBitChannel;
        serie->m_dOffset = record.dOffset;
        serie->m_dScale = record.dScale;
        serie->SetColor(ColorFromColorRef(record.dwColor));
        serie->SetVisible(record.bVisible);
    }
    m_trigger.bEnable = file.bTrigEnable;
    m_trigger.nChannel = file.nTrigChannel;
    m_trigger.nCondition = file.nTrigCondition;
    m_trigger.dValue = file.dTrigValue;
    for (std::size_t j = 0; j < file.points.size() && j < m_series.size(); ++j)
        m_series[j]->SetPoints(file.points[j].x.data(), file.points[j].y.data(), file.points[j].x.size());
    // Without the tail, the view keeps its current lane, scroll and stop settings; ClearTrigger
    // leaves the two stop fields alone as well.
    if (file.bHasTail) {
        m_flags.bSeparate = file.bSeparate != 0;
        m_flags.bScroll = file.bScrollWnd != 0;
        m_trigger.bStopAfter = file.bStopAfterTrig;
        m_trigger.nStopTime = file.nStopTime;
    }
    SetEditText(ID_PERIOD_EDIT, int(m_nPeriod));
    SetEditText(ID_SPAN_EDIT, int(m_nTimeDiv));
}

void CElemGraphicMonView::AfterDataLoaded() {
    m_pAxisX->SetTickStep(m_nTimeDiv);
    ResetAxes(true);
    // ResetAxes does not have to cover the loaded times, so the range is extended when the newest
    // point lies beyond its end.
    const double latest = LatestPointTime(false);
    double start = 0, end = 0;
    m_pAxisX->GetMinMax(start, end);
    if (latest > end)
        m_pAxisX->ExtendRange(latest, true);
    ApplyGridHeight();
    FillChannelGrid();
    ApplyLanes(false);
    UpdateCursorColumns();
    UpdateValueColumns();
    UpdateToolBar();
}

// Each channel gets its own time and value column, because the series may differ in length and
// times. The longest one sets the row count.
bool CElemGraphicMonView::ExportCsv(const QString& path, bool ansi) {
    QString text;
    QStringList header;
    std::size_t rows = 0;
    for (int i = 0; i < m_channels.size(); ++i) {
        header << OscilloCsvTimeHeader() << CsvCell(OscilloCsvColumnName(m_channels[i]));
        rows = std::max(rows, m_series[std::size_t(i)]->GetPointsCount());
    }
    text += header.join(u',') + u'\n';
    for (std::size_t r = 0; r < rows; ++r) {
        QStringList cells;
        for (int i = 0; i < m_channels.size(); ++i) {
            const CChartLineSerie* serie = m_series[std::size_t(i)];
            // Two empty cells keep the channels to the right in their columns. With 3 points in
            // the first channel and 1 in the second, rows two and three end in ",,", and ImportCsv
            // skips such pairs.
            if (r >= serie->GetPointsCount()) {
                cells << QString() << QString();
                continue;
            }
            // The fraction of the time is cut, not rounded: 12.875 is written as 12.
            cells << QString::number(qint64(std::trunc(serie->GetXPointValue(r))))
                  << CsvCell(FormatOscilloValue(serie->GetYPointValue(r), int(m_channels[i].dwDataType)));
        }
        text += cells.join(u',') + u'\n';
    }
    return CCsvDataManager::SaveData(text, path, ansi ? 1 : 0) != 0;
}

// The text must load and its header must parse before the view is touched, so a failed import
// leaves the old trace in place.
bool CElemGraphicMonView::ImportCsv(const QString& path) {
    QString text;
    if (!CCsvDataManager::LoadData(text, path))
        return false;
    qsizetype pos = 0;
    QStringList cells;
    if (!NextCsvRow(text, pos, cells))
        return false;
    std::optional<QList<tagOscilloElem>> channels = ParseOscilloCsvHeader(cells, m_nMaxChannels);
    if (!channels)
        return false;
    // These attributes are set here rather than taken from the file: colour by position in the
    // palette, scale 1 and visible.
    for (int k = 0; k < channels->size(); ++k) {
        tagOscilloElem& channel = (*channels)[k];
        channel.dwColor = TracePaletteColour(k);
        channel.dScale = 1.0;
        channel.bVisible = 1;
    }
    m_pChart->EnableRefresh(false);
    TakeChannels(*channels);
    for (int k = 0; k < m_channels.size(); ++k) {
        m_series[std::size_t(k)]->SetVisible(true);
        m_series[std::size_t(k)]->m_bBitChannel = m_channels[k].dwDataType == ZQM_DATA_BOOL ? 1 : 0;
    }
    // Sized by m_channels, not by the parsed list, since TakeChannels may have shortened it.
    std::vector<std::vector<double>> xs(std::size_t(m_channels.size())), ys(std::size_t(m_channels.size()));
    while (NextCsvRow(text, pos, cells)) {
        // Channel k sits in cells 2k and 2k+1. A row that is too short still serves the channels
        // it has in full: three cells feed channel 0 only.
        for (int k = 0; k < m_channels.size() && 2 * k + 1 < cells.size(); ++k) {
            const QString& time = cells[2 * k];
            const QString& value = cells[2 * k + 1];
            // A pair counts only when both halves are there. This keeps xs and ys equally long,
            // which SetPoints needs as it gets one count for both.
            if (time.isEmpty() || value.isEmpty())
                continue;
            xs[std::size_t(k)].push_back(ReadNumberText(time));
            // For a BOOL channel only the exact text ON gives 1; any other text gives 0.
            ys[std::size_t(k)].push_back(m_channels[k].dwDataType == ZQM_DATA_BOOL
                                             ? (value == u"ON" ? 1.0 : 0.0)
                                             : ReadNumberText(value));
        }
    }
    for (int k = 0; k < m_channels.size(); ++k)
        m_series[std::size_t(k)]->SetPoints(xs[std::size_t(k)].data(), ys[std::size_t(k)].data(),
                                            xs[std::size_t(k)].size());
    AfterDataLoaded();
    m_pChart->EnableRefresh(true);
    return true;
}
