// Export and import of program units as library files, through the two dialogs over projects of real
// models, with library, POUS and public folders of the test.

#include "docframework.h"
#include "unitproject.h"
#include "widgetdriver.h"

#include "ladrion/workspace/exportprgdlg.h"
#include "ladrion/workspace/importprgdlg.h"
#include "ladrion/workspace/libraryunit.h"
#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/libraryunits.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/basedata.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/ildata.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"
#include "baslet/ladder/lddata.h"
#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/flexgridmodel.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/view.h"

#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTest>

namespace {

using platform::IDNO;
using platform::IDOK;
using platform::IDYES;

// A ladder unit in a window.
class LadderDoc : public CMDIDocBase {
public:
    CLDData data;
    // Loading and saving go straight to the ladder data, so opening the unit reads its real file.
    void Serialize(CArchive& ar) override { data.Serialize(ar); }
};

// Both dialogs take their folder from the DefaultExportPath setting, which SetUp points at a fresh
// folder. A test first calls Open, since writing library files needs the application's project
// data, then prepares units or files, builds a dialog in one of its modes and drives it by control
// number. Boxes are answered from a queue filled beforehand.
class LibraryTest : public UnitProjectTest {
protected:
    void SetUp() override {
        UnitProjectTest::SetUp();
        // The closing slash matters, because file names are appended to this string directly.
        library = Folder().SubFolder(u"lib"_qs) + u'/';
        CResourceCenter::m_pSimpleDatas->SetValue(u"DefaultExportPath"_qs, library);
    }
    void Open(const QString& model) {
        // A failed ASSERT leaves only this helper, and the calling test goes on; the same holds
        // for WriteLibrary.
        ASSERT_TRUE(OpenProject(u"Lib"_qs, model));
        publicFolder = CTamberlinApp::GetPublicPath();
        QDir(publicFolder).removeRecursively();
    }

    // A library file written through the data library in library mode.
    void WriteLibrary(const QString& title, std::uint32_t kind, std::uint32_t type, bool protect = false,
                      const QString& marker = {}) {
        // The file type picks the data class. Only classes derived from CILData get program text;
        // a ladder block is saved without any.
        std::unique_ptr<CBaseData> data = theApp.GetProjectData(int(type));
        ASSERT_NE(data, nullptr);
        data->m_LVTList.m_nPOUType = int(kind);
        if (auto* text = dynamic_cast<CILData*>(data.get()))
            text->SetText(u"LD X0\nOUT Y0\n"_qs);
        // Password and crypt mode have to be set before SaveFile, as they decide how the file is
        // written.
        if (protect) {
            data->SetPassword(u"secret"_qs);
            data->SetCryptMode(CBaseData::CRYPT_MODE_LIBRARY);
        }
        data->SetLibOprMod(1);
        data->SetLibPrgProp(int(kind), int(type), u"about "_qs + title);
        const QString path = library + title + u".EXP"_qs;
        ASSERT_TRUE(data->SaveFile(path));
        // The marker's text is not used: any non-empty value makes the helper change one letter of
        // the marker in the saved file, so that the file no longer counts as a library.
        if (!marker.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            const QByteArray from("ZEVARO");
            ASSERT_TRUE(bytes.contains(from));
            // Both markers are six bytes long, so nothing after them moves and the rest of the
            // file stays valid.
            bytes.replace(from, QByteArray("QEVARO"));
            // Reading left the position at the end; without going back, the changed bytes would be
            // appended to the old ones.
            file.seek(0);
            file.write(bytes);
        }
    }

    static QStringList Column(const CVSFlexGrid* grid, int col) {
        QStringList texts;
        // Row 0 holds the headings, so the units start at row 1.
        for (int row = 1; row < grid->Rows(); ++row)
            texts.append(grid->TextMatrix(row, col));
        return texts;
    }
    static int RowOf(const CVSFlexGrid* grid, const QString& name) {
        for (int row = 1; row < grid->Rows(); ++row) {
            if (grid->TextMatrix(row, 1) == name)
                return row;
        }
        // No grid row has the number -1, so a caller must know that the name is listed.
        return -1;
    }
    // Ticks the row's check cell with a click, as a person does.
    static void Tick(CVSFlexGrid* grid, int row) {
        const QModelIndex cell = grid->GetModel()->index(row, 0);
        // The row must be scrolled into view first, as visualRect is only useful for a visible
        // cell. For the same reason tests that tick by mouse show the dialog, and the one that
        // does not show it sets the check directly.
        grid->scrollTo(cell);
        QStyleOptionViewItem option;
        option.initFrom(grid);
        option.rect = grid->visualRect(cell);
        // Without this flag the style sees no check box in the cell and gives no rectangle to
        // click.
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, box.center());
    }
    static void Press(QWidget* dialog, int id) {
        QTest::mouseClick(Control<QPushButton>(dialog, id), Qt::LeftButton);
    }
    static std::unique_ptr<CBaseData> ReadLibrary(const QString& path) {
        auto data = std::make_unique<CBaseData>();
        // The base class is enough to read protection and library properties, whatever the program
        // type. A failed read is reported, but the caller still gets an object.
        EXPECT_TRUE(data->OpenFile(path, 1)) << path.toStdString();
        return data;
    }
    QString LastBoxText() { return Dialogs().Boxes().empty() ? QString() : Dialogs().Boxes().back().text; }

