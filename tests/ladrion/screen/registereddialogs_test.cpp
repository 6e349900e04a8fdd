// Every dialog of the dialog registry, opened as its command opens it, in English and in Chinese on each
// screen: it lies inside the screen's available area with OK or Cancel in sight (every page of a sheet), and
// shows no text of the other language.
#include "idefixture.h"
#include "languagecheck.h"
#include "onscreen.h"

#include "ladrion/registersubsystems.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/idesettings.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/projproperty.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/sysblock/commmodalcfgpage.h"
#include "ladrion/workspace/workspacepanes.h"

#include "baslet/elements/softaddrmap.h"
#include "baslet/fieldbus/edslibrary.h"
#include "baslet/sysblock/camsetting.h"
#include "baslet/sysblock/commcanopen.h"
#include "baslet/sysblock/extmodule.h"
#include "baslet/sysblock/serialportsetting.h"
#include "platform/messagebox.h"
#include "trellink/commtypes.h"

#include <QDialog>
#include <QTimer>

#include <map>

namespace {

// The records the dialogs edit, as their openers hand them.
struct Records {
    // The dialogs get pointers to these members through DialogArgs, so a Records object has to
    // stay alive until the dialog opened with it has closed.
    CLinkSettings link;
    tagSerialPortSetting port;
    tagZQMInfo controller{};
    CCamSetting cam;
    CCommCanOpen canopen;
    CEdsLibrary eds;
    CSoftAddrMap elements;
    SpecModal extension{u"MR-MODULE"_qs};
    // What the dialog shows by name, in every language.
    QStringList names;
    // It may ask something while it shows (the bus scan, whether to restart the controller's): No.
    bool asks = false;
};

using Prepare = std::function<void(DialogArgs& args, Records& records)>;

// How each registered dialog is opened; a dialog registered without an entry here fails the test.
const std::map<QString, Prepare>& Openings() {
    // Built on the first call and kept for the whole process. The lambdas stored in the map
    // capture by value, so they stay valid after these local helpers are gone.
    const auto none = [](DialogArgs&, Records&) {};
    // Takes a pointer to a member and yields a step that points args.record at that member of the
    // Records passed in. For example, record(&Records::port) sets args.record to &records.port,
    // the caller's own object and not a copy.
    const auto record = [](auto member) {
        return [member](DialogArgs& args, Records& records) { args.record = &(records.*member); };
    };
    // The kind is written after InitData, so nothing InitData sets can replace it. The four
    // extension entries at the end of the map differ in this number alone.
    const auto extension = [](int kind) {
        return [kind](DialogArgs& args, Records& records) {
            records.extension.InitData();
            records.extension.nKind = kind;
            args.record = &records.extension;
        };
    };
    // Puts an "instruction" entry with an empty string into args.results before the dialog opens,
    // so the key is already there when the opener looks at the map.
    const auto instruction = [](DialogArgs& args, Records&) { args.results[u"instruction"_qs] = QString(); };
    static const std::map<QString, Prepare> openings{
        {dialogkey::kOptions, none},
        {dialogkey::kImportPrograms, none},
        {dialogkey::kExportPrograms, none},
        {dialogkey::kEtherCATAddDevices, none},
        {dialogkey::kScanExtension, record(&Records::controller)},
        // It scans as it opens, the controller's scan left running.
        {dialogkey::kEtherCATScan, [](DialogArgs&, Records& records) { records.asks = true; }},
        {dialogkey::kUnitProperties, none},
        {dialogkey::kNewUnit, none},
        {dialogkey::kProtectUnit, none},
        {dialogkey::kProjectPassword, none},
        {dialogkey::kReadDataRegisters, none},
        {dialogkey::kDebug,
         [](DialogArgs& args, Records& records) {
             args.mode = 1;
             args.elements = &records.elements;
         }},
        {dialogkey::kSetElement, none},
        {dialogkey::kDial, none},
        {dialogkey::kGprsConfig, none},
        {dialogkey::kFindInPrograms, none},
        // The font button shows the face.
        {dialogkey::kEditorSettings,
         [](DialogArgs&, Records& records) { records.names << u"Lucida Sans Typewriter"_qs; }},
        {dialogkey::kPlcName, [](DialogArgs& args, Records&) { args.mode = 1; }},
        {dialogkey::kEthernetSearch, none},
        {dialogkey::kCamElectronic, none},
        {dialogkey::kCamFlyCut, instruction},
        {dialogkey::kCamChasingCut, instruction},
        {dialogkey::kFreePort, record(&Records::port)},
        {dialogkey::kModbusPort, record(&Records::port)},
        {dialogkey::kCommSettings, record(&Records::link)},
        {CCommModalCfgPage::kCanOpenSheetDialog,
         [](DialogArgs& args, Records& records) {
             // This sheet takes two objects, the record it edits and the EDS library. Both live in
             // the same Records, so they last equally long.
             args.record = &records.canopen;
             args.edsLibrary = &records.eds;
         }},
        {u"CCamFlyCutDlg"_qs, record(&Records::cam)},
        {u"CCamFollowCutDlg"_qs, record(&Records::cam)},
        {u"CEtherCATDiDoDlg"_qs, extension(36)},
        {u"CEtherCATAdDlgNew"_qs, extension(26)},
        {u"CEtherCATDaDlgNew"_qs, extension(28)},
        {u"CEtherCATPtDlgNew"_qs, extension(32)},
    };
    return openings;
}

// The parameter is the language id, 1033 or 2052. The fixture starts and stops the IDE anew for
// each one, so a language is set before any window of that run exists.
class RegisteredDialogsTest : public IdeFixture, public ::testing::WithParamInterface<quint16> {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        // A function-local static runs its initializer once per process, while SetUp runs once per
        // language. The subsystems are therefore registered a single time, unlike the workspace
        // panes below, which TearDown removes again.
        static const bool registered = [] {
            RegisterIdeSubsystems();
            return true;
        }();
        Q_UNUSED(registered);
        RegisterWorkspacePanes(); // taken back after each test
        // The language has to be chosen before StartIde, so that what the IDE builds while
        // starting is already in it.
        SetUiLanguage(GetParam());
        // A failed assertion here leaves SetUp and the test body is skipped, but TearDown still
        // runs.
        ASSERT_TRUE(StartIde());
        ASSERT_TRUE(OpenNewProject(u"Dialogs"_qs, u"MR935"_qs, CProjProperty::EDITOR_LD));
    }
    void TearDown() override {
        // Reverse order of SetUp: the IDE stops while the panes are still registered, and the base
        // fixture goes last.
        StopIde();
        ForgetWorkspacePanes();
        IdeFixture::TearDown();
    }
    bool Chinese() const { return GetParam() == 2052; }

