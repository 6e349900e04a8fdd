#pragma once
// The one application object of the platform widget tests: made before the first test and deleted after
// the last, so that it goes before the program's static objects do.

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace widgetsapp {

class AppEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!QApplication::instance())
            m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[24] = "platform_widgets_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};

inline ::testing::Environment* const kAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);

} // namespace widgetsapp

inline QApplication& App() {
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}
