// The compile into the Release images and the rebuild from an upload, on a project folder made here and
// a real model.
#include "baslet/core/checkresult.h"
#include "baslet/core/comparefile.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dbdata.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/gvttable.h"
#include "baslet/core/ildata.h"
#include "baslet/core/ucodecrypt.h"
#include "baslet/core/zqmfile.h"
#include "baslet/fieldbus/linkedstation.h"
#include "baslet/ladder/lddata.h"
#include "compiler/build/compilemessages.h"
#include "compiler/build/operandcodec.h"
#include "compiler/build/projectimages.h"
#include "compiler/build/ucdformat.h"
#include "compiler/compilerinterfaces.h"
#include "compiler/fileprop.h"
#include "dobrin/dobrintestenv.h"
#include "platform/postedmessage.h"
#include "support/testfiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using compiler::CompileCode;
using compiler::CompileMessageCode;

namespace {

ucd::Bytes Bytes(const QByteArray& data) {
    return ucd::Bytes(data.begin(), data.end());
}

// Collects the messages a compile posts. The values are copied out because Qt deletes a posted
// event once it has been delivered.
class Receiver : public QObject {
public:
    Receiver() { platform::RegisterMessageReceiver(this); }
    bool event(QEvent* e) override {
        if (auto* m = platform::CPostedMessage::From(e)) {
            results.append({m->Message(), m->WParam(), m->LParam()});
            return true;
        }
        return QObject::event(e);
    }
    struct Result {
        quint32 message;
        quintptr wParam;
        qintptr lParam;
    };
    QList<Result> results;
};

// Gives each test its own project in a temporary folder: a ladder main unit, an IL subroutine, a
// data block, a global table and one linked station. Compiling reads the file list and the hub and
// writes to Release; rebuilding reads UpLoad and fills Temp and the hub's tables.
class CompileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance()) {
            // QCoreApplication keeps references to argc and argv, so they are static and live as
            // long as it does.
            static int argc = 1;
            static char name[] = "build_test";
            static char* argv[] = {name, nullptr};
            static QCoreApplication app(argc, argv);
        }
    }

    void SetUp() override {
        model = dobrintest::OpenModel(QStringLiteral("MR410"));
        ASSERT_TRUE(model.instruction);
        hub.SetProjectPath(dir.path());
        hub.SetDobrin(model.hardware.get(), model.instruction.get(), nullptr);
        // The error centre is shared by the whole process, and the tests read message 0, which
        // could otherwise come from an earlier test.
        CErrorCenter::Instance()->ClearMessage(ERROR_PAGE_COMPILE);
        QDir(dir.path()).mkpath(QStringLiteral("POUS"));
        QDir(dir.path()).mkpath(QStringLiteral("DATA"));

        CLDData main;
        // Row 0 gives LD, ANI and OUT, row 1 LD and MOV: the five steps that the image test
        // expects for MAIN.
        for (const auto& [row, col, kind, text] : {std::tuple{0, 0, CLDElement::ContactOn, "X0"},
                                                   {0, 1, CLDElement::ContactOff, "M10"},
                                                   {0, 2, CLDElement::Coil, "Y0"},
                                                   {1, 0, CLDElement::ContactOn, "X1"},
                                                   {1, 1, CLDElement::Inst, "MOV K100 D0"}}) {
            CLDElementPtr e = CLDData::CreateCorrespondElem(kind);
            e->m_strText = QString::fromLatin1(text);
            main.PlaceElem(e, row, col);
        }
        ASSERT_TRUE(main.SaveFile(Path("POUS/MAIN.LD")));
        Add(1, FILE_TYPE_LD, FILE_CATEGORY_MAIN, "POUS/MAIN.LD");
        // The spaces and the remark are there for the rebuild test, which compares the restored
        // file byte for byte.
        WriteIL("POUS/SUB1.IL", "LD X2\nOUT Y1   // lamp");
        Add(2, FILE_TYPE_IL, FILE_CATEGORY_SUB, "POUS/SUB1.IL").nNumber = 1;

        CDBData db;
        // Values fill consecutive addresses across separators and lines: D10 = 1, D11 = 2, D12 =
        // H10, which is 16, and D13 = 7.
        db.SetText(QStringLiteral("D10 1, 2, H10\n7"));
        ASSERT_TRUE(db.SaveFile(Path("DATA/DatBlock.DB")));
        Add(3, FILE_TYPE_DB, FILE_CATEGORY_NO_POU, "DATA/DatBlock.DB");
        CGVTTable gvt;
        gvt.GetGVTList().Add(std::make_unique<CGVTItem>("Speed", "D100", "set point"));
        ASSERT_TRUE(gvt.SaveFile(Path("POUS/GlobalVarTbl.GVT")));
        Add(4, FILE_TYPE_GVT, FILE_CATEGORY_NO_POU, "POUS/GlobalVarTbl.GVT");
        CLinkedData& linked = *hub.GetLinkedData();
        linked.ReleaseAll();
        auto station = std::make_unique<CLinkedItem>();
        station->SetAlias(QStringLiteral("Press"));
        station->SetStationNo(QStringLiteral("3"));
        station->SetProtocolNo(2);
        station->SetCheckResult(0);
        linked.Add(std::move(station));
    }

    // Downloads what the compile wrote: the controller keeps the images in their plain form.
    void Upload(std::initializer_list<const char*> names) {
        // Needs a successful compile first, as the files are taken from Release.
        QDir(dir.path()).mkpath(QStringLiteral("UpLoad"));
        for (const char* name : names)
            ASSERT_TRUE(
                CUCodeCrypt::UCodeDecrypt(dir.filePath(QStringLiteral("Release/") + QLatin1String(name)),
                                          dir.filePath(QStringLiteral("UpLoad/") + QLatin1String(name))));
    }

    QString Path(const char* relative) const { return dir.filePath(QString::fromLatin1(relative)); }

    tagFileProp& Add(std::uint32_t id, std::uint32_t type, std::uint32_t category, const char* relative) {
        files.append(FileProp(id, type, category, Path(relative)));
        // Refers to an element of the list, so use it before the next Add, which may move the
        // elements.
        return files.last();
    }

    void WriteIL(const char* relative, const char* text) {
        CILData il;
        il.SetText(QString::fromLatin1(text));
        ASSERT_TRUE(il.SaveFile(Path(relative)));
    }

    // Runs a compile; the result must come after Run has returned.
    Receiver::Result Compile(EnumCmpOption option) {
        Receiver receiver;
        ICompileExecuter* executer = ICompilerCreater().CreateCompiler(&files, &receiver, option, &hub);
        executer->Run();
        executer->Release();
        // Nothing may have arrived yet: the result has to be posted, not delivered from inside
        // Run, and it must still come after the executer has been released.
        EXPECT_TRUE(receiver.results.isEmpty());
        const QDeadlineTimer deadline(30000);
        while (receiver.results.isEmpty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // After a timeout lParam is -1, so a test that expects 0 for success fails.
        return receiver.results.value(0, {0, 0, -1});
    }

    ucd::Bytes Body(const char* release, ucd::Kind kind) {
        // Removes the two layers in order: first the scrambling of the file, then the container
        // around the body, opened for the expected kind. The scratch file is overwritten by the
        // next call.
        const QString plain = dir.filePath(QStringLiteral("plain"));
        EXPECT_TRUE(CUCodeCrypt::UCodeDecrypt(Path(release), plain)) << release;
        ucd::Bytes body;
        EXPECT_EQ(ucd::Unwrap(Bytes(ReadAll(plain)), kind, body), ucd::OpenResult::Ok) << release;
        return body;
    }

    // Members are destroyed in reverse order, so the hub goes before the model whose raw pointers
    // it was given, and the folder goes last.
    QTemporaryDir dir;
    dobrintest::ModelInterfaces model;
    CDataManageCenter hub;
    QList<tagFileProp> files;
};

} // namespace

