// Ladder <-> instruction list conversion: the graph examples, blocks, stack instructions, what has no
// form in the other language, and the converter executer on real unit files.
#include "baslet/core/errorcenter.h"
#include "baslet/core/ildata.h"
#include "baslet/core/projectrecords.h"
#include "baslet/ladder/lddata.h"
#include "compiler/convert/convertexecuter.h"
#include "compiler/convert/convertmessages.h"
#include "compiler/convert/ilnetworkreader.h"
#include "compiler/convert/unitconverter.h"
#include "platform/postedmessage.h"
#include "textlines.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

#include <gtest/gtest.h>

using namespace compiler;

namespace {

// Checks the conversion between ladders and instruction lists, first on data in memory and then
// through the converter executer on files in a temporary folder. FillLadder lays out a ladder from
// a table of cells and ToIL reads it out as a list; RoundTrip turns a list into a ladder and hands
// that to ToIL. A refused conversion gives a one-line marker list and a ConvertIssue with the code
// and the place. The executer tests also look at the posted message and at the records in the
// process-wide error centre, which is cleared before each of them.
struct LadderCell {
    int row;
    int col;
    CLDElement::EnumElemType kind;
    const char* text;
    // Joins the left edge of this cell to the left edge of the cell below. Set on a coil at row 0,
    // column 1, it makes a contact at row 1, column 0 end in the same junction as the contact at
    // row 0, column 0.
    bool vlink = false;
};

// Cells a table leaves out stay empty, and an empty cell interrupts its row, so wires have to be
// given as HLine. The diagram is not cleared first; callers pass a new one.
void FillLadder(CLDData& d, const std::vector<LadderCell>& cells) {
    for (const LadderCell& c : cells) {
        CLDElementPtr e = CLDData::CreateCorrespondElem(c.kind);
        e->m_strText = QString::fromLatin1(c.text);
        e->m_bVLine = c.vlink ? 1 : 0;
        d.PlaceElem(e, c.row, c.col);
    }
}

// The marker list equals no real program, so a single comparison in a test covers both the success
// and the text.
QStringList ToIL(CLDData& d, ConvertIssue* failure = nullptr) {
    QStringList lines;
    ConvertIssue issue;
    const bool ok = LadderToILLines(d, lines, issue);
    if (failure)
        *failure = issue;
    return ok ? lines : QStringList{QStringLiteral("<failed>")};
}

// IL -> LD -> IL.
QStringList RoundTrip(const QStringList& il, ConvertIssue* failure = nullptr) {
    CILData source;
    source.SetText(il.join(QLatin1Char('\n')));
    CLDData diagram;
    ConvertIssue issue;
    // When the list itself is refused, the issue comes from this half and no ladder is read;
    // otherwise ToIL fills it in.
    if (!ILToLadder(source, diagram, issue)) {
        if (failure)
            *failure = issue;
        return {QStringLiteral("<failed>")};
    }
    return ToIL(diagram, failure);
}

constexpr auto On = CLDElement::ContactOn;
constexpr auto Off = CLDElement::ContactOff;
constexpr auto Coil = CLDElement::Coil;
constexpr auto Inst = CLDElement::Inst;
constexpr auto HLine = CLDElement::HLine;

} // namespace

TEST(LadderToIL, SeriesRowWithTwoConnectors) {
    CLDData d;
    FillLadder(d, {{0, 0, On, "X0"}, {0, 1, Off, "X1"}, {0, 2, Coil, "Y0"}});
    EXPECT_EQ(ToIL(d), Lines("LD X0\nANI X1\nOUT Y0"));
}

// The link starts at the left edge of column 1, which is where X1 in row 1 ends. Both contacts
// feed the coil, and a lone parallel contact is a plain OR without a block.
TEST(LadderToIL, LinkedCoilMakesParallelBranch) {
    CLDData d;
    FillLadder(d, {{0, 0, On, "X0"}, {0, 1, Coil, "Y0", true}, {1, 0, On, "X1"}});
    EXPECT_EQ(ToIL(d), Lines("LD X0\nOR X1\nOUT Y0"));
}

