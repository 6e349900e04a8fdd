// The cam graph dialog of the eight-cam model on a record built in code: the table and its editing rules,
// the segments it keeps in step on the charts, points inserted, deleted and dragged, the lengths, the text
// file and what OK writes.

#include "camfixture.h"

#include "ladrion/cam/camgraphdlg.h"
#include "ladrion/cam/camtextfile.h"
#include "ladrion/cam/stgrid.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/projcenter.h"
#include "platform/codepage.h"
#include "platform/messagebox.h"
#include "platform/widgets/chart/chartaxis.h"
#include "platform/widgets/chart/chartxyserie.h"

#include <QFile>
#include <QLineEdit>

#include <memory>

namespace {

using Graph = CCamGraphDlg;

tagCamLine GraphPoint(double master, double slave, double speed, quint8 shape) {
    return tagCamLine{master, slave, speed, 0, shape};
}

class CamGraphDlgTest : public CamFixture {
protected:
    void SetUp() override {
        CamFixture::SetUp();
        UseModel(0, 8);
        cam().general.dMasterLength = 1000;
        cam().general.dSlaveLower = -500;
        cam().general.dSlaveUpper = 500;
    }
    void TearDown() override {
        dialog.reset();
        CamFixture::TearDown();
    }
    CCamSetting5& cam() { return Info().CamSetting5[2]; }
    Graph& Open(std::vector<tagCamLine> lines) {
        cam().general.lines = std::move(lines);
        dialog = std::make_unique<Graph>(cam());
        dialog->resize(1100, 700);
        dialog->show();
        QCoreApplication::processEvents();
        return *dialog;
    }
    CVSFlexGrid& Grid() { return *dialog->Grid(); }
    QString Cell(int row, int col) { return Grid().TextMatrix(row, col); }
    QStringList Column(int col) {
        QStringList texts;
        for (int row = 1; row < Grid().Rows(); ++row)
            texts << Cell(row, col);
        return texts;
    }
    QString LastKey() { return Dialogs().Keys().value(Dialogs().Keys().size() - 1); }
    static QString Shape(int index) { return Text("210838").split(u'|').value(index); }
    // Types into a length box and leaves it.
    void TypeLength(int id, const QString& text) {
        auto* edit = Control<QLineEdit>(dialog.get(), id);
        edit->setText(text);
        emit edit->editingFinished();
    }
    QString Length(int id) { return Control<QLineEdit>(dialog.get(), id)->text(); }
    CChartXYSerie* Serie(CSTGrid* chart, int id) {
        return dynamic_cast<CChartXYSerie*>(chart->GetSerie(unsigned(id)));
    }

