// The read-data-registers dialog: the number formats, the range checks, and the road from the PLC menu
// through a read into the project's data block, merged twice.

#include "idefixture.h"
#include "projectdriver.h"
#include "widgetdriver.h"

#include "ladrion/maintenance/readdataregdlg.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/dbdata.h"
#include "baslet/core/projcenter.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

TEST(ReadDataRegFormatTest, EveryFormatOfOneValue) {
    struct Case {
        std::uint16_t value;
        const char* texts[5];
    };
    // The position of a text in a row is the format index: signed, unsigned, binary, octal,
    // hexadecimal. The same 16 bits are read in each, so 0xFFFF is 65535 unsigned and 65535 -
    // 65536 = -1 signed. Prefixed formats carry no leading zeros, and zero still gets one digit.
    const Case cases[] = {
        {0xFFFF, {"-1", "65535", "2#1111111111111111", "8#177777", "16#ffff"}},
        {5, {"5", "5", "2#101", "8#5", "16#5"}},
        {0, {"0", "0", "2#0", "8#0", "16#0"}},
        {0x8000, {"-32768", "32768", "2#1000000000000000", "8#100000", "16#8000"}},
    };
    for (const Case& c : cases)
        for (int format = 0; format < 5; ++format)
            EXPECT_EQ(CReadDataRegDlg::FormatValue(format, c.value), QLatin1String(c.texts[format]))
                << c.value << " format " << format;
}

TEST(ReadDataRegBlockTest, BannerLinesAndClosingRule) {
    const QString block = CReadDataRegDlg::BuildBlock(100, {5, 0xFFFF}, u"2026-01-02 03:04:05"_qs);
    const QStringList lines = block.split(u'\n');
    // Two registers give seven pieces: the opening line feed leaves an empty first piece, then
    // rule, banner, two registers and rule, and the last line feed leaves an empty final piece. It
    // is an ASSERT because the indexing below needs all seven.
    ASSERT_EQ(lines.size(), 7) << block.toStdString();
    EXPECT_TRUE(lines[0].isEmpty()) << "the block opens with a line feed";
    EXPECT_EQ(lines[1], QString(51, u'/'));
    EXPECT_TRUE(lines[2].endsWith(u"2026-01-02 03:04:05"_qs));
    // The register name is padded to eight columns: D100 is followed by four spaces, while a
    // three-character name such as D10 gets five.
    EXPECT_EQ(lines[3], u"D100    5"_qs);
    EXPECT_EQ(lines[4], u"D101    -1"_qs);
    EXPECT_EQ(lines[5], QString(51, u'/'));
    EXPECT_TRUE(lines[6].isEmpty()) << "the closing rule ends its line";
}

class ReadDataRegDlgTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
        // Registering an empty opener hands back the one in place, which TearDown restores; the
        // real dialog is then registered over the empty one.
        previous = RegisterDialog(dialogkey::kReadDataRegisters, {});
        RegisterReadDataRegDialog();
        // Stands in for the controller: it notes each request as "D100 500" (first element and
        // count) and fills the words by index with 1, 0xFFFF, 3, 4 and so on. The vector must
        // already hold count entries, since nothing is appended here.
        Link().wordReader = [this](std::uint32_t, const QString& element, std::uint16_t count,
                                   QVector<std::uint16_t>* words) {
            reads << u"%1 %2"_qs.arg(element).arg(count);
            for (int i = 0; i < count; ++i)
                (*words)[i] = std::uint16_t(i == 1 ? 0xFFFF : i + 1);
            return readResult;
        };
    }
    void TearDown() override {
        RegisterDialog(dialogkey::kReadDataRegisters, previous);
        IdeFixture::TearDown();
    }
    // Clears each edit before typing, as key clicks add to the text already there. The ids are
    // cast to int so that both pairs have one type, which the braced list in the loop requires.
    static void Range(QWidget* dialog, const QString& first, const QString& last) {
        for (const auto& [id, text] : {std::pair{int(CReadDataRegDlg::IDC_FIRST), first},
                                       std::pair{int(CReadDataRegDlg::IDC_LAST), last}}) {
            auto* edit = Control<QLineEdit>(dialog, id);
            edit->clear();
            QTest::keyClicks(edit, text);
        }
    }
    static void Press(QWidget* dialog, int id) {
        QTest::mouseClick(Control<QPushButton>(dialog, id), Qt::LeftButton);
    }
    // True only when merge and overwrite are both on; false means that at least one is off.
    static bool WriteEnabled(QWidget* dialog) {
        return Control<QPushButton>(dialog, CReadDataRegDlg::IDC_MERGE)->isEnabled() &&
               Control<QPushButton>(dialog, CReadDataRegDlg::IDC_OVERWRITE)->isEnabled();
    }

    DialogOpener previous;
    QStringList reads;
    // The reader looks this up through the fixture at each call, so a test can change it between
    // two presses.
    int readResult = COMM_RESULT_DONE;
};

