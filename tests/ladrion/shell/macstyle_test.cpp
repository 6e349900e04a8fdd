/*
 * Checks the look of the program by rendering widgets, or drawing single style controls, into
 * images and comparing pixels, with no reference pictures kept. The style tests give a CMacStyle
 * to a widget or call drawControl directly, and one swaps the whole application's style and puts
 * the default back. The group box tests count paint events and read the pixels around the title.
 * Styles are declared before the widgets that use them, because setStyle takes no ownership and a
 * style must outlive its widget.
 */
#include "ladrion/shell/macstyle.h"
#include "ladrion/shell/skin.h"
#include "ladrion/shell/xpgroupbox.h"

#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Polishing first lets the style set the widget up as it would before a first show; grab then
// draws it without a window on the screen.
QImage Render(QWidget& widget) {
    widget.ensurePolished();
    return widget.grab().toImage();
}

TEST(MacStyle, PressedToolbarButtonsShowTheRoundedBodyInThePressedColour) {
    CMacStyle style;
    const QColor shadow = QApplication::palette().color(QPalette::Dark);
    // Floor rounds down even where the channel falls: from 10 to 3 gives 6.5 and so 6, whereas
    // adding the truncated half (-3) would give 7.
    const auto floorMid = [](int a, int b) { return int(std::floor(a + (b - a) / 2.0)); };
    EXPECT_EQ(style.PressedColor(), QColor(floorMid(221, shadow.red()), floorMid(221, shadow.green()),
                                           floorMid(221, shadow.blue())));
    EXPECT_EQ(CMacStyle::Midpoint(QColor(221, 221, 221), QColor(160, 160, 160)), QColor(190, 190, 190));
    EXPECT_EQ(CMacStyle::Midpoint(QColor(0, 10, 255), QColor(1, 3, 0)), QColor(0, 6, 127));

    QToolButton button;
    button.setStyle(&style);
    // An auto-raise button draws its body only while hovered or pressed, so setDown is what
    // separates the two pictures.
    button.setAutoRaise(true);
    button.resize(24, 22);
    button.setDown(true);
    const QImage pressed = Render(button);
    EXPECT_EQ(pressed.pixelColor(12, 11), style.PressedColor());
    // The corner lies outside the rounded body.
    EXPECT_NE(pressed.pixelColor(0, 0), style.PressedColor());
    // Column 0 a little below the corner is already on the outline of the body, so it has the edge
    // colour.
    EXPECT_EQ(pressed.pixelColor(0, 2), style.EdgeColor());
    button.setDown(false);
    const QImage flat = Render(button);
    EXPECT_NE(flat.pixelColor(12, 11), style.PressedColor());
}

TEST(MacStyle, MenusKeepThePlatformLook) {
    CMacStyle style;
    QMenu own;
    QMenu platform;
    // Both menus get the same entries, so that only the style can make their images differ.
    for (QMenu* menu : {&own, &platform}) {
        menu->addAction(QStringLiteral("Open Project"));
        menu->addSeparator();
        menu->addAction(QStringLiteral("Exit"));
    }
    own.setStyle(&style);
    platform.setStyle(style.baseStyle());
    EXPECT_EQ(Render(own), Render(platform));
}

TEST(MacStyle, PaneCaptionsAreBlackWhetherActiveOrNot) {
    CMacStyle style;
    for (const bool active : {true, false}) {
        QImage image(200, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionDockWidget option;
        option.rect = image.rect();
        option.title = QStringLiteral("Output");
        option.state = active ? QStyle::State_Active : QStyle::State_None;
        // Red goes into the palette's text roles, so red pixels would show that the caption took
        // its colour from the palette.
        option.palette.setColor(QPalette::WindowText, Qt::red);
        option.palette.setColor(QPalette::HighlightedText, Qt::red);
        style.drawControl(QStyle::CE_DockWidgetTitle, &option, &painter);
        painter.end();
        bool black = false;
        bool red = false;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                black |= pixel == Qt::black;
                // The wide limits for red also catch softened glyph edges, while black must occur
                // as an exact pixel.
                red |= pixel.red() > 200 && pixel.green() < 80;
            }
        }
        EXPECT_TRUE(black) << active;
        EXPECT_FALSE(red) << active;
        EXPECT_EQ(image.pixelColor(1, 1), style.FaceColor()) << active;
    }
}

