// Batch replacement of element addresses against the ranges of a real model: the address parser, the
// pairs a row stands for, the checks of the grid's edits, and a run through the batch page.
#include "findfixture.h"
#include "widgetdriver.h"

#include "ladrion/editors/ildoc.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/batchreplace.h"
#include "ladrion/workspace/findpages.h"
#include "ladrion/workspace/findreplacedlg.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/projectrecords.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/widgets/flexgrid.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using BatchReplaceTest = FindFixture;

// Gives the highest number the current model has for a kind, so the expectations follow the model
// rather than fixed limits. Without a model the result is -1. The variables first and base exist
// only because the call needs somewhere to write them.
int LastOf(const char* letters) {
    int first = 0;
    int last = -1;
    int base = 10;
    if (IHardwareDobrin* model = g_GetElemModel())
        model->GetSoftElementRange(QString::fromLatin1(letters), 10, first, last, base);
    return last;
}

// The range is how many elements are left from the address to the end of its kind, itself
// included. For a bit of a word it counts bits: if D ended at 7999, D100.15 would have (7999 - 100
// + 1) * 16 - 15 = 126385.
TEST_F(BatchReplaceTest, AddressesParseToTheirKindRangeAndWrittenForm) {
    ASSERT_NE(g_GetElemModel(), nullptr);
    const struct {
        const char* text;
        int mask;
        const char* written;
        int bit;
        int range; // -1: from the model's end of the kind
    } cases[] = {
        {"x7", ELEM_KIND_BIT, "X7", -1, -1},
        {"Y010", ELEM_KIND_BIT, "Y10", -1, -1},
        {"D100.15", ELEM_KIND_BIT, "D100.15", 15, -1},
        {"D5", ELEM_KIND_WORD, "D5", -1, -1},
        {"T3", ELEM_KIND_BIT | ELEM_KIND_WORD, "T3", -1, -1},
        {"C10", ELEM_KIND_BIT | ELEM_KIND_WORD, "C10", -1, -1},
        {"X8", 0, "", -1, 0},      // not an octal number
        {"D100.16", 0, "", -1, 0}, // no such bit
        {"K100", 0, "", -1, 0},    // a constant
        {"Pump", 0, "", -1, 0},    // a symbol
        {"", 0, "", -1, 0},
    };
    for (const auto& c : cases) {
        // The parser rewrites its text argument to the normalised form, so each case needs its own
        // copy.
        QString text = QString::fromLatin1(c.text);
        QString letters;
        int number = -1;
        // No case expects bit 7, so an address without a bit part passes only if the parser really
        // writes -1.
        int bit = 7;
        int range = 0;
        EXPECT_EQ(ParseElemAddressText(text, letters, number, bit, range), c.mask) << c.text;
        // For refused text the mask of 0 is the whole result; the other outputs are not to be
        // relied on.
        if (!c.mask)
            continue;
        EXPECT_EQ(text, QString::fromLatin1(c.written)) << c.text;
        EXPECT_EQ(bit, c.bit) << c.text;
        const int last = LastOf(letters.toLatin1().constData());
        EXPECT_EQ(range, c.bit < 0 ? last - number + 1 : (last - number + 1) * 16 - c.bit) << c.text;
    }
    QString beyond = u"D"_qs + QString::number(LastOf("D") + 1);
    QString letters;
    int number = 0;
    int bit = 0;
    int range = 0;
    EXPECT_EQ(ParseElemAddressText(beyond, letters, number, bit, range), 0) << "beyond the model's range";
}

