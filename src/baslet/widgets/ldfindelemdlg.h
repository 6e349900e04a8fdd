#pragma once
// The completion list: a caption-less list under the text being typed that shows the symbols its owner
// found. The owner fills it, moves through it with the arrow keys and takes the chosen symbol from
// SymbolPicked (the entry up to its first blank). It never takes the activation.

#include "baslet/widgets/scrolldialog.h"

#include <QStringList>

class QListWidget;

class CLDFindElemDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 571;
    static constexpr int IDC_LIST = 1279;

    explicit CLDFindElemDlg(QWidget* owner);

    QListWidget* GetList() const { return m_pList; }
    // Shows the entries (sorted without case, equal entries in their order) and selects the first.
    void FillList(const QStringList& entries, bool sorted);
    // Sends the selected entry up to its first blank; nothing for an empty entry or without an owner.
    void SendSelection();
    // One entry up or down, wrapping at both ends, and sends it. With SetFirstMoveTakesFirst the first move
    // after a fill takes the first entry instead.
    void MoveSelection(bool up);
    void SetFirstMoveTakesFirst(bool on) { m_bFirstMoveTakesFirst = on; }
    // A key its owner passes on while the list is open: Enter sends the selection and hides the list, the
    // arrow keys move (Left and Up back). False for any other key.
    bool TakeKey(int key);
    // Average character width and height of the window's font.
    static void GetCharSize(const QWidget* window, int& width, int& height);
    // Places the list at a screen rectangle (kept when the window is first shown).
    void Place(const QRect& screenRect);

    bool IsActive() const { return m_bActive; }
    bool IsFreshlyFilled() const { return m_bFresh; }
    // A change of the window's activation: kept and reported to the owner.
    void OnActivate(bool active);

    bool OnInitDialog() override;

signals:
    void SymbolPicked(const QString& symbol);

protected:
    void changeEvent(QEvent* event) override;

private:
    QListWidget* m_pList;
    QRect m_rcPlace;
    bool m_bActive = false;
    bool m_bFresh = true;
    bool m_bFirstMoveTakesFirst = false;
};

// The entry up to its first blank.
QString PickOfEntry(const QString& entry);
