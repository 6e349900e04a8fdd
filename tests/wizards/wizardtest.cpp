/*
 * Lets a test operate a modal wizard from inside the blocking call that shows it. Run queues a
 * timer before entering the plug-in; the timer fires in the dialog's own event loop, polls until a
 * new modal window appears and hands it to the test's callback. The remaining helpers find widgets
 * by their numeric object names and send them mouse and key events. Message boxes go to a
 * replaceable process-wide handler, so they are answered without showing.
 */
#include "wizardtest.h"

#include "baslet/core/csvdatamanager.h"
#include "binfolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

namespace wizardtest {

// The static makes the load run once, while the assertion repeats its result in every test that
// calls this.
void LoadLanguage() {
    static const bool loaded = [] {
        const bool ok = g_language.LoadStringData(ladrion::test::ConfigFile(u"lang/1033.lang"_qs));
        platform::SetTextLookup([](const QString& key) { return g_language.GetString(key); });
        return ok;
    }();
    ASSERT_TRUE(loaded);
}

BoxRecorder::BoxRecorder() {
    // The handler captures this, so the destructor must put the previous one back; nested
    // recorders have to end in reverse order.
    m_previous = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& box) {
        keys.append(box.key);
        texts.append(box.text);
        // With no answer queued the box is cancelled, so an unexpected one is recorded instead of
        // blocking the test.
        if (m_answers.empty())
            return platform::CancellingAnswer(box.type);
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    });
}

BoxRecorder::~BoxRecorder() {
    platform::SetMessageBoxHandler(m_previous);
}

// If loading fails both pointers stay null, which Loaded() reports.
Plugin::Plugin(const QString& name) : m_library(ladrion::test::ConfigFile(name + u".so"_qs)) {
    if (m_library.load()) {
        m_id = reinterpret_cast<GuideIdFunc>(m_library.resolve("GetGuideID"));
        m_run = reinterpret_cast<GuideInstructionFunc>(m_library.resolve("Instruction"));
    }
}

namespace {

void PollModal(QWidget* before, const std::function<void(QWidget*)>& drive) {
    QWidget* modal = QApplication::activeModalWidget();
    // Tries again every 5 ms until a modal window other than the earlier one is active.
    if (!modal || modal == before) {
        QTimer::singleShot(5, [before, drive] { PollModal(before, drive); });
        return;
    }
    drive(modal);
    // Closing a window that the callback left open lets the blocked call return; otherwise the
    // test would hang.
    if (QApplication::activeModalWidget() == modal) {
        ADD_FAILURE() << "the window is still open: " << modal->objectName().toStdString();
        static_cast<QDialog*>(modal)->done(QDialog::Rejected);
    }
}

} // namespace

void OnNextModal(const std::function<void(QWidget*)>& drive) {
    QWidget* before = QApplication::activeModalWidget();
    QTimer::singleShot(0, [before, drive] { PollModal(before, drive); });
}

int Plugin::Run(tagGuideContext* context, tagGuideResult& result,
                const std::function<void(QWidget*)>& drive) {
    // Must come before m_run, which blocks while the wizard is open. A null context shows no
    // window, so a poll would go on and catch a later one.
    if (context)
        OnNextModal(drive);
    return m_run(context, 0, &result);
}

tagGuideContext DefaultContext() {
    tagGuideContext context;
    context.nDFirst = 0;
    context.nDLast = 7999;
    context.nYFirst = 0;
    context.nYLast = 177;
    context.dwModelId = 40;
    return context;
}

QWidget* CurrentPage(QWidget* frame) {
    // Pages are dialogs over the placeholder; a plug-in's page classes are its own, so only Qt's are named.
    if (auto* placeholder = frame->findChild<QWidget*>(u"17010"_qs)) {
        for (auto* page : placeholder->findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
            if (page->isVisible())
                return page;
        }
    }
    // Without a visible page the search covers the whole frame.
    return frame;
}

QPushButton* Button(QWidget* frame, int id) {
    return frame->findChild<QPushButton*>(QString::number(id));
}

void Click(QWidget* frame, int id) {
    QPushButton* button = Button(frame, id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

void Next(QWidget* frame, int times) {
    for (int i = 0; i < times; ++i)
        Click(frame, 1);
}

void Type(QWidget* frame, int id, const QString& text) {
    auto* edit = Control<QLineEdit>(frame, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    // Selecting and deleting first matters, as typed keys would otherwise be added to the old
    // text.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

QStringList Lines(const tagGuideResult& result, const QString& name) {
    QStringList lines;
    // An unknown name gives an empty list, so callers check the size before indexing.
    if (const tagChildProgramData* program = result.subroutines.Find(name)) {
        for (const tagBaseData& line : program->lines)
            lines.append(line.strText);
    }
    return lines;
}

} // namespace wizardtest
