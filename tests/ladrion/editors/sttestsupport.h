#pragma once
// The ST editor's test fixture: an IDE with a new MR740 project, ST units written through their program
// data and opened from the project like a person opens them.
#include "idefixture.h"
#include "projectdriver.h"
#include "textkeys.h"
#include "textunits.h"
#include "widgetdriver.h"

#include "ladrion/editors/stdoc.h"
#include "ladrion/editors/stview.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/ildata.h"
#include "baslet/core/projectrecords.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"

#include <QCoreApplication>

#include <functional>
#include <memory>

class STEditorFixture : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
        RegisterSTEditor();
        RegisterDocTemplates();
        RegisterEditorContextMenus();
        NewProjectByMenu(Dialogs(), u"Text"_qs, u"MR740"_qs, Folder().SubFolder(u"projects"_qs));
        ASSERT_TRUE(theApp.IsProjectOpen());
    }
    void TearDown() override {
        if (unitId != 0)
            Dialogs().ExpectBox(platform::IDNO); // a unit was added: the project's question at the end
        GetDocManager().CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        IdeFixture::TearDown();
    }

    // A new ST unit whose file prepare writes, opened from the project.
    CSTDoc* OpenUnit(const QString& name, const std::function<void(const QString& path)>& prepare = {}) {
        return Attach(qobject_cast<CSTDoc*>(OpenNewUnit(FILE_TYPE_ST, name, unitId, unitPath, prepare)));
    }
    CSTDoc* OpenUnitWithText(const QString& name, const QString& text, const QList<int>& calls = {}) {
        return OpenUnit(name, [&](const QString& path) { WriteTextUnit(path, text, {}, calls); });
    }
    CSTDoc* Attach(CSTDoc* doc) {
        if (!doc)
            return nullptr;
        view = doc->GetSTView();
        ctrl = view->GetCtrl();
        ctrl->setFocus();
        Settle();
        return doc;
    }
    void Settle() { SettleText(ctrl); }
    void Type(const QString& text) { TypeText(ctrl, text); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { PressKey(ctrl, key, modifiers); }
    int StyleAtText(const QString& text) const {
        const qsizetype at = ctrl->text().toUtf8().indexOf(text.toUtf8());
        EXPECT_GE(at, 0) << text.toStdString();
        return int(ctrl->Send(QsciScintillaBase::SCI_GETSTYLEAT, at));
    }
    int PositionOf(const QString& text) const { return int(ctrl->text().toUtf8().indexOf(text.toUtf8())); }
    static std::unique_ptr<CILData> ReadUnit(const QString& path) {
        auto data = std::make_unique<CILData>();
        EXPECT_TRUE(data->OpenFile(path));
        return data;
    }

    std::uint32_t unitId = 0;
    QString unitPath;
    CSTView* view = nullptr;
    CZQMTextCtrl* ctrl = nullptr;
};
