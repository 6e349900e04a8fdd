#pragma once
// The ST editor's test fixture: an IDE with a new MR740 project, ST units written through their program
// data and opened from the project like a person opens them.
#include "projectdriver.h"
#include "texteditorfixture.h"
#include "widgetdriver.h"

#include "ladrion/editors/stdoc.h"
#include "ladrion/editors/stview.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/projectrecords.h"
#include "platform/widgets/mdichildframe.h"

class STEditorFixture : public TextEditorFixture<CSTDoc, CSTView, FILE_TYPE_ST> {
protected:
    void SetUp() override {
        TextEditorFixture::SetUp();
        ASSERT_TRUE(StartIde());
        RegisterSTEditor();
        RegisterDocTemplates();
        RegisterEditorContextMenus();
        NewProjectByMenu(Dialogs(), u"Text"_qs, u"MR740"_qs, Folder().SubFolder(u"projects"_qs));
        ASSERT_TRUE(theApp.IsProjectOpen());
    }

    CSTDoc* OpenUnitWithText(const QString& name, const QString& text, const QList<int>& calls = {}) {
        return OpenUnit(name, [&](const QString& path) { WriteTextUnit(path, text, {}, calls); });
    }
    int StyleAtText(const QString& text) const {
        const qsizetype at = ctrl->text().toUtf8().indexOf(text.toUtf8());
        EXPECT_GE(at, 0) << text.toStdString();
        return int(ctrl->Send(QsciScintillaBase::SCI_GETSTYLEAT, at));
    }
    int PositionOf(const QString& text) const { return int(ctrl->text().toUtf8().indexOf(text.toUtf8())); }
};
