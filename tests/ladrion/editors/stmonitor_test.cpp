// The ST view's inline values: fields behind the names of the visible lines, the keys collected into the
// monitor buffer as the poller's worker reads them, the values shown, the set-element dialog opened on a
// name, and the program text untouched by all of it.
#include "../ladder/ldtestsupport.h"
#include "sttestsupport.h"

#include "ladrion/ladder/lddoc.h"
#include "platform/messagenumbers.h"

#include "ladrion/shell/setelementdialog.h"

#include "baslet/elements/elementtypes.h"
#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"

#include <QApplication>
#include <QClipboard>
#include <QSet>

namespace {

using Sci = QsciScintillaBase;

const QString kProgram = u"x := D100 + D10.3;\r\nIF X10 THEN\r\n\ty := #nothing + D20;\r\nEND_IF;"_qs;

// Plays the poller's side by hand: a test collects keys from the view into the buffer, reads them
// back with BufferKeys, or writes values with Answer and then looks at the fields in the control.
class STMonitorTest : public STEditorFixture {
protected:
    void SetUp() override {
        STEditorFixture::SetUp();
        doc = OpenUnitWithText(u"Watched"_qs, kProgram);
        // A fatal failure in SetUp keeps the test body from running, so the tests use doc
        // unchecked.
        ASSERT_NE(doc, nullptr);
        doc->SetMonitorMode(1);
        Settle();
    }
    QSet<QString> BufferKeys() {
        CSoftAddrMap map;
        buffer.ReadMonitBuf(map);
        QSet<QString> keys;
        // GetNextAssoc moves pos on, and the loop ends once it is null.
        for (auto pos = map.GetStartPosition(); pos;) {
            QString key;
            tagSoftAddr* entry = nullptr;
            map.GetNextAssoc(pos, key, entry);
            keys.insert(key);
        }
        map.FreeAllElements();
        return keys;
    }
    // The worker's answer: each key gets its value, marked updated.
    void Answer(const QList<QPair<QString, QString>>& values) {
        CSoftAddrMap map;
        for (const auto& [key, value] : values) {
            auto* entry = new tagSoftAddr;
            // Undoes Key: the first character is the data type and the rest is the address.
            entry->m_nDataType = key.front().unicode();
            entry->m_strName = key.mid(1);
            entry->m_strValue = value;
            map.SetAt(key, entry);
        }
        ASSERT_EQ(buffer.WriteMonitBuf(map, 1), 1);
        map.FreeAllElements();
        ASSERT_TRUE(doc->UpdateMonitorValues(&buffer));
    }
    // The field's text behind the name.
    QString FieldAfter(const QString& name) const {
        // Scintilla positions count bytes, hence the UTF-8 size of the name instead of its
        // character count.
        const int start = PositionOf(name) + int(name.toUtf8().size());
        int end = start;
        // The field is the run of positions carrying the monitor indicator right behind the name;
        // without a field the loop stops at once and the result is empty.
        while (ctrl->Send(Sci::SCI_INDICATORVALUEAT, CSTView::INDICATOR_MONITOR, end) > 0)
            ++end;
        return view->GetTextRange(start, end);
    }
    static QString Key(int type, const char* address) { return QChar(type) + QString::fromLatin1(address); }