TEST_F(ReadDataRegDlgTest, RangesAreCheckedBeforeAnythingIsRead) {
    CReadDataRegDlg dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    // Sets the limits directly for the cases below: with 0 to 7999 allowed, a first register of -1
    // and a last one of 8000 fall just outside.
    dialog.m_nDFirst = 0;
    dialog.m_nDLast = 7999;
    struct Case {
        const char16_t* first;
        const char16_t* last;
        const char16_t* key; // nullptr: read
    };
    // Both ends count: 100 to 599 is 599 - 100 + 1 = 500 registers and is read, while 100 to 600
    // is 501 and is refused with the same key as a reversed range. The good row comes first, so
    // the row after it also shows that a refusal switches the write buttons off again.
    const Case cases[] = {
        {u"100", u"599", nullptr}, {u"100", u"600", u"210606"},   {u"100", u"99", u"210606"},
        {u"-1", u"10", u"210607"}, {u"7999", u"8000", u"210608"}, {u"x", u"10", u"210622"},
    };
    for (const Case& c : cases) {
        reads.clear();
        // The answer has to be queued before the press, because the box comes up while the click
        // is being handled.
        if (c.key)
            Dialogs().ExpectBox(platform::IDOK);
        Range(&dialog, QString::fromUtf16(c.first), QString::fromUtf16(c.last));
        Press(&dialog, CReadDataRegDlg::IDC_READ);
        if (c.key) {
            EXPECT_EQ(Dialogs().Keys().last(), QString::fromUtf16(c.key));
            EXPECT_TRUE(reads.isEmpty());
            EXPECT_FALSE(WriteEnabled(&dialog));
        } else {
            EXPECT_EQ(reads, QStringList{u"D100 500"_qs});
            EXPECT_EQ(Control<QTableWidget>(&dialog, CReadDataRegDlg::IDC_GRID)->rowCount(), 500);
            EXPECT_TRUE(WriteEnabled(&dialog));
        }
    }

    // A failed read leaves the grid empty and nothing to write.
    readResult = COMM_RESULT_NO_REPLY;
    Range(&dialog, u"0"_qs, u"3"_qs);
    Press(&dialog, CReadDataRegDlg::IDC_READ);
    EXPECT_EQ(Control<QTableWidget>(&dialog, CReadDataRegDlg::IDC_GRID)->rowCount(), 0);
    EXPECT_FALSE(WriteEnabled(&dialog));

    // Opened while monitoring: the values are read but not written.
    readResult = COMM_RESULT_DONE;
    // The range is still 0 to 3 from the failed attempt, so pressing read again is enough.
    Press(&dialog, CReadDataRegDlg::IDC_READ);
    ASSERT_TRUE(WriteEnabled(&dialog));
    // Set only after the buttons are known to be on, so the press below does reach the merge
    // handler and is stopped there by the box.
    dialog.m_bMonitoring = 1;
    Dialogs().ExpectBox(platform::IDOK);
    Press(&dialog, CReadDataRegDlg::IDC_MERGE);
    EXPECT_EQ(Dialogs().Keys().last(), u"210602"_qs);
    EXPECT_EQ(dialog.m_bDataBlockWritten, 0);
}

