/*
 * Lets ladder documents be tested without a real editor window. LadderDocFixture builds a CLDDoc
 * on fixed metrics, attaches a StubView that logs what the document asks of it, and registers a
 * MessageRecorder for the monitor message. The builders write straight into the CLDData, by
 * element or from a text picture, and Snapshot and Picture turn the grid back into values that can
 * be compared. A typical test fills Data(), runs an operation of the document and then checks the
 * grid, the view's counters and Posted().
 */
#pragma once
// What the ladder document tests share: fixed grid metrics, a stand-in view and SFC owner, a recorder of
// posted messages, and builders and snapshots of ladder grids.

#include "ladrion/ladder/lddoc.h"
#include "ladrion/shell/lvtpane.h"

#include "baslet/core/resourcecenter.h"
#include "baslet/ladder/ldgridmetrics.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"
#include "platform/widgets/view.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

namespace ldtest {

// Width, Height, Text, Graph, Blank, Comment, Char.
inline constexpr tagLDGridMetrics kGrid{100, 50, 12, 10, 10, 16, 6};

// It is both a CView, so that a document can attach it, and the interface the document calls back.
// Requests are only counted or logged; a test sets visible and callKinds beforehand to choose the
// answers.
class StubView : public CView, public ILDDocView {
public:
    QRect GetVisibleDocRect() const override { return visible; }
    // The conditional yields the counter itself, not a copy, so exactly one of the two is
    // incremented.
    void RefreshView(bool full) override { ++(full ? fullRefreshes : refreshes); }
    bool GetCallParamKinds(const QString& unit, QList<uint32_t>& kinds) override {
        calledUnits.push_back(unit);
        // An empty callKinds plays the unknown unit: the output is emptied and the result is
        // false. The unit name is logged in either case.
        kinds = callKinds;
        return !callKinds.isEmpty();
    }
    void SetZoom(int percent) override { calls.push_back(QStringLiteral("zoom %1").arg(percent)); }
    void SetMonitorMode(bool on) override { calls.push_back(QStringLiteral("monitor %1").arg(on)); }
    bool CanDropInstruction(const QString& instruction, int x, int y) override {
        // A drop is permitted at any position; the log shows which position was asked for.
        calls.push_back(QStringLiteral("can drop %1 %2 %3").arg(instruction).arg(x).arg(y));
        return true;
    }
    void DropInstruction(const QString& instruction, int x, int y) override {
        calls.push_back(QStringLiteral("drop %1 %2 %3").arg(instruction).arg(x).arg(y));
    }
    void InsertInstruction(const QString& instruction) override {
        calls.push_back(QStringLiteral("insert %1").arg(instruction));
    }
    void PrintPreview() override { calls.push_back(QStringLiteral("preview")); }
    void Print() override { calls.push_back(QStringLiteral("print")); }

    QRect visible;
    int refreshes = 0;
    int fullRefreshes = 0;
    QList<uint32_t> callKinds;
    QStringList calledUnits;
    // The forwarded calls, in order.
    QStringList calls;
};

// The local-variable pane over the ladder.
class StubPane : public CView, public CLVTPane {
public:
    void SetLVTList(CLVTList* table) override { list = table; }
    void SetMonitorMode(bool on) override { monitoring = on; }
    void SetOnlineEditMode(int) override {}
    void SetLocked(bool lock) override { locked = lock; }
    void RefreshRows() override { ++refreshes; }
    void GotoRow(int) override {}

    // Only the pointer last passed in is kept; the pane does not own the table.
    CLVTList* list = nullptr;
    bool monitoring = false;
    bool locked = false;
    int refreshes = 0;
};

// Records what a document reports to its owner and lends it a local variable table that lives as
// long as the stub.
class StubOwner : public ILDDocOwner {
public:
    void SetModifiedFlag(bool modified) override { modifiedCalls.push_back(modified); }
    void OnLadderClosed(CLDDoc* doc) override {
        closed.push_back(doc);
        // Tells whether the document still held its model when it reported closing. The test has
        // to set model first, since the comparison is by pointer.
        closedWhileAttached = doc->GetLDData() == model;
    }
    CLVTList* GetLVTList() override { return &locals; }
    void ShowElement(QWidget* blockFrame) override { shownFrom.push_back(blockFrame); }

