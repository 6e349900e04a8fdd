// The operand comment dialog on the open ladder unit: which operands it lists and where comments go.
#include "ldviewfixture.h"

#include "ladrion/ladder/ldeditcommentdlg.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/gvtlist.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Opens the operand comment dialog on a ladder document and checks which operands become entries
// and where an edited comment is stored. An operand that belongs to a local variable is listed as
// # plus its name and written to the document's local table; a global one such as D0 goes to the
// data centre. Confirming an entry moves on to the next, and the last one closes the dialog.
class EditCommentTest : public LadderViewFixture {
protected:
    std::unique_ptr<CLDEditCommentDlg> Open(const QStringList& operands, const QList<quint16>& kinds,
                                            int start = 0) {
        // The third argument holds one name per operand; they are all empty here, so entries come
        // from the operands and the local table.
        auto dialog = std::make_unique<CLDEditCommentDlg>(doc, operands, QStringList(operands.size()), kinds,
                                                          start, view);
        dialog->show();
        QCoreApplication::processEvents();
        return dialog;
    }
    void AddLocal(const QString& name, const QString& address, const QString& comment = {}) {
        doc->GetLVTList()->Add(std::make_unique<CLVTItem>(name, PARAM_IO_TEMP, 1, address, comment));
        doc->GetLVTList()->RefreshMap();
    }
};

TEST_F(EditCommentTest, ListsEachCommentableOperandOnce) {
    auto without = Open({u"LM3"_qs, u"d0"_qs, u"D0"_qs, u"??"_qs}, {0, 0, 0, 0});
    EXPECT_EQ(without->GetEntries(), QStringList{u"D0"_qs});
    AddLocal(u"cnt"_qs, u"LM3"_qs, u"counter"_qs);
    auto with = Open({u"LM3"_qs, u"d0"_qs, u"D0"_qs}, {0, 0, 0});
    EXPECT_EQ(with->GetEntries(), (QStringList{u"#cnt"_qs, u"D0"_qs}));
    EXPECT_EQ(with->GetCommentEdit()->toPlainText(), u"counter"_qs);
}

TEST_F(EditCommentTest, NothingCommentableOpensNothing) {
    // Registered first, because the message box appears inside DoModal() and needs its answer
    // ready.
    Dialogs().ExpectBox(platform::IDOK);
    CLDEditCommentDlg dialog(doc, {u"??"_qs, u"-"_qs, u"Var1"_qs}, {{}, {}, {}}, {0, 0, 1}, 0, view);
    EXPECT_EQ(dialog.DoModal(), CScrollDialog::IDCANCEL);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210692"_qs});
}

TEST_F(EditCommentTest, ModifyingWalksTheEntriesAndWritesWhereTheyLive) {
    AddLocal(u"cnt"_qs, u"LM3"_qs);
    auto dialog = Open({u"LM3"_qs, u"D0"_qs}, {0, 0});
    QPlainTextEdit* edit = dialog->GetCommentEdit();
    edit->setPlainText(u"local count"_qs);
    QTest::mouseClick(Control<QPushButton>(dialog.get(), CScrollDialog::IDOK), Qt::LeftButton);
    QString comment;
    ASSERT_TRUE(doc->GetLVTList()->GetCommFromName(u"cnt"_qs, comment));
    EXPECT_EQ(comment, u"local count"_qs);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(dialog->GetOperandBox()->currentText(), u"D0"_qs);

    // The last entry closes the dialog and stores the global table, which no window shows.
    CDataManageCenter* hub = theApp.GetDataCenter();
    const QString gvtFile = hub->GetGVTFileName();
    // Removed beforehand, so that finding the file afterwards proves this dialog saved it.
    QFile::remove(gvtFile);
    edit->setPlainText(u"feed rate"_qs);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(hub->GetVarOrElemComment(u"D0"_qs), u"feed rate"_qs);
    EXPECT_TRUE(QFileInfo::exists(gvtFile));
}

TEST_F(EditCommentTest, CommentStopsAt127Characters) {
    auto dialog = Open({u"D0"_qs}, {0});
    // Types three characters more than the limit of 127; the surplus is dropped and the text stays
    // at the limit.
    QTest::keyClicks(dialog->GetCommentEdit(), QString(130, u'x'));
    EXPECT_EQ(dialog->GetCommentEdit()->toPlainText().size(), CLDEditCommentDlg::kMaxComment);
}

} // namespace

namespace {

TEST_F(EditCommentTest, FailedWriteKeepsTheEntryAndTheDocument) {
    // The given name #ghost is listed in place of V9, but the local table has no such variable, so
    // the write has no target.
    CLDEditCommentDlg dialog(doc, {u"V9"_qs, u"D0"_qs}, {u"#ghost"_qs, {}}, {0, 0}, 0, view);
    dialog.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(dialog.GetEntries().first(), u"#ghost"_qs);
    // Cleared so that only Modify() could set it again.
    doc->SetModifiedFlag(false);
    dialog.GetCommentEdit()->setPlainText(u"lost"_qs);
    EXPECT_FALSE(dialog.Modify());
    // Still the first entry, although D0 would be next: a failed write does not move on.
    EXPECT_EQ(dialog.GetOperandBox()->currentIndex(), 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(doc->IsModified());
}

} // namespace