    QString library;
    QString publicFolder;
};

TEST_F(LibraryTest, ExportListsTheUnitsOfItsMode) {
    Open(u"MR918"_qs);
    AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Fill"_qs);
    AddUnit(FILE_CATEGORY_INTERRUPT, FILE_TYPE_IL, u"INT_Tick"_qs);
    AddUnit(FILE_CATEGORY_FB, FILE_TYPE_IL, u"FB_Motor"_qs);
    AddUnit(FILE_CATEGORY_FC, FILE_TYPE_IL, u"FC_Scale"_qs);
    const std::uint32_t locked = AddUnit(FILE_CATEGORY_FB, FILE_TYPE_IL, u"FB_Locked"_qs);
    tagFileProp entry = Entry(locked);
    // Library protection moves this block from the function block list of mode 2 to the protected
    // list of mode 4.
    entry.dwProtect = FILE_PROTECT_LIBRARY;
    Centre().SetFileProp(locked, entry, false);
    // The expected names come from the project's own list, so units that a new project already
    // holds and their order are taken into account.
    QStringList all;
    for (const tagFileProp& e : Centre().GetFileList()) {
        if (e.dwCategory != FILE_CATEGORY_MAIN && e.dwCategory != FILE_CATEGORY_NO_POU)
            all.append(e.strName);
    }
    // Makes sure the comparison below has the protected block in it and is not passed by a list
    // that lacks it.
    ASSERT_TRUE(all.contains(u"FB_Locked"_qs));
    // Mode 0 lists every unit that can be exported, 1 subroutines and interrupts, 2 function
    // blocks, 3 functions, 4 protected units.
    const struct {
        int mode;
        QStringList listed;
    } cases[] = {
        {0, all},
        {1,
         [&] {
             QStringList programs;
             for (const tagFileProp& e : Centre().GetFileList()) {
                 if (e.dwCategory == FILE_CATEGORY_SUB || e.dwCategory == FILE_CATEGORY_INTERRUPT)
                     programs.append(e.strName);
             }
             return programs;
         }()},
        {2, {u"FB_Motor"_qs}},
        {3, {u"FC_Scale"_qs}},
        {4, {u"FB_Locked"_qs}},
    };
    for (const auto& c : cases) {
        CExportPrgdlg dialog(c.mode);
        EXPECT_EQ(Column(dialog.GetGrid(), 1), c.listed) << "mode " << c.mode;
        EXPECT_FALSE(Column(dialog.GetGrid(), 1).contains(u"MAIN"_qs));
        EXPECT_EQ(Column(dialog.GetGrid(), 3), c.listed) << "the export name starts as the unit's";
        EXPECT_EQ(Control<QPushButton>(&dialog, 2488)->text(), platform::LookupText(u"223"_qs));
    }
    CExportPrgdlg dialog(2);
    CVSFlexGrid* grid = dialog.GetGrid();
    EXPECT_EQ(Column(grid, 2), QStringList{platform::LookupText(u"211051"_qs)});
    EXPECT_EQ(grid->TextMatrix(0, 3), u"Name in the library"_qs);
    // Entering a cell makes the grid editable only in the check, export name and description columns.
    const struct {
        int col;
        CVSFlexGrid::EditMode mode;
        int limit;
    } cells[] = {{3, CVSFlexGrid::EditKbdMouse, 32},
                 {1, CVSFlexGrid::EditNone, -1},
                 {4, CVSFlexGrid::EditKbdMouse, 127},
                 {2, CVSFlexGrid::EditNone, -1}};
    // Editable and fixed columns alternate, so each step has to change the edit mode and a value
    // left from the cell before would be noticed. A limit of -1 means that the length is not
    // checked.
    for (const auto& cell : cells) {
        grid->SetRow(1);
        grid->SetCol(cell.col);
        EXPECT_EQ(grid->Editable(), cell.mode) << "column " << cell.col;
        if (cell.limit >= 0) {
            EXPECT_EQ(grid->EditMaxLength(), cell.limit) << "column " << cell.col;
        }
    }
}