TEST(LadderToIL, HorizontalLineJoinsNeighbours) {
    CLDData d;
    FillLadder(d, {{0, 0, On, "X0"}, {0, 1, HLine, ""}, {0, 2, HLine, ""}, {0, 3, Coil, "Y0"}});
    EXPECT_EQ(ToIL(d), Lines("LD X0\nOUT Y0"));
}

TEST(LadderToIL, BlocksAndStackInstructions) {
    struct Case {
        const char* name;
        std::vector<LadderCell> cells;
        const char* il;
    };
    // A second group of parallel contacts is loaded by itself and joined by ANB, while a lone X2
    // beside X0 and X1 in series is a plain OR. Where paths part after X0 and each has a further
    // contact, the state is kept: MPS before the first path, MRD before one in between, MPP before
    // the last. A coil directly at the junction leaves the state as it was, so Y0 followed by X1
    // needs none of the three.
    const Case cases[] = {
        {"two parallel blocks in series",
         {{0, 0, On, "X0"},
          {0, 1, On, "X2", true},
          {0, 2, Coil, "Y0", true},
          {1, 0, On, "X1"},
          {1, 1, On, "X3"}},
         "LD X0\nOR X1\nLD X2\nOR X3\nANB\nOUT Y0"},
        {"series inside a parallel",
         {{0, 0, On, "X0"}, {0, 1, On, "X1"}, {0, 2, Coil, "Y0", true}, {1, 0, On, "X2"}, {1, 1, HLine, ""}},
         "LD X0\nAND X1\nOR X2\nOUT Y0"},
        {"two outputs parting after a contact",
         {{0, 0, On, "X0"},
          {0, 1, On, "X1", true},
          {0, 2, Coil, "Y0"},
          {1, 1, Off, "X2"},
          {1, 2, Coil, "Y1"}},
         "LD X0\nMPS\nAND X1\nOUT Y0\nMPP\nANI X2\nOUT Y1"},
        {"three outputs: push, read, pop",
         {{0, 0, On, "X0"},
          {0, 1, On, "X1", true},
          {0, 2, Coil, "Y0"},
          {1, 1, On, "X2", true},
          {1, 2, Coil, "Y1"},
          {2, 1, On, "X3"},
          {2, 2, Inst, "MOV K1 D0"}},
         "LD X0\nMPS\nAND X1\nOUT Y0\nMRD\nAND X2\nOUT Y1\nMPP\nAND X3\nMOV K1 D0"},
        {"coil before a further contact needs no stack",
         {{0, 0, On, "X0"}, {0, 1, Coil, "Y0", true}, {1, 1, On, "X1"}, {1, 2, Coil, "Y1"}},
         "LD X0\nOUT Y0\nAND X1\nOUT Y1"},
        {"unconditional instruction, then a network",
         {{0, 0, Inst, "LBL L1"}, {1, 0, On, "M0"}, {1, 1, Coil, "Y2"}},
         "LBL L1\nLD M0\nOUT Y2"},
        {"comment block above its network",
         {{0, 0, CLDElement::BlockComm, "pump start"}, {1, 0, On, "X0"}, {1, 1, Coil, "Y0"}},
         "// pump start\nLD X0\nOUT Y0"},
    };
    for (const Case& c : cases) {
        CLDData d;
        FillLadder(d, c.cells);
        EXPECT_EQ(ToIL(d), Lines(c.il)) << c.name;
    }
}

