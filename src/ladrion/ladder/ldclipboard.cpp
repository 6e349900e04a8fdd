// Copy and paste of ladder rectangles through the clipboard block.
#include "ladrion/ladder/ldcommands.h"
#include "ladrion/ladder/lddoc.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/clipboardhelper.h"
#include "baslet/ladder/ldclipblock.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// For these kinds RebuildCheckResult fills in only the kind and the class. VLine does not get that
// far in a paste, since PasteElement handles it first.
bool HasOwnMnemonic(const CLDElement& elem) {
    switch (elem.GetType()) {
    case CLDElement::HLine:
    case CLDElement::Reverse:
    case CLDElement::ContactUp:
    case CLDElement::ContactDown:
        return false;
    default:
        return true;
    }
}

// The check result the element was made from, as far as placing it again needs.
tagCheckResult RebuildCheckResult(const CLDElement& elem) {
    tagCheckResult result;
    result.wCheckKind = static_cast<uint16_t>(elem.GetType());
    result.wInsClass = 3;
    if (!HasOwnMnemonic(elem))
        return result;
    result.strInstruction = elem.GetInstructionName();
    // A CALL whose title starts with "FB_" in any case gets class 6; everything else keeps 3.
    if (elem.IsCallIns() && elem.GetFbTitle(true).startsWith(u"FB_", Qt::CaseInsensitive))
        result.wInsClass = 6;
    // One column of the width is not for parameters: an element 3 columns wide gives 2 parameter
    // columns.
    if (elem.GetType() == CLDElement::Inst || elem.GetType() == CLDElement::Compare)
        result.nParamColumns = elem.m_nWidth - 1;
    result.bMultiRow = elem.m_bHasParam;
    result.lstParamKinds = elem.m_arrParamIO;
    result.lstParamNames = elem.m_arrParamName;
    elem.GetParamList(result.lstOperands);
    return result;
}

} // namespace

// Returns false only when the clipboard cannot be opened. A range without elements counts as
// success and leaves the clipboard as it is.
bool CLDDoc::CopyToClipboard(int firstRow, int lastRow, int firstCol, int lastCol) {
    tagLDClipBlock block{firstRow, lastRow, firstCol, lastCol, {}};
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = firstCol; col <= lastCol; ++col) {
            // A bare vertical link in the last row would lead out of the block as well, so it is
            // not collected.
            const CLDElementPtr elem = GetElemByCoor(row, col);
            if (elem && !(row == lastRow && elem->GetType() == CLDElement::VLine))
                block.elems.push_back(elem);
        }
    }
    if (block.elems.empty())
        return true;
    if (!g_WaitClipboardOpen(nullptr))
        return false;
    // The last row's links lead out of the block: the copy goes without them, the model keeps them.
    std::vector<std::pair<CLDElementPtr, int32_t>> links;
    for (const CLDElementPtr& elem : block.elems) {
        if (elem->m_nRow == lastRow)
            links.emplace_back(elem, std::exchange(elem->m_bVLine, 0));
    }
    // The block holds the document's own elements, not copies. It has to be written between
    // clearing the links and restoring them, and nothing may return early in between.
    const QByteArray data = WriteLDClipBlock(block);
    for (const auto& [elem, link] : links)
        elem->m_bVLine = link;
    // The clipboard takes ownership of the mime object.
    auto* mime = new QMimeData;
    mime->setData(g_ClipboardMimeType(QString::fromLatin1(kLRClipFormat)), data);
    QGuiApplication::clipboard()->setMimeData(mime);
    return true;
}

