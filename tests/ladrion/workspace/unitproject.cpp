/*
 * Brings up the IDE for tests that need program units, and takes it down again. SetUp only
 * registers panes and dialogs; OpenProject starts the IDE and makes the project, so the helpers
 * below it, which go through the application object, need it to have succeeded. AddUnit's result
 * is the file id that Entry and SetNumber take.
 */
#include "unitproject.h"

#include "projectdriver.h"

#include "ladrion/workspace/unitdialogs.h"
#include "ladrion/workspace/workspacepanes.h"

#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/projcenter.h"

void UnitProjectTest::SetUp() {
    IdeFixture::SetUp();
    RegisterWorkspacePanes();
    RegisterUnitDialogs();
}

void UnitProjectTest::TearDown() {
    // What a test changed is saved, so that closing asks nothing.
    if (theApp.IsProjectOpen())
        theApp.SaveAll();
    // The IDE stops before its dialogs and panes are unregistered, so nothing running can still
    // ask for them.
    StopIde();
    for (const QString& key : {dialogkey::kNewUnit, dialogkey::kUnitProperties, dialogkey::kImportPrograms,
                               dialogkey::kExportPrograms})
        RegisterDialog(key, {});
    ForgetWorkspacePanes();
    IdeFixture::TearDown();
}

bool UnitProjectTest::OpenProject(const QString& name, const QString& library) {
    if (!StartIde())
        return false;
    NewProjectByMenu(Dialogs(), name, library, Folder().SubFolder(u"projects"_qs));
    return theApp.IsProjectOpen();
}

CProjCenter& UnitProjectTest::Centre() {
    return *theApp.GetProjCenter();
}

std::uint32_t UnitProjectTest::AddUnit(std::uint32_t category, std::uint32_t type, const QString& name) {
    return theApp.NewProgramFile(category, type, false, 0, name);
}

tagFileProp UnitProjectTest::Entry(std::uint32_t fileId) {
    tagFileProp entry;
    theApp.GetFileProp(fileId, entry);
    return entry;
}

void UnitProjectTest::SetNumber(std::uint32_t fileId, int number) {
    // The whole record is read and written back, so only the number changes.
    tagFileProp entry = Entry(fileId);
    entry.nNumber = number;
    Centre().SetFileProp(fileId, entry, false);
}
