/*
 * Drives the axis and group panes for the tests. Records are appended directly to the bus
 * settings, a document's pane is reached by clicking its row in the view, and the free helpers
 * then work the controls so that the panes' handlers run as for user input. Tests read the result
 * back from the same records. Because an append can move the records, a reference from AxisNo must
 * not be kept across NewAxis.
 */
#include "axisfixture.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"

#include "binfolder.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

// Setting the index in code does not emit activated, which Qt keeps for a user's choice, so it is
// emitted by hand, even when the index stays the same.
void Choose(QComboBox* combo, int index) {
    ASSERT_NE(combo, nullptr);
    ASSERT_GE(index, 0);
    ASSERT_LT(index, combo->count());
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

void ChooseText(QComboBox* combo, const QString& text) {
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    Choose(combo, index);
}

// Inserting over the selection replaces the text in one step and emits textEdited, which setText
// would not; a handler sees 250, never 2 or 25.
void Retype(QLineEdit* edit, const QString& text) {
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    edit->insert(text);
}

void TypeAndLeave(QLineEdit* edit, const QString& text) {
    Retype(edit, text);
    edit->clearFocus();
    QApplication::processEvents();
}

QStringList ListTexts(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

QList<quint32> ListData(const QComboBox* combo) {
    QList<quint32> data;
    for (int i = 0; i < combo->count(); ++i)
        data << combo->itemData(i).toUInt();
    return data;
}

void AxisFixture::SetUp() {
    EtherCATFixture::SetUp();
    // Focus moves between the panes' controls as on a desktop.
    CMainFrame* frame = theApp.GetMainFrame();
    // Focus checks such as hasFocus hold only in an active window.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
}

void AxisFixture::NewAxis(quint16 id, quint16 kind, quint16 link) {
    tagEtherCATAxis axis;
    axis.wAxisId = id;
    axis.wKind = kind;
    axis.wSlave = link;
    Bus().arrAxes.append(axis);
}

// An unknown id fails the test but still returns the first record, so at least one must exist.
tagEtherCATAxis& AxisFixture::AxisNo(quint16 id) {
    for (tagEtherCATAxis& axis : Bus().arrAxes)
        if (axis.wAxisId == id)
            return axis;
    ADD_FAILURE() << "no axis " << id;
    return Bus().arrAxes.first();
}

// Axis 2 is stored as 0x10002 and an empty position as 0, which keeps axis 0 (0x10000) apart from
// none. A group has eight positions.
void AxisFixture::NewGroup(quint16 id, std::initializer_list<int> members) {
    tagEtherCATAxisGroup group;
    group.wGroupId = id;
    int position = 0;
    for (int member : members)
        group.dwAxis[size_t(position++)] = member < 0 ? 0 : quint32(0x10000 + member);
    Bus().arrGroups.append(group);
}

CEtherCATPane* AxisFixture::ShowPane(CEtherCATDoc* document, int pane) {
    if (!document)
        return nullptr;
    CEtherCATView* view = document->GetView();
    const int row = int(ItemPanes(view).indexOf(pane));
    if (row < 0)
        return nullptr;
    ClickItem(view, row);
    return view->GetPaneWnd(pane);
}

bool AxisFixture::ProjectModified() {
    return theApp.GetProjCenter()->IsModified();
}

void AxisFixture::ClearModified() {
    theApp.GetProjCenter()->SetModified(false);
    theApp.GetDataCenter()->SetModifyFlag(0);
}

void WriteDriveWithoutTouchProbe() {
    QFile servo(ladrion::test::ConfigFile(u"esi/ld2-servo.xml"_qs));
    ASSERT_TRUE(servo.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(servo.readAll());
    const auto drop = [&text](const QString& pattern) {
        text.remove(QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption));
    };
    drop(u"<Object><Index>#x60B8</Index>.*?</Object>"_qs);
    drop(u"<Entry><Index>#x60B8</Index>.*?</Entry>"_qs);
    text.replace(u"<BitLen>32</BitLen><Name>Target position</Name>"_qs, u"<BitLen>32</BitLen>"_qs);
    text.replace(u"#x00010402"_qs, u"#x00010403"_qs);
    text.replace(u"LD2 servo drive"_qs, u"LD2 drive without probe"_qs);
    // Stops the test if the patterns no longer fit the servo's file.
    ASSERT_FALSE(text.contains(u"#x60B8"_qs));
    QFile file(CTamberlinApp::GetPublicPath() + u"/ld2-noprobe.xml"_qs);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}