TEST_F(CompileTest, ProjectWritesAllSevenImages) {
    EXPECT_TRUE(CCompareFile(files, dir.path(), 1).IsAnyFileTired());
    const Receiver::Result result = Compile(CMP_PROJECT);
    // wParam tells the kind of compile, 2 for the project and 1 for a single unit; lParam is 0 on
    // success.
    EXPECT_EQ(result.message, 1124u);
    EXPECT_EQ(result.wParam, 2u);
    ASSERT_EQ(result.lParam, 0) << CErrorCenter::Instance()->GetMessageCount(ERROR_PAGE_COMPILE);

    for (const char* name :
         {"Release/PLCAPP.UCD", "Release/PLCAPP.POU", "Release/PLCAPP.GVT", "Release/PLCAPP.SSC",
          "Release/PLCAPP.DB", "Release/PLCAPP.VAR", "Release/DatBlock.DB"})
        EXPECT_TRUE(QFile::exists(Path(name))) << name;
    EXPECT_FALSE(
        CCompareFile(files, dir.path(), 1).IsAnyFileTired()); // the images are newer than the sources
    // Container heads and tails: magic, kind, version 1, the length, a tail CRC that matches.
    const struct {
        // Release/DatBlock.DB is missing from this table because it has no container: it is a
        // plain copy of the source, as the last check shows.
        const char* name;
        std::uint8_t kind;
    } images[] = {{"Release/PLCAPP.UCD", 2}, {"Release/PLCAPP.POU", 3}, {"Release/PLCAPP.GVT", 4},
                  {"Release/PLCAPP.DB", 5},  {"Release/PLCAPP.VAR", 6}, {"Release/PLCAPP.SSC", 1}};
    for (const auto& image : images) {
        const QByteArray file = ReadAll(Path(image.name));
        // The length field ends at byte 24 and the tail takes 4 more, so a shorter file could not
        // be indexed below.
        ASSERT_GE(file.size(), 28) << image.name;
        EXPECT_EQ(file.left(4), QByteArray::fromHex("cdab00") + char(image.kind)) << image.name;
        // High byte first: bytes 0, 0, 1, 44 give 256 + 44 = 300. The length covers the whole
        // file, head and tail included.
        const std::uint32_t length = std::uint8_t(file[20]) << 24 | std::uint8_t(file[21]) << 16 |
                                     std::uint8_t(file[22]) << 8 | std::uint8_t(file[23]);
        EXPECT_EQ(length, std::uint32_t(file.size())) << image.name;
        std::uint16_t crc = 0;
        ASSERT_TRUE(CZQMFile::GetFileCRCValue(Path(image.name), crc));
        EXPECT_EQ(file.right(4), QByteArray(1, char(crc >> 8)) + char(crc & 0xFF) + "\x34\x12") << image.name;
    }
    // The user code and the data block are scrambled; the others are plain.
    EXPECT_EQ(std::uint8_t(ReadAll(Path("Release/PLCAPP.UCD"))[6]), 0x5A);
    EXPECT_EQ(std::uint8_t(ReadAll(Path("Release/PLCAPP.DB"))[6]), 0x5A);
    EXPECT_EQ(std::uint8_t(ReadAll(Path("Release/PLCAPP.POU"))[6]), 0);

    ucd::UserCode code;
    ASSERT_TRUE(ucd::DecodeUserCode(Body("Release/PLCAPP.UCD", ucd::KIND_USER_CODE), code));
    ASSERT_EQ(code.units.size(), 2u);
    // A unit is its name, first step and number of steps: MAIN takes steps 0 to 4, SUB1 steps 5
    // and 6, seven in all.
    EXPECT_EQ(code.units[0], (ucd::CodeUnit{"MAIN", 0, 5}));
    EXPECT_EQ(code.units[1], (ucd::CodeUnit{"SUB1", 5, 2}));
    // LD X0, ANI M10, OUT Y0, LD X1, MOV K100 D0: codes 16, 64, 112, 16, 61485 of the shared table.
    ASSERT_EQ(code.steps.size(), 7u);
    const ucd::Operand x0{ucd::FORM_ELEMENT, "X", 0};
    EXPECT_EQ(code.steps[0], (ucd::Step{16, {x0}}));
    EXPECT_EQ(code.steps[1].code, 64);
    EXPECT_EQ(code.steps[2].code, 112);
    // A constant has no element letter, so its name stays empty and only the value counts.
    EXPECT_EQ(code.steps[4], (ucd::Step{61485, {{ucd::FORM_DECIMAL, "", 100}, {ucd::FORM_ELEMENT, "D", 0}}}));
    ASSERT_EQ(code.sources.size(), 2u);
    EXPECT_EQ(code.sources[0].fileName, "MAIN.LD");
    // The source file travels whole inside the image, which lets a rebuild restore it exactly.
    EXPECT_EQ(code.sources[0].document, Bytes(ReadAll(Path("POUS/MAIN.LD"))));

    // Data block: D10 = 1, 2, 16, 7.
    const ucd::Bytes db = Body("Release/PLCAPP.DB", ucd::KIND_DATA_BLOCK);
    // After the first two bytes come the letter D, the address 10 in four bytes, the count 4 in
    // two, and then 1, 2, 16 and 7 in four bytes each, high byte first.
    const ucd::Bytes runs{0x00, 0x01, 'D', 0, 0, 0, 10, 0x00, 0x04, 0, 0, 0, 1,
                          0,    0,    0,   2, 0, 0, 0,  16,   0,    0, 0, 7};
    ASSERT_GE(db.size(), runs.size());
    EXPECT_EQ(ucd::Bytes(db.begin(), db.begin() + std::ptrdiff_t(runs.size())), runs);
    EXPECT_EQ(ReadAll(Path("Release/DatBlock.DB")), ReadAll(Path("DATA/DatBlock.DB")));
}

