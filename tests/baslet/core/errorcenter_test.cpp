/*
 * Checks the single message store behind the output pane: records are filed by page, announced to
 * a window, or shown in a message box instead. A record's text is either given directly or built
 * from its code, with a format taken from the error description object or from the global language
 * table. The fixture recreates the store for each test, attaches a window that logs the notices,
 * and replaces the message box handler so that no real box waits for a user. Tests of plain
 * defaults and code mapping need none of this and run without the fixture.
 */
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/sharedtypes.h"
#include "platform/messagebox.h"
#include "platform/postedmessage.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

namespace {

// The output pane as the store sees it: records every notice it is sent.
class OutputWindow : public QObject {
public:
    // Holds a copy of the text instead of the record pointer, so a notice can be checked after the
    // store has dropped its record.
    struct Notice {
        int operate;
        bool hasRecord;
        QString text;
    };
    QList<Notice> notices;

    bool event(QEvent* e) override {
        if (auto* m = platform::CPostedMessage::From(e); m && m->Message() == WM_ERROR_CENTER) {
            // The record travels as a pointer in the message parameter. Clear notices carry null,
            // so the text is read only when a record is there.
            auto* record = reinterpret_cast<tagErrorMessage*>(m->LParam());
            notices.append({int(m->WParam()), record != nullptr, record ? record->strMessage : QString()});
            return true;
        }
        return QObject::event(e);
    }
};

class FakeErrorDobrin : public IErrorDobrin {
public:
    void Release() override {}
    // Knows a single code and returns 0 for the rest, which lets a test reach the language table
    // and the case with no description at all.
    int GetErrorDescription(const QString& code, QString& text) override {
        if (code != u"E1112"_qs)
            return 0;
        text = u"Operand %s out of range %d"_qs;
        return 1;
    }
};

// Returns an owning pointer because AddMessage takes the record over. A test that needs further
// fields sets them before moving it in.
std::unique_ptr<tagErrorMessage> Record(const QString& code, int page, const QString& text = {}) {
    auto record = std::make_unique<tagErrorMessage>();
    record->strCode = code;
    record->nPage = page;
    record->strMessage = text;
    return record;
}

class ErrorCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The notices are synchronous Qt events, which need an application object.
        if (!QCoreApplication::instance())
            app = std::make_unique<QCoreApplication>(argc, argv);
        // Starts from an empty store, so indexes count from 0 and no window set earlier is still
        // attached.
        CErrorCenter::Destroy();
        CErrorCenter::Instance()->SetOutputWnd(&window);
        // Logs the text and answers OK at once. The old handler is kept so that TearDown can put
        // it back.
        previous = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes.append(r.text);
            return int(platform::IDOK);
        });
    }
    void TearDown() override {
        // The handler installed in SetUp captures this fixture, so it must be gone before the
        // fixture is destroyed. The store is then removed while the window and the application
        // object still exist.
        platform::SetMessageBoxHandler(previous);
        CErrorCenter::Destroy();
        app.reset();
    }
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives. These
    // members are declared before app so that they outlive it.
    int argc = 1;
    char name[8] = "tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    OutputWindow window;
    QStringList boxes;
    platform::MessageBoxHandler previous;
};

} // namespace

TEST(ErrorMessage, DefaultsOfANewRecord) {
    // A const object without an initializer compiles only if the type sets its own defaults, which
    // the checks below then pin down.
    const tagErrorMessage record;
    EXPECT_TRUE(record.strCode.isEmpty() && record.strFilePath.isEmpty() && record.strObject.isEmpty() &&
                record.strThird.isEmpty() && record.strMessage.isEmpty());
    EXPECT_EQ(record.nType, 0);
    EXPECT_EQ(record.nPage, 1);
    EXPECT_EQ(record.nDisplayMode, 1);
    EXPECT_EQ(record.nPosKind, 5);
    EXPECT_EQ(record.nIndex, 0);
    EXPECT_EQ(record.nLine, 0);
}

