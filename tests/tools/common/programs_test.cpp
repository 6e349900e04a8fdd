// The built tool programs, as the IDE starts them: the window comes up in the given language and a
// termination signal ends the program cleanly.
#include "binfolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <utility>

#include <gtest/gtest.h>

TEST(MonitorPrograms, StartWithALanguageAndEndOnSigterm) {
    // The monitors get the language from the IDE; the power budget tool gets no argument.
    const std::pair<QString, QStringList> programs[] = {
        {QStringLiteral("stepwatch"), {QStringLiteral("1033\n")}},
        {QStringLiteral("pathscope"), {QStringLiteral("1033\n")}},
        {QStringLiteral("qelm"), {QStringLiteral("1033\n")}},
        {QStringLiteral("ferrow"), {}}};
    for (const auto& [name, arguments] : programs) {
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString runtime = home.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(ladrion::test::BinFile(name), arguments);
        ASSERT_TRUE(program.waitForStarted(10000)) << name.toStdString();
        // Up and waiting in its window: still running after the start-up.
        EXPECT_FALSE(program.waitForFinished(3000)) << name.toStdString();
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(10000)) << name.toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << name.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << name.toStdString();
        // The offscreen platform itself notes that it cannot pass size hints on; nothing else may show.
        QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        errors.remove(QStringLiteral("This plugin does not support propagateSizeHints()\n"));
        EXPECT_EQ(errors.toStdString(), "") << name.toStdString();
    }
}
