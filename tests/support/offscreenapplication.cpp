// One offscreen QApplication for every test of a widget test program (the IDE's and the tools'), made
// before the first test. Compiled into each program, so that its gtest environment always registers.
#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class OffscreenEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "widget_tests";
        static char* argv[] = {name, nullptr};
        // A program may name its offscreen screens (offscreen:configfile=...), and a look at the widgets on a
        // real display (scripts/screenshot) asks for xcb.
        const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
        if (!platform.startsWith(u"offscreen") && platform != u"xcb")
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_application = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QApplication> m_application;
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new OffscreenEnvironment);

} // namespace
