// The communication module page and its module dialogs: placing, removing and checking modules, the
// CANopen row's device library, the RS-485 protocol and the Profibus range, each through the widgets.

#include "optionalpagesfixture.h"

#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/sysblock/comm485dlg.h"
#include "ladrion/sysblock/commmodalcfgpage.h"
#include "ladrion/sysblock/profibuscomm.h"

#include "baslet/sysblock/commcanopen.h"

#include <QDir>
#include <QFile>
#include <QRadioButton>

namespace {

// A Profibus module with the given id and start register; 7000 is also the start a newly made
// module has.
std::unique_ptr<CCommModalBase> Profibus(quint16 id, quint16 start = 7000) {
    auto module = std::make_unique<CCommProfibus>();
    module->wId = id;
    module->wBFMElem = start;
    return module;
}

// The kinds and position words of the section's modules, in order.
std::vector<std::pair<int, int>> Kinds(const CCommModals& modules) {
    // Flattens the modules to plain pairs, so one comparison checks their number, order, kind and
    // id. In the expected lists below 1 is Profibus, 2 serial and 3 CANopen.
    std::vector<std::pair<int, int>> kinds;
    for (const auto& module : modules.Modules())
        kinds.emplace_back(module->wKind, module->wId);
    return kinds;
}

class CommModalPageTest : public OptionalPagesFixture {
protected:
    void SetUp() override {
        OptionalPagesFixture::SetUp();
        // The D range reaches past the default start of 7000 with room for the buffer behind it,
        // so untouched Profibus modules pass the check on OK.
        model.ranges[u"D"_qs] = {0, 7999, 10};
    }
    void TearDown() override {
        // Handlers registered by a test hold references to its local variables, so they are
        // replaced with empty ones before another test can reach them.
        for (const QString& key :
             {CCommModalCfgPage::kCanOpenSheetDialog, dialogkey::kFreePort, dialogkey::kModbusPort})
            RegisterDialog(key, {});
        OptionalPagesFixture::TearDown();
    }
    CCommModals& Section() { return Info().CommModals; }
    // The model is set before the sheet opens; canopen decides whether it offers CANopen modules.
    CCommModalCfgPage* OpenPage(quint32 canopen = 0) {
        UseModel({{"CommModalSupport", 1}, {"SupportCanOpenModal", canopen}});
        Open();
        return Show<CCommModalCfgPage>(SysBlockPage::CommModal);
    }
    // Looks on the active page, so the communication page has to be the one shown.
    CVSFlexGrid* Grid() const { return sheet->GetActivePage()->findChild<CVSFlexGrid*>(u"1352"_qs); }
    // Double-clicks the row's kind cell as a person opens its settings.
    void DoubleClick(int row) {
        CVSFlexGrid* grid = Grid();
        // The row is made current first, then a real double click is sent to the middle of the
        // cell, in viewport coordinates.
        grid->Select(row, 0);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                           grid->visualRect(grid->GetModel()->index(row, 1)).center());
    }
};

TEST_F(CommModalPageTest, DeletingARowRemovesItsModuleAndTheOthersMoveUp) {
    Section().Add(Profibus(0));
    Section().Add(std::make_unique<CCommCanOpen>());
    Section().Add(Profibus(1));
    OpenPage(1);
    CVSFlexGrid* grid = Grid();
    // Four rows for three modules: the last one is free and reads as empty in both columns.
    EXPECT_EQ(Column(grid, 0), (QStringList{Text("210680"), Text("210682"), Text("210680"), QString()}));
    EXPECT_EQ(Column(grid, 1), (QStringList{Text("210639"), Text("210639"), Text("210639"), QString()}));
    EXPECT_EQ(grid->TextMatrix(0, 0), Text("210679").split(u'|').value(0));

    grid->setFocus();
    grid->Select(2, 1);
    SaveWindowPicture("LADRION_COMMMODULES_PICTURE", sheet.get());
    // The picture was taken with the settings column selected; the Delete key is tried on the kind
    // column.
    grid->Select(2, 0);
    QTest::keyClick(grid, Qt::Key_Delete);
    // The row is only emptied, and the third module stays in row 3 for now. The gap closes when OK
    // writes the section, which then holds ids 0 and 1.
    EXPECT_EQ(grid->TextMatrix(2, 0), QString());
    EXPECT_EQ(grid->TextMatrix(2, 1), QString());
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Kinds(Section()), (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}}));
}

