// The cam graph dialog's text file and its push-rod table.
#include "ladrion/cam/camgraphdlg.h"

#include "ladrion/cam/camcommon.h"
#include "ladrion/cam/cammandrilldlg.h"
#include "ladrion/cam/camtextfile.h"
#include "ladrion/cam/stgrid.h"

#include "baslet/widgets/filedialogs.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

#include <QFile>
#include <QLineEdit>

#include <cstdlib>

namespace {

const FileFilterList kTextFilter{{u"*.txt"_qs, u"*.txt"_qs}};

} // namespace

// Reads the edit fields, not the m_str members, so the result is what the screen shows. The rows
// stay empty: ExportFile fills them from the grid.
CamTextTable CCamGraphDlg::ShownTexts() const {
    CamTextTable table;
    table.millimetres = m_nUnit == 1;
    table.masterLength = m_pMasterLength->text();
    table.slaveLower = m_pSlaveLower->text();
    table.slaveUpper = m_pSlaveUpper->text();
    return table;
}

void CCamGraphDlg::ExportFile() {
    QString path;
    if (g_ExportFile(this, path, CamText("210170"), {}, u"txt"_qs, kTextFilter) == 0)
        return;
    CamTextTable table = ShownTexts();
    for (int row = 1; row <= Rows(); ++row)
        table.rows.push_back({m_pGrid->TextMatrix(row, COL_MASTER), m_pGrid->TextMatrix(row, COL_SLAVE),
                              m_pGrid->TextMatrix(row, COL_SPEED), m_pGrid->TextMatrix(row, COL_SHAPE)});
    const QByteArray bytes = WriteCamText(table);
    QFile file(path);
    // Truncate drops the tail of a longer older file. A short write counts as a failure just like
    // a failed open, and testing the open first keeps write off a closed file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        CamWarn("211023");
        return;
    }
    file.close();
    platform::MessageBoxByKey(u"3987004"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
}

void CCamGraphDlg::ImportFile() {
    QString path;
    if (g_ImportFile(this, path, {}, u"txt"_qs, kTextFilter) == 0)
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Parsing works on this local table, so the dialog keeps its contents until both the bad-line
    // check and the length check have passed.
    CamTextTable table = ShownTexts();
    const CamTextRead read = ReadCamText(file.readAll(), m_shapes, table);
    if (read.badLine > 0) {
        platform::MessageBoxByKey(u"3987001"_qs, platform::MB_OK | platform::MB_ICONWARNING, read.badLine,
                                  read.badShape);
        return;
    }
    // A length of 0 or less has no chart to sample on.
    if (!(std::strtod(table.masterLength.toLatin1().constData(), nullptr) > 0)) {
        CamWarn("210839");
        return;
    }
    m_nUnit = table.millimetres ? 1 : 0;
    SetUnitTexts();
    m_strMasterLength = table.masterLength;
    m_strSlaveLower = table.slaveLower;
    m_strSlaveUpper = table.slaveUpper;
    m_pMasterLength->setText(m_strMasterLength);
    m_pSlaveLower->setText(m_strSlaveLower);
    m_pSlaveUpper->setText(m_strSlaveUpper);
    // Row 0 holds no point, hence one row more than the table: three points need four rows.
    m_pGrid->SetRows(int(table.rows.size()) + 1);
    // Field f goes to column COL_MASTER + f, so the four column numbers must be consecutive.
    for (std::size_t i = 0; i < table.rows.size(); ++i)
        for (int f = 0; f < 4; ++f)
            m_pGrid->SetTextMatrix(int(i) + 1, COL_MASTER + f, table.rows[i][size_t(f)]);
    DecorateRows();
    for (CSTGrid* chart : m_charts)
        chart->RemoveAllSeries();
    m_segments.clear();
    // The marker went with the series above; a stale id would make the next OnChartMouseDown
    // remove a series by a number that no longer belongs to the marker.
    m_nGrabbed = -1;
    m_nMarker = -1;
    SetMasterAxes(std::strtod(m_strMasterLength.toLatin1().constData(), nullptr));
    ApplySlaveRange();
    RebuildSegments();
    platform::MessageBoxByKey(u"210848"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
}

// The dialog gets m_cam.mandrill by reference and the length text as currently typed. DoModal's
// result is not needed here.
void CCamGraphDlg::OnPushRods() {
    CCamMandrillDlg dialog(m_cam.mandrill, m_nUnit, m_pMasterLength->text(), nullptr);
    dialog.DoModal();
}
