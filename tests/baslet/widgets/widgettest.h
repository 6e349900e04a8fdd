#pragma once
// The application object of the widget tests: made before the first test and deleted after the last, so
// that it goes before the program's static objects do.

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

namespace widgettest {

class AppEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (QApplication::instance() == nullptr) {
            m_app = std::make_unique<QApplication>(m_argc, m_argv);
        }
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[24] = "baslet_widgets_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};

inline ::testing::Environment* const kAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);

inline void EnsureApp() {
    ASSERT_NE(QApplication::instance(), nullptr);
}

} // namespace widgettest