TEST_F(CommModalPageTest, TypedKindsMakeNewModulesAndOtherTextsFreeTheRow) {
    OpenPage();
    CVSFlexGrid* grid = Grid();
    EXPECT_TRUE(grid->ColComboList(0).isEmpty()) << "a model without CANopen modules lists none";
    // A known kind name makes a module in its row. "Modem" names none, so row 2 gets no module and
    // no text in the settings column.
    TypeIntoCell(*grid, 1, 0, Text("210681"));
    TypeIntoCell(*grid, 2, 0, u"Modem"_qs);
    EXPECT_EQ(grid->TextMatrix(1, 1), Text("210639"));
    EXPECT_EQ(grid->TextMatrix(2, 1), QString());
    auto* page = qobject_cast<CCommModalCfgPage*>(sheet->GetActivePage());
    ASSERT_NE(page->GetRowModule(1), nullptr);
    EXPECT_EQ(page->GetRowModule(2), nullptr);
    auto* serial = static_cast<const CCommSerial*>(page->GetRowModule(1));
    // A serial module starts with position word 255 and no protocol, which is mode 0.
    EXPECT_EQ(serial->wId, 255);
    EXPECT_EQ(serial->nMode, 0);
    // Typing a kind name as a person does, key by key, also makes the module.
    grid->setFocus();
    grid->Select(3, 0);
    const QString name = Text("210680");
    // The first letter goes to the grid and opens the editor; the remaining letters must go to
    // that editor, which does not exist before.
    QTest::keyClick(grid, name.at(0).toLatin1());
    ASSERT_NE(grid->GetEditor(), nullptr);
    QTest::keyClicks(grid->GetEditor(), name.mid(1));
    EXPECT_NE(page->GetRowModule(3), nullptr) << "the cell follows the editor as it is typed";
    QTest::keyClick(grid->GetEditor(), Qt::Key_Return);
    // Asked for again after Return, because finishing the edit may set the cell once more; the
    // module must still be there.
    ASSERT_NE(page->GetRowModule(3), nullptr);
    EXPECT_EQ(page->GetRowModule(3)->wKind, COMM_MODAL_PROFIBUS);
    EXPECT_EQ(static_cast<const CCommProfibus*>(page->GetRowModule(3))->wBFMElem, 7000);
}

TEST_F(CommModalPageTest, CombinationsTheControllerCannotRunAreRefusedAndNothingIsWritten) {
    Section().Add(std::make_unique<CCommSerial>());
    Section().Add(std::make_unique<CCommCanOpen>());
    OpenPage(1);
    Dialogs().ExpectBox(platform::IDOK);
    PressOk();
    EXPECT_FALSE(Accepted());
    EXPECT_EQ(Dialogs().Keys().last(), u"210694"_qs);
    // A serial and a CANopen module together are refused, and the section still holds both as they
    // were.
    EXPECT_EQ(Kinds(Section()), (std::vector<std::pair<int, int>>{{2, 255}, {3, 0}}));
    // The refused sheet is still open, so it is destroyed before the section under it is emptied
    // and filled anew.
    sheet.reset();

    Section().ClearAll();
    Section().Add(Profibus(0));
    Section().Add(Profibus(0));
    OpenPage();
    Dialogs().ExpectBox(platform::IDOK);
    PressOk();
    EXPECT_FALSE(Accepted());
    // Two boxes in all: one from the first half of the test and one from this OK.
    ASSERT_EQ(Dialogs().Boxes().size(), 2u);
    EXPECT_EQ(Dialogs().Boxes().back().key, u"210690"_qs);
    // The message takes the numbers 2 and 1, and the grid goes to the later of the two rows, in
    // its settings column.
    EXPECT_EQ(Dialogs().Boxes().back().text, platform::FormatText(platform::LookupText(u"210690"_qs), 2, 1));
    EXPECT_EQ(Grid()->Row(), 2);
    EXPECT_EQ(Grid()->Col(), 1);

    // The second module's ID changed to 1 through its dialog: accepted.
    AnswerNextModal([](QWidget* modal) {
        auto* id = Control<QLineEdit>(modal, CProfiBusComm::IDC_ID);
        // Selecting all first makes the typed 1 replace the old 0 and not join it.
        id->selectAll();
        QTest::keyClicks(id, u"1"_qs);
        Press(modal, 1);
    });
    // The refused sheet stayed open, so the same page can be corrected and OK pressed again.
    DoubleClick(2);
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Kinds(Section()), (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}}));
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(CommModalPageTest, AFifthModuleStaysBehindTheFourRows) {
    for (quint16 id = 0; id < 5; ++id)
        Section().Add(Profibus(id, 100 + id));
    OpenPage();
    // The heading row and four module rows; the fifth module has no row of its own.
    EXPECT_EQ(Grid()->Rows(), 5);
    // Row 2's start register through the cell's ellipsis button.
    CVSFlexGrid* grid = Grid();
    grid->Select(2, 1);
    AnswerNextModal([](QWidget* modal) {
        auto* start = Control<QLineEdit>(modal, CProfiBusComm::IDC_START);
        start->selectAll();
        QTest::keyClicks(start, u"500"_qs);
        Press(modal, 1);
    });
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellButtonRect(2, 1).center());
    PressOk();
    ASSERT_TRUE(Accepted());
    ASSERT_EQ(Section().Modules().size(), 5u);
    // Row 0 is the heading, so row 2 edits the module at index 1.
    EXPECT_EQ(static_cast<const CCommProfibus*>(Section().Modules()[1].get())->wBFMElem, 500);
    EXPECT_EQ(Section().Modules()[4]->wId, 4);
    // The module without a row is written back unchanged: id 4 and start 100 + 4 = 104.
    EXPECT_EQ(static_cast<const CCommProfibus*>(Section().Modules()[4].get())->wBFMElem, 104);
}

