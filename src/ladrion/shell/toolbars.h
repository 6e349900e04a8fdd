#pragma once
// The main frame's seven toolbars as a table, the pictures of their commands and the zoom box of toolbar 7.

#include "baslet/widgets/mytoolbar.h"

#include <QComboBox>

#include <array>
#include <vector>

struct ToolBarSpec {
    int resource;
    int barId; // also the command that shows or hides it
    const char* titleKey;
    std::vector<int> buttons; // command ids; 0 is a separator
    bool visible;
};
// Toolbars 1 to 7 in the order they are created.
const std::array<ToolBarSpec, 7>& MainToolBars();

// The small picture of a command on toolbars and menus; a null icon for a command without one.
QIcon CommandIcon(int command);

// The zoom box: "50%" to "200%"; choosing an entry asks the frame to zoom (zoomChosen with the percent).
class CZoomComboButton : public QComboBox {
    Q_OBJECT
public:
    static constexpr std::array<int, 7> kZoomLevels = {50, 75, 100, 125, 150, 175, 200};

    explicit CZoomComboButton(QWidget* parent = nullptr);
    // The percent of an entry; 100 for an index outside the list.
    static int ZoomForIndex(int index);
    // Fills the list anew and selects "100%".
    void FillZoomList();
    // Selects the entry of the percent; any other value leaves the selection as it is (false).
    bool SelectZoom(int percent);
    // True while the zoom box (of any frame) has the keyboard focus.
    static bool HasFocus() { return s_bFocused; }

signals:
    void zoomChosen(int percent);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Copy, cut and paste keys are the box's own while it has the focus, not the document's commands.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static bool IsClipboardKey(const QKeyEvent* event);
    static inline bool s_bFocused = false;
};