    std::unique_ptr<Graph> dialog;
};

// Four points: a curve to 300, a line to 600 (slope 0.5), a curve to the end.
std::vector<tagCamLine> GraphFourPoints() {
    return {GraphPoint(0, 0, 0, 0), GraphPoint(300, 100, 0.5, 1), GraphPoint(600, 250, 0.5, 0),
            GraphPoint(1000, 0, 0, 1)};
}

TEST_F(CamGraphDlgTest, OnePointOpensWithoutACurveAndOkIsRefused) {
    Open({GraphPoint(0, 0, 0, 0)});
    EXPECT_EQ(Grid().Rows(), 2);
    EXPECT_TRUE(dialog->Segments().empty());
    EXPECT_EQ(dialog->PositionChart()->GetSeriesCount(), 0u);
    Dialogs().ExpectBox(platform::IDOK);
    Press(dialog.get(), CScrollDialog::IDOK);
    EXPECT_EQ(LastKey(), u"3987003"_qs);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(cam().general.lines.size(), 1u);
}

TEST_F(CamGraphDlgTest, PulsesShowWholeNumbersTowardZeroAndSpeedsTwoDecimals) {
    Open({GraphPoint(0, -20.9, 1.5, 0), GraphPoint(1000.7, 300.2, -0.125, 7)});
    EXPECT_EQ(Column(Graph::COL_MASTER), (QStringList{u"0"_qs, u"1000"_qs}));
    EXPECT_EQ(Column(Graph::COL_SLAVE), (QStringList{u"-20"_qs, u"300"_qs}));
    EXPECT_EQ(Column(Graph::COL_SPEED), (QStringList{u"1.50"_qs, u"-0.13"_qs}));
    // A stored shape beyond the list shows its last item; the icons leave out the ends.
    EXPECT_EQ(Cell(2, Graph::COL_SHAPE), Shape(1));
    EXPECT_TRUE(Grid().CellPicture(1, Graph::COL_INSERT).isNull());
    EXPECT_FALSE(Grid().CellPicture(2, Graph::COL_INSERT).isNull());
    EXPECT_TRUE(Grid().CellPicture(2, Graph::COL_DELETE).isNull());
    EXPECT_EQ(Length(Graph::IDC_MASTER_LENGTH), u"1000"_qs);
    EXPECT_EQ(Length(Graph::IDC_SLAVE_LOWER), u"-500"_qs);
}

TEST_F(CamGraphDlgTest, LinesKeepTheirSlopeThroughEdits) {
    Open(GraphFourPoints());
    // The speed of a line's end moves its slave so the line keeps the typed slope; the curve before meets it.
    EditCellText(Grid(), 3, Graph::COL_SPEED, u"1"_qs);
    EXPECT_EQ(Cell(3, Graph::COL_SLAVE), u"400"_qs);
    EXPECT_EQ(Cell(2, Graph::COL_SPEED), u"1.00"_qs);
    // A slave moved on a line's start: the line's slope and the curve before follow.
    EditCellText(Grid(), 2, Graph::COL_SLAVE, u"250"_qs);
    EXPECT_EQ(Cell(3, Graph::COL_SPEED), u"0.50"_qs);
    EXPECT_EQ(Cell(2, Graph::COL_SPEED), u"0.50"_qs);
    // The last row made a line: its slope, and the curve before it ends with the same speed.
    EditCellText(Grid(), 4, Graph::COL_SHAPE, Shape(0));
    EXPECT_EQ(Cell(4, Graph::COL_SPEED), u"-1.00"_qs);
    EXPECT_EQ(Cell(3, Graph::COL_SPEED), u"0.50"_qs); // row 3 is a line, not a curve: kept
    EditCellText(Grid(), 3, Graph::COL_SHAPE, Shape(1));
    EditCellText(Grid(), 4, Graph::COL_SHAPE, Shape(1));
    EditCellText(Grid(), 4, Graph::COL_SHAPE, Shape(0));
    EXPECT_EQ(Cell(3, Graph::COL_SPEED), u"-1.00"_qs);
    // A text not in the shape list is refused.
    Dialogs().ExpectBox(platform::IDOK);
    EditCellText(Grid(), 4, Graph::COL_SHAPE, u"Spline"_qs);
    EXPECT_EQ(LastKey(), u"3987002"_qs);
    EXPECT_EQ(Cell(4, Graph::COL_SHAPE), Shape(0));
    // Every segment still mirrors its rows.
    ASSERT_EQ(dialog->Segments().size(), 3u);
    EXPECT_EQ(dialog->Segments()[2].startSpeed, -1);
    EXPECT_EQ(dialog->Segments()[2].shape, 0);
}

TEST_F(CamGraphDlgTest, EditsOutsideTheRulesAreRefused) {
    Open(GraphFourPoints());
    // The ends' fixed cells take no edit.
    for (const auto& [row, col, refused] :
         {std::tuple{1, int(Graph::COL_MASTER), true}, std::tuple{1, int(Graph::COL_SLAVE), true},
          std::tuple{4, int(Graph::COL_MASTER), true}, std::tuple{4, int(Graph::COL_SLAVE), false},
          std::tuple{2, int(Graph::COL_INSERT), true}}) {
        bool cancel = false;
        emit Grid().BeforeEdit(row, col, cancel);
        EXPECT_EQ(cancel, refused) << row << ' ' << col;
    }
    for (const char* master : {"600", "0", "700"}) {
        Dialogs().ExpectBox(platform::IDOK);
        EditCellText(Grid(), 2, Graph::COL_MASTER, QString::fromLatin1(master));
        EXPECT_EQ(LastKey(), u"210845"_qs) << master;
        EXPECT_EQ(Cell(2, Graph::COL_MASTER), u"300"_qs);
    }
    EditCellText(Grid(), 2, Graph::COL_MASTER, u"599"_qs);
    EXPECT_EQ(Cell(2, Graph::COL_MASTER), u"599"_qs);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(CamGraphDlgTest, PointsAreInsertedAtMidpointsAndDeletedWithTheirSegments) {
    Open({GraphPoint(0, 0, 0, 0), GraphPoint(301, 101, 0, 1), GraphPoint(1000, 0, 0, 1)});
    ClickCell(&Grid(), 2, Graph::COL_INSERT);
    EXPECT_EQ(Column(Graph::COL_MASTER), (QStringList{u"0"_qs, u"150"_qs, u"301"_qs, u"1000"_qs}));
    EXPECT_EQ(Cell(2, Graph::COL_SLAVE), u"50"_qs);
    EXPECT_EQ(Cell(2, Graph::COL_SHAPE), Shape(1));
    EXPECT_EQ(Column(Graph::COL_NO), (QStringList{u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs}));
    ASSERT_EQ(dialog->Segments().size(), 3u);
    // The split segment keeps its series; the new part has new ones.
    EXPECT_EQ(dialog->Segments()[1].startMaster, 150);
    EXPECT_EQ(dialog->Segments()[1].endMaster, 301);
    // A midpoint on a neighbour's master is never inserted.
    Open({GraphPoint(0, 0, 0, 0), GraphPoint(1, 10, 0, 1), GraphPoint(1000, 0, 0, 1)});
    Dialogs().ExpectBox(platform::IDOK);
    ClickCell(&Grid(), 2, Graph::COL_INSERT);
    EXPECT_EQ(LastKey(), u"210844"_qs);
    EXPECT_EQ(Grid().Rows(), 4);

    // Deleting a point that ended a line after a curve ends the curve at rest.
    Open(GraphFourPoints());
    const int lastSeries = dialog->Segments()[2].firstSerie;
    const std::size_t series = dialog->PositionChart()->GetSeriesCount();
    ClickCell(&Grid(), 3, Graph::COL_DELETE);
    EXPECT_EQ(Column(Graph::COL_MASTER), (QStringList{u"0"_qs, u"300"_qs, u"1000"_qs}));
    EXPECT_EQ(Cell(2, Graph::COL_SPEED), u"0.00"_qs);
    ASSERT_EQ(dialog->Segments().size(), 2u);
    EXPECT_EQ(dialog->Segments()[1].startMaster, 300);
    EXPECT_EQ(dialog->Segments()[1].endMaster, 1000);
    EXPECT_EQ(dialog->PositionChart()->GetSeriesCount(), series - 2);
    EXPECT_EQ(dialog->PositionChart()->GetSerie(unsigned(lastSeries)), nullptr);
    // The ends are never deleted.
    ClickCell(&Grid(), 3, Graph::COL_DELETE);
    EXPECT_EQ(Grid().Rows(), 4);
}

TEST_F(CamGraphDlgTest, AtMostTheSegmentsOfAChangedRowAreRedrawn) {
    std::vector<tagCamLine> lines{GraphPoint(0, 0, 0, 0)};
    for (int i = 1; i <= 6; ++i)
        lines.push_back(GraphPoint(i * 150, i * 20, 0, 1));
    Open(lines);
    const std::size_t count = dialog->Segments().size();
    std::vector<int> ids;
    // Each position line emptied by hand: only a redraw fills one again.
    for (const STLineParam& segment : dialog->Segments()) {
        ids.push_back(segment.firstSerie);
        Serie(dialog->PositionChart(), segment.firstSerie)->ClearSerie();
    }
    EditCellText(Grid(), 4, Graph::COL_SLAVE, u"200"_qs);
    ASSERT_EQ(dialog->Segments().size(), count);
    for (std::size_t k = 0; k < count; ++k) {
        EXPECT_EQ(dialog->Segments()[k].firstSerie, ids[k]);
        const bool touched = k == 2 || k == 3;
        EXPECT_EQ(Serie(dialog->PositionChart(), ids[k])->GetPointsCount() > 0, touched) << k;
    }
    EXPECT_EQ(dialog->Segments()[2].endSlave, 200);
    EXPECT_EQ(dialog->Segments()[3].startSlave, 200);
    // A curve over a sixth of the length is sampled at the pixels it spans.
    const int expected = int(std::ceil(dialog->Resolution() * 150.0 / 1000)) + 1;
    EXPECT_EQ(int(Serie(dialog->PositionChart(), ids[2])->GetPointsCount()), expected);
}

TEST_F(CamGraphDlgTest, TheLengthsAreCheckedWhenTheyAreLeft) {
    Open(GraphFourPoints());
    const struct {
        int id;
        const char* text;
        const char* key;
    } refused[] = {{Graph::IDC_MASTER_LENGTH, "4294967296", "210839"},
                   {Graph::IDC_MASTER_LENGTH, "500", "210841"},
                   {Graph::IDC_SLAVE_LOWER, "-2147483649", "210840"},
                   {Graph::IDC_SLAVE_UPPER, "-500", "210843"}};
    for (const auto& c : refused) {
        const QString before = Length(c.id);
        Dialogs().ExpectBox(platform::IDOK);
        TypeLength(c.id, QString::fromLatin1(c.text));
        EXPECT_EQ(LastKey(), QString::fromLatin1(c.key)) << c.text;
        EXPECT_EQ(Length(c.id), before) << c.text;
    }
    // Only the last point beyond the new length: asked first, moved on Yes.
    Dialogs().ExpectBox(platform::IDNO);
    TypeLength(Graph::IDC_MASTER_LENGTH, u"800"_qs);
    EXPECT_EQ(LastKey(), u"210842"_qs);
    EXPECT_EQ(Length(Graph::IDC_MASTER_LENGTH), u"1000"_qs);
    Dialogs().ExpectBox(platform::IDYES);
    TypeLength(Graph::IDC_MASTER_LENGTH, u"800"_qs);
    EXPECT_EQ(Cell(4, Graph::COL_MASTER), u"800"_qs);
    EXPECT_EQ(dialog->PositionChart()->GetBottomAxis()->GetMaxValue(), 800);
    TypeLength(Graph::IDC_SLAVE_UPPER, u"900"_qs);
    EXPECT_EQ(dialog->PositionChart()->GetLeftAxis()->GetMaxValue(), 900);
    Press(dialog.get(), CScrollDialog::IDOK);
    EXPECT_EQ(cam().general.dMasterLength, 800);
    EXPECT_EQ(cam().general.dSlaveUpper, 900);
    EXPECT_EQ(cam().general.lines.back().dMaster, 800);
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
}

TEST_F(CamGraphDlgTest, PointsAreDraggedOnThePositionAndSpeedCharts) {
    Open(GraphFourPoints());
    CSTGrid* position = dialog->PositionChart();
    QPoint from = Graph::ValueToPixel(position, 300, 100);
    QPoint to = Graph::ValueToPixel(position, 450, 300);
    QTest::mousePress(position, Qt::LeftButton, {}, from);
    QTest::mouseMove(position, to);
    QTest::mouseRelease(position, Qt::LeftButton, {}, to);
    EXPECT_NEAR(Cell(2, Graph::COL_MASTER).toDouble(), 450, 4);
    EXPECT_NEAR(Cell(2, Graph::COL_SLAVE).toDouble(), 300, 8);
    // Beyond the next point the master stops at it, and a drop on its master is refused.
    from = Graph::ValueToPixel(position, Cell(2, Graph::COL_MASTER).toDouble(),
                               Cell(2, Graph::COL_SLAVE).toDouble());
    to = Graph::ValueToPixel(position, 900, 300);
    Dialogs().ExpectBox(platform::IDOK);
    QTest::mousePress(position, Qt::LeftButton, {}, from);
    QTest::mouseMove(position, to);
    QTest::mouseRelease(position, Qt::LeftButton, {}, to);
    EXPECT_EQ(LastKey(), u"210846"_qs);
    EXPECT_NEAR(Cell(2, Graph::COL_MASTER).toDouble(), 450, 4);
    // The speed chart moves a speed, the first point's too.
    CSTGrid* speed = dialog->SpeedChart();
    from = Graph::ValueToPixel(speed, 0, 0) + QPoint(1, 0);
    to = Graph::ValueToPixel(speed, 0, 0.2) + QPoint(1, 0);
    QTest::mousePress(speed, Qt::LeftButton, {}, from);
    QTest::mouseMove(speed, to);
    QTest::mouseRelease(speed, Qt::LeftButton, {}, to);
    EXPECT_GT(Cell(1, Graph::COL_SPEED).toDouble(), 0.05);
    EXPECT_EQ(dialog->Segments()[0].startSpeed, Cell(1, Graph::COL_SPEED).toDouble());
    // The first point cannot be grabbed on the position chart.
    from = Graph::ValueToPixel(position, 0, 0) + QPoint(1, 0);
    to = Graph::ValueToPixel(position, 0, 300) + QPoint(1, 0);
    QTest::mousePress(position, Qt::LeftButton, {}, from);
    QTest::mouseMove(position, to);
    QTest::mouseRelease(position, Qt::LeftButton, {}, to);
    EXPECT_EQ(Cell(1, Graph::COL_SLAVE), u"0"_qs);
}

TEST_F(CamGraphDlgTest, TheContextCommandsInsertAndDeleteAtThePointer) {
    Open(GraphFourPoints());
    CSTGrid* position = dialog->PositionChart();
    dialog->OnInsertPoint(Graph::ValueToPixel(position, 800, 50));
    ASSERT_EQ(Grid().Rows(), 6);
    EXPECT_NEAR(Cell(4, Graph::COL_MASTER).toDouble(), 800, 4);
    EXPECT_EQ(Cell(4, Graph::COL_SPEED), u"0.00"_qs);
    // A pixel whose master a point has (within 0.002) adds nothing.
    const QPoint at = Graph::ValueToPixel(position, 450, -50);
    Grid().SetTextMatrix(3, Graph::COL_MASTER,
                         QString::number(position->GetBottomAxis()->ScreenToValue(at.x()) + 0.001, 'f', 4));
    Dialogs().ExpectBox(platform::IDOK);
    dialog->OnInsertPoint(at);
    EXPECT_EQ(LastKey(), u"210846"_qs);
    EXPECT_EQ(Grid().Rows(), 6);
    Grid().SetTextMatrix(3, Graph::COL_MASTER, u"600"_qs);
    dialog->OnDeletePoint(Graph::ValueToPixel(position, 300, 100));
    EXPECT_EQ(Column(Graph::COL_MASTER).value(1), u"600"_qs);
    EXPECT_EQ(dialog->Segments().size(), 3u);
    // 360 points take no more.
    std::vector<tagCamLine> full{GraphPoint(0, 0, 0, 0)};
    for (int i = 1; i < Graph::kMaxPoints; ++i)
        full.push_back(GraphPoint(i * 10, 0, 0, 1));
    cam().general.dMasterLength = 3590;
    Open(full);
    ClickCell(&Grid(), 2, Graph::COL_INSERT);
    EXPECT_EQ(Grid().Rows(), Graph::kMaxPoints + 1);
}

TEST_F(CamGraphDlgTest, TheTextFileIsWrittenAndReadBack) {
    Open({GraphPoint(0, 0, 0, 0), GraphPoint(1000, 250, 0.25, 1)});
    const QString path = Folder().Root() + u"/cam.txt"_qs;
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, path, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    Press(dialog.get(), Graph::IDC_EXPORT);
    EXPECT_EQ(LastKey(), u"3987004"_qs);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    const QString expected = u"单位:脉冲数\r\n主轴长度:1000\r\n从轴下限:-500\r\n从轴上限:500\r\n"
                             u"\t\t主轴位置\t\t从轴位置\t\t速度\t\t形状\r\n"_qs +
                             u"\t\t0\t\t0\t\t0.00\t\t"_qs + Shape(0) + u"\r\n\t\t1000\t\t250\t\t0.25\t\t"_qs +
                             Shape(1) + u"\r\n"_qs;
    EXPECT_EQ(bytes, platform::ToCodePage(expected, "GB18030"));

    // Changed in the dialog, then imported: the cells are back.
    EditCellText(Grid(), 2, Graph::COL_SLAVE, u"-40"_qs);
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, path, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    Press(dialog.get(), Graph::IDC_IMPORT);
    EXPECT_EQ(LastKey(), u"210848"_qs);
    EXPECT_EQ(Column(Graph::COL_SLAVE), (QStringList{u"0"_qs, u"250"_qs}));
    EXPECT_EQ(Column(Graph::COL_SHAPE), (QStringList{Shape(0), Shape(1)}));

    // A file in millimetres, in UTF-8, with a shape name holding a blank.
    QFile mm(path);
    ASSERT_TRUE(mm.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mm.write(QStringLiteral("单位:毫米\n主轴长度:360.50\n从轴下限:-10\n从轴上限:"
                            "10\n\t\t主轴位置\t\t从轴位置\t\t速度\t\t形状\n"
                            "\t\t0.00\t\t0.00\t\t0.00\t\tline\n\t\t120.25\t\t5.50\t\t0.00\t\t%1\n\t\t360."
                            "50\t\t0.00\t\t0.00\t\t%1\n")
                 .arg(Shape(1))
                 .toUtf8());
    mm.close();
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, path, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    Press(dialog.get(), Graph::IDC_IMPORT);
    EXPECT_TRUE(dialog->IsMillimetres());
    EXPECT_EQ(Length(Graph::IDC_MASTER_LENGTH), u"360.50"_qs);
    EXPECT_EQ(Column(Graph::COL_MASTER), (QStringList{u"0.00"_qs, u"120.25"_qs, u"360.50"_qs}));
    EXPECT_EQ(dialog->Segments().size(), 2u);
    EditCellText(Grid(), 2, Graph::COL_SLAVE, u"7"_qs);
    EXPECT_EQ(Cell(2, Graph::COL_SLAVE), u"7.00"_qs);
    Press(dialog.get(), CScrollDialog::IDOK);
    EXPECT_EQ(cam().general.lines.size(), 3u);
    EXPECT_EQ(cam().general.lines[1].dSlave, 7);
    EXPECT_EQ(cam().general.dMasterLength, 360.5);
}

TEST_F(CamGraphDlgTest, ABadFileChangesNothing) {
    Open(GraphFourPoints());
    const QString path = Folder().Root() + u"/bad.txt"_qs;
    const struct {
        const char* body;
        const char* key;
    } cases[] = {{"\t\t0\t\t0\t\t0.00\t\tZigzag\n", "3987001"}, {"", "210839"}};
    for (const auto& c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QString length = QString::fromLatin1(c.key) == u"210839"_qs ? u"0"_qs : u"1000"_qs;
        file.write(
            (u"单位:毫米\n主轴长度:"_qs + length + u"\n从轴下限:-1\n从轴上限:1\nheader\n"_qs).toUtf8() +
            c.body);
        file.close();
        Dialogs().ExpectPrompt(platform::PromptAnswer{true, path, {}, {}});
        Dialogs().ExpectBox(platform::IDOK);
        Press(dialog.get(), Graph::IDC_IMPORT);
        EXPECT_EQ(LastKey(), QString::fromLatin1(c.key));
        EXPECT_FALSE(dialog->IsMillimetres());
        EXPECT_EQ(Grid().Rows(), 5);
        EXPECT_EQ(Length(Graph::IDC_MASTER_LENGTH), u"1000"_qs);
    }
    // A file that cannot be created is told, not passed over.
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, Folder().Root() + u"/missing/cam.txt"_qs, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    Press(dialog.get(), Graph::IDC_EXPORT);
    EXPECT_EQ(LastKey(), u"211023"_qs);
}

// The reader on its own: fields between the double tabs, a first line without a unit keeps it.
TEST(CamTextFileTest, FieldsAreTheTextsBetweenDoubleTabs) {
    CamTextTable table;
    table.millimetres = true;
    table.masterLength = u"5"_qs;
    const QByteArray bytes = platform::ToCodePage(
        u"cam\r\n主轴长度:720 extra\r\nfoo\r\n从轴上限:9\r\nh\r\n\t\t1\t\t2\t\t3\t\tCos start\r\n\t\t4\r\n"_qs,
        "GB18030");
    const CamTextRead read = ReadCamText(bytes, {u"Line"_qs, u"Cos start"_qs, u""_qs}, table);
    EXPECT_FALSE(read.unitGiven);
    EXPECT_EQ(read.badLine, 0);
    EXPECT_TRUE(table.millimetres);
    EXPECT_EQ(table.masterLength, u"720"_qs);
    EXPECT_EQ(table.slaveUpper, u"9"_qs);
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0][3], u"Cos start"_qs);
    EXPECT_EQ(table.rows[1][0], u"4"_qs);
    EXPECT_EQ(table.rows[1][3], QString());
}

} // namespace