TEST(MacStyle, TheOwnSkinInstallsIt) {
    ASSERT_TRUE(ApplySkinLook(SKIN_OWN));
    EXPECT_NE(qobject_cast<CMacStyle*>(QApplication::style()), nullptr);
    // The application's style is shared by the whole process, so the default skin goes back in
    // before other tests run.
    ApplySkinLook(SKIN_DEFAULT);
    EXPECT_EQ(qobject_cast<CMacStyle*>(QApplication::style()), nullptr);
}

// Counts the paint events of the object it is installed on. Returning false lets each event go on
// to that object.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

TEST(XPGroupBox, EverySetterRepaintsAndTheTitleKeepsItsBlanks) {
    QWidget parent;
    auto* box = new CXPGroupBox(&parent);
    box->setGeometry(10, 10, 200, 100);
    parent.resize(220, 120);
    parent.show();
    // Waiting for the window lets it appear first, so the counts start from a box that is on the
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    PaintCounter counter;
    box->installEventFilter(&counter);
    const std::vector<std::function<void()>> setters = {
        [&] { box->SetBorderColor(Qt::blue); },
        [&] { box->SetCatptionTextColor(Qt::black); },
        [&] { box->SetBackgroundColor(Qt::white, Qt::lightGray); },
        [&] { box->SetBackgroundColor(Qt::white); },
        [&] { box->SetXPGroupStyle(CXPGroupBox::STYLE_WINDOW); },
        [&] { box->SetText(QStringLiteral("GPRS")); },
        [&] { box->SetFontBold(true); },
        [&] { box->SetFontName(QStringLiteral("Sans Serif")); },
        [&] { box->SetFontUnderline(true); },
        [&] { box->SetFontItalic(true); },
        [&] { box->SetFontSize(10); },
        [&] { box->SetFont(QFont(QStringLiteral("Sans Serif"), 9)); },
        [&] { box->SetAlignment(CXPGroupBox::ALIGN_CENTER); },
    };
    for (size_t i = 0; i < setters.size(); ++i) {
        const int before = counter.paints;
        setters[i]();
        // No event loop runs between the setter and this check, so the setter has to paint at
        // once; a repaint merely scheduled would not be counted yet.
        EXPECT_GT(counter.paints, before) << i;
    }
    EXPECT_EQ(box->GetText(), QStringLiteral(" GPRS "));
}

TEST(XPGroupBox, TheFrameLineHidesBehindTheTitle) {
    CXPGroupBox box;
    box.resize(200, 100);
    box.SetXPGroupStyle(CXPGroupBox::STYLE_FRAME);
    box.SetBorderColor(Qt::blue);
    box.SetBackgroundColor(Qt::white);
    box.SetText(QStringLiteral("Terminal"));
    const QRect title = box.TitleRect();
    const QImage image = box.grab().toImage();
    // The frame line runs through the middle of the title: a title 16 pixels high puts it at row 1
    // + 8 = 9.
    const int lineY = 1 + title.height() / 2;
    // The frame line shows beside the title and not under it.
    EXPECT_EQ(image.pixelColor(title.right() + 20, lineY), QColor(Qt::blue));
    bool blueUnderTitle = false;
    for (int x = title.left(); x <= title.right(); ++x)
        blueUnderTitle |= image.pixelColor(x, lineY) == QColor(Qt::blue);
    EXPECT_FALSE(blueUnderTitle);
    EXPECT_EQ(title.left(), 1 + 10);
}

} // namespace
