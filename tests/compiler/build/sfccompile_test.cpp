// Compile of SFC units: the chart lowered to its list and checked line by line, errors at the chart
// element, and the rebuild from an upload giving the chart back byte for byte.
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/ucodecrypt.h"
#include "compiler/build/projectcompiler.h"
#include "compiler/build/ucdformat.h"
#include "compiler/build/uploadrebuild.h"
#include "compiler/convert/sfcmessages.h"
#include "compiler/fileprop.h"
#include "compiler/releaseupload.h"
#include "compiler/sfcchart.h"
#include "dobrin/dobrintestenv.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sfctest;

namespace {

class SFCCompileTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = dobrintest::OpenModel(QStringLiteral("MR410"));
        ASSERT_TRUE(model.instruction);
        hub.SetProjectPath(dir.path());
        hub.SetDobrin(model.hardware.get(), model.instruction.get(), nullptr);
        QDir(dir.path()).mkpath(QStringLiteral("POUS"));
        files.append(
            FileProp(1, FILE_TYPE_SFC, FILE_CATEGORY_MAIN, dir.filePath(QStringLiteral("POUS/MAIN.SFC"))));
    }

    void WriteChart(const std::vector<Cell>& cells) {
        CSFCData chart;
        Fill(chart, cells);
        ASSERT_TRUE(chart.SaveFile(files[0].strPath));
    }

    // The first message of a failed project compile.
    tagErrorMessage FirstError() {
        compiler::CompileOutcome outcome = compiler::CompileUnits(files, CMP_PROJECT, hub);
        EXPECT_FALSE(outcome.bSuccess);
        return outcome.messages.empty() ? tagErrorMessage() : *outcome.messages.front();
    }

    QTemporaryDir dir;
    dobrintest::ModelInterfaces model;
    CDataManageCenter hub;
    QList<tagFileProp> files;
};

const std::vector<Cell> kChart = {{0, 0, InitStep, "S0", "LD X0\nOUT Y0"},
                                  {1, 0, Tran, "", "LD X1\nTRANS"},
                                  {2, 0, Step, "S20", "LD SM0\nMOV K5 D0"},
                                  {3, 0, Tran, "", "LDP X2\nTRANS"},
                                  {4, 0, Jump, "S0"}};

} // namespace

TEST_F(SFCCompileTest, ChartCompilesAndComesBackFromAnUpload) {
    WriteChart(kChart);
    const compiler::CompileOutcome outcome = compiler::CompileUnits(files, CMP_PROJECT, hub);
    ASSERT_TRUE(outcome.bSuccess) << (outcome.messages.empty() ? ""
                                                               : qPrintable(outcome.messages[0]->strCode));

    // the user code holds the steps of the chart's list and the chart itself as its source
    const QString plain = dir.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(CUCodeCrypt::UCodeDecrypt(dir.filePath(QStringLiteral("Release/PLCAPP.UCD")), plain));
    const QByteArray image = ReadAll(plain);
    ucd::Bytes body;
    ASSERT_EQ(ucd::Unwrap(ucd::Bytes(image.begin(), image.end()), ucd::KIND_USER_CODE, body),
              ucd::OpenResult::Ok);
    ucd::UserCode code;
    ASSERT_TRUE(ucd::DecodeUserCode(body, code));
    ASSERT_EQ(code.units.size(), 1u);
    // LD SM2 SET S0 | STL AND OUT | STL AND SET RST | STL AND MOV | STL ANDP SET RST | RET
    EXPECT_EQ(code.units[0].stepCount, 17u);
    ASSERT_EQ(code.sources.size(), 1u);
    EXPECT_EQ(code.sources[0].fileName, "MAIN.SFC");

    UploadReleaseImages(dir.path());
    hub.GetPOUTable()->ReleasePOUTbl();
    ASSERT_TRUE(compiler::RebuildFromUpload(hub).bSuccess);
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("Temp/MAIN.SFC"))), ReadAll(files[0].strPath));
    ASSERT_EQ(hub.GetPOUTable()->GetPOUInfoList().size(), 1);
    EXPECT_EQ(hub.GetPOUTable()->GetPOUInfoList()[0].nLanguage, int(FILE_TYPE_SFC));
}

TEST_F(SFCCompileTest, ErrorsPointAtTheChartElement) {
    // a bad instruction in a step's action: the step, and the element in its ladder
    std::vector<Cell> cells = kChart;
    cells[2].ladder = "LD SM0\nFROB D0";
    WriteChart(cells);
    tagErrorMessage record = FirstError();
    EXPECT_EQ(record.strFilePath, files[0].strPath);
    EXPECT_EQ(record.nPage, ERROR_PAGE_COMPILE);
    EXPECT_EQ(record.nPosKind, ERROR_POS_LADDER_IN_SFC);
    EXPECT_EQ(record.nChartRow, 2);
    EXPECT_EQ(record.nChartCol, 0);
    EXPECT_EQ(record.nLadderRow, 0);
    EXPECT_EQ(record.nLadderCol, 1);

    // a chart without a step program: the transition
    cells = kChart;
    cells[3].ladder = "LD X2\nOUT Y3";
    WriteChart(cells);
    record = FirstError();
    EXPECT_EQ(record.strCode, compiler::ChartMessageCode(compiler::ChartCode::TransitionCondition));
    EXPECT_EQ(record.nPosKind, ERROR_POS_SFC);
    EXPECT_EQ(record.nChartRow, 3);
    EXPECT_FALSE(record.strMessage.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Release/PLCAPP.UCD"))));
}