TEST_F(CompileTest, RebuildFromUploadRestoresUnitsAndPouTable) {
    ASSERT_EQ(Compile(CMP_PROJECT).lParam, 0);
    Upload({"PLCAPP.UCD", "PLCAPP.POU", "PLCAPP.GVT", "PLCAPP.SSC", "PLCAPP.DB", "PLCAPP.VAR"});
    // Emptied so that the units and the station found later must come from the upload.
    hub.GetPOUTable()->ReleasePOUTbl();
    hub.GetLinkedData()->ReleaseAll();

    const Receiver::Result result = Compile(CMP_REBUILD);
    EXPECT_EQ(result.message, 1124u);
    ASSERT_EQ(result.lParam, 0);
    EXPECT_EQ(ReadAll(Path("Temp/MAIN.LD")), ReadAll(Path("POUS/MAIN.LD")));
    EXPECT_EQ(ReadAll(Path("Temp/SUB1.IL")), ReadAll(Path("POUS/SUB1.IL")));
    // DatBlock.DB was not uploaded, so the rebuild has to make it, in Temp and in UpLoad, with the
    // original text and its H10 notation.
    EXPECT_EQ(ReadAll(Path("Temp/DatBlock.DB")), ReadAll(Path("DATA/DatBlock.DB")));
    EXPECT_EQ(ReadAll(Path("UpLoad/DatBlock.DB")), ReadAll(Path("DATA/DatBlock.DB")));
    EXPECT_EQ(ReadAll(Path("Temp/GlobalVarTbl.GVT")), ReadAll(Path("POUS/GlobalVarTbl.GVT")));
    EXPECT_TRUE(QFile::exists(Path("Temp/SysCfgInfo.SSC")));
    CGVTTable globals;
    ASSERT_TRUE(globals.OpenFile(Path("Temp/GlobalVarTbl.GVT")));
    ASSERT_EQ(globals.GetGVTList().GetSize(), 1);
    EXPECT_EQ(globals.GetGVTList().GetAt(0)->GetName(), QStringLiteral("Speed"));
    ASSERT_EQ(hub.GetLinkedData()->GetSize(), 1);
    const CLinkedItem* station = hub.GetLinkedData()->GetAt(0);
    EXPECT_EQ(station->GetAlias(), QStringLiteral("Press"));
    EXPECT_EQ(station->GetStationNo(), QStringLiteral("3"));
    EXPECT_EQ(station->GetProtocolNo(), 2);

    const QList<tagPOUInfo>& pous = hub.GetPOUTable()->GetPOUInfoList();
    ASSERT_EQ(pous.size(), 2);
    // The ladder unit has nLanguage 1 and the IL unit 0. The main unit has no subroutine number,
    // shown as -1, while SUB1 gets back the 1 set in SetUp.
    tagPOUInfo main;
    main.strName = QStringLiteral("MAIN");
    main.nLanguage = 1;
    main.nSubType = 0;
    main.nSubId = -1;
    EXPECT_EQ(pous[0], main);
    EXPECT_EQ(pous[1].strName, QStringLiteral("SUB1"));
    EXPECT_EQ(pous[1].nLanguage, 0);
    EXPECT_EQ(pous[1].nSubType, 1);
    EXPECT_EQ(pous[1].nSubId, 1);
}

