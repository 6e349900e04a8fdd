#pragma once
// The undo commands of the ladder editor: each makes one kind of change to the model through its
// document; an edit operation groups them into one UNDO::MultiCommand per user action. Commands hold a
// plain pointer to the document, which outlives its history.

#include "baslet/ladder/coordinate.h"
#include "baslet/ladder/ldelement.h"
#include "platform/widgets/undostack.h"

#include <QString>

#include <vector>

class CLDDoc;

using CLDElemPtrList = std::vector<CLDElementPtr>;

// Adds or removes a list of elements, in list order.
class CLDElemListCommand : public UNDO::Command {
public:
    // A null handle is ignored.
    void AddElement(const CLDElementPtr& elem);
    void SetElements(const CLDElemPtrList& elems) { m_elems = elems; }
    bool Execute() override { return Apply(m_bAdd); }
    bool Undo() override { return Apply(!m_bAdd); }

protected:
    CLDElemListCommand(bool add, CLDDoc* doc) : m_bAdd(add), m_pDoc(doc) {}
    virtual bool Apply(bool add) = 0;

    bool m_bAdd;
    CLDDoc* m_pDoc;
    CLDElemPtrList m_elems;
};

// Adds or removes elements; tells the main window before the change.
class CLDElemCommand : public CLDElemListCommand {
public:
    CLDElemCommand(bool add, CLDDoc* doc) : CLDElemListCommand(add, doc) {}

private:
    bool Apply(bool add) override;
};

// Adds or removes block comments.
class CLDBlockCommand : public CLDElemListCommand {
public:
    CLDBlockCommand(bool add, CLDDoc* doc) : CLDElemListCommand(add, doc) {}

private:
    bool Apply(bool add) override;
};

// Moves elements with their vertical links by a number of columns and rows.
class CLDMoveCommand : public UNDO::Command {
public:
    CLDMoveCommand(CLDDoc* doc, int colOffset, int rowOffset)
        : m_pDoc(doc), m_nColOffset(colOffset), m_nRowOffset(rowOffset) {}
    void SetElements(const CLDElemPtrList& elems) { m_elems = elems; }
    void AddElement(const CLDElementPtr& elem);
    bool Execute() override { return Move(1); }
    bool Undo() override { return Move(-1); }

private:
    bool Move(int sign);
    CLDDoc* m_pDoc;
    CLDElemPtrList m_elems;
    int m_nColOffset;
    int m_nRowOffset;
};

// Inserts or deletes rows. Edit operations run their step early while they build it and the history
// runs it again: a second run of an applied row command changes nothing.
class CLDLineCommand : public UNDO::Command {
public:
    CLDLineCommand(CLDDoc* doc, bool add, int row, int count)
        : m_pDoc(doc), m_bAdd(add), m_nRow(row), m_nCount(count) {}
    bool Execute() override;
    bool Undo() override;

private:
    void Apply(bool add);
    CLDDoc* m_pDoc;
    bool m_bAdd;
    int m_nRow;
    int m_nCount;
    bool m_bApplied = false;
};

// Creates or removes vertical links at cells.
class CLDVLineCommand : public UNDO::Command {
public:
    CLDVLineCommand(bool add, CLDDoc* doc) : m_bAdd(add), m_pDoc(doc) {}
    void AddCoordinate(const tagCoordinate& at) { m_cells.push_back(at); }
    void SetCoordinates(const std::vector<tagCoordinate>& cells) { m_cells = cells; }
    bool Execute() override { return Apply(m_bAdd); }
    bool Undo() override { return Apply(!m_bAdd); }

private:
    bool Apply(bool add);
    bool m_bAdd;
    CLDDoc* m_pDoc;
    std::vector<tagCoordinate> m_cells;
};

// Changes an element's text and height (rows of a box, lines of a block comment).
class CLDModifyCommand : public UNDO::Command {
public:
    CLDModifyCommand(CLDDoc* doc, const CLDElementPtr& elem, QString oldText, QString newText, int oldHeight,
                     int newHeight)
        : m_pDoc(doc), m_elem(elem), m_oldText(std::move(oldText)), m_newText(std::move(newText)),
          m_nOldHeight(oldHeight), m_nNewHeight(newHeight) {}
    bool Execute() override { return Apply(m_newText, m_nNewHeight); }
    bool Undo() override { return Apply(m_oldText, m_nOldHeight); }

private:
    bool Apply(const QString& text, int height);
    CLDDoc* m_pDoc;
    CLDElementPtr m_elem;
    QString m_oldText;
    QString m_newText;
    int m_nOldHeight;
    int m_nNewHeight;
};

// Renames the target of CALL instructions in a ladder with unsaved edits of its own. The first run fails
// when nothing bears the old name, so that no empty step is recorded.
class CLDRenameCallCommand : public UNDO::Command {
public:
    CLDRenameCallCommand(CLDDoc* doc, QString oldName, QString newName)
        : m_pDoc(doc), m_oldName(std::move(oldName)), m_newName(std::move(newName)) {}
    bool Execute() override;
    bool Undo() override;

private:
    CLDDoc* m_pDoc;
    QString m_oldName;
    QString m_newName;
    bool m_bDone = false;
};