TEST_F(ErrorCenterTest, PagesIndexesAndNotices) {
    EXPECT_EQ(CErrorCenter::AddMessage(Record({}, ERROR_PAGE_COMPILE, u"first"_qs)), 1);
    EXPECT_EQ(CErrorCenter::AddMessage(Record({}, ERROR_PAGE_COMPILE, u"second"_qs)), 1);
    EXPECT_EQ(CErrorCenter::AddMessage(Record({}, ERROR_PAGE_FIND, u"hit"_qs)), 1);
    CErrorCenter* store = CErrorCenter::Instance();
    EXPECT_EQ(store->GetMessageCount(ERROR_PAGE_COMPILE), 2);
    EXPECT_EQ(store->GetMessageCount(ERROR_PAGE_FIND), 1);
    tagErrorMessage copy;
    ASSERT_TRUE(store->GetStoredMessage(1, ERROR_PAGE_COMPILE, copy));
    EXPECT_EQ(copy.strMessage, u"second"_qs);
    // Indexes start at 0 and count within one page, so the second compile message has index 1. An
    // index past the end or an unknown page returns false.
    EXPECT_EQ(copy.nIndex, 1);
    EXPECT_FALSE(store->GetStoredMessage(2, ERROR_PAGE_COMPILE, copy));
    EXPECT_FALSE(store->GetStoredMessage(0, 7, copy));
    ASSERT_EQ(window.notices.size(), 3);
    EXPECT_EQ(window.notices[0].operate, ERROR_OPERATE_ADDED);
    EXPECT_EQ(window.notices[0].text, u"first"_qs);

    // The find page is left out of this call and keeps its one hit until it is cleared by itself.
    CErrorCenter::ClearAllMessage(); // pages 1-3
    EXPECT_EQ(store->GetMessageCount(ERROR_PAGE_COMPILE), 0);
    EXPECT_EQ(store->GetMessageCount(ERROR_PAGE_FIND), 1);
    store->ClearMessage(ERROR_PAGE_FIND);
    EXPECT_EQ(store->GetMessageCount(ERROR_PAGE_FIND), 0);
    QList<int> cleared;
    // Skips the three notices from adding. Each cleared page sends one notice without a record: 3,
    // 4 and 5 for the first three pages, then 6 for the find page.
    for (const auto& n : window.notices.mid(3)) {
        EXPECT_FALSE(n.hasRecord);
        cleared.append(n.operate);
    }
    EXPECT_EQ(cleared, (QList<int>{3, 4, 5, 6}));
}

TEST_F(ErrorCenterTest, MessageBoxModeIsShownNotStored) {
    auto record = Record({}, ERROR_PAGE_GENERAL, u"Port closed"_qs);
    // This mode sends the record to the message box only. The call still returns 1, although the
    // page stays empty and the window hears nothing.
    record->nDisplayMode = ERROR_DISPLAY_MESSAGEBOX;
    EXPECT_EQ(CErrorCenter::AddMessage(std::move(record)), 1);
    EXPECT_EQ(boxes, QStringList{u"Port closed"_qs});
    EXPECT_EQ(CErrorCenter::Instance()->GetMessageCount(ERROR_PAGE_GENERAL), 0);
    EXPECT_TRUE(window.notices.isEmpty());
}

TEST_F(ErrorCenterTest, NullRecordAndVanishedWindow) {
    EXPECT_EQ(CErrorCenter::AddMessage(nullptr), 0);
    {
        OutputWindow shortLived;
        // Replaces the fixture's window with one that is destroyed at the end of the block while
        // still registered. The store has to notice this, and it must not go back to the earlier
        // window.
        CErrorCenter::Instance()->SetOutputWnd(&shortLived);
    }
    EXPECT_EQ(CErrorCenter::AddMessage(Record({}, ERROR_PAGE_GENERAL, u"x"_qs)), 1); // nothing sent, no crash
    EXPECT_TRUE(window.notices.isEmpty());
}

