// The texts a person reads on the first day, in English: menus with "&" mnemonics and no raw remarks,
// trace trigger signs the default font draws, the trace grid's add picture with its tip, and message boxes
// that name the program and show what kind of message they are.
#include "tracefixture.h"
#include "widgetdriver.h"

#include "ladrion/monitor/elemgraphicmonview.h"
#include "ladrion/monitor/triggersettingdlg.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"
#include "platform/widgets/widgetdialogs.h"

#include <QComboBox>
#include <QDockWidget>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>

namespace {

using ShownTextsTest = TraceFixture;

// Walks the menu depth first and appends each text, a parent entry before those of its submenu.
// The list is added to and not cleared, so a caller can gather several menus in one list.
void CollectTexts(const QMenu& menu, QStringList& texts) {
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        texts << action->text();
        if (action->menu())
            CollectTexts(*action->menu(), texts);
    }
}

TEST_F(ShownTextsTest, EnglishMenusAndTreeLabelsAreReadable) {
    QStringList texts;
    for (const QAction* popup : theApp.GetMainFrame()->menuBar()->actions()) {
        texts << popup->text();
        if (popup->menu())
            CollectTexts(*popup->menu(), texts);
    }
    // A registered name for which no menu comes back is passed over without failing the test.
    for (const ContextMenuName& registered : kEditorContextMenus) {
        if (const QMenu* menu = GetEditorContextMenu(registered.resource))
            CollectTexts(*menu, texts);
    }
    // Without this floor the loop below would pass on an empty list, since it only looks for bad
    // texts.
    ASSERT_GT(texts.size(), 50);
    // Matches one capital or digit in brackets, with or without the mark: "(&F)" and "(F)" both
    // count.
    static const QRegularExpression chineseMnemonic(u"\\(&?[A-Z0-9]\\)"_qs);
    for (const QString& text : texts) {
        EXPECT_FALSE(chineseMnemonic.match(text).hasMatch()) << text.toStdString();
        // A bracket right after a word character fails, as in "Open(x)", while "Open (x)" passes.
        // \w covers ASCII only here, so a bracket after a Chinese character is left to the pattern
        // above.
        EXPECT_FALSE(QRegularExpression(u"\\w\\("_qs).match(text).hasMatch()) << text.toStdString();
    }
    // QAction::text() keeps the "&", so the expected strings must carry it too.
    EXPECT_TRUE(texts.contains(u"T&race"_qs));
    EXPECT_TRUE(texts.contains(u"&Generate Package..."_qs));

    // Labels made from menu texts show no mnemonic mark.
    auto* bar =
        qobject_cast<CWorkspaceBar*>(theApp.GetMainFrame()->GetPane(frameid::kProjectTreePane)->widget());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetTree()->GetCategoryItem(CWorkSpaceTreeCtrl::TRACES)->text(0), u"Trace"_qs);
}

TEST_F(ShownTextsTest, TraceTriggerSignsAndTheAddPictureShow) {
    CElemGraphicMonView* view = OpenNewTrace();
    ASSERT_NE(view, nullptr);
    CVSFlexGrid* grid = view->GetGrid();
    const QVariant picture =
        grid->model()->headerData(CElemGraphicMonView::COL_SHOW, Qt::Horizontal, Qt::DecorationRole);
    ASSERT_TRUE(picture.canConvert<QPixmap>());
    const QPixmap add = picture.value<QPixmap>();
    EXPECT_FALSE(add.isNull());
    // A pixmap's width is in device pixels and the section size in logical ones: a picture 32 wide
    // at ratio 2 needs a section of 16.
    EXPECT_GE(grid->horizontalHeader()->sectionSize(CElemGraphicMonView::COL_SHOW),
              int(add.width() / add.devicePixelRatio()));
    // The tip is compared with the language table's entry and not with a literal, so a changed
    // wording does not break the test.
    EXPECT_EQ(
        grid->model()->headerData(CElemGraphicMonView::COL_SHOW, Qt::Horizontal, Qt::ToolTipRole).toString(),
        g_language.GetString(u"3962330"_qs));

    ASSERT_NO_FATAL_FAILURE(AddChannels(view, {u"D0"_qs}));
    QStringList signs;
    // The answer is set up before the command, because the dialog is modal and the lines after
    // RunCommand run only once it has closed.
    AnswerNextModal([&signs](QWidget* dialog) {
        auto* conditions = Control<QComboBox>(dialog, CTriggerSettingDlg::IDC_CONDITION);
        const QFontMetrics metrics(conditions->font());
        for (int i = 0; i < conditions->count(); ++i) {
            signs << conditions->itemText(i);
            // toUcs4 joins surrogate pairs, so a sign beyond the 16-bit range is looked up in the
            // font as one character.
            for (const uint c : conditions->itemText(i).toUcs4())
                EXPECT_TRUE(metrics.inFontUcs4(c)) << conditions->itemText(i).toStdString();
        }
        dialog->close();
    });
    view->RunCommand(CElemGraphicMonView::ID_TRIGGER);
    // The count also proves that the dialog came up: had the callback not run, the list would be
    // empty.
    EXPECT_EQ(signs.size(), 5);
}

TEST_F(ShownTextsTest, MessageBoxesNameTheProgramAndShowAnIcon) {
    // The real boxes instead of the recorder, for these two.
    const platform::MessageBoxHandler recorder = platform::SetMessageBoxHandler({});
    // Each setter hands back the handler it replaces, and both are kept for the end of the test.
    const platform::PromptHandler prompts = platform::SetPromptHandler({});
    platform::InstallWidgetDialogs();
    for (const unsigned type : {unsigned(platform::MB_OK), unsigned(platform::MB_YESNO)}) {
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        AnswerNextModal([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            // A fatal check in a lambda leaves only the lambda. The title then stays empty, and
            // the comparison after the call fails as well.
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            icon = box->icon();
            box->done(0);
        });
        platform::ShowMessageBox(u"A notice"_qs, type);
        EXPECT_EQ(title, u"Ladrion"_qs);
        // The icon follows from the buttons alone: a plain OK box informs, a Yes/No box asks.
        EXPECT_EQ(icon, type == platform::MB_OK ? QMessageBox::Information : QMessageBox::Question);
    }
    // Other tests rely on the recorder, so the handlers must go back. The checks in the loop body
    // are EXPECT and not ASSERT, so a failed one still reaches these lines.
    platform::SetMessageBoxHandler(recorder);
    platform::SetPromptHandler(prompts);
}

} // namespace