TEST_F(CommModalPageTest, TheCanopenRowLoadsThePublicDeviceFilesOnceForItsSheet) {
    const QDir folder(CTamberlinApp::GetPublicPath());
    ASSERT_TRUE(folder.mkpath(u"."_qs));
    // The two names differ in the case of their extension, and both have to be found.
    for (const QString& name : {u"drive.EDS"_qs, u"node.eds"_qs}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[DeviceInfo]\r\nProductName=" + name.toLatin1() + "\r\n");
    }
    std::vector<std::pair<const CEdsLibrary*, size_t>> opened;
    std::vector<const CEdsCfgData*> firstFiles;
    // Takes the place of the CANopen sheet: it notes the library handed over on each opening and
    // the address of the first file's data, then edits the record and answers OK.
    RegisterDialog(CCommModalCfgPage::kCanOpenSheetDialog, [&](DialogArgs& args) {
        opened.emplace_back(args.edsLibrary, args.edsLibrary ? args.edsLibrary->size() : 0);
        if (args.edsLibrary && !args.edsLibrary->empty())
            firstFiles.push_back(args.edsLibrary->begin()->second.get());
        static_cast<CCommCanOpen*>(args.record)->wId = 9; // the sheet's edit
        return int(platform::IDOK);
    });
    Section().Add(std::make_unique<CCommCanOpen>());
    OpenPage(1);
    // The list begins with an empty entry, which frees the row, followed by the one kind it
    // offers.
    EXPECT_EQ(Grid()->ColComboList(0), u"|"_qs + Text("210682"));
    DoubleClick(1);
    DoubleClick(1);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].second, 2u);
    EXPECT_EQ(opened[1].second, 2u);
    ASSERT_EQ(firstFiles.size(), 2u);
    // The same address on both openings shows that the second double click got the data already
    // loaded; files read again would be new objects.
    EXPECT_EQ(firstFiles[0], firstFiles[1]) << "the files are read once";
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Kinds(Section()), (std::vector<std::pair<int, int>>{{3, 9}}));
    // The files lie in the public folder, outside the fixture's own data, so they are removed for
    // the tests that come after.
    for (const QString& name : {u"drive.EDS"_qs, u"node.eds"_qs})
        QFile::remove(folder.filePath(name));
}

class Comm485DlgTest : public OptionalPagesFixture {
protected:
    void TearDown() override {
        RegisterDialog(dialogkey::kModbusPort, {});
        RegisterDialog(dialogkey::kFreePort, {});
        OptionalPagesFixture::TearDown();
    }
    // Each call replaces the dialog shown before, so a reference from an earlier call must not be
    // used afterwards. The dialog works on the caller's module through a pointer.
    CComm485Dlg& Show(CCommSerial& module) {
        dialog = std::make_unique<CComm485Dlg>(&module);
        dialog->show();
        return *dialog;
    }
    bool Checked(int id) const { return Control<QRadioButton>(dialog.get(), id)->isChecked(); }
    bool Enabled(int id) const { return Control<QPushButton>(dialog.get(), id)->isEnabled(); }
    std::unique_ptr<CComm485Dlg> dialog;
};

