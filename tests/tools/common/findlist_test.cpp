// The monitors' completion list: the project's variables for a typed text, the first move after a fill,
// the pick reaching its owner at once and the activation posted to it.
#include "toolsfixture.h"

#include "tools/common/findlist.h"

#include "platform/messagenumbers.h"
#include "postedcounter.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace {

TEST(FindList, CompletionsAreTheVariablesBeginningWithTheTypedText) {
    QList<tagOscilloElem> variables;
    for (const char* name : {"Speed#03000001", "pump_speed#03000002", "Level#03000003"})
        variables.append({QString::fromLatin1(name)});
    EXPECT_EQ(VariableCompletions(variables, u"SPEED"_qs), QStringList{u"Speed"_qs}); // not pump_speed
    EXPECT_EQ(VariableCompletions(variables, u"p"_qs), QStringList{u"pump_speed"_qs});
    EXPECT_EQ(VariableCompletions(variables, {}).size(), 3);
    EXPECT_TRUE(VariableCompletions(variables, u"#"_qs).isEmpty()); // the address is not part of the name
}

TEST(FindList, TheFirstMoveTakesTheFirstEntryAndTheLastWrapsToIt) {
    PostedCounter owner(WM_MONITOR_POPUP_ACTIVATE);
    const std::unique_ptr<CLDFindElemDlg> list = CreateFindList(&owner);
    QStringList picked;
    QObject::connect(
        list.get(), &CLDFindElemDlg::SymbolPicked, &owner, [&](const QString& name) { picked << name; },
        Qt::DirectConnection);
    list->FillList({u"A"_qs, u"B"_qs, u"C"_qs}, false);
    list->MoveSelection(false);
    EXPECT_EQ(picked, QStringList{u"A"_qs}); // reached the owner before the call returned
    list->MoveSelection(false);
    list->MoveSelection(false);
    list->MoveSelection(false);
    EXPECT_EQ(picked, (QStringList{u"A"_qs, u"B"_qs, u"C"_qs, u"A"_qs}));

    list->OnActivate(true);
    EXPECT_EQ(owner.count, 0); // posted, not sent
    QCoreApplication::sendPostedEvents(&owner);
    EXPECT_EQ(owner.count, 1);
}

// A click on the list keeps it; a click anywhere else closes it.
TEST(FindList, AClickOutsideTheListClosesIt) {
    QWidget owner;
    auto* outside = new QPushButton(u"x"_qs, &owner);
    owner.show();
    const std::unique_ptr<CLDFindElemDlg> list = CreateFindList(&owner);
    list->FillList({u"A"_qs, u"B"_qs}, false);
    list->show();
    QTest::mouseClick(list->GetList()->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(list->isVisible());
    QTest::mouseClick(outside, Qt::LeftButton);
    EXPECT_FALSE(list->isVisible());
}

} // namespace
