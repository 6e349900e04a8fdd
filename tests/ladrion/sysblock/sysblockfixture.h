#pragma once
// The system block sheet over the temp project of the IDE: the model's capability words set per test on a
// fake model description, the sheet shown as the opener shows it (but not modally), its pages reached by
// clicking the navigation tree, and message boxes answered through the recorder.

#include "docframework.h"
#include "fakedobrin.h"
#include "widgetdriver.h"

#include "ladrion/sysblock/systemblockdlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/sysblock/sysblockdata.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "platform/archive.h"
#include "platform/file.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <utility>
#include <vector>

class SysBlockFixture : public DocFrameworkTest {
protected:
    void TearDown() override {
        sheet.reset();
        DocFrameworkTest::TearDown();
    }

    // The model's capability words (absent ones read 0); the hub takes the model and initialises the block.
    void UseModel(const std::vector<std::pair<const char*, quint32>>& characters) {
        model.character = tagModCharacter();
        for (const auto& [name, value] : characters)
            model.SetCharacter(QString::fromLatin1(name), value);
        hub->SetHardwareFile(u"FAKE.so"_qs, &model, 0);
    }
    tagSysBlockInfo& Info() { return *hub->GetSysBlockInfoPtr(); }

    // Shows the sheet over the project's block as the opener does, at the start page.
    CSystemBlockDlg& Open(int startPage = 0, bool editable = true) {
        sheet = std::make_unique<CSystemBlockDlg>(Text("210050"), Info(), *hub, nullptr, startPage);
        sheet->SetEditable(editable);
        sheet->show();
        return *sheet;
    }
    // Clicks the page's label in the navigation tree.
    void ClickPage(const char* key) {
        QTreeWidget* tree = Control<QTreeWidget>(sheet.get(), 101);
        const auto found = tree->findItems(Text(key), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << key;
        tree->scrollToItem(found[0]);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found[0]).center());
    }
    // The page of the row, opened through the tree.
    template <typename Page> Page* Show(SysBlockPage row) {
        sheet->SetActivePage(sheet->GetRowPage(row));
        return qobject_cast<Page*>(sheet->GetRowPage(row));
    }
    void PressOk() { QTest::mouseClick(Control<QPushButton>(sheet.get(), 1), Qt::LeftButton); }
    bool Accepted() const { return !sheet->isVisible() && sheet->result() == QDialog::Accepted; }
    // A control of the active page (pages reuse ids), else of the sheet.
    template <typename T = QLineEdit> T* Ctl(int id) const {
        T* control = sheet->GetActivePage() ? Control<T>(sheet->GetActivePage(), id) : nullptr;
        return control ? control : Control<T>(sheet.get(), id);
    }
    // Types over the edit's text as a person does (an empty text deletes it).
    void Type(int id, const QString& text) {
        QLineEdit* edit = Ctl(id);
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    bool Focused(int id) const {
        QWidget* focus = sheet->focusWidget();
        return focus && focus->objectName() == QString::number(id);
    }
    // The bytes the section writes.
    QByteArray Section(void (CSysBlockData::*serialize)(CArchive&)) {
        CMemFile memory;
        {
            CArchive ar(&memory, CArchive::store);
            (hub->GetSysBlock()->*serialize)(ar);
            ar.Close();
        }
        return memory.Data();
    }
    static QString Text(const char* key) { return g_language.GetString(QString::fromLatin1(key), 1); }

    FakeHardwareDobrin model;
    std::unique_ptr<CSystemBlockDlg> sheet;
};
