// Structured-text units through the project compile and the rebuild from an upload, on a project folder
// made here and a real model.

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/ildata.h"
#include "baslet/core/lvtlist.h"
#include "baslet/core/poutable.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/gvtitem.h"
#include "baslet/elements/gvtlist.h"
#include "compiler/build/compilemessages.h"
#include "compiler/build/projectcompiler.h"
#include "compiler/build/ucdformat.h"
#include "compiler/build/uploadrebuild.h"
#include "compiler/check/stmessages.h"
#include "compiler/fileprop.h"
#include "compiler/releaseupload.h"
#include "dobrin/dobrintestenv.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Compiles short structured-text programs in a temporary project folder and checks the messages,
// the statement tree written to the user code, and the source that a rebuild gives back. WriteMain
// saves the one unit and fills files, which CompileUnits reads together with the model held by
// hub. A compile that succeeds leaves Release/PLCAPP.UCD, and Code turns that image back into a
// structure whose tree the tests compare byte by byte. The order therefore matters: WriteMain
// first, then the compile, then Code or the rebuild.
class StCompileTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = dobrintest::OpenModel(QStringLiteral("MR410"));
        // A fatal failure here makes gtest skip the test body, so no test runs with a null
        // instruction interface.
        ASSERT_TRUE(model.instruction);
        hub.SetProjectPath(dir.path());
        hub.SetDobrin(model.hardware.get(), model.instruction.get(), nullptr);
        QDir(dir.path()).mkpath(QStringLiteral("POUS"));
    }

    // The local variable, if given, is handed over to the unit's own list and saved with it. A
    // failed save ends only this helper, since ASSERT returns from the function it stands in;
    // files then keeps its former value and the calling test runs on.
    void WriteMain(const char* text, std::unique_ptr<CLVTItem> local = nullptr) {
        CILData st;
        st.SetText(QString::fromLatin1(text));
        if (local) {
            st.m_LVTList.Add(std::move(local));
            st.m_LVTList.RefreshMap();
        }
        ASSERT_TRUE(st.SaveFile(dir.filePath(QStringLiteral("POUS/MAIN.ST"))));
        // Assigned rather than appended, so a test that writes twice still compiles one unit.
        files = {FileProp(1, FILE_TYPE_ST, FILE_CATEGORY_MAIN, dir.filePath(QStringLiteral("POUS/MAIN.ST")))};
    }

    // The statement tree of the one unit that a sound project compile wrote.
    ucd::Bytes CompiledTree() {
        // EXPECT is used because gtest's ASSERT needs a void function. The compile's failure is
        // recorded and the empty check below returns an empty tree, so the caller's comparison
        // fails instead of indexing an empty list.
        const compiler::CompileOutcome outcome = compiler::CompileUnits(files, CMP_PROJECT, hub);
        EXPECT_TRUE(outcome.bSuccess)
            << (outcome.messages.empty() ? "" : outcome.messages[0]->strCode.toStdString());
        const ucd::UserCode code = Code();
        EXPECT_EQ(code.stPrograms.size(), 1u);
        return code.stPrograms.empty() ? ucd::Bytes() : code.stPrograms[0].tree;
    }

    // The user code the compile wrote, unscrambled.
    ucd::UserCode Code() {
        const QString plain = dir.filePath(QStringLiteral("plain"));
        EXPECT_TRUE(CUCodeCrypt::UCodeDecrypt(dir.filePath(QStringLiteral("Release/PLCAPP.UCD")), plain));
        const QByteArray file = ReadAll(plain);
        ucd::Bytes body;
        ucd::UserCode code;
        // The decrypted file still has its wrapper: Unwrap checks it against the user code kind
        // and yields the body that DecodeUserCode reads.
        EXPECT_EQ(ucd::Unwrap(ucd::Bytes(file.begin(), file.end()), ucd::KIND_USER_CODE, body),
                  ucd::OpenResult::Ok);
        EXPECT_TRUE(ucd::DecodeUserCode(body, code));
        return code;
    }

    // Members are destroyed in reverse order, so hub goes before the model whose raw pointers it
    // was given, and the folder goes last.
    QTemporaryDir dir;
    dobrintest::ModelInterfaces model;
    CDataManageCenter hub;
    QList<tagFileProp> files;
};