TEST_F(BatchReplaceTest, RowsExpandInOctalAndBitOrder) {
    // Joins each pair as "source>destination", so that a whole expansion can be compared as one
    // list.
    const auto pairs = [](const char* from, const char* to, int count) {
        QStringList out;
        for (const BatchPair& p : ExpandBatchRow(QString::fromLatin1(from), QString::fromLatin1(to), count))
            out << p.source + u'>' + p.destination;
        return out;
    };
    EXPECT_EQ(pairs("X7", "Y0", 2), (QStringList{u"X7>Y0"_qs, u"X10>Y1"_qs}));
    EXPECT_EQ(pairs("D100.15", "M0", 2), (QStringList{u"D100.15>M0"_qs, u"D101.0>M1"_qs}));
    // Each side counts in its own numbering: X7 is followed by X10 in octal, while D5.15 carries
    // over into D6.0.
    EXPECT_EQ(pairs("X7", "D5.15", 3), (QStringList{u"X7>D5.15"_qs, u"X10>D6.0"_qs, u"X11>D6.1"_qs}));
    EXPECT_EQ(pairs("D0", "D10", 0), QStringList{u"D0>D10"_qs}) << "a count below 1 is one element";
    // D0 to D2 would move onto D1 to D3 and share D1 and D2. A refused row yields no pairs at all,
    // not the part that would still work.
    EXPECT_TRUE(pairs("D0", "D1", 3).isEmpty()) << "overlapping ranges would merge elements";
    EXPECT_TRUE(pairs("D0", "Pump", 1).isEmpty());
}

TEST_F(BatchReplaceTest, GridEditsAreCheckedBeforeTheyChangeACell) {
    // Columns count from 1 because column 0 holds the row number, while a BatchRow starts at 0,
    // hence column - 1 for the old text.
    const auto check = [](const BatchRow& row, int column, const char* text) {
        return CheckBatchEdit(row, column, QString::fromLatin1(text), row[column - 1]);
    };
    const BatchRow empty{QString(), QString(), u"1"_qs, QString()};
    EXPECT_TRUE(check(empty, 1, " d0 ").accepted);
    EXPECT_EQ(check(empty, 1, "D0x").messageKey, u"210237"_qs);
    EXPECT_TRUE(check(empty, 2, "").accepted);
    // Replacing an address by itself has its own message, and the comparison is made after
    // normalising, so "d0" equals D0.
    EXPECT_EQ(check({u"D0"_qs, {}, u"1"_qs, {}}, 2, "d0").messageKey, u"210301"_qs);
    EXPECT_EQ(check({u"D0"_qs, {}, u"1"_qs, {}}, 2, "M0").messageKey, u"211104"_qs);
    EXPECT_TRUE(check({u"M0"_qs, {}, u"1"_qs, {}}, 2, "T0").accepted) << "a timer goes with a bit";
    EXPECT_EQ(check({u"D0"_qs, {}, u"3"_qs, {}}, 2, "D1").messageKey, u"210237"_qs) << "overlap";
    // Eleven elements from D0 reach D10, where the new addresses begin. Ten would end at D9 and
    // fit.
    EXPECT_EQ(check({u"D0"_qs, u"D10"_qs, u"1"_qs, {}}, 3, "11").messageKey, u"210237"_qs) << "overlap";
    // A count of 0 passes the check because normalising turns it into 1 afterwards, as the next
    // line shows.
    EXPECT_TRUE(check({u"D0"_qs, u"D10"_qs, u"1"_qs, {}}, 3, "0").accepted);
    EXPECT_EQ(NormalizeBatchCell(3, u" 0 "_qs), u"1"_qs);
    EXPECT_EQ(NormalizeBatchCell(1, u" x7 "_qs), u"X7"_qs);

    // A count beyond what is left of the kind, and a new address that leaves room for fewer.
    const QString nearEnd = u"D"_qs + QString::number(LastOf("D") - 1);
    EXPECT_EQ(check({nearEnd, {}, u"1"_qs, {}}, 3, "3").messageKey, u"210277"_qs);
    // Here the count was there first and the address is new: the edit is accepted and the count
    // cut from 5 to 2, where typing too large a count is refused.
    const BatchEdit shortened =
        check({QString(), u"D100"_qs, u"5"_qs, QString()}, 1, nearEnd.toLatin1().constData());
    EXPECT_TRUE(shortened.accepted);
    EXPECT_EQ(shortened.count, u"2"_qs);

    // A 32-bit counter goes with bits only.
    if (LastOf("C") >= 200) {
        EXPECT_EQ(check({u"D0"_qs, {}, u"1"_qs, {}}, 2, "C200").messageKey, u"211104"_qs);
    }
}

