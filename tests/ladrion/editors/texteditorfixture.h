#pragma once
// The text editors' test fixture: an IDE whose units of one file type open in their editor, written through
// their program data, and the editor's text component driven as a person drives it.
#include "idefixture.h"
#include "textkeys.h"
#include "textunits.h"

#include "ladrion/editors/zqmtextctrl.h"

#include "baslet/core/ildata.h"
#include "platform/widgets/docmanager.h"

#include <QCoreApplication>

#include <functional>
#include <memory>

template <class Doc, class View, std::uint32_t FileType> class TextEditorFixture : public IdeFixture {
protected:
    void TearDown() override {
        if (unitId != 0)
            Dialogs().ExpectBox(platform::IDNO); // a unit was added: the project's question at the end
        GetDocManager().CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        IdeFixture::TearDown();
    }

    // A new unit whose file prepare writes, opened from the project.
    Doc* OpenUnit(const QString& name, const std::function<void(const QString& path)>& prepare = {}) {
        return Attach(qobject_cast<Doc*>(OpenNewUnit(FileType, name, unitId, unitPath, prepare)));
    }
    // The document's editor takes the focus; null for no document.
    Doc* Attach(Doc* doc) {
        if (!doc)
            return nullptr;
        for (CView* each : doc->GetViews()) {
            if (auto* editor = qobject_cast<View*>(each))
                view = editor;
        }
        ctrl = view->GetCtrl();
        ctrl->setFocus();
        Settle();
        return doc;
    }
    void Settle() { SettleText(ctrl); }
    void Type(const QString& text) { TypeText(ctrl, text); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { PressKey(ctrl, key, modifiers); }
    static std::unique_ptr<CILData> ReadUnit(const QString& path) {
        auto data = std::make_unique<CILData>();
        EXPECT_TRUE(data->OpenFile(path));
        return data;
    }

    std::uint32_t unitId = 0;
    QString unitPath;
    View* view = nullptr;
    CZQMTextCtrl* ctrl = nullptr;
};