TEST_F(CompileTest, ErrorsKeepTheOldImages) {
    ASSERT_EQ(Compile(CMP_PROJECT).lParam, 0);
    // Taken after a good compile, so the comparison shows that a failed one neither removes nor
    // rewrites the image.
    const QByteArray before = ReadAll(Path("Release/PLCAPP.UCD"));
    WriteIL("POUS/SUB1.IL", "LD X2\nFROB Y1");
    const Receiver::Result result = Compile(CMP_PROJECT);
    EXPECT_EQ(result.wParam, 2u);
    EXPECT_NE(result.lParam, 0);
    EXPECT_EQ(ReadAll(Path("Release/PLCAPP.UCD")), before);
    ASSERT_GE(CErrorCenter::Instance()->GetMessageCount(ERROR_PAGE_COMPILE), 1);
    tagErrorMessage record;
    ASSERT_TRUE(CErrorCenter::Instance()->GetStoredMessage(0, ERROR_PAGE_COMPILE, record));
    EXPECT_EQ(record.strFilePath, Path("POUS/SUB1.IL"));
    // Lines count from 0, so the second line, with FROB, is 1.
    EXPECT_EQ(record.nLine, 1);
    EXPECT_EQ(record.nPosKind, ERROR_POS_LINE);
    EXPECT_FALSE(record.strMessage.isEmpty());
}

