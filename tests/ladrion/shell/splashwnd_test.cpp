/*
 * Checks the splash window that lies over a main window: when it appears, which picture it uses,
 * which input removes it and what happens when its frame dies. The fixture installs a picture
 * loader that reads a map, so a test edits the map and then calls ShowSplashScreen. The splash is
 * class-wide state reached through Current(), so tear-down has to undo it before the next test.
 * Input is aimed at real child widgets, and a recording widget tells whether an event got through
 * or was swallowed.
 */
#include "ladrion/shell/splashwnd.h"

#include "widgettest.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records the input events that reach it.
class Recorder : public QWidget {
public:
    // Holds just the types listed in event(), in order of arrival, so paint or focus events cannot
    // upset an exact comparison.
    QList<QEvent::Type> events;

protected:
    // Notes the event and then lets QWidget handle it as usual. An event that a filter eats does
    // not get here, which is what an empty list proves.
    bool event(QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            events << e->type();
            break;
        default:
            break;
        }
        return QWidget::event(e);
    }
};

// A main window holding a button, an edit and a recorder; pictures from the test.
class SplashWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        widgettest::EnsureApp();
        // The loader captures this fixture, so it must not stay installed after the test; the
        // returned one is kept for TearDown. An id missing from the map yields a null pixmap, the
        // case of a picture that cannot be had.
        m_oldLoader = CSplashWnd::SetPictureLoader([this](int id) { return m_pictures.value(id); });
        CSplashWnd::EnableSplashScreen(true);
        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        m_button = new QPushButton("Button");
        m_edit = new QLineEdit;
        m_recorder = new Recorder;
        m_recorder->setMinimumSize(100, 100);
        // Qt drops a move without a held button for a widget that does not track the mouse, and
        // one of the event cases expects such a move to arrive.
        m_recorder->setMouseTracking(true);
        layout->addWidget(m_button);
        layout->addWidget(m_edit);
        layout->addWidget(m_recorder);
        m_frame = std::make_unique<QMainWindow>();
        m_frame->setCentralWidget(central);
        m_shortcut = new QAction(m_frame.get());
        m_shortcut->setShortcut(QKeySequence("Ctrl+K"));
        m_frame->addAction(m_shortcut);
        m_frame->setGeometry(100, 100, 800, 600);
        m_frame->show();
        m_pictures[CSplashWnd::kPictureId] = Picture(QSize(200, 100));
    }
    void TearDown() override {
        // The splash goes first, while its frame still exists, and the old loader returns before
        // the map it replaced is destroyed.
        CSplashWnd::HideSplashScreen();
        CSplashWnd::EnableSplashScreen(false);
        CSplashWnd::SetPictureLoader(m_oldLoader);
        m_frame.reset();
        // Objects released with deleteLater wait for an event loop, and none runs between tests,
        // so pending deletions are forced here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QPixmap Picture(const QSize& size) {
        QPixmap picture(size);
        picture.fill(Qt::darkBlue);
        return picture;
    }

    QMap<int, QPixmap> m_pictures;
    CSplashWnd::PictureLoader m_oldLoader;
    std::unique_ptr<QMainWindow> m_frame;
    // The frame owns these objects through Qt parentage; the pointers dangle once m_frame is
    // reset.
    QPushButton* m_button = nullptr;
    QLineEdit* m_edit = nullptr;
    Recorder* m_recorder = nullptr;
    QAction* m_shortcut = nullptr;
};

TEST_F(SplashWndTest, ShowsThePictureCentredOverTheFrameOnce) {
    CSplashWnd::ShowSplashScreen(m_frame.get());
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(200, 100));
    // Centres are rounded to whole pixels, so one pixel of difference on each axis is allowed.
    EXPECT_LE((splash->geometry().center() - m_frame->frameGeometry().center()).manhattanLength(), 2);

    // A second show changes nothing.
    m_pictures[CSplashWnd::kPictureId] = Picture(QSize(50, 50));
    // The loader would now give 50 x 50, so an unchanged 200 x 100 shows that the picture was not
    // loaded again.
    CSplashWnd::ShowSplashScreen(m_frame.get());
    EXPECT_EQ(CSplashWnd::Current(), splash);
    EXPECT_EQ(splash->size(), QSize(200, 100));

    CSplashWnd::HideSplashScreen();
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    // Hiding without a splash has to be harmless, because TearDown does it after tests that
    // already hid theirs.
    CSplashWnd::HideSplashScreen();
}