TEST(LadderToIL, NetworksWithoutAListFormAreRefused) {
    struct Case {
        const char* name;
        std::vector<LadderCell> cells;
        ConvertCode code;
        // Place of the blamed cell, counted from 0; -2 leaves it unchecked, as for the bridge.
        int row;
        int col;
    };
    // The first case is the layout of a coil before a further contact, but without the link on Y0:
    // column 0 of row 1 is empty, so nothing reaches X1. In the third case the first contact of
    // the chain is blamed, not the last.
    const Case cases[] = {
        {"an empty cell cuts the contact off the rail",
         {{0, 0, On, "X0"}, {0, 1, Coil, "Y0"}, {1, 1, On, "X1"}, {1, 2, Coil, "Y1"}},
         ConvertCode::NotOnRail,
         1,
         1},
        {"a rising edge cannot open a block",
         {{0, 0, CLDElement::ContactUp, ""}, {0, 1, Coil, "Y0"}},
         ConvertCode::ContactPlaceRefused,
         0,
         0},
        {"contacts that lead to no output",
         {{0, 0, On, "X0"}, {0, 1, On, "X1"}},
         ConvertCode::DanglingContacts,
         0,
         0},
        // X2 bridges the two paths X0-X1 and X3-X4 (no form of blocks and stacks for it).
        {"bridge",
         {{0, 0, On, "X0"},
          {0, 1, On, "X1", true},
          {0, 2, HLine, ""},
          {0, 3, Coil, "Y0", true},
          {1, 1, On, "X2"},
          {1, 2, On, "X4", true},
          {2, 0, On, "X3"},
          {2, 1, HLine, ""}},
         ConvertCode::BridgeNetwork,
         -2,
         -2},
    };
    for (const Case& c : cases) {
        CLDData d;
        FillLadder(d, c.cells);
        ConvertIssue issue;
        EXPECT_EQ(ToIL(d, &issue), QStringList{QStringLiteral("<failed>")}) << c.name;
        EXPECT_EQ(issue.strCode, ConvertMessageCode(c.code)) << c.name;
        if (c.row != -2) {
            EXPECT_EQ(issue.nRow, c.row) << c.name;
            EXPECT_EQ(issue.nCol, c.col) << c.name;
        }
    }
}

TEST(ILToLadder, RoundTripKeepsTheList) {
    // Each list has to be in the exact form the ladder writer gives, since the result is compared
    // with the input line by line. Among them are a push inside a push, a block joined inside a
    // branch, and two comment lines in a row that must stay two.
    const char* programs[] = {
        "LD X0\nAND X1\nOUT Y0",
        "LDI X0\nORP X1\nANDF X2\nOUT Y0\nSET M0",
        "LD X0\nOR X1\nLD X2\nOR X3\nANB\nOUT Y0",
        "LD X0\nAND X1\nLD X2\nAND X3\nORB\nOR X4\nOUT Y0",
        "LD X0\nMPS\nAND X1\nOUT Y0\nMRD\nLD X2\nOR X3\nANB\nOUT Y1\nMPP\nANI X4\nTON T0 K10",
        "LD X0\nMPS\nAND X1\nMPS\nAND X2\nOUT Y0\nMPP\nOUT Y1\nMPP\nOUT Y2",
        "LD X0\nEU\nINV\nOUT Y0",
        "LD= D0 K5\nAND> D1 D2\nOUT Y0",
        "STL S20\nOUT Y0\nLD X1\nSET S21",
        "// first\n// second\nLD X0\nOUT Y0\nLBL L1\nLD X1\nOUT Y1\nFEND",
    };
    for (const char* program : programs) {
        ConvertIssue issue;
        EXPECT_EQ(RoundTrip(Lines(program), &issue), Lines(program))
            << program << " " << issue.strCode.toStdString();
    }
}

// ANB settles what LD X1 was for: it joins X1 or X2 to the network that already drives Y0. No
// block instruction follows LD X3, so that load opens the second network, at row 3.
TEST(ILToLadder, LoadAfterOutputsOpensANetworkUnlessABlockJoinsIt) {
    CILData source;
    source.SetText(QStringLiteral("LD X0\nOUT Y0\nLD X1\nOR X2\nANB\nOUT Y1\nLD X3\nOUT Y2"));
    CLDData d;
    ConvertIssue issue;
    ASSERT_TRUE(ILToLadder(source, d, issue)) << issue.strCode.toStdString();
    EXPECT_EQ(d.GetNetworks(), (QList<uint16_t>{0, 3})); // the first takes three rows
}