TEST_F(ErrorCenterTest, FormattedMessagesFromDescriptionSources) {
    FakeErrorDobrin dobrin;
    // The fake describes E1112 and the language table describes W2003, so the two messages below
    // take their formats from different sources. The arguments fill the placeholders in order: %s
    // takes D9000 and %d takes 7999.
    CErrorCenter::Instance()->SetErrorDobrin(&dobrin);
    g_language.SetString(u"W2003"_qs, u"No reply from the controller (%d)"_qs);

    EXPECT_EQ(CErrorCenter::AddMessage(Record(u"E1112"_qs, ERROR_PAGE_COMPILE), u"D9000"_qs, 7999), 1);
    EXPECT_EQ(CErrorCenter::AddMessage(Record(u"W2003"_qs, ERROR_PAGE_GENERAL), 3), 1);
    // A code that no table describes still files, as its code and arguments.
    EXPECT_EQ(CErrorCenter::AddMessage(Record(u"W9999"_qs, ERROR_PAGE_COMPILE), 80, u"M1"_qs, 2.5), 1);

    tagErrorMessage copy;
    ASSERT_TRUE(CErrorCenter::Instance()->GetStoredMessage(0, ERROR_PAGE_COMPILE, copy));
    EXPECT_EQ(copy.strMessage, u"Operand D9000 out of range 7999"_qs);
    ASSERT_TRUE(CErrorCenter::Instance()->GetStoredMessage(0, ERROR_PAGE_GENERAL, copy));
    EXPECT_EQ(copy.strMessage, u"No reply from the controller (3)"_qs);
    ASSERT_TRUE(CErrorCenter::Instance()->GetStoredMessage(1, ERROR_PAGE_COMPILE, copy));
    EXPECT_EQ(copy.strCode, u"W9999"_qs);
    EXPECT_EQ(copy.strMessage, u"W9999: 80, M1, 2.5"_qs);

    tagErrorMessage bare;
    bare.strCode = u"E9999"_qs;
    bare.strMessage = u"kept"_qs;
    // Without a description the call returns false and leaves the text already in the record
    // alone.
    EXPECT_FALSE(CErrorCenter::GetMessageText(&bare));
    EXPECT_EQ(bare.strMessage, u"kept"_qs);
    // The language table is global and outlives the fixture, so the text set above is blanked for
    // the tests that follow.
    g_language.SetString(u"W2003"_qs, QString());
}

TEST(ErrorCenter, CommunicationMessageCodes) {
    // Results without a message of their own share W2002, the same code as a plain failure. That
    // covers two of the named refusals as well as values outside the known set, such as 0 and -7.
    struct Case {
        int result;
        const char16_t* code;
    } cases[] = {{COMM_RESULT_DONE, u"W2001"},
                 {COMM_RESULT_FAILED, u"W2002"},
                 {COMM_RESULT_NO_REPLY, u"W2003"},
                 {COMM_RESULT_NOT_QUEUED, u"W2004"},
                 {COMM_RESULT_REFUSED_PASSWORD, u"W2002"},
                 {COMM_RESULT_REFUSED_CHECK, u"W2006"},
                 {COMM_RESULT_RUN_REFUSED, u"W2002"},
                 {8, u"W2007"},
                 {9, u"W2008"},
                 {10, u"W2009"},
                 {0, u"W2002"},
                 {-7, u"W2002"}};
    for (const Case& c : cases)
        EXPECT_EQ(CErrorCenter::GetCommMsg(c.result), QString::fromUtf16(c.code)) << c.result;
}

TEST_F(ErrorCenterTest, ShowDefaultMessageFilesTheText) {
    // The text goes in as it stands, with no code to look up, and lands in the same store that the
    // fixture has just emptied.
    EXPECT_EQ(ShowDefaultMessage(u"Download finished"_qs, ERROR_PAGE_GENERAL, ERROR_TYPE_WARNING), 1);
    tagErrorMessage copy;
    ASSERT_TRUE(CErrorCenter::Instance()->GetStoredMessage(0, ERROR_PAGE_GENERAL, copy));
    EXPECT_EQ(copy.strMessage, u"Download finished"_qs);
    EXPECT_EQ(copy.nType, ERROR_TYPE_WARNING);
}
