// Export and import of the trace's points through the view: CSV in both encodings, the binary file, and
// files that must change nothing.
#include "tracefixture.h"

#include "ladrion/monitor/elemgraphicmondoc.h"
#include "ladrion/monitor/elemgraphicmonview.h"

#include "baslet/elements/elementtypes.h"
#include "baslet/elements/tracedata.h"
#include "platform/widgets/chart/chartlineserie.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Each test starts with three channels whose curves differ in length: D0 has three points, AXIS2
// none and M3 two, so the exports meet both a short and an empty curve.
class TraceExportTest : public TraceFixture {
protected:
    // A null view is a fatal failure here, and gtest then skips the test body, so the tests use
    // view without checking it again.
    void SetUp() override {
        TraceFixture::SetUp();
        view = OpenNewTrace();
        ASSERT_NE(view, nullptr);
        SetChannels(view, {{"D0", ZQM_DATA_INT}, {"AXIS2", ZQM_DATA_DINT, 17}, {"M3", ZQM_DATA_BOOL}});
        const double x[] = {0, 0.375, 0.75};
        const double d0[] = {-5, 7, 9};
        const double bits[] = {1, 0};
        view->GetSerie(0)->AddPoints(x, d0, 3);
        // Two of the three times are used, which makes M3 one row shorter than D0.
        view->GetSerie(2)->AddPoints(x, bits, 2);
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // A file that can't be opened reads as empty, so a missing export shows up as a failed
    // comparison in the test.
    static QByteArray Contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The QFile closes at the end of the scope, so the bytes are on disk before the view reads the
    // path.
    static void WriteFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList Names() const {
        QStringList names;
        for (const tagOscilloElem& channel : view->GetChannels())
            names << channel.strName;
        return names;
    }

    QTemporaryDir dir;
    CElemGraphicMonView* view = nullptr;
};

// CSV times are cut to whole milliseconds: 0, 0.375 and 0.75 all come out as 0. That is why the
// values are compared after the import and the times are not.
TEST_F(TraceExportTest, CsvExportReadsBackAsTheSameChannelsAndPoints) {
    ASSERT_TRUE(view->ExportCsv(Path("trace.csv"), false));
    const QByteArray text = Contents(Path("trace.csv"));
    // Every channel has its own pair of time and value columns. AXIS2 leaves its pair empty in
    // each row, and M3 runs out after two points, so the third row holds D0's 9 alone.
    EXPECT_EQ(
        text,
        QByteArray("\xEF\xBB\xBFTime(ms),D0:INT,Time(ms),AXIS2(Input1-ActPosition):DINT,Time(ms),M3:BOOL\r\n"
                   "0,-5,,,0,ON\r\n"
                   "0,7,,,0,OFF\r\n"
                   "0,9,,,,\r\n"));
    // Emptied first, so the three points found below must come from the file.
    view->GetSerie(0)->ClearSerie();
    ASSERT_TRUE(view->ImportCsv(Path("trace.csv")));
    EXPECT_EQ(Names(), (QStringList{u"D0"_qs, u"AXIS2"_qs, u"M3"_qs}));
    // The file carries the parameter as the text in brackets and the type as DINT; both have to
    // come back as the numbers set in SetUp.
    EXPECT_EQ(view->GetChannels()[1].wAxisParam, 17);
    EXPECT_EQ(view->GetChannels()[1].dwDataType, quint32(ZQM_DATA_DINT));
    ASSERT_EQ(view->GetSerie(0)->GetPointsCount(), 3u);
    EXPECT_EQ(view->GetSerie(0)->GetYPointValue(0), -5);
    EXPECT_EQ(view->GetSerie(2)->GetYPointValue(0), 1);
    EXPECT_EQ(view->GetSerie(1)->GetPointsCount(), 0u);
}

// The bad headers have, in turn, a second time column without its unit, a channel without a type
// and a channel without a name.
TEST_F(TraceExportTest, CsvImportChecksTheHeaderAndReadsAnyLineEnd) {
    // A header that fails a check changes nothing.
    for (const char* header : {"Time(ms),D0:INT,Time,D1:INT\r\n0,1,0,2\r\n", "Time(ms),D0\r\n0,1\r\n",
                               "Time(ms),,Time(ms),D1:INT\r\n"}) {
        WriteFile(Path("bad.csv"), header);
        EXPECT_FALSE(view->ImportCsv(Path("bad.csv"))) << header;
        EXPECT_EQ(Names(), (QStringList{u"D0"_qs, u"AXIS2"_qs, u"M3"_qs}));
        EXPECT_EQ(view->GetSerie(0)->GetPointsCount(), 3u);
    }
    // Rows ended by LF alone; a BOOL cell in lower case is 0; a short row ends at its last pair.
    WriteFile(Path("lf.csv"), "Time(ms),X1:BOOL,Time(ms),D5:REAL\n10,on\n20,ON,20,1.5\n\n30,ON,30\n");
    ASSERT_TRUE(view->ImportCsv(Path("lf.csv")));
    EXPECT_EQ(Names(), (QStringList{u"X1"_qs, u"D5"_qs}));
    // X1 gets the times 10, 20 and 30. D5 gets 20 alone, since the first row ends before its pair
    // and the last one gives a time with no value.
    ASSERT_EQ(view->GetSerie(0)->GetPointsCount(), 3u);
    EXPECT_EQ(view->GetSerie(0)->GetYPointValue(0), 0);
    EXPECT_EQ(view->GetSerie(0)->GetYPointValue(1), 1);
    ASSERT_EQ(view->GetSerie(1)->GetPointsCount(), 1u);
    EXPECT_EQ(view->GetSerie(1)->GetYPointValue(0), 1.5);
    EXPECT_EQ(view->GetTrigger().bEnable, 0u);
}

// Unlike CSV, this form keeps the fraction of a time (0.375) and the trigger.
TEST_F(TraceExportTest, BinaryFileRoundTripsAndADamagedOneChangesNothing) {
    view->SetTrigger({1, 2, 4, 0.5, 1, 3});
    ASSERT_TRUE(view->WriteDataFile(Path("trace.data")));
    const QByteArray whole = Contents(Path("trace.data"));
    view->GetSerie(0)->ClearSerie();
    view->SetTrigger({});
    ASSERT_TRUE(view->ReadDataFile(Path("trace.data")));
    EXPECT_EQ(Names(), (QStringList{u"D0"_qs, u"AXIS2"_qs, u"M3"_qs}));
    ASSERT_EQ(view->GetSerie(0)->GetPointsCount(), 3u);
    EXPECT_EQ(view->GetSerie(0)->GetXPointValue(1), 0.375);
    EXPECT_EQ(view->GetTrigger().nCondition, 4u);
    EXPECT_EQ(view->GetTrigger().nStopTime, 3u);

    // Cutting 30 bytes leaves a readable beginning, so a reader that filled the view as it went
    // would already have changed it when it met the end.
    WriteFile(Path("short.data"), whole.left(whole.size() - 30));
    const double x = 99, y = 1;
    // AXIS2 is empty in the file, so this extra point would vanish if any of the damaged file were
    // taken over.
    view->GetSerie(1)->AddPoints(&x, &y, 1);
    EXPECT_FALSE(view->ReadDataFile(Path("short.data")));
    EXPECT_FALSE(view->ReadDataFile(Path("missing.data")));
    EXPECT_EQ(view->GetSerie(1)->GetPointsCount(), 1u);
    EXPECT_EQ(view->GetSerie(0)->GetPointsCount(), 3u);
    EXPECT_EQ(view->GetTrigger().nStopTime, 3u);
}

// The filter names the binary form both times, yet the path decides. The order of the two cases
// matters: the second needs upper.DATA to exist as a file already.
TEST_F(TraceExportTest, ExportCommandChoosesTheFormByTheExactEnding) {
    // "DATA" in capitals is written as CSV; a path below a file cannot be written.
    for (const auto& [name, ok] : {std::pair{"upper.DATA", true}, {"upper.DATA/x.data", false}}) {
        platform::PromptAnswer answer;
        answer.accepted = true;
        answer.text = Path(name);
        answer.selectedFilter = u"Bin(*.data)"_qs;
        // Both answers are queued before the command, because the prompt and the box come up while
        // it runs.
        Dialogs().ExpectPrompt(answer);
        Dialogs().ExpectBox(platform::IDOK);
        view->RunCommand(CElemGraphicMonView::ID_EXPORT);
        EXPECT_EQ(NewBoxes().last(), ok ? u"3996604"_qs : u"211023"_qs) << name;
    }
    // The command's text starts at once with the header, where ExportCsv with false puts a byte
    // order mark first.
    EXPECT_TRUE(Contents(Path("upper.DATA")).startsWith("Time(ms),D0:INT"));
}

} // namespace