TEST_F(LibraryTest, ExportWritesProtectedAndSystemBlocksAsAsked) {
    Open(u"MR918"_qs);
    AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Fill"_qs);
    AddUnit(FILE_CATEGORY_INTERRUPT, FILE_TYPE_IL, u"INT_Tick"_qs);
    AddUnit(FILE_CATEGORY_FB, FILE_TYPE_LD, u"FB_Motor"_qs);
    AddUnit(FILE_CATEGORY_FC, FILE_TYPE_IL, u"FC_Scale"_qs);
    const QString folder = library + u"out/"_qs;
    // Replaces the folder set in SetUp by one that does not exist yet, before the dialog is built,
    // so the test can see when it is created.
    CResourceCenter::m_pSimpleDatas->SetValue(u"DefaultExportPath"_qs, folder);
    CExportPrgdlg dialog(0);
    dialog.show();
    CVSFlexGrid* grid = dialog.GetGrid();

    // Nothing ticked: told so, and no folder is made.
    Dialogs().ExpectBox(IDOK);
    Press(&dialog, 1054);
    EXPECT_EQ(Dialogs().Keys().back(), u"210438"_qs);
    EXPECT_FALSE(QDir(folder).exists());

    for (const QString& name : {u"Fill"_qs, u"INT_Tick"_qs, u"FB_Motor"_qs, u"FC_Scale"_qs})
        Tick(grid, RowOf(grid, name));
    // The file takes its name from this column and not from the unit, so FC_Scale is written as
    // FC_Gain.EXP.
    grid->SetTextMatrix(RowOf(grid, u"FC_Scale"_qs), 3, u"FC_Gain"_qs);
    // These two boxes ask for protection and for system blocks. Both are set for all four rows,
    // although not every kind of unit follows them.
    Control<QCheckBox>(&dialog, 2188)->setChecked(true);
    Control<QCheckBox>(&dialog, 2189)->setChecked(true);
    Dialogs().ExpectBox(IDOK);
    Press(&dialog, 1054);
    EXPECT_EQ(Dialogs().Keys().back(), u"210363"_qs);
    // The two numbers are the units written and the units that failed: 4 and 0 here.
    EXPECT_EQ(LastBoxText(), platform::FormatText(platform::LookupText(u"210363"_qs), 4, 0));
    for (int row = 1; row < grid->Rows(); ++row)
        EXPECT_FALSE(grid->CellChecked(row, 0)) << "exported rows are cleared";

    // An interrupt program is never protected; the others are, with a password nobody is told.
    EXPECT_EQ(ReadLibrary(folder + u"INT_Tick.EXP"_qs)->GetCryptMode(), CBaseData::CRYPT_MODE_NONE);
    for (const QString& file : {u"Fill"_qs, u"FB_Motor"_qs, u"FC_Gain"_qs}) {
        const std::unique_ptr<CBaseData> data = ReadLibrary(folder + file + u".EXP"_qs);
        EXPECT_EQ(data->GetCryptMode(), CBaseData::CRYPT_MODE_LIBRARY) << file.toStdString();
        EXPECT_TRUE(data->IsCrypted()) << file.toStdString();
        EXPECT_FALSE(data->GetProtection().IsEmpty()) << file.toStdString();
    }
    // Only a function block becomes a system block, offered through the public folder.
    EXPECT_TRUE(ReadLibrary(folder + u"FB_Motor.EXP"_qs)->IsSysFb());
    EXPECT_FALSE(ReadLibrary(folder + u"Fill.EXP"_qs)->IsSysFb());
    EXPECT_TRUE(QFile::exists(publicFolder + u"/FB_Motor.EXP"_qs));
    EXPECT_FALSE(QFile::exists(publicFolder + u"/Fill.EXP"_qs));
    QString marker, description;
    int kind = 0, type = 0;
    ReadLibrary(folder + u"FB_Motor.EXP"_qs)->GetLibPrgInfo(marker, description, kind, type);
    // This is the marker that WriteLibrary alters for a file that must not be listed.
    EXPECT_EQ(marker, u"ZEVARO"_qs);
    EXPECT_EQ(kind, FILE_CATEGORY_FB);
    EXPECT_EQ(type, FILE_TYPE_LD);

    // Over an existing file: No keeps it and counts a failure; a bad export name is refused first.
    Control<QCheckBox>(&dialog, 2188)->setChecked(false);
    Control<QCheckBox>(&dialog, 2189)->setChecked(false);
    // The bytes are kept from before the second export, to show that answering No leaves the file
    // unchanged and not just present.
    const QByteArray before = [&] {
        QFile file(folder + u"Fill.EXP"_qs);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    Tick(grid, RowOf(grid, u"Fill"_qs));
    Tick(grid, RowOf(grid, u"INT_Tick"_qs));
    // A name may not start with a digit. Only this row and Fill are ticked, because the first
    // export cleared all its rows.
    grid->SetTextMatrix(RowOf(grid, u"INT_Tick"_qs), 3, u"1st"_qs);
    // The first box is answered with No and the other three are acknowledged; the last one gives
    // the totals.
    for (int answer : {IDNO, IDOK, IDOK, IDOK})
        Dialogs().ExpectBox(answer);
    Press(&dialog, 1054);
    const QStringList keys = Dialogs().Keys().mid(Dialogs().Keys().size() - 4);
    EXPECT_EQ(keys, (QStringList{u"210439"_qs, u"210437"_qs, u"210436"_qs, u"210363"_qs}));
    // Neither row was written: Fill because of the No, INT_Tick because of its name.
    EXPECT_EQ(LastBoxText(), platform::FormatText(platform::LookupText(u"210363"_qs), 0, 2));
    QFile kept(folder + u"Fill.EXP"_qs);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), before);
    // The grid is left on the refused name, ready to be corrected.
    EXPECT_EQ(grid->Row(), RowOf(grid, u"INT_Tick"_qs));
    EXPECT_EQ(grid->Col(), 3);
}

