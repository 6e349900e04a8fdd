/*
 * Drives the IDE in tests through its menu commands and dialog controls, then checks the outcome
 * through the application object, the error store and the communication library. Helpers that meet
 * dialogs queue the answers first and trigger the command last, so that the answers are in place
 * when the dialogs open. The simulator run and the compile then wait until the frame is no longer
 * busy.
 */
#include "projectdriver.h"

#include "widgetdriver.h"

#include "ladrion/shell/configtables.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/errorcenter.h"
#include "baslet/core/modelrecords.h"
#include "baslet/core/projcenter.h"
#include "baslet/elements/softaddrmap.h"
#include "trellink/communicater.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

QString ModelOf(const QString& library) {
    for (const tagZqmLib& model : TheConfigTables().GetSupportedModels())
        if (QFileInfo(model.strLibPath).completeBaseName() == library)
            return model.strDisplayName;
    return {};
}

void PickModel(QWidget* dialog, const QString& library) {
    const QString model = ModelOf(library);
    auto* series = Control<QComboBox>(dialog, 2238);
    auto* models = Control<QComboBox>(dialog, 1045);
    // The model list is tested before each step, so a series that already offers the model stays
    // selected. If only the third series offers it, indexes 0, 1 and 2 are set and the loop ends
    // at n = 3.
    for (int n = 0; n < series->count() && models->findText(model) < 0; ++n)
        series->setCurrentIndex(n);
    // A model found in no series gives -1 here, which clears the selection.
    models->setCurrentIndex(models->findText(model));
}

void AnswerProjectDialog(DialogRecorder& dialogs, const QString& name, const QString& library,
                         const QString& parent, int editorKind) {
    dialogs.ExpectPrompt(platform::PromptAnswer{true, parent, {}, {}});
    // The handler runs after this function may have returned, so it captures the strings by copy.
    AnswerNextModal([=](QWidget* dialog) {
        QTest::keyClicks(Control<QLineEdit>(dialog, 1052), name);
        QTest::mouseClick(Control<QPushButton>(dialog, 1053), Qt::LeftButton);
        PickModel(dialog, library);
        if (editorKind >= 0) {
            auto* editors = Control<QComboBox>(dialog, 1046);
            // Looks the kind up in the entries' data, so their order in the list does not matter.
            editors->setCurrentIndex(editors->findData(editorKind));
        }
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
    });
}

QString NewProjectByMenu(DialogRecorder& dialogs, const QString& name, const QString& library,
                         const QString& parent) {
    AnswerProjectDialog(dialogs, name, library, parent);
    dialogs.ExpectBox(platform::IDOK);
    TriggerCommand(frameid::kNewProject);
    return parent + u'/' + name;
}

bool ReopenProjectByMenu(DialogRecorder& dialogs) {
    // Read before the close, while the project is still open.
    const QString projectFile = theApp.GetProjCenter()->GetProjectFilePath();
    if (!TriggerCommand(frameid::kSaveProject) || !TriggerCommand(frameid::kCloseProject))
        return false;
    dialogs.ExpectPrompt(platform::PromptAnswer{true, projectFile, {}, {}});
    dialogs.ExpectBox(platform::IDOK); // the main program has no editor in this program
    return TriggerCommand(frameid::kOpenProject) && theApp.IsProjectOpen();
}

bool RunInSimulatorByMenu(DialogRecorder& dialogs) {
    AnswerNextModal([](QWidget* options) {
        // Set up before the click, for the modal dialog that follows the options; its empty
        // handler presses nothing.
        AnswerNextModal([](QWidget*) {});
        QTest::mouseClick(Control<QPushButton>(options, 1053), Qt::LeftButton);
    });
    dialogs.ExpectBox(platform::IDYES); // run the controller?
    const CMainFrame* frame = theApp.GetMainFrame();
    return TriggerCommand(frameid::kSimulator) &&
           QTest::qWaitFor([&] { return dialogs.AllAnswered() && !frame->IsBusy(); }, 30000);
}

void CompileProjectByMenu() {
    // Without this, errors left from an earlier compile would be counted against this one.
    CErrorCenter::ClearAllMessage();
    ASSERT_TRUE(TriggerCommand(frameid::kCompileProject));
    // A failed assertion leaves only this function; the calling test continues unless it checks
    // for the failure.
    ASSERT_TRUE(QTest::qWaitFor([] { return !theApp.GetMainFrame()->IsBusy(); }, 60000));
    for (int i = 0; i < CErrorCenter::Instance()->GetMessageCount(ERROR_PAGE_COMPILE); ++i) {
        tagErrorMessage record;
        ASSERT_TRUE(CErrorCenter::Instance()->GetStoredMessage(i, ERROR_PAGE_COMPILE, record));
        EXPECT_NE(record.nType, ERROR_TYPE_ERROR) << record.strMessage.toStdString();
    }
}

QString ControllerValue(const QString& name, int type) {
    CSoftAddrMap map;
    auto* entry = new tagSoftAddr(name, 0, QString(), type, 0);
    // The map and this function share the entry, so the value read is picked up through the same
    // pointer.
    map.SetAt(entry->GetKey(), entry);
    if (CCommunicater::ReadElemValue(&map, nullptr, EXECUTE_SYNC, LEVEL_URGENT) != COMM_RESULT_DONE)
        return u"(no answer)"_qs;
    return entry->m_strValue;
}
