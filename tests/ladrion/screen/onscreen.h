#pragma once
// The screens of the screen tests (screens.json: 1600x1000, and 1280x800 beside it) and the check that a
// dialog lies inside its screen's available area with OK and Cancel in sight.

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/propertysheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

#include <functional>
#include <string>

namespace onscreen {

inline std::string Describe(const QRect& rect) {
    return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " + std::to_string(rect.width()) +
           "x" + std::to_string(rect.height());
}

// The owner window over most of the screen, as a person's IDE window.
inline void PlaceOn(QWidget* owner, QScreen* screen) {
    owner->setGeometry(screen->availableGeometry().adjusted(40, 40, -40, -40));
    owner->show();
    QApplication::setActiveWindow(owner); // the window a person works in
    QCoreApplication::processEvents();
    ASSERT_EQ(owner->screen(), screen);
}

// The dialog lies within the screen's available area, and OK and Cancel (ids 1 and 2) show whole; every
// button of a dialog that has neither.
inline void ExpectInside(QWidget* dialog, QScreen* screen, const std::string& step) {
    QCoreApplication::processEvents();
    const QRect area = screen->availableGeometry();
    const std::string where = step + " on " + screen->name().toStdString();
    EXPECT_TRUE(area.contains(dialog->frameGeometry()))
        << where << ": " << Describe(dialog->frameGeometry()) << " outside " << Describe(area);
    QList<QPushButton*> buttons;
    for (const char* id : {"1", "2"})
        if (auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(id));
            button && button->isVisible())
            buttons << button;
    if (buttons.isEmpty())
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->isVisible())
                buttons << button;
    for (const QPushButton* button : buttons) {
        const std::string name = button->objectName().toStdString() + " " + button->text().toStdString();
        const QRect global(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_TRUE(area.contains(global)) << where << ": button " << name << " at " << Describe(global);
        EXPECT_EQ(button->visibleRegion().boundingRect(), button->rect()) << where << ": button " << name;
    }
    EXPECT_FALSE(buttons.isEmpty()) << where << ": no button in sight";
}

// On a real display, with LADRION_SCREEN_PICTURES naming a folder: the whole screen as a person sees it.
inline void SaveScreenPicture(const std::string& name) {
    const QString folder = qEnvironmentVariable("LADRION_SCREEN_PICTURES");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    QString file = QString::fromStdString(name);
    file.replace(QRegularExpression(u"[^A-Za-z0-9]+"_qs), u"-"_qs);
    EXPECT_EQ(QProcess::execute(u"import"_qs,
                                {u"-window"_qs, u"root"_qs, QDir(folder).filePath(file + u".png"_qs)}),
              0);
}

// Every page of the shown sheet in turn, each checked as it shows (and by the further check when given).
inline void ExpectEveryPage(CPropertySheet& sheet, QScreen* screen, const std::string& step,
                            const std::function<void(const std::string&)>& further = {}) {
    for (int page = 0; page < sheet.GetPageCount(); ++page) {
        ASSERT_TRUE(sheet.SetActivePage(page, false)) << step;
        const std::string shown = step + ", page " + sheet.GetPage(page)->GetTitle().toStdString();
        ExpectInside(&sheet, screen, shown);
        if (further)
            further(shown);
        SaveScreenPicture(shown);
    }
}

} // namespace onscreen
