#pragma once
// A read-only text pane of the project compare: one side of two aligned IL or ST texts, each line
// coloured by its difference byte, scrolled together with its partner. The panes have no keyboard
// commands of their own; previous and next difference select the line in both panes, and the frame's find
// sheet finds in the pane (never replaces).

#include "ladrion/shell/findsheet.h"

#include "platform/widgets/view.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <memory>

class CILData;
class QsciScintilla;

class CTextCompareView : public CView {
    Q_OBJECT
public:
    enum : int {
        ID_CLOSE_COMPARE = 33240,
        ID_PREV_DIFF = 33242,
        ID_NEXT_DIFF = 33243,
        ID_FILE_PRINT = 57607,
        ID_FILE_PRINT_PREVIEW = 57609,
        ID_EDIT_CLEAR = 57632,
        ID_EDIT_COPY = 57634,
        ID_EDIT_CUT = 57635,
        ID_EDIT_FIND = 57636,
        ID_EDIT_PASTE = 57637,
        ID_EDIT_SELECT_ALL = 57642,
    };

    explicit CTextCompareView(QWidget* parent = nullptr);
    ~CTextCompareView() override;

    // The text data the pane shows; the pane owns it from now on.
    void SetData(std::unique_ptr<CILData> data);
    CILData* GetData() const { return m_pData.get(); }
    void SetCompareText(const QString& text);
    void SetDiffMarks(const QByteArray& bytes) { m_diffMarks = bytes; }
    const QByteArray& GetDiffMarks() const { return m_diffMarks; }
    void SetPartner(CTextCompareView* partner) { m_pPartner = partner; }
    CTextCompareView* GetPartner() const { return m_pPartner; }

    void OnInitialUpdate() override;
    // Moves both panes to the line and selects it there.
    void GotoDiffLine(int line);
    // The line of the next (forward) or previous difference from the caret's line; -1 when none.
    int FindDiffLine(bool forward) const;
    QsciScintilla* GetCtrl() const { return m_pCtrl; }
    // The style of the byte at a text position (positions are UTF-8 bytes).
    int StyleAt(int position) const;

    // Two panes of two aligned texts: left shows own, right other; null panes when a file cannot be read.
    struct Pair {
        CTextCompareView* left = nullptr;
        CTextCompareView* right = nullptr;
    };
    static Pair CreatePair(const QString& ownPath, const QString& otherPath);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    long Send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;
    // Selects the next match of the sheet's text from the selection on, round the text once; a text that
    // is nowhere is reported.
    void FindNext(const FindSheetRequest& request);
    // Selects the first match between the positions (backwards when to < from); false when none.
    bool SelectMatch(const QByteArray& text, int flags, long from, long to);
    void ApplyDiffStyles();
    void UpdateLineNumberMargin();
    void ShowLine(int line);
    void FollowPartner();

    QsciScintilla* m_pCtrl;
    std::unique_ptr<CILData> m_pData;
    QString m_text;
    QByteArray m_diffMarks;
    QPointer<CTextCompareView> m_pPartner;
    bool m_bFollowing = false;
};

// Registers the text panes of IL and ST units with the detail view.
void RegisterTextComparePanes();