TEST_F(StCompileTest, CheckedUnitGoesIntoTheUserCodeAsItsTree) {
    WriteMain("Y0 := X0 AND TRUE;");
    const compiler::CompileOutcome outcome = compiler::CompileUnits(files, CMP_PROJECT, hub);
    ASSERT_TRUE(outcome.bSuccess) << (outcome.messages.empty() ? ""
                                                               : outcome.messages[0]->strCode.toStdString());
    const ucd::UserCode code = Code();
    ASSERT_EQ(code.units.size(), 1u);
    EXPECT_EQ(code.units[0].name, "MAIN");
    // A structured-text unit adds no list steps; its program is found in stPrograms under the same
    // unit name.
    EXPECT_EQ(code.units[0].stepCount, 0u);
    ASSERT_EQ(code.stPrograms.size(), 1u);
    EXPECT_EQ(code.stPrograms[0].unitName, "MAIN");
    // Each node stands before its parts: the assignment, its target Y0, then the AND followed by
    // its left and right operands.
    const ucd::Bytes tree = {
        0x00, 0x01,                                    // one statement
        0x01, 0x00, 0x00,                              // assignment on line 0
        0x00, 0x03, 0x01, 'Y', 0x00, 0x00, 0x00, 0x00, // Y0
        0x03, 0x03,                                    // AND
        0x00, 0x03, 0x01, 'X', 0x00, 0x00, 0x00, 0x00, // X0
        0x01, 0x01,                                    // TRUE
    };
    EXPECT_EQ(code.stPrograms[0].tree, tree);
}

TEST_F(StCompileTest, TimeLiteralIsCompiledAsItsMilliseconds) {
    WriteMain("D0 := T#1.5s;");
    ASSERT_TRUE(compiler::CompileUnits(files, CMP_PROJECT, hub).bSuccess);
    const ucd::UserCode code = Code();
    ASSERT_EQ(code.stPrograms.size(), 1u);
    // 1.5 s becomes 1500, stored as four digit characters after a length of 4, not as a binary
    // number.
    const ucd::Bytes tree = {
        0x00, 0x01,                                     // one statement
        0x01, 0x00, 0x00,                               // assignment on line 0
        0x00, 0x03, 0x01, 'D',  0x00, 0x00, 0x00, 0x00, // D0
        0x00, 0x00, 0x00, 0x04, '1',  '5',  '0',  '0',  // the constant 1500, as any integer constant
    };
    EXPECT_EQ(code.stPrograms[0].tree, tree);
}

// A declared variable goes into the tree as its element with its width, so that the controller needs no
// table of names; a symbol of the global table as its element.
TEST_F(StCompileTest, VariablesAreWrittenAsTheirElementsWithTheirWidths) {
    hub.GetGVTList()->Add(std::make_unique<CGVTItem>(QStringLiteral("Lamp"), QStringLiteral("Y5")));
    WriteMain("#total := 1;\nLamp := TRUE;",
              std::make_unique<CLVTItem>(QStringLiteral("total"), PARAM_IO_TEMP, ZQM_DATA_DINT,
                                         QStringLiteral("V0")));
    // Neither name appears in the bytes. The byte after 0x06 differs with the width: 1 for total,
    // declared DINT, and 0 for Lamp.
    const ucd::Bytes tree = {
        0x00, 0x02,                                          // two statements
        0x01, 0x00, 0x00,                                    // assignment on line 0
        0x06, 0x01, 0x03, 0x01, 'V', 0x00, 0x00, 0x00, 0x00, // a 32-bit variable at V0
        0x00, 0x00, 0x00, 0x01, '1',                         // 1
        0x01, 0x00, 0x01,                                    // assignment on line 1
        0x06, 0x00, 0x03, 0x01, 'Y', 0x00, 0x00, 0x00, 0x05, // a variable at Y5, as its element
        0x01, 0x01,                                          // TRUE
    };
    EXPECT_EQ(CompiledTree(), tree);
}

TEST_F(StCompileTest, CallOfAStructuredTextOnlyFunctionCarriesItsCode) {
    // Replacing the model leaves hub with pointers to the former interfaces, so SetDobrin has to
    // follow before anything is compiled.
    model = dobrintest::OpenModel(QStringLiteral("MR935"));
    ASSERT_TRUE(model.instruction);
    hub.SetDobrin(model.hardware.get(), model.instruction.get(), nullptr);
    WriteMain("R0 := INT_TO_REAL(D0);");
    // The code is stored high byte first: 0xF41F is 62495. The name follows with its length, 0x0B
    // for the 11 characters of INT_TO_REAL.
    const ucd::Bytes tree = {
        0x00, 0x01,                                    // one statement
        0x01, 0x00, 0x00,                              // assignment on line 0
        0x00, 0x03, 0x01, 'R', 0x00, 0x00, 0x00, 0x00, // R0
        0x04, 0xF4, 0x1F,                              // a call, code 62495
        0x00, 0x0B, 'I',  'N', 'T',  '_',  'T',  'O',  '_',
        'R',  'E',  'A',  'L', 0x01, 0x00, 0x00, 0x00, // one positional argument
        0x00, 0x03, 0x01, 'D', 0x00, 0x00, 0x00, 0x00, // D0
    };
    EXPECT_EQ(CompiledTree(), tree);
}