TEST_F(CompileTest, LadderErrorsPointAtTheElement) {
    CLDData main;
    ASSERT_TRUE(main.OpenFile(Path("POUS/MAIN.LD")));
    CLDElementPtr box;
    ASSERT_TRUE(main.GetElemByCoor(1, 1, box));
    // box refers to the element held by main, so the change is part of what SaveFile writes.
    box->m_strText = QStringLiteral("FROB D0");
    ASSERT_TRUE(main.SaveFile(Path("POUS/MAIN.LD")));
    EXPECT_NE(Compile(CMP_PROJECT).lParam, 0);
    tagErrorMessage record;
    ASSERT_TRUE(CErrorCenter::Instance()->GetStoredMessage(0, ERROR_PAGE_COMPILE, record));
    EXPECT_EQ(record.strFilePath, Path("POUS/MAIN.LD"));
    EXPECT_EQ(record.nPosKind, ERROR_POS_LADDER);
    EXPECT_EQ(record.nLadderRow, 1);
    EXPECT_EQ(record.nLadderCol, 1);
}

TEST_F(CompileTest, UnitAndDataBlockOptions) {
    files.removeAt(0); // the SFC-free subroutine alone checks without images
    // Checking a unit writes no user code even when it succeeds. The data block compile after it
    // writes both data block files, still without user code.
    Receiver::Result result = Compile(CMP_UNIT);
    EXPECT_EQ(result.wParam, 1u);
    EXPECT_EQ(result.lParam, 0);
    EXPECT_FALSE(QFile::exists(Path("Release/PLCAPP.UCD")));
    result = Compile(CMP_DATABLOCK);
    EXPECT_EQ(result.lParam, 0);
    EXPECT_TRUE(QFile::exists(Path("Release/PLCAPP.DB")));
    EXPECT_TRUE(QFile::exists(Path("Release/DatBlock.DB")));
    EXPECT_FALSE(QFile::exists(Path("Release/PLCAPP.UCD")));
}

