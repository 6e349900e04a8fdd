#pragma once
// The detail view of one differing item of the project compare: the two versions side by side, the
// local variable tables above the code. The panes come from factories that the editors register by item
// kind, so the compare knows no editor: the text panes are registered here, the ladder pair by the
// ladder editor, the local-variable grids and the variable tables by the table views.

#include "ladrion/workspace/comparelist.h"

#include "platform/widgets/view.h"

#include <QPointer>

#include <cstdint>
#include <functional>

class CLVTList;
class QSplitter;

// Two panes of one row of the detail view; each knows the other as its partner. The code panes also name
// the two local variable tables they show (null when the kind has none).
struct ComparePanePair {
    CView* left = nullptr;
    CView* right = nullptr;
    CLVTList* leftLocals = nullptr;
    CLVTList* rightLocals = nullptr;
};

// Makes the code panes of two files of one type; both are loaded, aligned and marked. Empty panes when
// a file cannot be loaded.
using CompareCodeFactory = std::function<ComparePanePair(const tagFileProp& own, const tagFileProp& other)>;
// Makes the local-variable grids over two aligned tables of a unit of the program kind.
using CompareLocalsFactory = std::function<ComparePanePair(CLVTList* own, CLVTList* other, int programKind)>;
// Makes the panes of two variable tables (user-variable files, FB variable data) from their paths.
using CompareTableFactory = std::function<ComparePanePair(const QString& own, const QString& other)>;

// A second registration of a kind replaces the first; an empty factory removes it.
void RegisterCompareCodePanes(std::uint32_t fileType, CompareCodeFactory factory);
void RegisterCompareLocalsPanes(CompareLocalsFactory factory);
void RegisterCompareTablePanes(CompareTableFactory factory);
// Whether a registered factory can show the item.
bool HasComparePanes(const tagCmpFileProp& item);

class CFileCompareView : public CView {
    Q_OBJECT
public:
    // The outer splitter's child id.
    static constexpr int kOuterSplitterId = 0xE900;
    // Height of the local-variable row.
    static constexpr int kLocalsHeight = 100;

    // The FB variable data files of the two projects, for kind 3.
    CFileCompareView(const tagCmpFileProp& item, const QString& ownFbVars, const QString& otherFbVars,
                     QWidget* parent = nullptr);
    ~CFileCompareView() override;

    void OnInitialUpdate() override;
    const tagCmpFileProp& GetItem() const { return m_item; }
    // The panes: row 0 the local-variable grids (null without them), row 1 the code or table panes.
    CView* GetPane(int row, int column) const;
    // The pane that holds the widget, or null.
    CView* PaneOf(QWidget* widget) const;
    bool IsEmpty() const { return !m_code.left || !m_code.right; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSplitter* MakeRow(Qt::Orientation orientation, QWidget* parent);
    void LayoutColumns();

    tagCmpFileProp m_item;
    QString m_ownFbVars;
    QString m_otherFbVars;
    QSplitter* m_pOuter = nullptr;
    QList<QSplitter*> m_rows;
    ComparePanePair m_locals;
    ComparePanePair m_code;
};