TEST_F(SplashWndTest, TheSecondPictureStandsInAndWithoutEitherNoSplashShows) {
    m_pictures.remove(CSplashWnd::kPictureId);
    // The size differs from the set-up picture's 200 x 100, so it tells which of the two ids was
    // used.
    m_pictures[CSplashWnd::kFallbackPictureId] = Picture(QSize(120, 60));
    CSplashWnd::ShowSplashScreen(m_frame.get());
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(CSplashWnd::Current()->size(), QSize(120, 60));
    CSplashWnd::HideSplashScreen();

    m_pictures.clear();
    CSplashWnd::ShowSplashScreen(m_frame.get());
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    // Input goes where it always goes.
    QTest::mouseClick(m_recorder, Qt::LeftButton);
    EXPECT_TRUE(m_recorder->events.contains(QEvent::MouseButtonPress));

    // A picture is available again, so only the disabled switch can explain the missing splash.
    m_pictures[CSplashWnd::kPictureId] = Picture(QSize(10, 10));
    CSplashWnd::EnableSplashScreen(false);
    CSplashWnd::ShowSplashScreen(m_frame.get());
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

TEST_F(SplashWndTest, AClickOrAKeyHidesTheSplashAndReachesNothingElse) {
    QSignalSpy clicked(m_button, &QPushButton::clicked);
    QSignalSpy triggered(m_shortcut, &QAction::triggered);

    CSplashWnd::ShowSplashScreen(m_frame.get());
    QTest::mouseClick(CSplashWnd::Current(), Qt::LeftButton);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);

    CSplashWnd::ShowSplashScreen(m_frame.get());
    // The click is aimed at the button, not at the splash. Its press is swallowed and hides the
    // splash; the release that follows finds a button that was not pressed, so no click is
    // counted.
    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(clicked.count(), 0);

    m_edit->setFocus();
    CSplashWnd::ShowSplashScreen(m_frame.get());
    QTest::keyClick(m_edit, Qt::Key_A);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(m_edit->text(), "");

    CSplashWnd::ShowSplashScreen(m_frame.get());
    // Qt tries shortcuts before it delivers the key press to the focus widget, so this path needs
    // a check of its own besides the plain letter.
    QTest::keyClick(m_edit, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(triggered.count(), 0);

    // Once it is gone, input works again.
    QTest::keyClick(m_edit, Qt::Key_A);
    // A single "a" shows both that typing works again and that the letter sent under the splash
    // was really lost, not delayed.
    EXPECT_EQ(m_edit->text(), "a");
    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(SplashWndTest, OnlyKeyAndMainButtonPressesAreTaken) {
    struct Case {
        QEvent::Type type;
        Qt::MouseButton button; // mouse events
        // Decides two checks: a press that hides the splash must leave the recorder empty, and any
        // other event must arrive exactly once.
        bool hides;
    };
    const Case cases[] = {
        {QEvent::MouseButtonPress, Qt::LeftButton, true},
        {QEvent::MouseButtonPress, Qt::RightButton, true},
        {QEvent::MouseButtonPress, Qt::MiddleButton, true},
        {QEvent::NonClientAreaMouseButtonPress, Qt::LeftButton, true},
        {QEvent::KeyPress, Qt::NoButton, true},
        {QEvent::MouseButtonPress, Qt::BackButton, false},
        {QEvent::MouseButtonRelease, Qt::LeftButton, false},
        {QEvent::MouseMove, Qt::NoButton, false},
        {QEvent::KeyRelease, Qt::NoButton, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        m_recorder->events.clear();
        CSplashWnd::ShowSplashScreen(m_frame.get());
        ASSERT_NE(CSplashWnd::Current(), nullptr);
        if (c.type == QEvent::KeyPress || c.type == QEvent::KeyRelease) {
            QKeyEvent key(c.type, Qt::Key_B, Qt::NoModifier, "b");
            QApplication::sendEvent(m_recorder, &key);
        } else {
            QMouseEvent mouse(c.type, QPointF(5, 5), m_recorder->mapToGlobal(QPointF(5, 5)), c.button,
                              c.type == QEvent::MouseMove ? Qt::NoButton : c.button, Qt::NoModifier);
            QApplication::sendEvent(m_recorder, &mouse);
        }
        EXPECT_EQ(CSplashWnd::Current() == nullptr, c.hides);
        EXPECT_EQ(m_recorder->events, c.hides ? QList<QEvent::Type>() : QList<QEvent::Type>{c.type});
        // The cases that do not hide the splash leave it up, and the next ShowSplashScreen would
        // keep that old one instead of starting afresh.
        CSplashWnd::HideSplashScreen();
    }
}

TEST_F(SplashWndTest, DestroyingTheFrameTakesTheSplashWithIt) {
    // A frame of its own is used, so the fixture's window and button are still there to be clicked
    // afterwards.
    auto frame = std::make_unique<QMainWindow>();
    frame->show();
    CSplashWnd::ShowSplashScreen(frame.get());
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    frame.reset();
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    QSignalSpy clicked(m_button, &QPushButton::clicked);
    // The first click after the frame's death must reach the button, which shows that nothing of
    // the splash still takes input.
    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

} // namespace