TEST_F(CompileTest, BadUploadsRebuildNothing) {
    ASSERT_EQ(Compile(CMP_PROJECT).lParam, 0);
    Upload({"PLCAPP.UCD", "PLCAPP.POU"});
    const QByteArray ucdFile = ReadAll(Path("UpLoad/PLCAPP.UCD"));
    const QByteArray pouFile = ReadAll(Path("UpLoad/PLCAPP.POU"));
    QByteArray flipped = ucdFile;
    // Exclusive-or with 1 changes the byte whatever its value. The file keeps its size, so the
    // length field cannot reveal the change.
    flipped[30] = char(flipped[30] ^ 1);
    CPOUTable escaping;
    tagPOUInfo escape;
    // Joined to the Temp folder, this name would lead to a file outside it.
    escape.strName = QStringLiteral("../x");
    escaping.GetPOUInfoList() = {escape};
    // Wrapped as a proper container, so the refusal has to come from the name and not from a
    // damaged file.
    const QByteArray escapingPou =
        compiler::ToByteArray(ucd::Wrap(ucd::KIND_POU_TABLE, compiler::EncodePouTable(escaping)));

    // The file cut to 40 bytes still states its full length in the head. The POU table is an
    // intact container, but of kind 3 where kind 2 is wanted.
    const struct {
        const char* name;
        QByteArray ucd;
        QByteArray pou;
        CompileCode code;
    } cases[] = {
        {"a body byte changed", flipped, pouFile, CompileCode::UploadUnreadable},
        {"cut short", ucdFile.left(40), pouFile, CompileCode::UploadUnreadable},
        {"a POU table in place of the user code", pouFile, pouFile, CompileCode::UploadUnreadable},
        {"a unit name leaving Temp", ucdFile, escapingPou, CompileCode::UploadNameRefused},
    };
    // A marker entry put into the table before each rebuild; a failed one must leave exactly this
    // entry behind.
    tagPOUInfo kept;
    kept.strName = QStringLiteral("KEPT");
    for (const auto& c : cases) {
        QFile::remove(Path("UpLoad/PLCAPP.UCD"));
        QFile::remove(Path("UpLoad/PLCAPP.POU"));
        QFile ucdOut(Path("UpLoad/PLCAPP.UCD"));
        ASSERT_TRUE(ucdOut.open(QIODevice::WriteOnly) && ucdOut.write(c.ucd) == c.ucd.size());
        ucdOut.close();
        QFile pouOut(Path("UpLoad/PLCAPP.POU"));
        ASSERT_TRUE(pouOut.open(QIODevice::WriteOnly) && pouOut.write(c.pou) == c.pou.size());
        pouOut.close();
        hub.GetPOUTable()->GetPOUInfoList() = {kept};
        // Message 0 is read below and must belong to this case, not to the one before.
        CErrorCenter::Instance()->ClearMessage(ERROR_PAGE_COMPILE);

        EXPECT_NE(Compile(CMP_REBUILD).lParam, 0) << c.name;
        // A folder that does not exist also gives an empty list, so this holds whether or not Temp
        // was made.
        EXPECT_TRUE(QDir(Path("Temp")).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty()) << c.name;
        EXPECT_EQ(hub.GetPOUTable()->GetPOUInfoList(), QList<tagPOUInfo>{kept}) << c.name;
        tagErrorMessage record;
        ASSERT_TRUE(CErrorCenter::Instance()->GetStoredMessage(0, ERROR_PAGE_COMPILE, record)) << c.name;
        // The code shows that the case failed for its own reason and not for another one.
        EXPECT_EQ(record.strCode, CompileMessageCode(c.code)) << c.name;
    }
}