TEST_F(LibraryTest, ImportProposesNamesAndMarksTheInvalidOnes) {
    Open(u"MR918"_qs);
    // A function block without the FB_ prefix gets one proposed, so Motor becomes FB_Motor;
    // fb_motor already has it in small letters and is kept as it is.
    WriteLibrary(u"Motor"_qs, FILE_CATEGORY_FB, FILE_TYPE_IL);
    WriteLibrary(u"fb_motor"_qs, FILE_CATEGORY_FB, FILE_TYPE_IL);
    WriteLibrary(u"1abc"_qs, FILE_CATEGORY_SUB, FILE_TYPE_IL);
    WriteLibrary(u"Locked"_qs, FILE_CATEGORY_SUB, FILE_TYPE_IL, true);
    // This file and the broken one below must be missing from the list, and without a message.
    WriteLibrary(u"Other"_qs, FILE_CATEGORY_SUB, FILE_TYPE_IL, false, u"other marker"_qs);
    WriteLibrary(u"Text"_qs, FILE_CATEGORY_SUB, FILE_TYPE_ST);
    QFile broken(library + u"Broken.EXP"_qs);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a library");
    broken.close();

    CImportPrgDlg dialog(0);
    dialog.show();
    CVSFlexGrid* grid = dialog.GetGrid();
    // The rows follow the file names without regard to case, which puts fb_motor before Locked.
    EXPECT_EQ(Column(grid, 1),
              (QStringList{u"1abc"_qs, u"fb_motor"_qs, u"Locked"_qs, u"Motor"_qs, u"Text"_qs}));
    EXPECT_EQ(Column(grid, 3),
              (QStringList{u"1abc"_qs, u"fb_motor"_qs, u"Locked"_qs, u"FB_Motor"_qs, u"Text"_qs}));
    EXPECT_EQ(grid->TextMatrix(RowOf(grid, u"Motor"_qs), 4), u"about Motor"_qs);
    const int bad = RowOf(grid, u"1abc"_qs);
    // An invalid proposal stays in the list but is underlined and dark red; 1abc starts with a
    // digit.
    EXPECT_TRUE(grid->CellFontUnderline(bad, 3));
    EXPECT_EQ(grid->CellForeColor(bad, 3), QColor(125, 0, 0));
    EXPECT_FALSE(grid->CellFontUnderline(RowOf(grid, u"Motor"_qs), 3));
    EXPECT_TRUE(Dialogs().Keys().filter(u"2104"_qs).isEmpty()) << "files left out say nothing";

    // Typing into the name cell: an invalid name is told and stays marked, a valid one clears the mark.
    const auto type = [&](const QString& text) {
        grid->setFocus();
        // Row and column are set before EditCell, because entering a cell is what decides whether
        // it can be edited.
        grid->SetRow(bad);
        grid->SetCol(3);
        grid->EditCell();
        ASSERT_TRUE(grid->IsEditing());
        grid->SetEditText(text);
        QTest::keyClick(grid->GetEditor(), Qt::Key_Return);
        // Lets pending events run, so that the checks below see the grid after the edit has been
        // dealt with.
        QCoreApplication::processEvents();
    };
    // One box is queued for the invalid name; the valid name after it must not bring up another.
    Dialogs().ExpectBox(IDOK);
    type(u"2abc"_qs);
    EXPECT_EQ(Dialogs().Keys().back(), u"210493"_qs);
    EXPECT_TRUE(grid->CellFontUnderline(bad, 3));
    type(u"Abc"_qs);
    EXPECT_EQ(grid->TextMatrix(bad, 3), u"Abc"_qs);
    EXPECT_FALSE(grid->CellFontUnderline(bad, 3));
    EXPECT_EQ(grid->CellForeColor(bad, 3), QColor(Qt::black));

    // The modes filter by kind and protection.
    const struct {
        // Locked is a subroutine, yet mode 1 leaves it out: protected files appear in mode 4. Mode
        // 3 is empty because the folder holds no function.
        int mode;
        QStringList listed;
    } modes[] = {
        {1, {u"1abc"_qs, u"Text"_qs}}, {2, {u"fb_motor"_qs, u"Motor"_qs}}, {3, {}}, {4, {u"Locked"_qs}}};
    for (const auto& m : modes) {
        CImportPrgDlg filtered(m.mode);
        EXPECT_EQ(Column(filtered.GetGrid(), 1), m.listed) << "mode " << m.mode;
    }

    // Browsing and cancelling lists the same folder again, nothing ticked.
    grid->SetCellChecked(1, 0, true);
    // An answer without values stands for a cancelled folder prompt.
    Dialogs().ExpectPrompt(platform::PromptAnswer{});
    Press(&dialog, 1053);
    EXPECT_EQ(Column(grid, 1).size(), 5);
    EXPECT_FALSE(grid->CellChecked(1, 0));
}

