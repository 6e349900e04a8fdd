#pragma once
// The module rack view: the rack's pictures over the model's rack bitmap, the palette's drops and
// double-clicks, the mouse moves between slots, the module dialogs and the register assignment. The rules
// live in CModuleRack; the view shows them.

#include "ladrion/sysblock/modulerack.h"

#include "platform/widgets/view.h"

#include <QPixmap>

#include <array>
#include <functional>
#include <memory>

class CExtInfoView;
class CModListDoc;
class CTransparentStatic;
class QMenu;
class QScrollArea;

class CModListView : public CView {
    Q_OBJECT
public:
    enum { IDD = 455, IDR_RACK_MENU = 458 };
    enum Command {
        ID_MODULE_PARAMETERS = 33134,
        ID_START_REGISTER = 2130,
        ID_REMOVE = 57632,
        ID_REMOVE_ALL = 57633
    };
    // The control ids of the 18 pictures: rack, slots 0 to 15, left.
    static constexpr int kRackId = 1580;
    static constexpr int kLeftId = 1906;
    static constexpr std::array<int, kRackSlots> kSlotIds{1393, 1394, 1267, 1395, 1396, 1397, 1398, 1399,
                                                          1400, 1401, 1731, 1732, 1733, 1734, 1735, 1905};

    // The rack and module pictures by resource number (tests make one fail); null pixmap when missing.
    using PictureLoader = std::function<QPixmap(int resource)>;
    static PictureLoader SetPictureLoader(PictureLoader loader);

    CModListView();
    ~CModListView() override;

    void OnInitialUpdate() override;
    void OnActivateView(bool activated) override;

    CModListDoc* GetDocument() const;
    CModuleRack& Rack() { return m_rack; }
    const tagRackGeometry& Geometry() const { return m_geometry; }
    CTransparentStatic* Picture(int slot) const;
    CTransparentStatic* Selection() const { return m_pSelected; }
    QScrollArea* ScrollArea() const { return m_pScroll; }
    QWidget* Canvas() const;

    void LoadFromSysBlock();
    // Has the I/O pane rebuild its rows and select the slot's row.
    void ShowModuleInfo(int slot);
    // The registers the program and the configuration besides the modules use, with their users.
    static UsedRanges ProgramUses();
    void SelectSlotByIndex(int slot, bool open);
    // Palette operations; points on the screen.
    bool CanDropModuleAt(const QString& name, const QPoint& screenPoint);
    void DropModuleAt(const QString& name, const QPoint& screenPoint);
    void InsertModule(const QString& name);

    CTransparentStatic* SlotFromPoint(const QPoint& clientPoint) const;
    void SelectSlot(CTransparentStatic* picture, bool refresh);
    CTransparentStatic* SelectSlotAt(const QPoint& clientPoint, bool refresh);
    void RedrawRack();

    void OpenModuleDialog();
    void AssignModuleRegisters();
    void RemoveSelected();
    void RemoveAll();
    // Menu 458, translated, without parent.
    std::unique_ptr<QMenu> BuildContextMenu() const;

    // The canvas's mouse, in the scroll area's client coordinates.
    void MousePress(const QPoint& client, Qt::MouseButton button);
    void MouseMove(const QPoint& client);
    void MouseRelease(const QPoint& client);
    void MouseDoubleClick();
    void ContextMenu(const QPoint& globalPoint);

private:
    void LoadPictures();
    void LayOutPictures();
    // Shows the rack's modules on the pictures.
    void SyncPictures();
    void MarkModified();
    bool DropOn(const QString& name, int slot);
    int SelectedSlot() const;
    QPoint ClientFromScreen(const QPoint& screenPoint, bool* inside) const;

    CModuleRack m_rack;
    tagRackGeometry m_geometry;
    ISpecModalDobrin* m_pDescription = nullptr;
    QScrollArea* m_pScroll = nullptr;
    CTransparentStatic* m_pRackPicture = nullptr;
    CTransparentStatic* m_pLeftPicture = nullptr;
    std::array<CTransparentStatic*, kRackSlots> m_slots{};
    CTransparentStatic* m_pSelected = nullptr;
    QPixmap m_rackBitmap;
    std::array<QPixmap, kModulePictures> m_moduleBitmaps;
    bool m_bDragging = false;
    int m_nDragFrom = -1;
};
