/*
 * Drives the message box and prompt functions without a window on screen. The fixture replaces the
 * text lookup with two known texts, and a test installs a handler that records each request and
 * supplies the answer the caller gets back. The hooks are set through free functions and outlive a
 * test, so the teardown clears them.
 */
#include "platform/applog.h"
#include "platform/messagebox.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace platform;

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppLogFolder(m_dir.path());
        SetTextLookup([](const QString& key) {
            if (key == QStringLiteral("210001"))
                return QStringLiteral("Done 100%%");
            return key == QStringLiteral("210365") ? QStringLiteral("Enter a value from %d to %d.")
                                                   : QString();
        });
    }
    void TearDown() override {
        // The handlers capture locals of the test body by reference. Those are gone by now, so a
        // handler left in place would write through dangling references on the next call.
        SetMessageBoxHandler({});
        SetPromptHandler({});
        SetTextLookup({});
        SetAppLogFolder({});
    }
    QTemporaryDir m_dir;
};

TEST_F(MessageBoxTest, HandlerSeesKeyTextAndTypeAndAnswers) {
    QList<MessageBoxRequest> seen;
    SetMessageBoxHandler([&](const MessageBoxRequest& request) {
        seen.append(request);
        return IDYES;
    });
    // The arguments fill the two %d in order, and the handler's IDYES comes back as the result of
    // the call.
    EXPECT_EQ(MessageBoxByKey(QStringLiteral("210365"), MB_YESNO | MB_ICONQUESTION, 1, 10), IDYES);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].key, QStringLiteral("210365"));
    EXPECT_EQ(seen[0].text, QStringLiteral("Enter a value from 1 to 10."));
    EXPECT_EQ(seen[0].type, unsigned(MB_YESNO | MB_ICONQUESTION));
    // A text whose placeholders the arguments do not fit is shown as it stands.
    MessageBoxByKey(QStringLiteral("210365"), MB_OK, QStringLiteral("one"));
    EXPECT_EQ(seen.last().text, QStringLiteral("Enter a value from %d to %d."));
    // Without arguments the text is shown unformatted, "%%" and all.
    MessageBoxByKey(QStringLiteral("210001"), MB_OK);
    EXPECT_EQ(seen.last().text, QStringLiteral("Done 100%%"));
}

TEST_F(MessageBoxTest, WithoutHandlerTheCancellingAnswer) {
    // Without a handler the least committing button answers: MB_YESNO has no cancel button and
    // gives IDNO, while MB_YESNOCANCEL gives IDCANCEL. The icon bit in the third case must not
    // disturb the choice.
    const struct {
        unsigned type;
        int answer;
    } cases[] = {{MB_OK, IDOK},
                 {MB_OKCANCEL, IDCANCEL},
                 {MB_YESNO | MB_ICONWARNING, IDNO},
                 {MB_YESNOCANCEL, IDCANCEL},
                 {MB_ABORTRETRYIGNORE, IDABORT},
                 {MB_RETRYCANCEL, IDCANCEL}};
    for (const auto& c : cases)
        EXPECT_EQ(ShowMessageBox(QStringLiteral("text"), c.type), c.answer) << c.type;
}

TEST_F(MessageBoxTest, PromptsGoThroughTheHandler) {
    EXPECT_FALSE(PromptPassword(QStringLiteral("t"), QStringLiteral("l")).has_value());
    QList<PromptKind> kinds;
    SetPromptHandler([&](const PromptRequest& request) {
        kinds.append(request.kind);
        PromptAnswer answer;
        // A refused answer must become an empty optional even though its text is filled in, which
        // the folder prompt shows.
        answer.accepted = request.kind != PromptKind::Folder;
        answer.text =
            request.kind == PromptKind::Password ? QStringLiteral("0123456789") : request.initialText;
        answer.colour = Qt::red;
        return answer;
    });
    // The limit of 8 cuts the ten characters from the handler to the first eight.
    EXPECT_EQ(PromptPassword(QStringLiteral("t"), QStringLiteral("l"), 8), QStringLiteral("01234567"));
    EXPECT_EQ(PromptName(QStringLiteral("t"), QStringLiteral("l"), QStringLiteral("MAIN")),
              QStringLiteral("MAIN"));
    EXPECT_EQ(PromptSaveFile(QStringLiteral("t"), QStringLiteral("/tmp/a.csv"), QStringLiteral("CSV(*.csv)")),
              QStringLiteral("/tmp/a.csv"));
    EXPECT_FALSE(PromptFolder(QStringLiteral("t"), QStringLiteral("/tmp")).has_value());
    EXPECT_EQ(PromptColour(QStringLiteral("t"), Qt::blue), QColor(Qt::red));
    // Password is listed once: the first call came before the handler was installed.
    EXPECT_EQ(kinds, (QList<PromptKind>{PromptKind::Password, PromptKind::Name, PromptKind::SaveFile,
                                        PromptKind::Folder, PromptKind::Colour}));
}

} // namespace