TEST_F(LibraryTest, ImportReplacesAUnitOfTheSameNameAndClosesItsWindow) {
    Open(u"MR918"_qs);
    // The ladder template gets a test document and view, so the unit can really be open when it is
    // replaced. The templates have to be registered again for the change to count.
    SetTemplateDocument(1, [] { return new LadderDoc; });
    RegisterViewClass(u"CLDView"_qs, [] { return new StandInView; });
    RegisterDocTemplates();
    const std::uint32_t pump = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_LD, u"Pump"_qs);
    const QString oldPath = Entry(pump).strPath;
    ASSERT_TRUE(QFile::exists(oldPath));
    ASSERT_NE(theApp.OpenProjectFile(pump), nullptr);
    // Confirms that the window exists first, or its absence after the import would prove nothing.
    ASSERT_NE(theApp.GetMainFrame()->FindFileFrame(int(pump)), nullptr);
    WriteLibrary(u"Pump"_qs, FILE_CATEGORY_SUB, FILE_TYPE_IL);
    WriteLibrary(u"Valve"_qs, FILE_CATEGORY_SUB, FILE_TYPE_IL);

    CImportPrgDlg dialog(1);
    dialog.show();
    CVSFlexGrid* grid = dialog.GetGrid();
    // Pressing import with nothing ticked brings a message and no import.
    Dialogs().ExpectBox(IDOK);
    Press(&dialog, 1054);
    EXPECT_EQ(Dialogs().Keys().back(), u"210486"_qs);

    Tick(grid, RowOf(grid, u"Pump"_qs));
    Tick(grid, RowOf(grid, u"Valve"_qs));
    // Under its new name Valve meets no existing unit, so the one question to come is about Pump.
    grid->SetTextMatrix(RowOf(grid, u"Valve"_qs), 3, u"Valve_1"_qs);
    Dialogs().ExpectBox(IDYES);
    Dialogs().ExpectBox(IDOK);
    Press(&dialog, 1054);
    const std::vector<platform::MessageBoxRequest> boxes(Dialogs().Boxes().end() - 2,
                                                         Dialogs().Boxes().end());
    EXPECT_EQ(boxes[0].key, u"210489"_qs);
    // A plain replacement asks with the question icon; a protected file asks with the warning
    // icon, as the next test shows.
    EXPECT_EQ(boxes[0].type & platform::MB_ICONMASK, unsigned(platform::MB_ICONQUESTION));
    EXPECT_EQ(boxes[1].text, platform::FormatText(platform::LookupText(u"210362"_qs), 2, 0));

    // The entry is read by the old number: the unit is replaced in place and keeps its identity
    // while type, path and description change.
    const tagFileProp replaced = Entry(pump);
    EXPECT_EQ(replaced.strName, u"Pump"_qs);
    EXPECT_EQ(replaced.dwType, std::uint32_t(FILE_TYPE_IL));
    EXPECT_EQ(QFileInfo(replaced.strPath).suffix().toUpper(), u"IL"_qs);
    EXPECT_EQ(replaced.strDescription, u"about Pump"_qs);
    EXPECT_TRUE(QFile::exists(replaced.strPath));
    EXPECT_FALSE(QFile::exists(oldPath)) << "the ladder file is gone";
    EXPECT_EQ(theApp.GetMainFrame()->FindFileFrame(int(pump)), nullptr);
    tagFileProp valve;
    ASSERT_TRUE(Centre().FindFileByName(u"Valve_1"_qs, valve));
    EXPECT_EQ(valve.dwCategory, std::uint32_t(FILE_CATEGORY_SUB));
    // A newly imported subroutine must have been given a number of its own.
    EXPECT_GT(valve.nNumber, 0);
    EXPECT_EQ(QFileInfo(valve.strPath).dir().dirName(), u"POUS"_qs);
    EXPECT_FALSE(Centre().IsModified()) << "the project was saved";
    EXPECT_FALSE(grid->CellChecked(RowOf(grid, u"Pump"_qs), 0));
    // The templates are shared by the whole program, so the test document is taken out again for
    // the tests that follow.
    SetTemplateDocument(1, {});
    RegisterDocTemplates();
}

