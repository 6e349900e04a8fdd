#pragma once
// The documents whose text is edited in a line-checked text view (IL, data block): what they share about
// that view: finding it, clearing it, its lock, its modified state and printing.

#include "ladrion/shell/textdoc.h"

class CZQMTextView;

class CZQMTextDoc : public CTextDoc {
    Q_OBJECT
public:
    // The document's first line-checked view, null before one is made.
    CZQMTextView* GetTextView() const;

    QWidget* GetTextCtrl() const override;
    // Empties the view's text and its undo history.
    void DeleteContents() override;
    // Read-only while the frame or the unit's protection locks it; the caret follows.
    void SetReadOnly(bool readOnly) override;
    // The document's own flag or the view's modified state.
    bool IsTextModified() const override;
    void PrintPreview() override;
    void Print() override;
};
