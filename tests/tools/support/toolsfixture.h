#pragma once
// The tools harness: one offscreen application for the test program; for each test a temp program folder
// with Config/lang copied from the build, HOME and XDG_CONFIG_HOME (so the Documents folder) and the
// settings store in temp folders, every message box and prompt answered and recorded, and the user's UI
// language replaced.

#include "dialogrecorder.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class ToolsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program folder holding only these language files of the build's Config/lang.
    void UseLanguageFiles(const QStringList& names);
    QString ProgramFolder() const { return m_root.filePath(QStringLiteral("bin")); }
    QString LanguageFolder() const { return ProgramFolder() + QStringLiteral("/Config/lang"); }
    // The Ladrion folder of the Documents folder, and its Language.cfg.
    QString DocumentFolder() const;
    void WriteLanguageCfg(const QByteArray& content);
    QByteArray ReadLanguageCfg() const;
    // A file under the test's folder.
    QString TempPath(const QString& name) const { return m_root.filePath(name); }

    DialogRecorder& Dialogs() { return *m_dialogs; }
    quint16 m_uiLanguage = 1033;

private:
    QTemporaryDir m_root;
    std::unique_ptr<DialogRecorder> m_dialogs;
    QByteArray m_previousHome;
    QByteArray m_previousConfigHome;
};