    std::vector<bool> modifiedCalls;
    std::vector<QWidget*> shownFrom;
    std::vector<CLDDoc*> closed;
    bool closedWhileAttached = false;
    CLDData* model = nullptr;
    CLVTList locals;
};

// Counts the numbered messages posted to it.
class MessageRecorder : public QObject {
public:
    // Registration lasts exactly as long as the object; the destructor withdraws it so that no
    // message is sent to a destroyed receiver.
    MessageRecorder() { platform::RegisterMessageReceiver(this); }
    ~MessageRecorder() override { platform::UnregisterMessageReceiver(this); }
    // The messages posted so far (delivered first).
    std::vector<quint32> Take() {
        // Posted messages wait in the queue, so they are delivered here first, and only those
        // addressed to this object.
        QCoreApplication::sendPostedEvents(this);
        // The list is emptied as it is handed out, so the next call returns only what was posted
        // since.
        return std::exchange(m_messages, {});
    }
    // Messages with other numbers are dropped too, because Take empties the whole list. To check
    // several numbers from one step, call Take once and count in its result.
    int TakeCount(quint32 message) {
        int n = 0;
        for (quint32 m : Take())
            n += m == message ? 1 : 0;
        return n;
    }

protected:
    bool event(QEvent* e) override {
        // From gives null for an event that is not a numbered message, and such events go on to
        // QObject.
        if (auto* posted = platform::CPostedMessage::From(e)) {
            m_messages.push_back(posted->Message());
            return true;
        }
        return QObject::event(e);
    }

private:
    std::vector<quint32> m_messages;
};

// An element of a kind placed in the model (not through the history).
inline CLDElementPtr Place(CLDData& data, CLDElement::EnumElemType kind, int row, int col,
                           const QString& text = {}, int width = 1) {
    CLDElementPtr elem = CLDData::CreateCorrespondElem(kind);
    elem->m_strText = text;
    elem->m_nWidth = static_cast<uint16_t>(width);
    // Rows count from 0, so an element in row 3 needs 4 rows. The grid is enlarged before the
    // element is placed.
    data.IncreaseMaxElemRow(static_cast<uint32_t>(row + 1));
    data.PlaceElem(elem, row, col);
    return elem;
}

// A multi-row box of rows rows.
inline CLDElementPtr PlaceBox(CLDData& data, int row, int col, int rows, int width = 2) {
    CLDElementPtr box = Place(data, CLDElement::Inst, row, col, QStringLiteral("CALL FB_X"), width);
    box->m_bHasParam = 1;
    box->m_nRowSpan = rows;
    // Place has reserved only the first row. A box of 3 rows at row 2 covers rows 2 to 4 and needs
    // 5.
    data.IncreaseMaxElemRow(static_cast<uint32_t>(row + rows));
    return box;
}

inline CLDElementPtr PlaceComment(CLDData& data, int row, const QString& text, int lines = 1) {
    // Columns run from 0 to nMaxCol inclusive, so a width of nMaxCol + 1 fills the whole row.
    CLDElementPtr comment =
        Place(data, CLDElement::BlockComm, row, 0, text, static_cast<int>(CLDData::nMaxCol) + 1);
    comment->m_nRowSpan = lines;
    return comment;
}

// What a grid holds, cell by cell: kind, width, link flag, text.
using GridSnapshot = std::map<uint32_t, std::tuple<int, int, int, QString>>;

// The values are copied, so a snapshot taken before an edit stays unchanged and can be compared
// with one taken after it or after an undo. An element whose position disagrees with its key fails
// the test here without ending it.
inline GridSnapshot Snapshot(const CLDData& data) {
    GridSnapshot grid;
    for (const auto& [key, elem] : data.GetElemMap()) {
        EXPECT_EQ(key, elem->GetKey()) << "element filed under another key";
        grid[key] = {static_cast<int>(elem->GetType()), elem->m_nWidth, elem->m_bVLine, elem->m_strText};
    }
    return grid;
}

// A ladder as a text picture, one row a line, one token a cell: "." empty, "-" line, "|" link only,
// "C:X0" contact, "N:X0" negated contact, "O:Y0" coil, "B:MOV" a box (width 1), "#:text" block comment; "+"
// after a token sets its link to the row below. Cells a wide element covers read ">".
inline void Draw(CLDData& data, const QStringList& rows) {
    static const std::map<QChar, CLDElement::EnumElemType> kinds{
        {u'C', CLDElement::ContactOn}, {u'N', CLDElement::ContactOff}, {u'O', CLDElement::Coil},
        {u'-', CLDElement::HLine},     {u'|', CLDElement::VLine},      {u'B', CLDElement::Inst},
        {u'#', CLDElement::BlockComm}};
    for (int row = 0; row < rows.size(); ++row) {
        // Runs of spaces count as one separator, so pictures may be aligned freely. An empty cell
        // therefore needs its ".", and a text cannot contain a space.
        const QStringList cells = rows[row].split(u' ', Qt::SkipEmptyParts);
        for (int col = 0; col < cells.size(); ++col) {
            QString token = cells[col];
            if (token == u"." || token == u">")
                continue;
            // The plus is removed before the text is cut out: "C:X0+" gives the text X0 with the
            // link set. A text that itself ends in a plus cannot be drawn.
            const bool link = token.endsWith(u'+');
            if (link)
                token.chop(1);
            // An unknown first character makes at() throw, so a mistyped picture does not pass
            // silently.
            CLDElementPtr elem = CLDData::CreateCorrespondElem(kinds.at(token[0]));
            // Skips the kind letter and the colon; for "-" and "|" nothing is left and the text is
            // empty.
            elem->m_strText = token.mid(2);
            if (elem->GetType() == CLDElement::BlockComm)
                elem->m_nWidth = static_cast<uint16_t>(CLDData::nMaxCol + 1);
            elem->m_bVLine = link ? 1 : 0;
            // Keeps one row more than the element itself needs, so a link drawn in the last row
            // has a row below it.
            data.IncreaseMaxElemRow(static_cast<uint32_t>(row + 2));
            data.PlaceElem(elem, row, col);
        }
    }
}

// Reads a grid back in the notation of Draw. Only cells up to a row's last element appear, and no
// rows after the last occupied one, so an expected picture must leave out trailing dots and
// trailing empty rows.
inline QStringList Picture(const CLDData& data) {
    static const std::map<int, QString> kinds{
        {CLDElement::ContactOn, QStringLiteral("C:")}, {CLDElement::ContactOff, QStringLiteral("N:")},
        {CLDElement::Coil, QStringLiteral("O:")},      {CLDElement::HLine, QStringLiteral("-")},
        {CLDElement::VLine, QStringLiteral("|")},      {CLDElement::Inst, QStringLiteral("B:")},
        {CLDElement::BlockComm, QStringLiteral("#:")}};
    QStringList rows;
    for (const auto& [key, elem] : data.GetElemMap()) {
        while (rows.size() <= elem->m_nRow)
            rows.append(QString());
        // The row is split and joined again for each element, so texts must be free of spaces or
        // the later columns would shift.
        QStringList cells = rows[elem->m_nRow].split(u' ', Qt::SkipEmptyParts);
        // The row is padded to the element's right edge: column 2 with width 2 needs 4 cells. A
        // block comment is left out, as it would fill the row with ">" marks.
        while (cells.size() < elem->m_nCol + elem->m_nWidth && elem->GetType() != CLDElement::BlockComm)
            cells.append(QStringLiteral("."));
        if (elem->GetType() == CLDElement::BlockComm && cells.isEmpty())
            cells.append(QString());
        QString token = kinds.at(elem->GetType());
        if (token.endsWith(u':'))
            token += elem->m_strText;
        // A "|" is a link by itself and gets no plus, even when its flag is set.
        if (elem->m_bVLine && elem->GetType() != CLDElement::VLine)
            token += u'+';
        cells[elem->m_nCol] = token;
        for (int c = elem->m_nCol + 1;
             c < elem->m_nCol + elem->m_nWidth && elem->GetType() != CLDElement::BlockComm; ++c)
            cells[c] = QStringLiteral(">");
        rows[elem->m_nRow] = cells.join(u' ');
    }
    return rows;
}

// Fixed grid metrics, no settings, a document with a stand-in view and a recorder of message 1439.
class LadderDocFixture : public ::testing::Test {
protected:
    // The static settings are put in place before the document is created, so it starts from known
    // values whatever test ran before.
    void SetUp() override {
        CResourceCenter::m_pSimpleDatas->Clear();
        ApplyLDGridMetrics(kGrid);
        CLDElement::m_nLeftMargin = 0;
        CLDDoc::SetMonitorReceiver(&recorder);
        doc = std::make_unique<CLDDoc>();
        doc->AddView(&view);
    }
    void TearDown() override {
        // The document goes first, while the view attached to it and the recorder still exist. The
        // receiver is static and would otherwise keep pointing at this fixture's recorder.
        doc.reset();
        CLDDoc::SetMonitorReceiver(nullptr);
        ApplyLDGridMetrics({});
        CLDElement::m_nLeftMargin = 0;
        CResourceCenter::m_pSimpleDatas->Clear();
    }
    CLDData& Data() { return *doc->GetLDData(); }
    // Counts since the last call and resets, so call it once after the preparation to discard
    // messages that the preparation caused.
    int Posted() { return recorder.TakeCount(WM_MONITOR_ELEMS_CHANGED); }

    MessageRecorder recorder;
    StubView view;
    std::unique_ptr<CLDDoc> doc;
};

} // namespace ldtest