    CSTDoc* doc = nullptr;
    CMonitElemBuffer buffer;
};

TEST_F(STMonitorTest, VisibleNamesAreCollectedByTheirBufferKeys) {
    // Before a first value arrives the field already stands there as eight blanks.
    EXPECT_EQ(FieldAfter(u"D100"_qs), u"        "_qs);
    EXPECT_TRUE(FieldAfter(u"#nothing"_qs).isEmpty()) << "a local without function-block data";
    EXPECT_EQ(doc->CollectMonitorElems(nullptr), false);
    ASSERT_TRUE(doc->CollectMonitorElems(&buffer));
    // X numbered decimal; the bit of a word read through its word.
    const QSet<QString> shown = {Key(ZQM_DATA_INT, "D100"), Key(ZQM_DATA_INT, "D10"),
                                 Key(ZQM_DATA_BOOL, "X8")};
    // X10 is octal, so its key says X8, and D10.3 is collected as the word D10. D20 is added
    // separately because the fold below removes it.
    EXPECT_EQ(BufferKeys(), shown + QSet<QString>{Key(ZQM_DATA_INT, "D20")});

    // A folded block's lines are not collected.
    CMonitElemBuffer folded;
    // Lines count from 0, so this contracts the IF line and hides the line with D20.
    ctrl->Send(Sci::SCI_FOLDLINE, 1, Sci::SC_FOLDACTION_CONTRACT);
    ASSERT_TRUE(view->CollectMonitorElems(&folded));
    CSoftAddrMap map;
    folded.ReadMonitBuf(map);
    EXPECT_EQ(map.GetCount(), shown.size());
    EXPECT_FALSE(map.Find(Key(ZQM_DATA_INT, "D20")));
    map.FreeAllElements();
}

TEST_F(STMonitorTest, ValuesAreShortenedCentredAndBitsReadFromTheirWord) {
    ASSERT_TRUE(doc->CollectMonitorElems(&buffer));
    Answer({{Key(ZQM_DATA_INT, "D100"), u"12345678901234567890"_qs},
            {Key(ZQM_DATA_INT, "D10"), u"8"_qs},
            {Key(ZQM_DATA_BOOL, "X8"), u"OFF"_qs}});
    // Of the 20 digits 13 remain, with three dots and a blank on either side: 18 characters.
    EXPECT_EQ(FieldAfter(u"D100"_qs), u" 1234567890123... "_qs);
    // 8 is binary 1000, so bit 3 is set.
    EXPECT_EQ(FieldAfter(u"D10.3"_qs), u"   ON   "_qs) << "bit 3 of 8";
    EXPECT_EQ(FieldAfter(u"X10"_qs), u"  OFF   "_qs) << "the extra space goes right";

    Answer({{Key(ZQM_DATA_INT, "D100"), u"12345"_qs}});
    const QString wide = FieldAfter(u"D100"_qs);
    Answer({{Key(ZQM_DATA_INT, "D100"), u"7"_qs}});
    EXPECT_EQ(FieldAfter(u"D100"_qs).size(), wide.size()) << "a shrinking value keeps the field";
    EXPECT_EQ(FieldAfter(u"D100"_qs).trimmed(), u"7"_qs);
    const QString field = FieldAfter(u"D100"_qs);
    // The blanks before the digit may not outnumber those behind it: a field of eight has 3 before
    // and 4 behind.
    EXPECT_LE(field.indexOf(u'7'), field.size() - 1 - field.indexOf(u'7'));
}

TEST_F(STMonitorTest, ProgramTextStaysTheProgram) {
    ASSERT_TRUE(doc->CollectMonitorElems(&buffer));
    Answer({{Key(ZQM_DATA_INT, "D100"), u"42"_qs}});
    EXPECT_NE(ctrl->text(), kProgram);
    EXPECT_EQ(view->GetTextWithoutMonitor(), kProgram);

    // Copy leaves the values out.
    ctrl->Send(Sci::SCI_SETSEL, 0, ctrl->LineEnd(0));
    ASSERT_TRUE(TriggerCommand(57634));
    EXPECT_EQ(QApplication::clipboard()->text(), u"x := D100 + D10.3;"_qs);

    // Saving saves the program.
    ASSERT_TRUE(doc->OnSaveDocument(unitPath));
    // The unit is read back from disk while the control still shows the 42.
    EXPECT_EQ(ReadUnit(unitPath)->GetText(), kProgram);

    doc->SetMonitorMode(0);
    EXPECT_EQ(ctrl->text(), kProgram);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(STMonitorTest, DoubleClickOnAValueOpensTheSetElementDialog) {
    ASSERT_TRUE(doc->CollectMonitorElems(&buffer));
    Answer({{Key(ZQM_DATA_INT, "D100"), u"42"_qs}});
    // Stays -1 if the factory is never called, which the check on the mode would catch.
    int mode = -1;
    QStringList keys;
    QString name;
    QString value;
    const SetElementDialogFactory previous =
        RegisterSetElementDialog([&](int m, CSoftAddrMap& candidates, int, QWidget*) -> QWidget* {
            mode = m;
            for (auto pos = candidates.GetStartPosition(); pos;) {
                QString key;
                tagSoftAddr* entry = nullptr;
                candidates.GetNextAssoc(pos, key, entry);
                keys << key;
                name = entry->m_strName;
                value = entry->m_strValue;
            }
            return nullptr;
        });
    // The component reports the double click on the value's field.
    const int at = PositionOf(u"D100"_qs) + 6;
    emit ctrl->SCN_DOUBLECLICK(at, 0, 0);
    // Restored before the checks, since the factory refers to this test's local variables.
    RegisterSetElementDialog(previous);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(keys, QStringList{u"0"_qs});
    EXPECT_EQ(name, u"D100"_qs);
    EXPECT_EQ(value, u"42"_qs);
}

TEST_F(STMonitorTest, ScrollingAndEditingAskForANewWatchList) {
    ldtest::MessageRecorder recorder;
    CLDDoc::SetMonitorReceiver(&recorder);
    // Drops messages already recorded, so that the count below belongs to the scroll.
    recorder.Take();
    ctrl->Send(Sci::SCI_SETXOFFSET, 30);
    Settle();
    EXPECT_GE(recorder.TakeCount(WM_MONITOR_ELEMS_CHANGED), 1) << "a scroll";

    // An online edit: the fields are rebuilt at the next collection, and the unit counts as changed.
    ctrl->setReadOnly(false);
    ctrl->SendScintilla(Sci::SCI_INSERTTEXT, uintptr_t(ctrl->TextLength()), "\r\nz := D30;");
    EXPECT_GE(recorder.TakeCount(WM_MONITOR_ELEMS_CHANGED), 1) << "an edit";
    ASSERT_TRUE(doc->CollectMonitorElems(&buffer));
    EXPECT_TRUE(BufferKeys().contains(Key(ZQM_DATA_INT, "D30")));
    EXPECT_EQ(view->GetTextWithoutMonitor(), kProgram + u"\r\nz := D30;"_qs);
    EXPECT_TRUE(doc->IsModified());
    // The receiver is set through the class and would outlive the local recorder it points to.
    CLDDoc::SetMonitorReceiver(nullptr);
}

} // namespace
