#pragma once
// The port dialogs over the temp project's system block: the model's capability words set per test, a
// dialog shown as its opener shows it (but not modally), lists chosen and edits typed into as a person does,
// and message boxes answered through the recorder.

#include "sysblockfixture.h"

#include "baslet/sysblock/serialportsetting.h"
#include "baslet/sysblock/sysblockinfo.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <memory>

class PortFixture : public SysBlockFixture {
protected:
    void TearDown() override {
        m_dialog.reset();
        SysBlockFixture::TearDown();
    }
    template <typename Dialog> Dialog& Show(std::unique_ptr<Dialog> dialog) {
        Dialog& shown = *dialog;
        m_dialog = std::move(dialog);
        shown.show();
        return shown;
    }
    QDialog* Dialog() const { return m_dialog.get(); }
    template <typename T = QLineEdit> T* Ctl(int id) const { return Control<T>(m_dialog.get(), id); }
    void Type(int id, const QString& text) {
        QLineEdit* edit = Ctl(id);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    QString TextOf(int id) const { return Ctl(id)->text(); }
    // Chooses the entry of a list with the keyboard.
    void Choose(int id, int index) {
        auto* list = Ctl<QComboBox>(id);
        ASSERT_TRUE(list->isEnabled()) << id;
        list->setFocus();
        if (list->currentIndex() < 0)
            QTest::keyClick(list, Qt::Key_Home);
        while (list->currentIndex() != index)
            QTest::keyClick(list, list->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    }
    // Clicks near the left end, where a check box or radio button has its mark; a push button in its middle.
    void Click(int id) {
        QAbstractButton* button = Ctl<QAbstractButton>(id);
        ASSERT_NE(button, nullptr) << id;
        const bool mark = button->isCheckable();
        QTest::mouseClick(button, Qt::LeftButton, {},
                          mark ? QPoint(qMin(8, button->width() / 2), button->height() / 2)
                               : button->rect().center());
    }
    void PressOk() { Click(1); }
    bool Accepted() const { return !m_dialog->isVisible() && m_dialog->result() == 1; }
    bool Focused(int id) const {
        QWidget* focus = m_dialog->focusWidget();
        return focus && focus->objectName() == QString::number(id);
    }
    int Current(int id) const { return Ctl<QComboBox>(id)->currentIndex(); }
    QString Shown(int id) const { return Ctl<QComboBox>(id)->currentText(); }
    // The boxes shown since the mark.
    void MarkBoxes() { m_boxes = Dialogs().Keys().size(); }
    QStringList Boxes() { return Dialogs().Keys().mid(m_boxes); }
    void ExpectBox() { Dialogs().ExpectBox(platform::IDOK); }
    // scripts/screenshot asks for a picture of the dialog by naming its file in the variable.
    void SavePicture(const char* variable) const {
        if (const QString picture = qEnvironmentVariable(variable); !picture.isEmpty()) {
            QCoreApplication::processEvents();
            EXPECT_TRUE(m_dialog->grab().save(picture));
        }
    }
    static quint8 Format(const tagSerialPortSetting& block) { return quint8(block.w[0] & 0xFF); }
    static quint8 Flag(const tagSerialPortSetting& block) { return quint8(block.w[0] >> 8); }

private:
    std::unique_ptr<QDialog> m_dialog;
    qsizetype m_boxes = 0;
};