TEST_F(Comm485DlgTest, TheProtocolDialogsEditTheCopyAndOnlyOkTakesIt) {
    UseModel({});
    std::vector<int> ports;
    // Takes the place of the Modbus dialog: it notes the mode it is called with and changes one
    // word of the record it is given.
    RegisterDialog(dialogkey::kModbusPort, [&ports](DialogArgs& args) {
        ports.push_back(args.mode);
        static_cast<tagSerialPortSetting*>(args.record)->w[1] = 0x1234;
        return int(platform::IDOK);
    });
    CCommSerial module;
    module.freePort.w[2] = 7;
    // Kept for comparing after Cancel, and after OK for the parts that the Modbus choice must not
    // touch.
    const CCommSerial before = module;
    Show(module);
    EXPECT_TRUE(Checked(CComm485Dlg::IDC_NONE));
    EXPECT_FALSE(Enabled(CComm485Dlg::IDC_FREEPORT_SETTING));
    EXPECT_FALSE(Enabled(CComm485Dlg::IDC_MODBUS_SETTING));
    QTest::mouseClick(Control<QRadioButton>(dialog.get(), CComm485Dlg::IDC_MODBUS), Qt::LeftButton);
    EXPECT_FALSE(Enabled(CComm485Dlg::IDC_FREEPORT_SETTING));
    ASSERT_TRUE(Enabled(CComm485Dlg::IDC_MODBUS_SETTING));
    SaveWindowPicture("LADRION_RS485_PICTURE", dialog.get());
    Press(dialog.get(), CComm485Dlg::IDC_MODBUS_SETTING);
    EXPECT_EQ(ports, std::vector<int>{2});
    // The handler has already changed its record and answered OK, yet Cancel leaves the module as
    // it was: the record belonged to the dialog's copy.
    Press(dialog.get(), 2);
    EXPECT_EQ(module.nMode, before.nMode);
    EXPECT_EQ(module.modbus, before.modbus);

    Show(module);
    QTest::mouseClick(Control<QRadioButton>(dialog.get(), CComm485Dlg::IDC_MODBUS), Qt::LeftButton);
    Press(dialog.get(), CComm485Dlg::IDC_MODBUS_SETTING);
    Press(dialog.get(), 1);
    // After the same steps OK takes over the protocol and the Modbus word, while the free port
    // word keeps its 7.
    EXPECT_EQ(module.nMode, 2);
    EXPECT_EQ(module.modbus.w[1], 0x1234);
    EXPECT_EQ(module.freePort.w[2], 7);
    EXPECT_EQ(module.program, before.program);

    // A protocol the dialog does not know sets no button and stays.
    module.nMode = 5;
    Show(module);
    for (int id : {CComm485Dlg::IDC_NONE, CComm485Dlg::IDC_FREEPORT, CComm485Dlg::IDC_MODBUS})
        EXPECT_FALSE(Checked(id)) << id;
    Press(dialog.get(), 1);
    EXPECT_EQ(module.nMode, 5);
}

TEST_F(Comm485DlgTest, TheProfibusBufferMustLieInsideTheModelsDRegisters) {
    UseModel({});
    // The buffer is 75 registers long, so with D100 to D2099 the last start is 2099 - 75 + 1 =
    // 2025. Start 2026 would need D2100, and 99 lies below the first register.
    model.ranges[u"D"_qs] = {100, 2099, 10};
    const struct {
        const char* id;
        const char* start;
        const char* key; // refused with this message, or accepted
    } cases[] = {{"2", "100", nullptr},
                 {"2", "2025", nullptr},
                 {"2", "99", "210689"},
                 {"2", "2026", "210689"},
                 {"4", "100", "3963000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.start);
        // A new module for each case, so a refused one can be checked against the initial values 0
        // and 7000.
        CCommProfibus module;
        CProfiBusComm dlg(&module);
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), Text("430"));
        EXPECT_EQ(Control<QLineEdit>(&dlg, CProfiBusComm::IDC_START)->text(), u"7000"_qs);
        // Both fields are typed in every case. In the last one the start is fine and the id 4
        // alone is refused, with a different message.
        for (const auto& [id, text] : {std::pair{int(CProfiBusComm::IDC_ID), c.id},
                                       std::pair{int(CProfiBusComm::IDC_START), c.start}}) {
            auto* edit = Control<QLineEdit>(&dlg, id);
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(text));
        }
        if (&c == &cases[0])
            SaveWindowPicture("LADRION_PROFIBUS_PICTURE", &dlg);
        if (c.key)
            Dialogs().ExpectBox(platform::IDOK);
        Press(&dlg, 1);
        // An accepted OK closes the dialog; a refused one leaves it open.
        EXPECT_EQ(dlg.isVisible(), c.key != nullptr);
        if (!c.key) {
            EXPECT_EQ(module.wId, 2);
            EXPECT_EQ(module.wBFMElem, QString::fromLatin1(c.start).toUInt());
            continue;
        }
        EXPECT_EQ(Dialogs().Keys().last(), QString::fromLatin1(c.key));
        EXPECT_EQ(module.wId, 0);
        EXPECT_EQ(module.wBFMElem, 7000);
        if (QString::fromLatin1(c.key) == u"210689"_qs) {
            // The message names the lowest start, the highest start and the length, and the focus
            // goes to the start field.
            EXPECT_EQ(Dialogs().Boxes().back().text,
                      platform::FormatText(platform::LookupText(u"210689"_qs), 100, 2025, 75));
            EXPECT_EQ(dlg.focusWidget(), Control<QLineEdit>(&dlg, CProfiBusComm::IDC_START));
        }
    }
    EXPECT_TRUE(Dialogs().AllAnswered());
}

} // namespace
