#pragma once
// The fixture of IDE tests: a temp program folder (IdeTestFolder), settings, log and runtime folders of its
// own, message boxes and prompts answered and recorded, the user's UI language chosen by the test, a
// recording link to the communication library, and the IDE started and ended in process.

#include "dialogrecorder.h"
#include "idetestfolder.h"
#include "recordingcommlink.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

class IdeFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the program folder anew with these options (before StartIde).
    void UseFolder(const IdeFolderOptions& options);
    void SetUiLanguage(quint16 languageId) { m_uiLanguage = languageId; }

    // InitInstance with the arguments.
    bool StartIde(const QStringList& arguments = {});
    // Closes the main window as the user does and runs ExitInstance; its exit code.
    int StopIde();

    // File, New as a person does it: the project <folder>/projects/<name> of the library's model whose main
    // program opens in the editor of this kind; true when the project is open.
    bool OpenNewProject(const QString& name, const QString& library, int editorKind);
    // Takes back what RegisterWorkspacePanes registered, so that later tests' frames come up without them.
    static void ForgetWorkspacePanes();

    IdeTestFolder& Folder() { return *m_folder; }
    DialogRecorder& Dialogs() { return *m_dialogs; }
    RecordingCommLink& Link() { return *m_link; }
    // The IDE talks to the real communication library.
    void UseRealLink() { m_link.reset(); }
    // The real link with a free local port stored as the Ethernet link's, so that nothing answers there.
    void UseRealLinkOnFreePort();
    // The settings as stored (the file the IDE's profile is written to).
    QString StoreFile() const;

private:
    std::unique_ptr<IdeTestFolder> m_folder;
    std::unique_ptr<DialogRecorder> m_dialogs;
    std::unique_ptr<RecordingCommLink> m_link;
    quint16 m_uiLanguage = 1033;
    bool m_running = false;
    QByteArray m_previousRuntime;
    QByteArray m_previousDataHome;
};