TEST_F(BatchReplaceTest, TheBatchPageReplacesEveryPairMovesCommentsAndSavesTheTableOnce) {
    WriteMain(u"LD\t\t X0\nOUT\t\t Y0\nOUT\t\t Y1"_qs);
    CILDoc* main = Open(1);
    ASSERT_NE(main, nullptr);
    CFindReplaceDlg* sheet = ShowSheet(frameid::kReplace);
    sheet->ShowPage(CFindReplaceDlg::PAGE_BATCH);
    CReplaceBatchPage* batch = sheet->GetBatchPage();
    CGVTList* table = theApp.GetDataCenter()->GetGVTList();
    const QString tablePath = theApp.GetFilePathByType(FILE_TYPE_GVT);
    ASSERT_FALSE(tablePath.isEmpty());
    // With the old table gone, the file's existence later proves that this run saved it.
    QFile::remove(tablePath);

    // Every row empty: nothing saved, nothing said.
    QTest::mouseClick(Child<QPushButton>(batch, IDC_BATCH_REPLACE), Qt::LeftButton);
    EXPECT_TRUE(Dialogs().Keys().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(tablePath));

    // Typed into the grid as a person does: a double click opens the cell's editor.
    auto* grid = Child<CVSFlexGrid>(batch, IDC_BATCH_GRID);
    // Takes the row counted from 0, as batch->Row does, and adds 1 for the grid's heading. Return
    // commits the text and so triggers the check of the edit.
    const auto type = [grid](int row, int column, const QString& text) {
        grid->Select(row + 1, column);
        grid->EditCell();
        QLineEdit* editor = grid->GetEditor();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        // processEvents does not carry out deferred deletions, so they are sent explicitly; the
        // closed editor is then gone before the next cell opens its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    type(0, 1, u"y0"_qs);
    type(0, 2, u"y4"_qs);
    type(0, 3, u"2"_qs);
    EXPECT_EQ(batch->Row(0), (BatchRow{u"Y0"_qs, u"Y4"_qs, u"2"_qs, Caption("211100")}));
    // The refusal is raised while the edit is being committed, so its answer must be waiting
    // before the text is typed.
    Dialogs().ExpectBox(platform::IDOK);
    type(1, 1, u"Q"_qs);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210237"_qs});
    EXPECT_TRUE(batch->Row(1)[0].isEmpty()) << "a refused edit keeps the old text";
    // Y0 is the first source of row 0, so its comment is expected at Y4 after the run.
    table->SetCommByAddr(u"Y0"_qs, u"Lamp"_qs);

    Dialogs().ExpectBox(platform::IDOK);
    QTest::mouseClick(Child<QPushButton>(batch, IDC_BATCH_REPLACE), Qt::LeftButton);
    EXPECT_EQ(Dialogs().Keys().last(), u"211105"_qs);
    // The count covers the whole test: the refused edit and the closing message. The two pairs of
    // row 0 add none of their own.
    EXPECT_EQ(Dialogs().Keys().size(), 2) << "no count message per pair";
    EXPECT_EQ(TextOf(main), u"LD\t\t X0\nOUT\t\t Y4\nOUT\t\t Y5"_qs);
    QString comment;
    EXPECT_TRUE(table->GetCommFromAddr(u"Y4"_qs, comment));
    EXPECT_EQ(comment, u"Lamp"_qs);
    // Still holds "Lamp" from the lookup above, and a lookup that finds nothing might leave it so.
    comment.clear();
    table->GetCommFromAddr(u"Y0"_qs, comment);
    EXPECT_TRUE(comment.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(tablePath));

    // The toggle and the clear button.
    QTest::mouseClick(Child<QPushButton>(batch, IDC_BATCH_TOGGLE), Qt::LeftButton);
    // Row 5 was left empty, which shows that the toggle reaches rows without addresses too. The
    // button then takes the caption of the opposite action.
    EXPECT_EQ(batch->Row(5)[3], Caption("211101"));
    EXPECT_EQ(Child<QPushButton>(batch, IDC_BATCH_TOGGLE)->text(), Caption("211102"));
    QTest::mouseClick(Child<QPushButton>(batch, IDC_BATCH_CLEAR), Qt::LeftButton);
    // Clearing goes back to the starting state, not to blank cells: the count is 1 again and the
    // toggled column has its first caption back.
    EXPECT_EQ(batch->Row(0), (BatchRow{QString(), QString(), u"1"_qs, Caption("211100")}));
    EXPECT_EQ(grid->TextMatrix(255, 0), u"255"_qs);
}

} // namespace