TEST(ILToLadder, ListsWithoutALadderFormAreRefused) {
    struct Case {
        const char* il;
        ConvertCode code;
        int line;
    };
    const Case cases[] = {
        {"ANB", ConvertCode::BlockUnbalanced, 0},
        {"LD X0\nMPP\nOUT Y0", ConvertCode::StackUnbalanced, 1},
        {"LD X0\nMPS\nAND X1\nOUT Y0\nMPP\nOR X2\nOUT Y1", ConvertCode::OrAfterBranch, 5},
        {"LD X0\nLD X1\nOUT Y0", ConvertCode::BlockUnbalanced, 2},
        {"LD X0\nAND X1", ConvertCode::DanglingContacts, 1},
        {"LD X0\nMPS\nOUT Y0", ConvertCode::StackUnbalanced, 2},
        {"LD X0\nMPS\nAND X1\nOUT Y0\nAND X2\nMPP\nOUT Y1", ConvertCode::DanglingContacts, 5},
        {"LD X1\nOUT Y0\nAND X3\nMPS\nMPP", ConvertCode::DanglingContacts, 4},
        {"OR X0\nOUT Y0", ConvertCode::BlockUnbalanced, 0},
        {"\n   \n", ConvertCode::EmptySource, -1}, // a ladder of nothing is never written
    };
    for (const Case& c : cases) {
        ConvertIssue issue;
        EXPECT_EQ(RoundTrip(Lines(c.il), &issue), QStringList{QStringLiteral("<failed>")}) << c.il;
        EXPECT_EQ(issue.strCode, ConvertMessageCode(c.code)) << c.il;
        EXPECT_EQ(issue.nLine, c.line) << c.il;
    }
}

// X0 to X69 in series and the coil would need 71 cells in one row; the list is refused, not
// wrapped onto a second row.
TEST(ILToLadder, TooWideForTheGrid) {
    QStringList il{QStringLiteral("LD X0")};
    for (int i = 1; i < 70; ++i)
        il.append(QStringLiteral("AND X%1").arg(i));
    il.append(QStringLiteral("OUT Y0"));
    ConvertIssue issue;
    RoundTrip(il, &issue);
    EXPECT_EQ(issue.strCode, ConvertMessageCode(ConvertCode::TooWide));
}

namespace {

// Receives posted messages and notes whether Run had returned when they came.
class Receiver : public QObject {
public:
    Receiver() { platform::RegisterMessageReceiver(this); }
    bool event(QEvent* e) override {
        if (auto* m = platform::CPostedMessage::From(e)) {
            // Keeps the message number and the first parameter, which the tests expect to be 0
            // after success and 1 after a failure.
            messages.append({m->Message(), m->WParam()});
            return true;
        }
        return QObject::event(e);
    }
    QList<QPair<quint32, quintptr>> messages;
};

class ConvertExecuterTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QCoreApplication::instance()) {
            // QCoreApplication keeps referring to argc and argv, so they must live as long as it
            // does. As statics all of them last until the process ends, and later tests find the
            // instance and skip this.
            static int argc = 1;
            static char name[] = "convert_test";
            static char* argv[] = {name, nullptr};
            static QCoreApplication app(argc, argv);
        }
        // Tests read record 0 and count the records of this page, so leftovers of an earlier test
        // would spoil both.
        CErrorCenter::Instance()->ClearMessage(ERROR_PAGE_CONVERT);
    }
    QString WriteIL(const QString& name, const QString& text) {
        CILData il;
        il.SetText(text);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(il.SaveFile(path));
        return path;
    }
    int Convert(const QString& path, std::uint32_t type, EnumConvertType to) {
        tagFileProp file;
        file.dwType = type;
        file.strPath = path;
        QList<tagFileProp> files{file};
        ICompileExecuter* executer = ICompilerCreater().CreateConverter(&files, &receiver, to, nullptr);
        const qsizetype before = receiver.messages.size();
        const int result = executer->Run();
        executer->Release();
        EXPECT_EQ(receiver.messages.size(), before); // posted, so not there before Run returned
        // Delivers the waiting messages to this receiver at once, without an event loop. The
        // executer has already been released by then.
        QCoreApplication::sendPostedEvents(&receiver);
        return result;
    }
    QTemporaryDir dir;
    Receiver receiver;
};

} // namespace