TEST_F(LibraryTest, ImportAsksForProtectedFilesAndGoesOnPastARefusedRow) {
    Open(u"MR918"_qs);
    AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Locked"_qs);
    WriteLibrary(u"Locked"_qs, FILE_CATEGORY_SUB, FILE_TYPE_IL, true);
    WriteLibrary(u"Extra"_qs, FILE_CATEGORY_SUB, FILE_TYPE_IL);
    WriteLibrary(u"Stray"_qs, FILE_CATEGORY_SUB, FILE_TYPE_IL);
    WriteLibrary(u"FB_Tool"_qs, FILE_CATEGORY_FB, FILE_TYPE_IL);
    // A file no unit owns where a new unit's file goes.
    tagFileProp stray;
    stray.dwCategory = FILE_CATEGORY_SUB;
    stray.dwType = FILE_TYPE_IL;
    stray.strName = u"Stray"_qs;
    // The path follows from kind, type and name alone, so it can be worked out for a unit that was
    // never added to the project.
    const QString strayPath = Centre().GetFileDataPath(stray);
    QFile file(strayPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    // The model takes no more subroutines.
    int count = 0, limit = 0;
    // Locked is already part of this count. The loop fills the rest, so from here on a new
    // subroutine is refused, while replacing one adds none and still works.
    Centre().CountProgramUnits(count, limit, FILE_CATEGORY_SUB);
    ASSERT_GT(limit, 0);
    for (int n = count; n < limit; ++n) {
        tagFileProp filler;
        filler.dwCategory = FILE_CATEGORY_SUB;
        filler.dwType = FILE_TYPE_IL;
        filler.strName = QStringLiteral("Filler_%1").arg(n);
        Centre().AddFile(filler, CProjCenter::ADD_PLAIN);
    }

    CImportPrgDlg dialog(0);
    dialog.show();
    CVSFlexGrid* grid = dialog.GetGrid();
    // One click ticks every row, and the button's caption changes from text 223 to 224.
    Control<QPushButton>(&dialog, 2488)->click();
    EXPECT_EQ(Control<QPushButton>(&dialog, 2488)->text(), platform::LookupText(u"224"_qs));
    // In row order: OK to the refusal of Extra, Yes to replacing Locked, No to overwriting the
    // stray file, OK to the totals. FB_Tool needs no answer, since the limit reached is that of
    // the subroutines.
    for (int answer : {IDOK, IDYES, IDNO, IDOK})
        Dialogs().ExpectBox(answer);
    Press(&dialog, 1054);
    const std::vector<platform::MessageBoxRequest> boxes(Dialogs().Boxes().end() - 4,
                                                         Dialogs().Boxes().end());
    // Extra, FB_Tool, Locked, Stray in the folder's order.
    EXPECT_EQ(boxes[0].key, u"210492"_qs);
    EXPECT_TRUE(boxes[0].text.contains(u"Extra"_qs));
    EXPECT_EQ(boxes[1].key, u"210489"_qs);
    // For a protected file the question carries one more line of text.
    EXPECT_TRUE(boxes[1].text.endsWith(u'\n' + platform::LookupText(u"1132"_qs)));
    EXPECT_EQ(boxes[1].type & platform::MB_ICONMASK, unsigned(platform::MB_ICONWARNING));
    EXPECT_EQ(boxes[2].key, u"210489"_qs) << "the stray file is asked about";
    // FB_Tool and Locked were imported, Extra and Stray failed, which makes 2 and 2.
    EXPECT_EQ(boxes[3].text, platform::FormatText(platform::LookupText(u"210362"_qs), 2, 2));
    // The refused unit's file does not stay behind; the stray file is left as it was.
    tagFileProp extra;
    extra.dwCategory = FILE_CATEGORY_SUB;
    extra.dwType = FILE_TYPE_IL;
    extra.strName = u"Extra"_qs;
    // The import must clean up after a refusal, or the file would later stand in the way of a unit
    // of that name.
    EXPECT_FALSE(QFile::exists(Centre().GetFileDataPath(extra)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep me"));
    tagFileProp locked;
    ASSERT_TRUE(Centre().FindFileByName(u"Locked"_qs, locked));
    // The protection of the library file is carried over to the project's entry, which had none.
    EXPECT_EQ(locked.dwProtect, std::uint32_t(FILE_PROTECT_LIBRARY));
    tagFileProp tool;
    ASSERT_TRUE(Centre().FindFileByName(u"FB_Tool"_qs, tool));
    EXPECT_EQ(tool.dwCategory, std::uint32_t(FILE_CATEGORY_FB));
    EXPECT_TRUE(grid->CellChecked(RowOf(grid, u"Extra"_qs), 0)) << "a failed row stays ticked";
    EXPECT_FALSE(grid->CellChecked(RowOf(grid, u"FB_Tool"_qs), 0));
}

TEST_F(LibraryTest, ImportOverASystemBlockMakesItAProjectUnitAndTakesItsStructures) {
    Open(u"MR918"_qs);
    // A system block of the public folder, registered in the project.
    CILData system;
    // Built by hand, because WriteLibrary cannot mark a block as a system one.
    system.m_LVTList.m_nPOUType = FILE_CATEGORY_FB;
    system.SetSysFb(true);
    system.SetLibOprMod(1);
    system.SetLibPrgProp(FILE_CATEGORY_FB, FILE_TYPE_IL, u"ramp"_qs);
    // Open removed the public folder, so it has to be made before the block can be saved there.
    ASSERT_TRUE(QDir().mkpath(publicFolder));
    const QString publicFile = publicFolder + u"/FB_Ramp.EXP"_qs;
    ASSERT_TRUE(system.SaveFile(publicFile));
    ImportLibraryUnits();
    tagFileProp entry;
    ASSERT_TRUE(Centre().FindFileByName(u"FB_Ramp"_qs, entry));
    // The case only means something if the entry starts as a library unit; the import has to
    // change that.
    ASSERT_TRUE(entry.dwLibrary);

    // The library's own block of that name, carrying a structure the project lacks.
    CILData block;
    block.m_LVTList.m_nPOUType = FILE_CATEGORY_FB;
    std::vector<std::unique_ptr<CVarItem>> structs;
    auto def = std::make_unique<CVarItem>();
    def->m_strName = def->m_strTypeName = u"RampCfg"_qs;
    def->m_nDataType = VAR_TYPE_STRUCT;
    def->AddStructMember()->m_strName = u"slope"_qs;
    structs.push_back(std::move(def));
    // The variable table takes over the structures; the local list must not be used after the
    // move.
    block.m_LVTList.SetStructs(std::move(structs));
    block.SetLibOprMod(1);
    block.SetLibPrgProp(FILE_CATEGORY_FB, FILE_TYPE_IL, u"mine"_qs);
    ASSERT_TRUE(block.SaveFile(library + u"FB_Ramp.EXP"_qs));

    CImportPrgDlg dialog(2);
    // The folder holds a single function block, so it is in row 1. The dialog is never shown,
    // hence no mouse click.
    dialog.GetGrid()->SetCellChecked(1, 0, true);
    Dialogs().ExpectBox(IDYES);
    Dialogs().ExpectBox(IDOK);
    Press(&dialog, 1054);
    EXPECT_EQ(Dialogs().Keys().mid(Dialogs().Keys().size() - 2), (QStringList{u"210489"_qs, u"210362"_qs}));
    // Looked up by the file number from before the import: the same entry has turned from a
    // library unit into one of the project.
    ASSERT_TRUE(theApp.GetFileProp(entry.dwFileId, entry));
    EXPECT_FALSE(entry.dwLibrary);
    EXPECT_EQ(QFileInfo(entry.strPath).dir().dirName(), u"POUS"_qs);
    EXPECT_TRUE(QFile::exists(entry.strPath));
    EXPECT_TRUE(QFile::exists(publicFile)) << "the public folder keeps its block";
    // The structure travelled in the block's variable table and must now be known to the project.
    EXPECT_NE(theApp.GetDataCenter()->GetStructData()->FindStructByName(u"RampCfg"_qs), nullptr);
}

TEST_F(LibraryTest, TreeAndFileMenuOpenTheDialogsInTheirModes) {
    Open(u"MR918"_qs);
    auto* bar =
        qobject_cast<CWorkspaceBar*>(theApp.GetMainFrame()->GetPane(frameid::kProjectTreePane)->widget());
    ASSERT_NE(bar, nullptr);
    CWorkSpaceTreeCtrl* tree = bar->GetTree();
    // Each row names a tree node, the command run on it, and the mode and dialog that must result.
    const struct {
        CWorkSpaceTreeCtrl::Category node;
        int command;
        int mode;
        bool import;
    } roads[] = {{CWorkSpaceTreeCtrl::FB_ROOT, treecmd::kImport, 2, true},
                 {CWorkSpaceTreeCtrl::PROGRAMS, treecmd::kExport, 1, false}};
    for (const auto& road : roads) {
        // Reset for each round, so that a dialog which never opens, or one of another class, fails
        // the check.
        int shownMode = -1;
        bool shownImport = false;
        // The answer is set up before the command, because a modal dialog holds the command until
        // it is closed. The button is pressed for any dialog, so an unexpected one cannot block
        // the test.
        AnswerNextModal([&](QWidget* dialog) {
            if (auto* library = qobject_cast<CLibraryDlg*>(dialog)) {
                shownMode = library->GetMode();
                shownImport = qobject_cast<CImportPrgDlg*>(dialog) != nullptr;
            }
            Press(dialog, 1);
        });
        tree->setCurrentItem(tree->GetCategoryItem(road.node));
        ASSERT_TRUE(tree->RunCommand(road.command));
        EXPECT_EQ(shownMode, road.mode);
        EXPECT_EQ(shownImport, road.import);
    }
    int menuMode = -1;
    AnswerNextModal([&](QWidget* dialog) {
        // The cast is only reached when the dialog is an export dialog; anything else leaves -1,
        // which the check below refuses.
        menuMode = qobject_cast<CExportPrgdlg*>(dialog) ? static_cast<CLibraryDlg*>(dialog)->GetMode() : -1;
        Press(dialog, 1);
    });
    ASSERT_TRUE(TriggerCommand(frameid::kExportPrograms));
    // From the menu there is no tree node to narrow the choice, so all units are offered.
    EXPECT_EQ(menuMode, 0);
}

// Each model takes only the library files it can hold.
class LibraryModelTest : public LibraryTest, public ::testing::WithParamInterface<const char*> {};

// The same four files are offered to each model, and the expected list is worked out from what
// that model supports, so another model can be added to the values without changing the body.
TEST_P(LibraryModelTest, ImportListsOnlyWhatTheModelTakes) {
    Open(QString::fromLatin1(GetParam()));
    WriteLibrary(u"Fill"_qs, FILE_CATEGORY_SUB, FILE_TYPE_IL);
    WriteLibrary(u"Text"_qs, FILE_CATEGORY_SUB, FILE_TYPE_ST);
    WriteLibrary(u"FB_Motor"_qs, FILE_CATEGORY_FB, FILE_TYPE_LD);
    WriteLibrary(u"FC_Scale"_qs, FILE_CATEGORY_FC, FILE_TYPE_IL);
    const CDataManageCenter* hub = theApp.GetDataCenter();
    QStringList expected{u"Fill"_qs};
    // Function blocks and functions are expected only where custom variables are supported. They
    // come before Fill because the list goes by file name: FB, FC, Fi.
    if (hub->IsSupportCustomVar() != 0)
        expected = QStringList{u"FB_Motor"_qs, u"FC_Scale"_qs, u"Fill"_qs};
    if (hub->IsSupportST())
        expected.append(u"Text"_qs);
    CImportPrgDlg dialog(0);
    EXPECT_EQ(Column(dialog.GetGrid(), 1), expected);
    // The ST file is therefore left out in both runs. A model with ST added to the values would
    // fail here and need this line changed.
    EXPECT_FALSE(hub->IsSupportST()) << "both models lack ST";
}

INSTANTIATE_TEST_SUITE_P(Models, LibraryModelTest, ::testing::Values("MR620", "PX8"));

} // namespace