TEST_F(CompileTest, AGlobalTableWithTrailingBytesRebuildsNothing) {
    ASSERT_EQ(Compile(CMP_PROJECT).lParam, 0);
    Upload({"PLCAPP.UCD", "PLCAPP.POU"});
    ucd::Bytes body = Body("Release/PLCAPP.GVT", ucd::KIND_GLOBAL_VARS);
    // One byte too many behind a valid table. Wrapping the body again makes the container match
    // it, so the table's own decoder has to notice. The user code and POU table are good, so a
    // later failure must still discard everything.
    body.push_back(0);
    QFile gvt(Path("UpLoad/PLCAPP.GVT"));
    const QByteArray file = compiler::ToByteArray(ucd::Wrap(ucd::KIND_GLOBAL_VARS, body));
    ASSERT_TRUE(gvt.open(QIODevice::WriteOnly) && gvt.write(file) == file.size());
    gvt.close();
    // Renamed after the compile, so the alias tells the untouched station from one read back from
    // an image.
    hub.GetLinkedData()->GetAt(0)->SetAlias(QStringLiteral("Kept"));

    EXPECT_NE(Compile(CMP_REBUILD).lParam, 0);
    tagErrorMessage record;
    ASSERT_TRUE(CErrorCenter::Instance()->GetStoredMessage(0, ERROR_PAGE_COMPILE, record));
    EXPECT_EQ(record.strCode, CompileMessageCode(CompileCode::UploadUnreadable));
    EXPECT_EQ(record.strFilePath, Path("UpLoad/PLCAPP.GVT"));
    EXPECT_TRUE(QDir(Path("Temp")).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    ASSERT_EQ(hub.GetLinkedData()->GetSize(), 1);
    EXPECT_EQ(hub.GetLinkedData()->GetAt(0)->GetAlias(), QStringLiteral("Kept"));
}

TEST(UserCodeFormat, DecodeRefusesEveryCutAndTrailingBytes) {
    ucd::UserCode code;
    code.units = {{"MAIN", 0, 2}};
    code.steps = {{16, {{ucd::FORM_ELEMENT, "X", 7}}},
                  {61485, {{ucd::FORM_HEX, "", 0x1F}, {ucd::FORM_TEXT, "#speed", 0}}}};
    code.sources = {{"MAIN.LD", {1, 2, 3}}};
    const ucd::Bytes body = ucd::EncodeUserCode(code);
    ucd::UserCode back;
    ASSERT_TRUE(ucd::DecodeUserCode(body, back));
    EXPECT_EQ(back, code);
    // Tries each shorter length from 0 to one byte less than the whole, so a cut inside any field
    // is covered.
    for (std::size_t n = 0; n < body.size(); ++n)
        EXPECT_FALSE(ucd::DecodeUserCode(ucd::Bytes(body.begin(), body.begin() + std::ptrdiff_t(n)), back))
            << n;
    ucd::Bytes longer = body;
    longer.push_back(0);
    EXPECT_FALSE(ucd::DecodeUserCode(longer, back));
    // The unit now claims steps 0 to 2 where only 0 and 1 exist.
    code.units[0].stepCount = 3; // past the steps
    EXPECT_FALSE(ucd::DecodeUserCode(ucd::EncodeUserCode(code), back));
}

TEST(UserCodeFormat, OperandsKeepTheirText) {
    const struct {
        // A number or element form is expected only where it gives back the same text. K007 would
        // return as K7 and h1f as H1F, so both stay text, as do X017 with its leading zero,
        // K99999999999, which exceeds 32 bits, and combined operands such as K4M0 and D0Z1.
        const char* text;
        ucd::OperandForm form;
    } cases[] = {{"K100", ucd::FORM_DECIMAL}, {"K-5", ucd::FORM_DECIMAL}, {"H1F", ucd::FORM_HEX},
                 {"D100", ucd::FORM_ELEMENT}, {"SM0", ucd::FORM_ELEMENT}, {"K007", ucd::FORM_TEXT},
                 {"h1f", ucd::FORM_TEXT},     {"K4M0", ucd::FORM_TEXT},   {"D0Z1", ucd::FORM_TEXT},
                 {"#speed", ucd::FORM_TEXT},  {"X017", ucd::FORM_TEXT},   {"K99999999999", ucd::FORM_TEXT}};
    for (const auto& c : cases) {
        const ucd::Operand op = compiler::EncodeOperand(QString::fromLatin1(c.text));
        EXPECT_EQ(op.form, c.form) << c.text;
        EXPECT_EQ(ucd::OperandText(op), c.text) << c.text;
    }
}
