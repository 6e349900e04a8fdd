// The monitor table online, against the recording link: the rows collected for the poller, the values
// and force states shown, the limits and maps of force and write requests, and read once in batches.
#include "monitortablefixture.h"

#include "ladrion/monitor/elemmondoc.h"
#include "ladrion/monitor/elemmonview.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/varservices.h"

#include "baslet/core/projectrecords.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elemmonitem.h"
#include "baslet/elements/forcetable.h"
#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/formatter.h"
#include "platform/widgets/docmanager.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSet>
#include <QWaitCondition>

#include <thread>

namespace {

using C = CElemMonViewNew;

QString Key(int type, const char* name) {
    return MakeSoftAddrKey(type, QString::fromLatin1(name));
}

// Tests set up rows and forced elements straight through the view and the main frame, run a
// command, then compare what the recording link was given. The link keeps one string per request
// in sent, and the elements held back from it in leftOut.
class ElemMonOnlineTest : public MonitorTableFixture {
protected:
    // Rows of (element, type, new value), the grid grown as needed.
    void Rows(std::initializer_list<std::tuple<const char*, const char*, const char*>> rows) {
        // Row 0 is the header, so filling starts at 1. Rows beyond the list keep their old
        // content, and a later test relies on that when it replaces only the first row.
        int row = 1;
        for (const auto& [element, type, value] : rows) {
            while (row >= grid->Rows())
                view->ExecuteCommand(C::ID_APPEND_ROW);
            // The type goes in before the element, because committing an element keeps a chosen
            // type it allows and replaces one it does not. The new value comes last, as it is
            // checked against the type.
            Set(row, C::COL_TYPE, QString::fromLatin1(type));
            Set(row, C::COL_ELEM, QString::fromLatin1(element));
            Set(row, C::COL_NEW, QString::fromLatin1(value));
            ++row;
        }
    }
    // Writing the grid text alone is no edit, so the view's change handler is called by hand to
    // have the text checked as if a person had committed it.
    void Set(int row, int col, const QString& text) {
        grid->SetTextMatrix(row, col, text);
        view->AfterCellChange(row, col);
    }
    // The entry goes directly into the main frame's force table. No request passes through the
    // link, so sent stays as it was.
    void Force(const char* name, int type) {
        theApp.GetMainFrame()->GetForceTable().AddForceAddr(
            tagSoftAddr(QString::fromLatin1(name), 0, QString(), type, 0));
    }
    void SelectRows(int first, int last) { grid->Select(first, C::COL_ELEM, last, C::COL_ELEM); }
    // Each key becomes its type number and name, such as "16 D100". The list is sorted as text,
    // which puts "16 D100" before "4 D200" and makes the order of the map irrelevant.
    QStringList Keys(CMonitElemBuffer& buffer) {
        CSoftAddrMap map;
        buffer.ReadMonitBuf(map);
        QStringList keys;
        for (const auto& [key, entry] : map)
            keys << QString::number(SoftAddrKeyType(key)) + u' ' + key.mid(1);
        keys.sort();
        return keys;
    }
    // The state is found by comparing the picture in the value cell with the view's own force
    // pictures, pixel by pixel; -1 means that none of them matches.
    int ForceState(int row) {
        const QImage shown = grid->CellPicture(row, C::COL_VALUE).toImage();
        for (int state = 0; state < C::FORCE_PICTURES; ++state)
            if (shown == view->GetForcePicture(state).toImage())
                return state;
        return -1;
    }
};

TEST_F(ElemMonOnlineTest, CollectsTheVisibleRowsUnderTheirPollKeys) {
    Rows({{"D100", "DINT", ""},
          {"X10", "BOOL", ""},
          {"X18", "INT", ""},
          {"", "INT", ""},
          {"D200.3", "BOOL", ""}});
    // The extra rows make the table taller than its window, so that row 60 holds a valid element
    // that must still be left out because it cannot be seen.
    for (int i = 0; i < 60; ++i)
        view->ExecuteCommand(C::ID_APPEND_ROW);
    Set(60, C::COL_ELEM, u"D999"_qs); // below the visible rows
    grid->SetTopRow(1);
    ASSERT_LT(grid->BottomRow(), 60);
    CMonitElemBuffer buffer;
    // A status other than 0 is planted so that the check below proves that collecting resets it.
    buffer.m_nStatus = 7;
    ASSERT_TRUE(doc->IsWatchListPending());
    ASSERT_TRUE(doc->CollectMonitorElems(&buffer));
    EXPECT_EQ(buffer.m_nStatus, 0);
    EXPECT_FALSE(doc->IsWatchListPending());
    // X10 is octal: the key numbers it decimal; a bit of a word is polled through the word as INT.
    EXPECT_EQ(Keys(buffer), (QStringList{u"1 X8"_qs, u"16 D100"_qs, u"4 D200"_qs}));
    EXPECT_FALSE(doc->CollectMonitorElems(nullptr));
}

TEST_F(ElemMonOnlineTest, ABusyBufferTakesNothingAndTheDocumentStaysPending) {
    Rows({{"D100", "INT", ""}});
    CMonitElemBuffer buffer;
    CSoftAddrMap held;
    // The buffer must already hold D0, since only an entry with the same key makes the reader
    // replace, and so delete, the blocking one in its map.
    held.SetAt(Key(ZQM_DATA_INT, "D0"), new tagSoftAddr(u"D0"_qs, 0, {}, ZQM_DATA_INT, 0));
    ASSERT_EQ(buffer.WriteMonitBuf(held, 0), 1);

    // A reader on another thread keeps the buffer while it replaces an entry whose deletion waits.
    struct Blocking : tagSoftAddr {
        Blocking(QMutex& m, QWaitCondition& c, int& step) : mutex(m), cond(c), state(step) {}
        // The destructor runs on the reader's thread in the middle of ReadMonitBuf. It reports
        // step 1 and then waits for step 2, which keeps the buffer occupied for as long as the
        // test needs.
        ~Blocking() override {
            QMutexLocker lock(&mutex);
            state = 1;
            cond.wakeAll();
            while (state != 2)
                cond.wait(&mutex);
        }
        QMutex& mutex;
        QWaitCondition& cond;
        int& state;
    };
    QMutex mutex;
    QWaitCondition cond;
    int state = 0;
    CSoftAddrMap readerMap;
    readerMap.SetAt(Key(ZQM_DATA_INT, "D0"), new Blocking(mutex, cond, state));
    std::thread reader([&] { buffer.ReadMonitBuf(readerMap); });
    {
        QMutexLocker lock(&mutex);
        // Only after step 1 is the reader known to be inside the buffer; collecting earlier could
        // find it free.
        while (state != 1)
            cond.wait(&mutex);
    }
    grid->SetTextMatrix(1, C::COL_VALUE, u"5"_qs);
    Force("D100", ZQM_DATA_INT);
    // The checks up to the join are EXPECT, not ASSERT: returning early would destroy a thread
    // that is still joinable, which ends the whole program.
    EXPECT_TRUE(doc->CollectMonitorElems(&buffer));
    EXPECT_TRUE(doc->IsWatchListPending());
    EXPECT_TRUE(doc->UpdateMonitorValues(&buffer));
    EXPECT_EQ(grid->TextMatrix(1, C::COL_VALUE), u"5"_qs) << "the value shown stays";
    EXPECT_EQ(ForceState(1), FORCE_FORCED) << "the force picture is refreshed";
    {
        QMutexLocker lock(&mutex);
        // Step 2 has to be set before the join, or the destructor would wait for ever and the join
        // with it.
        state = 2;
        cond.wakeAll();
    }
    reader.join();
    // The buffer still holds only its first entry, so D100 was not added while the reader had it.
    EXPECT_EQ(Keys(buffer), QStringList{u"4 D0"_qs});
}

TEST_F(ElemMonOnlineTest, ValuesShowInTheRowsFormatAndTheForceStateOfEachElement) {
    Rows({{"D100", "DINT", ""},
          {"D202", "DINT", ""},
          {"D301", "INT", ""},
          {"M0", "BOOL", ""},
          {"D400", "INT", ""},
          {"D500.3", "BOOL", ""},
          {"X18", "INT", ""}});
    Set(5, C::COL_FORMAT, view->FormatCaption(2));
    Force("D100", ZQM_DATA_INT);  // the first word of D100 DINT
    Force("D203", ZQM_DATA_INT);  // the second word of D202 DINT
    Force("D300", ZQM_DATA_DINT); // D301 is part of it
    Force("M0", ZQM_DATA_BOOL);
    grid->SetTextMatrix(7, C::COL_VALUE, u"old"_qs);
    CSoftAddrMap read;
    // Only D400, D500 and M0 get values. Rows 1 to 3 have none, so their pictures show that the
    // force state does not depend on a value having been read.
    for (const auto& [type, name, value] :
         {std::tuple{ZQM_DATA_INT, "D400", "255"}, std::tuple{ZQM_DATA_INT, "D500", "8"},
          std::tuple{ZQM_DATA_BOOL, "M0", "ON"}}) {
        auto* entry = new tagSoftAddr(QString::fromLatin1(name), 0, {}, type, 0);
        entry->m_strValue = QString::fromLatin1(value);
        entry->m_bUpdated = 1;
        read.SetAt(entry->GetKey(), entry);
    }
    view->ShowMonitorValues(1, grid->Rows() - 1, read, false, false);
    // A DINT covers two words: D202 takes in D203, and D300 takes in D301. Hence row 2 is forced
    // in its second word and row 3 as part of a larger element.
    const int states[] = {FORCE_FIRST_WORD, FORCE_SECOND_WORD, FORCE_AS_PART, FORCE_FORCED, FORCE_NONE};
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(ForceState(row), states[row - 1]) << row;
    EXPECT_EQ(grid->TextMatrix(5, C::COL_VALUE), u"16#ff"_qs);
    EXPECT_EQ(grid->TextMatrix(4, C::COL_VALUE), u"ON"_qs);
    // The row has no entry of its own in the map; its value is taken from the word D500, where 8
    // is binary 1000 and bit 3 is set.
    EXPECT_EQ(grid->TextMatrix(6, C::COL_VALUE), u"ON"_qs) << "bit 3 of 8";
    EXPECT_EQ(grid->TextMatrix(7, C::COL_VALUE), QString()) << "an invalid row shows nothing";
    EXPECT_EQ(view->GetItem(5)->GetNewValue(), QString()) << "no copy while polling";
}

TEST_F(ElemMonOnlineTest, ForceLimitsCountTheTableAndTheRequest) {
    Rows({{"D100", "DINT", "1"}, {"C210", "DINT", "2"}});
    // D1000 to D1013 share no word with the two rows, so each requested word counts on top of the
    // 14.
    for (int i = 0; i < 14; ++i)
        Force(QStringLiteral("D%1").arg(1000 + i).toLatin1().constData(), ZQM_DATA_INT);
    view->SetMonitorState(1);
    // 14 words forced: D100 DINT takes two, C210 one.
    SelectRows(1, 2);
    // The answer is queued before the command, because the box opens and closes while the command
    // runs.
    Dialogs().ExpectBox(platform::IDOK);
    view->ExecuteCommand(C::ID_FORCE);
    EXPECT_EQ(Dialogs().Keys().back(), u"210295"_qs);
    // The text names the limit and what is left of it: 16 - 14 = 2 words. The request needs 3 and
    // is refused whole, while C210 alone makes 15 and goes out.
    EXPECT_EQ(Dialogs().Boxes().back().text, platform::FormatText(g_language.GetString(u"210295"_qs), 16, 2));
    EXPECT_TRUE(Link().sent.isEmpty());
    SelectRows(2, 2);
    view->ExecuteCommand(C::ID_FORCE);
    EXPECT_EQ(Link().sent, QStringList{u"Force C210=2"_qs});

    theApp.GetMainFrame()->GetForceTable().ClearAll();
    for (int i = 0; i < 120; ++i)
        Force(QStringLiteral("M%1").arg(1000 + i).toLatin1().constData(), ZQM_DATA_BOOL);
    Rows({});
    for (int i = 0; i < 9; ++i) {
        if (i + 1 >= grid->Rows())
            view->ExecuteCommand(C::ID_APPEND_ROW);
        Set(i + 1, C::COL_TYPE, u"BOOL"_qs);
        Set(i + 1, C::COL_ELEM, QStringLiteral("M%1").arg(i));
        Set(i + 1, C::COL_NEW, u"ON"_qs);
    }
    SelectRows(1, 9);
    Dialogs().ExpectBox(platform::IDOK);
    view->ExecuteCommand(C::ID_FORCE);
    // Bits have a limit of their own: 128 - 120 leaves 8, and nine are asked for. The single
    // request in sent is still the one for C210.
    EXPECT_EQ(Dialogs().Boxes().back().text,
              platform::FormatText(g_language.GetString(u"210294"_qs), 128, 8));
    EXPECT_EQ(Link().sent.size(), 1);
}

TEST_F(ElemMonOnlineTest, ARequestSendsWhatMayGoAndCarriesTheRestLeftOut) {
    Rows({{"D101", "INT", "5"}, {"D100", "DINT", "70000"}, {"D102", "INT", ""}, {"D103", "INT", "40000"}});
    view->SetMonitorState(1);
    SelectRows(1, 4);
    view->ExecuteCommand(C::ID_FORCE);
    // D100 DINT holds the word D101 forced by the first row; the empty and the invalid value stay behind.
    EXPECT_EQ(Link().sent, QStringList{u"Force D101=5"_qs});
    // D100 as DINT spans D100 and D101, and 40000 is above the INT maximum of 32767. What is held
    // back from one request is joined into one string.
    EXPECT_EQ(Link().leftOut, QStringList{u"D100=70000 D102= D103=40000"_qs});

    // The link answers 1227 through the event loop: the main frame takes the forced element.
    Link().commandResult = COMM_RESULT_DONE;
    SelectRows(2, 2);
    view->ExecuteCommand(C::ID_WRITE_SELECTION);
    // Delivering the posted events here lets the main frame handle the answer before the test goes
    // on, without running a full event loop.
    QCoreApplication::sendPostedEvents(theApp.GetMainFrame());
    EXPECT_EQ(Link().sent.back(), u"Write D100=70000"_qs);

    // A single row is checked on its own: an invalid value is named, an empty one refused silently.
    const qsizetype boxes = Dialogs().Keys().size();
    SelectRows(4, 4);
    Dialogs().ExpectBox(platform::IDOK);
    view->ExecuteCommand(C::ID_WRITE_SELECTION);
    SelectRows(3, 3);
    view->ExecuteCommand(C::ID_WRITE_SELECTION);
    EXPECT_EQ(Dialogs().Keys().mid(boxes), QStringList{u"210290"_qs});
    EXPECT_EQ(Link().sent.size(), 2);

    // Nothing to send, and nothing forced to release.
    Rows({{"D102", "INT", ""}, {"D103", "INT", ""}});
    SelectRows(1, 2);
    Dialogs().ExpectBox(platform::IDOK);
    view->ExecuteCommand(C::ID_WRITE_SELECTION);
    Dialogs().ExpectBox(platform::IDOK);
    view->ExecuteCommand(C::ID_UNFORCE);
    EXPECT_EQ(Dialogs().Keys().mid(boxes + 1), (QStringList{u"210256"_qs, u"210280"_qs}));
    // Row 2 still holds D103 from before, so the selection mixes a forced element with an unforced
    // one: the first is released, the second is listed as left out. Releasing needs no new value.
    Force("D101", ZQM_DATA_INT);
    Rows({{"D101", "INT", ""}});
    SelectRows(1, 2);
    view->ExecuteCommand(C::ID_UNFORCE);
    EXPECT_EQ(Link().sent.back(), u"Unforce D101="_qs);
    EXPECT_EQ(Link().leftOut.back(), u"D103="_qs);
}

TEST_F(ElemMonOnlineTest, VariablesAreWrittenButNeverForced) {
    const std::uint32_t file =
        theApp.NewProgramFile(FILE_CATEGORY_NO_POU, FILE_TYPE_USER_VARS, false, 0, u"Plant"_qs);
    QString path;
    ASSERT_TRUE(theApp.GetFileDataPathById(file, path));
    CCustomVarData set;
    set.AddVar(u"Mode"_qs)->SetDataTypeByStr(u"INT"_qs);
    set.AddVar(u"Level"_qs)->SetDataTypeByStr(u"INT"_qs);
    ASSERT_TRUE(set.SaveFile(path));
    // The saved file counts only after the variables are marked as changed and the checking data
    // is rebuilt; the rows are typed afterwards so that their names are found.
    theApp.SetVarsChanged();
    ASSERT_TRUE(RebuildVarVerifierData(false));
    Rows({{"Mode", "INT", "3"}, {"Level", "INT", "4"}});
    ASSERT_EQ(view->GetItem(1)->GetCheckResult(), 0);
    view->SetMonitorState(1);
    SelectRows(1, 2);
    Dialogs().ExpectBox(platform::IDOK);
    view->ExecuteCommand(C::ID_FORCE);
    EXPECT_EQ(Dialogs().Keys().back(), u"210257"_qs);
    EXPECT_TRUE(Link().sent.isEmpty());
    view->ExecuteCommand(C::ID_WRITE_SELECTION);
    // ASSERT is needed here because front() must not be called on an empty list.
    ASSERT_EQ(Link().sent.size(), 1);
    EXPECT_TRUE(Link().sent.front().startsWith(u"Write "_qs));
    // The variable travels under its operand descriptor.
    EXPECT_TRUE(Link().sent.front().contains(u"&0=3"_qs)) << Link().sent.front().toStdString();
}

TEST_F(ElemMonOnlineTest, ReadOnceGoesInBatchesAndCopiesOnlyWhenAsked) {
    for (int row = 1; row <= 210; ++row) {
        if (row >= grid->Rows())
            view->ExecuteCommand(C::ID_APPEND_ROW);
        grid->SetTextMatrix(row, C::COL_ELEM, QStringLiteral("D%1").arg(row));
    }
    Rows({{"D1", "INT", "9"}});
    // Each register answers ten times its number, so D150 reads 1500 and a value landing in the
    // wrong row would show.
    for (int row = 1; row <= 210; ++row)
        Link().readValues[Key(ZQM_DATA_INT, QStringLiteral("D%1").arg(row).toLatin1().constData())] =
            QString::number(row * 10);
    // The edits above modified the document; clearing the flag makes the later checks speak of
    // reading once alone.
    doc->SetModifiedFlag(false);

    Dialogs().ExpectBox(platform::IDNO);
    view->ExecuteCommand(C::ID_READ_ONCE);
    // 210 rows make one batch of 201 and one of 9.
    EXPECT_EQ(Link().calls.count(u"WriteWatchElemWait"_qs), 2) << "201 entries, then the rest";
    EXPECT_EQ(grid->TextMatrix(150, C::COL_VALUE), u"1500"_qs);
    // Answering No shows the values read but keeps the typed 9; answering Yes below replaces it
    // with 10 and marks the document as modified.
    EXPECT_EQ(view->GetItem(1)->GetNewValue(), u"9"_qs);
    EXPECT_FALSE(doc->IsModified());

    Dialogs().ExpectBox(platform::IDYES);
    view->ExecuteCommand(C::ID_READ_ONCE);
    EXPECT_EQ(view->GetItem(1)->GetNewValue(), u"10"_qs);
    EXPECT_EQ(view->GetItem(150)->GetNewValue(), u"1500"_qs);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(theApp.GetMainFrame()->IsPollingPaused());

    // A failed first batch is told, and polling resumes all the same.
    Link().watchResult = COMM_RESULT_FAILED;
    // Two answers are queued in the order the boxes appear: first the question about copying, then
    // the message about the failure.
    Dialogs().ExpectBox(platform::IDNO);
    Dialogs().ExpectBox(platform::IDOK);
    view->ExecuteCommand(C::ID_READ_ONCE);
    EXPECT_EQ(Dialogs().Keys().back(), u"210989"_qs);
    EXPECT_FALSE(theApp.GetMainFrame()->IsPollingPaused());
}

} // namespace