// Reads a block, prepares the target cells, then places the elements one by one through
// PasteElement. All changes are gathered in one step, so a single undo takes the whole paste back.
bool CLDDoc::Paste(int row, int col) {
    if (!g_WaitClipboardOpen(nullptr)) {
        platform::MessageBoxByKey(QStringLiteral("210576"), platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    const QString oldFormat = g_ClipboardMimeType(QString::fromLatin1(kLDClipFormat));
    const QString ownFormat = g_ClipboardMimeType(QString::fromLatin1(kLRClipFormat));
    std::optional<tagLDClipBlock> block;
    // When both formats are on the clipboard this one wins. The flag passed to ReadLDClipBlock
    // tells it which of the two it is given.
    if (mime && mime->hasFormat(oldFormat)) {
        // The marker compared below contains zero bytes, so it is built with an explicit length of
        // 8; a plain C string would end at the first zero.
        const QByteArray data = mime->data(oldFormat);
        // Both rows 0xFFFF: the other program had nothing to give.
        if (data.startsWith(QByteArray("\xFF\xFF\0\0\xFF\xFF\0\0", 8)))
            return false;
        block = ReadLDClipBlock(data, false);
    } else if (mime && mime->hasFormat(ownFormat)) {
        block = ReadLDClipBlock(mime->data(ownFormat), true);
    }
    if (!block || block->elems.empty())
        return false;
    // Compares the distance from first to last column with the room to the right of col. A block
    // over columns 2 to 5 needs 3 further columns, so it still fits at nMaxCol - 3 but not one
    // column later.
    if (block->nLastCol - block->nFirstCol > CLDData::nMaxCol - col) {
        platform::MessageBoxByKey(QStringLiteral("210361"), platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }

    // The target cells of the first row are cleared and missing rows opened at once, so that the
    // elements are placed on the ladder they will stand in.
    auto step = std::make_unique<UNDO::MultiCommand>();
    const int rows = block->nLastRow - block->nFirstRow + 1;
    DeleteRange(row, row, col, col + block->nLastCol - block->nFirstCol, step.get());
    // The target row itself has been cleared, so only the rows below it count. A block of 4 rows
    // needs 3 there; if 1 is free, 2 are opened at row + 1.
    if (const int missing = rows - 1 - CountFreeRowsBelow(row + 1, col, rows - 1); missing > 0)
        step->AddCommand(std::make_unique<CLDLineCommand>(this, true, row + 1, missing));
    step->Execute();
    // Commands beyond this count come from pasted elements; the test after the loop relies on it.
    const size_t prepared = step->GetCount();

    const tagCoordinate cursor = m_cursor;
    bool askAgain = true;
    for (const CLDElementPtr& elem : block->elems) {
        elem->m_nInsMark = -1;
        elem->m_bNewMark = 1;
        elem->m_nStepStart = -1;
        elem->m_nStepEnd = -1;
        // Moves the element from its source position to the target: row 12 of a block starting at
        // row 10, pasted at row 5, lands in row 7.
        elem->SetPosition(elem->m_nRow - block->nFirstRow + row, elem->m_nCol - block->nFirstCol + col);
        // PasteElement stands first in the condition, so the remaining elements are still tried
        // once askAgain is false; only the question is dropped. The mode is 1 in the target row
        // and 2 in the rows below.
        if (PasteElement(elem, elem->m_nRow == row ? 1 : 2, *step) || !askAgain)
            continue;
        const QString line = elem->GetWholeInstruction();
        // With a single element there is nothing to go on with, so a plain message replaces the
        // question.
        if (block->elems.size() == 1) {
            platform::MessageBoxByKey(QStringLiteral("210380"), platform::MB_OK | platform::MB_ICONWARNING,
                                      line);
            break;
        }
        platform::PromptRequest question;
        question.kind = platform::PromptKind::Query;
        question.title = platform::LookupText(QStringLiteral("210578"));
        question.label = platform::FormatText(platform::LookupText(QStringLiteral("210380")), line) +
                         platform::LookupText(QStringLiteral("210577"));
        // Declining ends the loop, but elements placed so far stay in the step. The answer "2"
        // goes on without asking again.
        const platform::PromptAnswer answer = platform::Prompt(question);
        if (!answer.accepted)
            break;
        askAgain = answer.text != u"2";
    }
    // PasteElement moves the cursor for each element, so the user's position is put back.
    m_cursor = cursor;
    // Nothing was placed: the clearing and the opened rows are undone, and no step reaches the
    // history.
    if (step->GetCount() == prepared) {
        step->Undo();
        return false;
    }
    return RunStep(std::move(step));
}

// The insert functions are given no cell, so the target is passed through m_cursor. The caller
// must have set the element's new position before and must restore the cursor afterwards.
bool CLDDoc::PasteElement(const CLDElementPtr& elem, int mode, UNDO::MultiCommand& step) {
    m_cursor = tagCoordinate(elem->m_nRow, elem->m_nCol);
    switch (elem->GetType()) {
    case CLDElement::BlockComm:
        return InsertBlockComment(elem->m_strText, &step, true);
    case CLDElement::VLine:
        return InsertVLine(&step, true);
    default:
        break;
    }
    if (!InsertElement(RebuildCheckResult(*elem), true, &step, mode, false, true))
        return false;
    if (elem->m_bVLine) {
        // The cursor is set again because inserting the element may have moved it. The element
        // counts as pasted whatever the link insertion returns.
        m_cursor = tagCoordinate(elem->m_nRow, elem->m_nCol);
        InsertVLine(&step, true);
    }
    return true;
}
