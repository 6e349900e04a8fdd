#pragma once
// The IL editor: the line-checked text view with the IL words' colours, the project's IL verifier, the
// canonical IL layout, addresses or symbols, commenting, the compiled steps carried by the mnemonics,
// instructions dropped from the palette, the element operands of a line, help and printing with the
// unit's variable table on the header pages.

#include "ladrion/editors/zqmtextview.h"

#include <QList>
#include <QMap>
#include <QString>

#include <memory>

struct ILWordContext;
class CILDoc;

inline constexpr const char* kILViewClass = "CILView";

class CILView : public CZQMTextView {
    Q_OBJECT
public:
    enum : int {
        ID_COMMENT = 33225,
        ID_UNCOMMENT = 33235,
        ID_TO_SYMBOLS = 33230,
        ID_TO_ADDRESSES = 33231,
    };

    CILView();
    ~CILView() override;

    CILDoc* GetILDoc() const;

    void SetupStyles() override;
    int GetWordStyle(const QString& word, int kind) override;
    QList<int> StyleLine(const QString& text, int state) override;
    bool ValidateLine(const QString& text, QString& message, tagCheckResult& result) override;
    bool FormatLine(QString& text, const tagCheckResult& result) override;
    void PrepareHeaderLines() override;
    void CommentLines(bool comment) override;

    virtual bool IsILInstruction(const QString& word) const;
    // Inserts the text and one blank at the caret, the caret after them.
    virtual void InsertInstructionText(const QString& text);

    // Converts the text to symbols (1) or element addresses (0) and records the mode.
    void SetAddressingWay(int mode);
    int GetAddressingMode() const { return m_nAddressMode; }
    // The palette: the caret goes to the point (global coordinates); true inside the view.
    bool CanDropAt(const QPoint& globalPoint);
    void DropTextAt(const QString& text, const QPoint& globalPoint);
    // Matches of the text in the whole unit; with report set each goes to the find page under the file.
    // The project-wide replace reaches the text through the unit's document.
    using CZQMTextView::ReplaceAllText;
    int FindInProgram(const QString& find, bool down, bool matchCase, bool wholeWord, const QString& file,
                      bool report);
    // apply: the steps go onto the mnemonics; otherwise the table is read back from them (-1 where none).
    void SetLineStepIndicators(QList<qint32>& steps, bool apply);
    // The element operands of the line by name with their type; -1 for an invalid line.
    int CollectLineElements(const QString& text, QMap<QString, int>* elements);

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Made once: its questions look at the project and the document when they are asked.
    const ILWordContext& WordContext() const;
    bool IsTextLocked() const override { return IsLocked(); }
    bool IsLocked() const;
    bool IsUnitFunction() const;
    void ShowHelp();
    // The caret line's elements, in name order, to the monitor table of the command (33074-33081).
    void AddLineElementsToMonitorTable(int command);

    int m_nAddressMode = 0;
    mutable std::unique_ptr<ILWordContext> m_pWordContext;
};

// The model's IL instruction names (upper case) of the open project.
bool IsModelILInstruction(const QString& word);
