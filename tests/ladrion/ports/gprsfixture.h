#pragma once
// The GPRS dialogs over the IDE's settings and language table: edits typed into and buttons clicked as a
// person does, the nested modal dialogs answered once they show, message boxes through the recorder. The
// port dialog lists two serial ports of the test's.

#include "idefixture.h"
#include "widgetdriver.h"

#include "ladrion/ports/gpcommdlg.h"
#include "ladrion/ports/gprsimage.h"

#include "baslet/core/csvdatamanager.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

class GprsFixture : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        if (m_bRealLink)
            UseRealLink();
        ASSERT_TRUE(StartIde());
        m_previousLister = CGPComm::SetPortLister([] {
            return QStringList{u"/dev/ttyS0"_qs, u"/dev/ttyUSB10"_qs};
        });
    }
    void TearDown() override {
        CGPComm::SetPortLister(std::move(m_previousLister));
        IdeFixture::TearDown();
    }

    static QString Lang(const char* key) { return g_language.GetString(QString::fromLatin1(key), 1); }
    static void Type(QWidget* dialog, int id, const QString& text) {
        auto* edit = Control<QLineEdit>(dialog, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    static QString TextOf(QWidget* dialog, int id) { return Control<QLineEdit>(dialog, id)->text(); }
    // A radio button where its mark is, a push button in its middle.
    static void Click(QWidget* dialog, int id) {
        auto* button = Control<QAbstractButton>(dialog, id);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton, {},
                          button->isCheckable() ? QPoint(qMin(8, button->width() / 2), button->height() / 2)
                                                : button->rect().center());
    }
    static bool Focused(QWidget* dialog, int id) {
        QWidget* focus = dialog->focusWidget();
        return focus && focus->objectName() == QString::number(id);
    }
    // The next progress dialog: waits until its run ended, looks at it, and closes it with its button.
    static void FinishProgress(std::function<void(QWidget*)> look = {}) {
        AnswerNextModal([look = std::move(look)](QWidget* dialog) {
            auto* close = Control<QPushButton>(dialog, 2);
            ASSERT_TRUE(QTest::qWaitFor([&] { return close->isVisible(); }, 60000));
            if (look)
                look(dialog);
            QTest::mouseClick(close, Qt::LeftButton);
        });
    }
    // The boxes shown since the mark.
    void MarkBoxes() { m_boxes = Dialogs().Keys().size(); }
    QStringList Boxes() { return Dialogs().Keys().mid(m_boxes); }

    bool m_bRealLink = false;

private:
    CGPComm::PortLister m_previousLister;
    qsizetype m_boxes = 0;
};