TEST_F(ReadDataRegDlgTest, ReadShowFormatsAndMergeTwiceIntoTheDataBlock) {
    const QString project =
        NewProjectByMenu(Dialogs(), u"Registers"_qs, u"MR620"_qs, Folder().SubFolder(u"projects"_qs));
    ASSERT_TRUE(theApp.IsProjectOpen());
    ASSERT_TRUE(FindCommand(frameid::kReadDataRegisters)->isEnabled());

    QStringList values;
    Dialogs().ExpectBox(platform::IDOK); // written
    Dialogs().ExpectBox(platform::IDOK); // written again
    Dialogs().ExpectBox(platform::IDOK); // the data block window is not open
    // Must be in place before the command is triggered: the dialog is modal, and this function
    // drives it while it is open. The cell texts are collected in values and compared after it has
    // closed.
    AnswerNextModal([&values](QWidget* dialog) {
        Range(dialog, u"10"_qs, u"12"_qs);
        Press(dialog, CReadDataRegDlg::IDC_READ);
        auto* grid = Control<QTableWidget>(dialog, CReadDataRegDlg::IDC_GRID);
        ASSERT_EQ(grid->rowCount(), 3);
        EXPECT_EQ(grid->item(1, CReadDataRegDlg::COL_ELEMENT)->text(), u"D11"_qs);
        values << grid->item(1, CReadDataRegDlg::COL_VALUE)->text();
        // Changing the text of the format cell rewrites the value cell beside it: the word 0xFFFF
        // goes from -1 to 16#ffff.
        grid->item(1, CReadDataRegDlg::COL_FORMAT)->setText(g_language.GetString(u"210614"_qs));
        values << grid->item(1, CReadDataRegDlg::COL_VALUE)->text();
        // scripts/screenshot asks for a picture of the registers read.
        if (const QString picture = qEnvironmentVariable("LADRION_REGISTERS_PICTURE"); !picture.isEmpty()) {
            EXPECT_TRUE(dialog->grab().save(picture));
        }
        // A name that matches no format leaves the value as it was, hence the second 16#ffff in
        // the expected list.
        grid->item(1, CReadDataRegDlg::COL_FORMAT)->setText(u"no such format"_qs);
        values << grid->item(1, CReadDataRegDlg::COL_VALUE)->text();
        // Edits after the read do not change what is written.
        Range(dialog, u"500"_qs, u"900"_qs);
        // Both merges still write D10 to D12, the range that was read, and not the 500 to 900 now
        // in the edits; the missing D500 further down confirms it.
        Press(dialog, CReadDataRegDlg::IDC_MERGE);
        Press(dialog, CReadDataRegDlg::IDC_MERGE);
        Press(dialog, CReadDataRegDlg::IDCANCEL);
    });
    ASSERT_TRUE(TriggerCommand(frameid::kReadDataRegisters));
    EXPECT_EQ(values, (QStringList{u"-1"_qs, u"16#ffff"_qs, u"16#ffff"_qs}));
    // Looks at the last three keys only, so boxes shown earlier in the test do not matter.
    EXPECT_EQ(Dialogs().Keys().mid(Dialogs().Keys().size() - 3),
              (QStringList{u"210604"_qs, u"210604"_qs, u"210537"_qs}));
    EXPECT_TRUE(Dialogs().AllAnswered());

    tagFileProp dataBlock;
    for (const tagFileProp& file : *theApp.GetProjectFiles())
        if (file.dwType == FILE_TYPE_DB)
            dataBlock = file;
    EXPECT_EQ(QFileInfo(dataBlock.strPath).canonicalFilePath(),
              QFileInfo(project + u"/DATA/DatBlock.DB"_qs).canonicalFilePath());
    EXPECT_FALSE(dataBlock.strModifyTime.isEmpty());
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
    // Loads the block from its path into a new object, so the checks below see what was stored on
    // disk.
    CDBData stored;
    ASSERT_TRUE(stored.OpenFile(dataBlock.strPath));
    const QString text = stored.GetText();
    // Counts opening banners only. A closing rule is followed by a line feed and then the empty
    // start of the next block, never by the banner text, so two merges give exactly two matches.
    EXPECT_EQ(text.count(u'\n' + QString(51, u'/') + u'\n' + g_language.GetString(u"210603"_qs)), 2)
        << text.toStdString();
    // The stored values are signed decimals from the fake reader, 1, -1 and 3, although the grid
    // showed D11 in hexadecimal at the time of the merge.
    EXPECT_EQ(text.count(u"D10     1\n"_qs), 2);
    EXPECT_EQ(text.count(u"D11     -1\n"_qs), 2);
    EXPECT_EQ(text.count(u"D12     3\n"_qs), 2);
    EXPECT_FALSE(text.contains(u"D500"_qs));
    Dialogs().ExpectBox(platform::IDNO); // save the changed project when the IDE closes?
}

} // namespace