TEST_F(ConvertExecuterTest, ILUnitBecomesLadderBesideIt) {
    const QString path = WriteIL(QStringLiteral("PUMP.IL"), QStringLiteral("LD X0\nOR X1\nOUT Y0"));
    EXPECT_EQ(Convert(path, FILE_TYPE_IL, CONVERT_LD), 1);
    ASSERT_EQ(receiver.messages.size(), 1);
    EXPECT_EQ(receiver.messages[0], (QPair<quint32, quintptr>(1125, 0)));
    CLDData back;
    ASSERT_TRUE(back.OpenFile(dir.filePath(QStringLiteral("PUMP.LD"))));
    EXPECT_EQ(ToIL(back), Lines("LD X0\nOR X1\nOUT Y0"));

    // and back to a list beside it
    EXPECT_EQ(Convert(dir.filePath(QStringLiteral("PUMP.LD")), FILE_TYPE_LD, CONVERT_IL), 1);
    // The way back has written over the PUMP.IL the test began with, since the two units differ
    // only in extension.
    CILData il;
    ASSERT_TRUE(il.OpenFile(path));
    EXPECT_EQ(il.GetText(), CILData::FormatILLine(QStringLiteral("LD X0")) + u'\n' +
                                CILData::FormatILLine(QStringLiteral("OR X1")) + u'\n' +
                                CILData::FormatILLine(QStringLiteral("OUT Y0")));
}

TEST_F(ConvertExecuterTest, FailureWritesNothingAndReportsWhere) {
    const QString path = WriteIL(QStringLiteral("BAD.IL"), QStringLiteral("LD X0\nMPP\nOUT Y0"));
    EXPECT_EQ(Convert(path, FILE_TYPE_IL, CONVERT_LD), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("BAD.LD"))));
    ASSERT_EQ(receiver.messages.size(), 1);
    EXPECT_EQ(receiver.messages[0], (QPair<quint32, quintptr>(1125, 1)));
    tagErrorMessage record;
    ASSERT_TRUE(CErrorCenter::Instance()->GetStoredMessage(0, ERROR_PAGE_CONVERT, record));
    EXPECT_EQ(record.strCode, ConvertMessageCode(ConvertCode::StackUnbalanced));
    EXPECT_EQ(record.nLine, 1);
    EXPECT_EQ(record.strFilePath, path);

    // an unreadable unit and a conversion to SFC are refused the same way
    EXPECT_EQ(Convert(dir.filePath(QStringLiteral("MISSING.IL")), FILE_TYPE_IL, CONVERT_LD), 0);
    EXPECT_EQ(Convert(path, FILE_TYPE_IL, CONVERT_SFC), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("BAD.SFC"))));
    // The page adds up over the three runs: one record for each refusal.
    EXPECT_EQ(CErrorCenter::Instance()->GetMessageCount(ERROR_PAGE_CONVERT), 3);
}

TEST(ConvertedPath, NewExtensionReplacesTheOld) {
    EXPECT_EQ(ConvertedPath(QStringLiteral("/p/POUS/PUMP.IL"), CONVERT_LD),
              QStringLiteral("/p/POUS/PUMP.LD"));
    // The dot in the folder name must not be taken for the start of an extension; MAIN has none,
    // so .IL is added.
    EXPECT_EQ(ConvertedPath(QStringLiteral("/p.d/POUS/MAIN"), CONVERT_IL),
              QStringLiteral("/p.d/POUS/MAIN.IL"));
}

// Any white space parts the words of a line: a line holding only a vertical tab is empty, not an output
// whose written form would no longer read.
TEST(ILToLadder, WhiteSpaceOfEveryKindPartsWords) {
    const compiler::ILWords blank = compiler::SplitILLine(QStringLiteral("\v"));
    EXPECT_TRUE(blank.strMnemonic.isEmpty());
    // The vertical tab ends the mnemonic and the form feed parts Y0 from K5, which gives two
    // operands.
    const compiler::ILWords words = compiler::SplitILLine(QStringLiteral("OUT\vY0\fK5"));
    EXPECT_EQ(words.strMnemonic, QStringLiteral("OUT"));
    EXPECT_EQ(words.operands, QStringList({QStringLiteral("Y0"), QStringLiteral("K5")}));
}
