#pragma once
// The module parameter dialogs over a new project of a shipped model: module records loaded from the
// model's real special-module description, the dialogs shown as the rack shows them (but not modally),
// edits typed into as a person does and message boxes answered through the recorder.

#include "idefixture.h"
#include "widgetdriver.h"

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/sysblock/extmodule.h"
#include "baslet/sysblock/sysblockdata.h"
#include "baslet/widgets/buttondlg.h"
#include "platform/messagebox.h"
#include "platform/wait.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

class ModuleDialogFixture : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        // Pauses pass at once.
        m_clock = platform::SetWaitClock([this] { return m_now += 1000; });
    }
    void TearDown() override {
        platform::SetWaitClock(m_clock);
        CloseDialog();
        if (description)
            description->Release();
        description = nullptr;
        StopIde();
        IdeFixture::TearDown();
    }

    // A new project of the model library; its special-module description.
    void OpenProject(const char* library, bool left = false) {
        ASSERT_TRUE(StartIde());
        // The new project's main program has no editor in this test program.
        Dialogs().ExpectBox(platform::IDOK);
        ASSERT_TRUE(OpenNewProject(u"Modules"_qs, QLatin1String(library), 0));
        m_boxesBefore = Dialogs().Keys().size();
        description = theApp.GetDataCenter()->GetSysBlock()->CreateSpecModalDobrin();
        ASSERT_NE(description, nullptr);
        m_left = left;
    }
    // A module record as the rack makes it: name and identifier, the rest from the description.
    SpecModal Module(const char* name) {
        SpecModal module{QString::fromLatin1(name)};
        int type = 0, picture = 0, count = 0;
        quint16 id = 0;
        EXPECT_TRUE(description->FindModuleByName(module.strName, type, id, picture, count, m_left)) << name;
        module.wId = id;
        EXPECT_TRUE(description->LoadSpecModal(&module, m_left)) << name;
        return module;
    }

    template <typename Dialog, typename... Args> Dialog& Show(Args&&... args) {
        auto* dialog = new Dialog(std::forward<Args>(args)...);
        m_dialog.reset(dialog);
        dialog->show();
        return *dialog;
    }
    void CloseDialog() { m_dialog.reset(); }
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
    // Chooses the list entry whose data is the value, as the keyboard does.
    void Choose(int id, int value) {
        auto* list = Ctl<QComboBox>(id);
        const int index = list->findData(value);
        ASSERT_GE(index, 0) << value;
        list->setFocus();
        while (list->currentIndex() != index)
            QTest::keyClick(list, list->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    }
    // Picks the list's item with the arrow keys, as a person does.
    void Pick(int id, int item) {
        auto* list = Ctl<QComboBox>(id);
        list->setFocus();
        while (list->currentIndex() != item)
            QTest::keyClick(list, list->currentIndex() < item ? Qt::Key_Down : Qt::Key_Up);
    }
    // Clicks the one button of the dialog's bottom bar.
    void PressBar() { QTest::mouseClick(m_dialog->findChild<CButtonDlg*>()->GetButton(), Qt::LeftButton); }
    // The keys of the boxes shown since the project opened.
    QStringList Boxes() { return Dialogs().Keys().mid(m_boxesBefore); }
    // A message box is expected next.
    void ExpectBox() { Dialogs().ExpectBox(platform::IDOK); }
    // Clicks near the left end, where a check box or radio button has its mark.
    void Click(int id) {
        QAbstractButton* button = Ctl<QAbstractButton>(id);
        QTest::mouseClick(button, Qt::LeftButton, {},
                          QPoint(qMin(8, button->width() / 2), button->height() / 2));
    }
    bool Accepted() const { return !m_dialog->isVisible() && m_dialog->result() == 1; }
    bool Focused(int id) const {
        QWidget* focus = m_dialog->focusWidget();
        return focus && focus->objectName() == QString::number(id);
    }
    static QString Text(const char* key) { return g_language.GetString(QString::fromLatin1(key), 1); }

    ISpecModalDobrin* description = nullptr;

private:
    std::unique_ptr<QDialog> m_dialog;
    bool m_left = false;
    qsizetype m_boxesBefore = 0;
    platform::WaitClock m_clock;
    qint64 m_now = 0; // the waits copy the clock: its time lives here
};