    // Checks position, buttons and language of one open dialog. A property sheet is walked page by
    // page with the language check run on each page; any other dialog is checked once as it
    // stands.
    void Check(QWidget* dialog, QScreen* screen, const std::string& step, const Records& records) {
        const auto language = [&](const std::string& shown) {
            // Joins the offending texts with "|" and compares them with an empty string, so a
            // failure prints the texts themselves and not merely their number. Names listed in
            // records.names are passed along as exceptions.
            EXPECT_EQ(languagecheck::ForeignTexts(dialog, Chinese(), records.names).join(u'|').toStdString(),
                      "")
                << shown;
        };
        // ExpectEveryPage already checks the position, calls the language check and saves the
        // picture for each page, so the sheet returns here and does not go through the
        // single-dialog steps below.
        if (auto* sheet = qobject_cast<CPropertySheet*>(dialog)) {
            onscreen::ExpectEveryPage(*sheet, screen, step, language);
            return;
        }
        onscreen::ExpectInside(dialog, screen, step);
        language(step);
        onscreen::SaveScreenPicture(step);
    }
};

// A modal dialog blocks inside OpenRegisteredDialog, so it is checked and rejected from a timer
// running in its own event loop. A modeless one lets the call return and is found afterwards by
// comparing the top-level windows.
TEST_P(RegisteredDialogsTest, EachLiesOnTheScreenInTheChosenLanguage) {
    CMainFrame* frame = theApp.GetMainFrame();
    for (QScreen* screen : QGuiApplication::screens()) {
        onscreen::PlaceOn(frame, screen);
        for (const QString& key : RegisteredDialogs()) {
            const auto opening = Openings().find(key);
            // A missing entry ends the whole test body at this point, so the dialogs and screens
            // after it are not checked in this run.
            ASSERT_NE(opening, Openings().end()) << key.toStdString() << " has no opening in this test";
            const std::string step = key.toStdString() + " in " + std::to_string(GetParam());
            // Fresh for each dialog, so that nothing edited in one shows up in the next. It is
            // declared before args and the timer, which refer to it, and so outlives both.
            Records records;
            DialogArgs args;
            args.parent = frame;
            opening->second(args, records);
            // Taken before opening, so that a modeless dialog can be told from the windows that
            // were already there.
            const QWidgetList before = QApplication::topLevelWidgets();
            // A timer of this step alone: a modeless dialog leaves nothing armed for the next one.
            bool shown = false;
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [&] {
                if (QWidget* dialog = QApplication::activeModalWidget()) {
                    // Stopped first, because Check processes events: a timer still running would
                    // fire again inside it and check the same dialog a second time.
                    answer.stop();
                    shown = true;
                    Check(dialog, screen, step, records);
                    // Ends the modal loop, which lets OpenRegisteredDialog return to the code
                    // below.
                    static_cast<QDialog*>(dialog)->reject();
                }
            });
            // Repeats every 10 ms until a modal widget is found, since the dialog may take longer
            // than one tick to appear.
            answer.start(10);
            QApplication::setActiveWindow(frame);
            // SetMessageBoxHandler returns the handler that was in place, kept here to be put back
            // after the call. Where the dialog asks nothing, no handler is installed and this
            // stays empty.
            const platform::MessageBoxHandler boxes =
                records.asks ? platform::SetMessageBoxHandler(
                                   [](const platform::MessageBoxRequest&) { return int(platform::IDNO); })
                             : platform::MessageBoxHandler();
            OpenRegisteredDialog(key, args);
            if (records.asks)
                platform::SetMessageBoxHandler(boxes);
            // After a modeless dialog the timer is still running. Left armed, it could fire while
            // Check processes events further down.
            answer.stop();
            if (shown)
                continue;
            // A modeless one: the new window.
            QWidget* opened = nullptr;
            // The window has to be new, visible and a QDialog, which leaves out other top-level
            // widgets created along the way. If several fit, the last one in the list is taken.
            for (QWidget* window : QApplication::topLevelWidgets())
                if (!before.contains(window) && window->isVisible() && qobject_cast<QDialog*>(window))
                    opened = window;
            ASSERT_NE(opened, nullptr) << step << ": nothing opened";
            Check(opened, screen, step, records);
            opened->close();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EnglishAndChinese, RegisteredDialogsTest,
                         ::testing::Values(quint16(1033), quint16(2052)));

} // namespace