TEST_F(StCompileTest, ErrorsGiveFileLineAndColumnAndWriteNoImage) {
    WriteMain("D0 := 1;\n  FROB(D0);\nD1 := D99999;");
    const compiler::CompileOutcome outcome = compiler::CompileUnits(files, CMP_PROJECT, hub);
    EXPECT_FALSE(outcome.bSuccess);
    // Checking goes on after the first error, so the unknown function and the element D99999 are
    // both reported from one compile.
    ASSERT_EQ(outcome.messages.size(), 2u);
    const tagErrorMessage& first = *outcome.messages[0];
    EXPECT_EQ(first.strCode, compiler::StMessageCode(compiler::StError::UnknownFunction));
    EXPECT_EQ(first.strFilePath, files[0].strPath);
    EXPECT_EQ(first.nPosKind, ERROR_POS_LINE);
    EXPECT_EQ(first.nLine, 1);
    EXPECT_EQ(first.nChartCol, 2);
    EXPECT_EQ(outcome.messages[1]->nLine, 2);
    EXPECT_EQ(outcome.messages[1]->nChartCol, 6);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Release/PLCAPP.UCD"))));
}

TEST_F(StCompileTest, ProgramBeyondItsFieldsIsRefusedNotCut) {
    // 256 branches of one IF: one more than its count field holds.
    QByteArray text = "IF X0 THEN Y0 := TRUE;\n";
    // The IF is the first branch and the loop adds 255 more, making 256.
    for (int i = 1; i < 256; ++i)
        text += "ELSIF X1 THEN Y0 := FALSE;\n";
    text += "END_IF;";
    WriteMain(text.constData());
    const compiler::CompileOutcome outcome = compiler::CompileUnits(files, CMP_PROJECT, hub);
    EXPECT_FALSE(outcome.bSuccess);
    ASSERT_EQ(outcome.messages.size(), 1u);
    EXPECT_EQ(outcome.messages[0]->strCode, compiler::CompileMessageCode(compiler::CompileCode::TooLarge));
    // Must be checked before the second compile below, which succeeds in the same folder.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Release/PLCAPP.UCD"))));
    text.replace("ELSIF X1 THEN Y0 := FALSE;\n", ""); // 255 branches fit
    // The replace above removed every ELSIF, so 254 insertions plus the IF make 255 branches, the
    // largest count accepted.
    for (int i = 1; i < 255; ++i)
        text.insert(text.indexOf("END_IF"), "ELSIF X1 THEN Y0 := FALSE;\n");
    WriteMain(text.constData());
    EXPECT_TRUE(compiler::CompileUnits(files, CMP_PROJECT, hub).bSuccess);
}

TEST_F(StCompileTest, RebuildGivesTheUnitBackByteForByte) {
    // The comment, the CR LF line ends and the tab are there so that a rebuild which reprinted or
    // normalised the text would fail the comparison.
    WriteMain("(* main *)\r\nFOR D0 := 1 TO 10 DO\r\n\tIF X1 THEN EXIT; END_IF;\r\nEND_FOR;\r\n");
    ASSERT_TRUE(compiler::CompileUnits(files, CMP_PROJECT, hub).bSuccess);
    UploadReleaseImages(dir.path());
    // Emptying the table first means that the single entry counted at the end comes from the
    // rebuild.
    hub.GetPOUTable()->ReleasePOUTbl();
    ASSERT_TRUE(compiler::RebuildFromUpload(hub).bSuccess);
    // The rebuilt unit is written under Temp while the original stays in POUS, so the two files
    // can be compared directly.
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("Temp/MAIN.ST"))), ReadAll(files[0].strPath));
    ASSERT_EQ(hub.GetPOUTable()->GetPOUInfoList().size(), 1);
    EXPECT_EQ(hub.GetPOUTable()->GetPOUInfoList()[0].nLanguage, int(FILE_TYPE_ST));
}

} // namespace
