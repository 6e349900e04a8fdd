// One language: each monitor and the power budget tool, started from the IDE (the language on the command
// line, the user's own another) and by hand (the user's own), shows no text of the other language, Qt's
// own buttons included.
#include "languagecheck.h"
#include "modaldriver.h"
#include "toolsfixture.h"

#include "tools/ferrow/ferrowapp.h"
#include "tools/pathscope/pathscopeapp.h"
#include "tools/stepwatch/stepwatchapp.h"

#include "baslet/widgets/scrolldialog.h"

#include <QLocale>

using namespace stepwatch;
using namespace pathscope;
using namespace ferrow;

namespace {

class OneLanguageTest : public ToolsFixture {
protected:
    // The other language's texts of the main window of run(command) in each way of starting.
    void ExpectOneLanguage(const char* tool, const std::function<void(const QString&)>& run) {
        for (const bool chinese : {false, true}) {
            for (const bool fromIde : {false, true}) {
                const quint16 language = chinese ? 2052 : 1033;
                m_uiLanguage = fromIde ? (chinese ? 1033 : 2052) : language;
                QStringList foreign{u"<no window>"_qs};
                AnswerNextModal([&](QWidget* main) {
                    foreign = languagecheck::ForeignTexts(main, chinese);
                    main->close();
                });
                run(fromIde ? QString::number(language) + u'\n' : QString());
                EXPECT_EQ(foreign.join(u" | "_qs).toStdString(), "")
                    << tool << (chinese ? " Chinese" : " English")
                    << (fromIde ? " from the IDE" : " by hand");
            }
        }
        QLocale::setDefault(QLocale::c());
    }
};

TEST_F(OneLanguageTest, TheMonitorsAndThePowerBudgetShowOneLanguage) {
    ExpectOneLanguage("stepwatch", [](const QString& command) {
        CStepwatchApp app;
        app.RunPasses(command);
    });
    ExpectOneLanguage("pathscope", [](const QString& command) {
        CPathscopeApp app;
        app.RunPasses(command);
    });
    ExpectOneLanguage("ferrow", [](const QString& command) {
        CFerrowApp app;
        app.InitInstance(command);
    });
}

} // namespace
