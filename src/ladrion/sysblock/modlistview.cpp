/*
 * Shows the module rack as pictures on a scrolled canvas and turns mouse, palette and menu actions
 * into calls on m_rack, which accepts or refuses them. A successful drop, move or removal takes
 * one path: m_rack changes, SyncPictures copies it to the pictures, MarkModified flags the
 * document and ShowModuleInfo refreshes the I/O pane. The pictures hold just a slot index and what
 * is drawn, so m_rack stays the source for what a slot contains. OnInitialUpdate has to run first,
 * since it gives m_rack its model and m_geometry the sizes that placing and hit testing use.
 */
#include "ladrion/sysblock/modlistview.h"

#include "ladrion/shell/projectuses.h"

#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/sysblock/extinfoview.h"
#include "ladrion/sysblock/modlistdoc.h"
#include "ladrion/sysblock/moduledialogs.h"
#include "ladrion/sysblock/transparentstatic.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/texthelpers.h"
#include "baslet/sysblock/sysblockdata.h"
#include "platform/messagebox.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Resource 3012 becomes ":/modlist/3012.xpm". QPixmap stays null when nothing is there, and
// LoadPictures tests for that to choose its fallback.
QPixmap LoadResourcePicture(int resource) {
    return QPixmap(QStringLiteral(":/modlist/%1.xpm").arg(resource));
}

// The loader is one function-local static shared by all views, made on first use, so it exists
// whenever SetPictureLoader or LoadPictures asks for it.
CModListView::PictureLoader& Loader() {
    static CModListView::PictureLoader loader = LoadResourcePicture;
    return loader;
}

// The white ground the pictures lie on; it hands the mouse to the view in the scroll area's client
// coordinates, so that the view's hit test adds the scroll offsets itself.
class RackCanvas : public QWidget {
public:
    RackCanvas(CModListView* view, QWidget* parent) : QWidget(parent), m_view(view) {
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, Qt::white);
        setPalette(colours);
        setMouseTracking(true);
    }

protected:
    // The canvas moves inside the viewport when it scrolls, so mapping to the parent takes the
    // scroll offset out. With 100 pixels scrolled to the right, canvas x 300 becomes client x 200,
    // and SlotFromPoint adds the 100 back.
    QPoint Client(const QPoint& point) const { return mapTo(parentWidget(), point); }
    void mousePressEvent(QMouseEvent* event) override {
        m_view->MousePress(Client(event->position().toPoint()), event->button());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        m_view->MouseMove(Client(event->position().toPoint()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            m_view->MouseRelease(Client(event->position().toPoint()));
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            m_view->MouseDoubleClick();
    }
    void contextMenuEvent(QContextMenuEvent* event) override { m_view->ContextMenu(event->globalPos()); }

private:
    CModListView* m_view;
};

// The registered dialogs of the EtherCAT modules by type.
QString EtherCATDialogOf(int type) {
    // Type 26, for instance, gives CEtherCATAdDlgNew. Types 34 and 35 lie in the gap between the
    // ranges and give an empty name, as does anything outside 20 to 39; OpenModuleDialog takes
    // empty as "not one of these" and goes on to its next case.
    if ((type >= 20 && type <= 24) || (type >= 36 && type <= 39))
        return QStringLiteral("CEtherCATDiDoDlg");
    if (type >= 25 && type <= 27)
        return QStringLiteral("CEtherCATAdDlgNew");
    if (type >= 28 && type <= 30)
        return QStringLiteral("CEtherCATDaDlgNew");
    if (type >= 31 && type <= 33)
        return QStringLiteral("CEtherCATPtDlgNew");
    return {};
}

} // namespace

// The old loader is copied out before it is replaced, so the caller can put it back later. An
// empty loader brings back LoadResourcePicture, which keeps Loader() callable. Views that have
// already loaded their pictures keep them.
CModListView::PictureLoader CModListView::SetPictureLoader(PictureLoader loader) {
    PictureLoader previous = Loader();
    Loader() = loader ? std::move(loader) : PictureLoader(LoadResourcePicture);
    return previous;
}

CModListView::CModListView() {
    m_pScroll = new QScrollArea(this);
    m_pScroll->setObjectName(QString::number(IDD));
    // The canvas keeps the size LayOutPictures gives it, and the area scrolls when that is larger
    // than the viewport.
    m_pScroll->setWidgetResizable(false);
    m_pScroll->setBackgroundRole(QPalette::Base);
    auto* canvas = new RackCanvas(this, m_pScroll->viewport());
    m_pScroll->setWidget(canvas);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pScroll);

    // The pictures are siblings on the canvas, so where they overlap the later one lies on top;
    // the rack picture is made first to lie under the others. They start hidden, and
    // LayOutPictures shows those the model has.
    const auto makePicture = [canvas](int id, int slot) {
        auto* picture = new CTransparentStatic(canvas);
        picture->setObjectName(QString::number(id));
        picture->m_nSlotIndex = slot;
        picture->hide();
        return picture;
    };
    m_pRackPicture = makePicture(kRackId, kRackPicture);
    for (int slot = 0; slot < kRackSlots; ++slot)
        m_slots[size_t(slot)] = makePicture(kSlotIds[size_t(slot)], slot);
    m_pLeftPicture = makePicture(kLeftId, kLeftPicture);

    // Shared by the parameter and remove commands. The rack picture can be selected like a slot
    // but holds no module, so it is ruled out before the rack is asked, and a null selection
    // before its slot index is read.
    const auto hasModule = [this](CCmdUI& ui) {
        ui.Enable(m_pSelected && m_pSelected != m_pRackPicture &&
                  m_rack.IsOccupied(m_pSelected->m_nSlotIndex));
    };
    OnCommand(
        ID_MODULE_PARAMETERS, [this](int) { OpenModuleDialog(); }, hasModule);
    OnCommand(
        ID_START_REGISTER, [this](int) { AssignModuleRegisters(); },
        [this](CCmdUI& ui) { ui.Enable(m_rack.CanAssignRegisters()); });
    OnCommand(
        ID_REMOVE, [this](int) { RemoveSelected(); }, hasModule);
    OnCommand(ID_REMOVE_ALL, [this](int) { RemoveAll(); });
}

CModListView::~CModListView() {
    // m_rack is a member and outlives this body, so it has to let go of the description before the
    // reference is released.
    m_rack.SetDescription(nullptr);
    if (m_pDescription)
        m_pDescription->Release();
}

CModListDoc* CModListView::GetDocument() const {
    return qobject_cast<CModListDoc*>(CView::GetDocument());
}

QWidget* CModListView::Canvas() const {
    return m_pScroll->widget();
}

// The two named pictures are compared before the range check, so their numbers are not used as
// indexes into m_slots. Any other number outside the slots gives null, which SelectSlot accepts as
// "nothing selected".
CTransparentStatic* CModListView::Picture(int slot) const {
    if (slot == kRackPicture)
        return m_pRackPicture;
    if (slot == kLeftPicture)
        return m_pLeftPicture;
    if (slot >= 0 && slot < kRackSlots)
        return m_slots[size_t(slot)];
    return nullptr;
}

// The order matters: the rack needs its model before GetUsableSlots is read, the layout needs the
// bitmap sizes from LoadPictures, and LoadFromSysBlock ends in SyncPictures, which draws with the
// loaded module bitmaps.
void CModListView::OnInitialUpdate() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (hub) {
        m_rack.SetModel(hub->GetModListSupport(), hub->GetSupportLeftExtend() != 0, hub->GetMaxModalCount());
        // Created once and kept, so a second initial update does not lose the reference that the
        // destructor releases.
        if (!m_pDescription && hub->GetSysBlock())
            m_pDescription = hub->GetSysBlock()->CreateSpecModalDobrin();
        m_rack.SetDescription(m_pDescription);
        m_geometry.leftTop = hub->GetSupportLeftExtend();
        m_geometry.rightExtendLeft = hub->GetRightExtendLeft();
        m_geometry.pitch = hub->GetRightExtendOffset();
        m_geometry.usableSlots = m_rack.GetUsableSlots();
    }
    LoadPictures();
    LayOutPictures();
    LoadFromSysBlock();
    CView::OnInitialUpdate();
}

void CModListView::OnActivateView(bool activated) {
    CView::OnActivateView(activated);
    if (activated && theApp.GetMainFrame())
        theApp.GetMainFrame()->UpdateInstructionBar(false);
}

void CModListView::LoadPictures() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    const int kind = hub ? hub->GetModListSupport() : 2;
    const int mainPic = hub ? hub->GetMainPic() : 0;
    // The model's own picture comes first: GetMainPic 12 gives resource 3012. With 0 the kind
    // decides, 3000 for kind 1 and 3001 otherwise. If that picture is missing, 4000 or 4001 takes
    // its place. Without a data center the kind counts as 2, so 3001 and then 4001 are tried.
    const int resource = mainPic > 0 ? 3000 + mainPic : (kind == 1 ? 3000 : 3001);
    m_rackBitmap = Loader()(resource);
    if (m_rackBitmap.isNull())
        m_rackBitmap = Loader()(kind == 1 ? 4000 : 4001);
    for (int i = 0; i < kModulePictures; ++i)
        m_moduleBitmaps[size_t(i)] = Loader()(3100 + i);
    m_geometry.rack = m_rackBitmap.size();
    // One module picture stands for the size of all: number 32 for the left picture, and 14 or 0
    // for the slots depending on the kind. A slot's size therefore does not depend on what it
    // holds, and empty slots have one too.
    m_geometry.left = m_moduleBitmaps[32].size();
    m_geometry.slot = m_moduleBitmaps[kind == 2 ? 14 : 0].size();
}

void CModListView::LayOutPictures() {
    const tagRackGeometry& g = m_geometry;
    m_pRackPicture->setGeometry(kPictureTop, 0, g.rack.width(), g.rack.height() + kPictureTop);
    m_pRackPicture->SetBitmapKeepSize(m_rackBitmap);
    m_pRackPicture->m_nHighlightWidth = g.rightExtendLeft;
    m_pRackPicture->show();
    // A leftTop of zero means the model has no left picture, which then stays hidden as the
    // constructor left it.
    if (g.leftTop != 0) {
        m_pLeftPicture->setGeometry(kPictureTop, g.leftTop - 1, g.left.width(),
                                    g.left.height() + kPictureTop);
        m_pLeftPicture->m_nHighlightWidth = g.left.width();
        m_pLeftPicture->show();
        m_pLeftPicture->raise();
    }
    for (int slot = 0; slot < kRackSlots; ++slot) {
        CTransparentStatic* picture = m_slots[size_t(slot)];
        picture->setGeometry(g.SlotLeft(slot), 0, g.slot.width(), g.slot.height() + kPictureTop);
        picture->m_nHighlightWidth = g.pitch;
        picture->show();
        // Raising in slot order puts the slots above the rack picture, and a higher slot above a
        // lower one where they overlap.
        picture->raise();
    }
    Canvas()->resize(g.rack.width() + 48, g.rack.height() + 48);
}

// Call this after any change to which modules m_rack holds or where they sit. It leaves the
// selection alone, so callers that want another slot selected follow it with SelectSlot.
void CModListView::SyncPictures() {
    const auto show = [this](CTransparentStatic* picture, const SpecModal* module) {
        if (!module) {
            picture->ClearModule();
            return;
        }
        const int index = module->nPrivate1;
        // A picture index outside the loaded set gives an empty pixmap rather than a read past the
        // array; the slot still gets the module's id and type.
        picture->SetBitmapKeepSize(index >= 0 && index < kModulePictures ? m_moduleBitmaps[size_t(index)]
                                                                         : QPixmap());
        picture->m_nId = module->wId;
        picture->m_nType = module->nKind;
    };
    for (int slot = 0; slot < kRackSlots; ++slot)
        show(m_slots[size_t(slot)], m_rack.ModuleAt(slot));
    show(m_pLeftPicture, m_rack.HasLeft() ? m_rack.ModuleAt(kLeftPicture) : nullptr);
    RedrawRack();
}

// The modules come from the system block but the start register from the project, so both are read
// here. A drag in progress is dropped, because m_nDragFrom would refer to the rack as it was
// before loading. Selecting the rack picture with refresh false leaves the I/O pane to the caller.
void CModListView::LoadFromSysBlock() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (hub && hub->GetSysBlock())
        m_rack.Load(*hub->GetSysBlock()->GetSysBlockInfo(), hub->GetSysBlock()->GetLeftExtend());
    if (const CProjCenter* project = theApp.GetProjCenter())
        m_rack.SetStartRegister(project->GetModuleStart());
    m_bDragging = false;
    SyncPictures();
    SelectSlot(m_pRackPicture, false);
}

void CModListView::ShowModuleInfo(int slot) {
    if (CModListDoc* document = GetDocument())
        if (CExtInfoView* pane = document->GetExtInfoView())
            pane->FillModuleRows(slot);
}

// A number without a picture changes nothing. The pane is not refreshed for the selection; if a
// dialog is opened and confirmed, OpenModuleDialog refreshes it.
void CModListView::SelectSlotByIndex(int slot, bool open) {
    CTransparentStatic* picture = Picture(slot);
    if (!picture)
        return;
    SelectSlot(picture, false);
    if (open)
        OpenModuleDialog();
}

void CModListView::RedrawRack() {
    Canvas()->update();
    m_pLeftPicture->update();
    for (CTransparentStatic* picture : m_slots)
        picture->update();
}

// Mouse events and palette drops both arrive in viewport coordinates, so this is the one place
// where the scroll position is added before the hit test. The result is null where the hit test
// finds no picture.
CTransparentStatic* CModListView::SlotFromPoint(const QPoint& client) const {
    const QPoint content =
        client + QPoint(m_pScroll->horizontalScrollBar()->value(), m_pScroll->verticalScrollBar()->value());
    return Picture(RackHitTest(m_geometry, content));
}

// Keeps m_bSelected set on one picture at most. The old flag is cleared before the new one is set,
// so selecting the same picture again leaves it selected, and null just clears the selection. Pass
// refresh as false while the pointer is moving or when the caller updates the pane itself, since a
// refresh rebuilds the pane's rows.
void CModListView::SelectSlot(CTransparentStatic* picture, bool refresh) {
    if (m_pSelected)
        m_pSelected->m_bSelected = 0;
    m_pSelected = picture;
    if (picture)
        picture->m_bSelected = 1;
    RedrawRack();
    m_pRackPicture->update();
    if (refresh && picture)
        ShowModuleInfo(picture->m_nSlotIndex);
}

// A point off the pictures returns null but keeps the old selection, so test the result and not
// m_pSelected. Hitting the picture already selected does nothing, not even a refresh.
CTransparentStatic* CModListView::SelectSlotAt(const QPoint& client, bool refresh) {
    CTransparentStatic* picture = SlotFromPoint(client);
    if (picture && picture != m_pSelected)
        SelectSlot(picture, refresh);
    return picture;
}

int CModListView::SelectedSlot() const {
    return m_pSelected ? m_pSelected->m_nSlotIndex : kNoPicture;
}

void CModListView::MarkModified() {
    if (CModListDoc* document = GetDocument()) {
        document->SetModifiedFlag(true);
        document->UpdateTitle();
    }
}

// Shared end of palette drops and inserts. An unknown name is reported and a refused one is
// silent; in both cases neither the pictures nor the document are touched. Once placed, the pane
// is refreshed last, when the rack and the selection are both settled.
bool CModListView::DropOn(const QString& name, int slot) {
    switch (m_rack.Drop(name, slot)) {
    case CModuleRack::DropResult::Unknown:
        platform::MessageBoxByKey(u"210376"_qs, platform::MB_OK | platform::MB_ICONWARNING, name);
        return false;
    case CModuleRack::DropResult::Refused:
        return false;
    case CModuleRack::DropResult::Placed:
        break;
    }
    SyncPictures();
    SelectSlot(Picture(slot), false);
    MarkModified();
    ShowModuleInfo(slot);
    return true;
}

// Measured against the viewport, so a part of the rack that is scrolled out of sight does not
// count as inside.
QPoint CModListView::ClientFromScreen(const QPoint& screenPoint, bool* inside) const {
    const QPoint client = m_pScroll->viewport()->mapFromGlobal(screenPoint);
    *inside = m_pScroll->viewport()->rect().contains(client);
    return client;
}

// Besides answering, this moves the selection to the picture under the pointer, which shows the
// user the target. It does so even when the answer is no.
bool CModListView::CanDropModuleAt(const QString& name, const QPoint& screenPoint) {
    bool inside = false;
    const QPoint client = ClientFromScreen(screenPoint, &inside);
    if (!inside)
        return false;
    CTransparentStatic* picture = SelectSlotAt(client, false);
    return picture && m_rack.CanDropOn(name, picture->m_nSlotIndex);
}

void CModListView::DropModuleAt(const QString& name, const QPoint& screenPoint) {
    bool inside = false;
    const QPoint client = ClientFromScreen(screenPoint, &inside);
    if (!inside)
        return;
    CTransparentStatic* picture = SlotFromPoint(client);
    // The rack is asked again here, so the drop does not rely on CanDropModuleAt having been
    // called for the same point.
    if (picture && m_rack.CanDropOn(name, picture->m_nSlotIndex))
        DropOn(name, picture->m_nSlotIndex);
}

void CModListView::InsertModule(const QString& name) {
    // The rack picks the slot from the name and the current selection; kNoPicture means it has no
    // place to offer, and the selection stays as it was.
    const int target = m_rack.InsertTarget(name, SelectedSlot());
    if (target == kNoPicture)
        return;
    if (Picture(target) != m_pSelected)
        SelectSlot(Picture(target), false);
    DropOn(name, target);
}

// The dialogs get the rack's own record and edit it in place, so no copying back follows; the
// answer decides only whether the document is marked and the pane refreshed. An EtherCAT type
// whose dialog is not registered falls through to the general message.
void CModListView::OpenModuleDialog() {
    const int slot = SelectedSlot();
    if (slot == kRackPicture)
        return;
    SpecModal* module = m_rack.ModuleAt(slot);
    if (!module)
        return;
    const int type = module->nKind;
    int answer = platform::IDCANCEL;
    if (type >= 0 && type <= 4) {
        answer = RunAnalogModuleDialog(*module, m_pDescription);
    } else if (type == 34 || type == 35) {
        answer = RunExtModuleDialog(*module);
    } else if (type == 51 || type == 52 || type == 55 || type == 56) {
        answer = RunLeftModuleDialog(*module);
    } else if (const QString dialog = EtherCATDialogOf(type); !dialog.isEmpty() && HasDialog(dialog)) {
        DialogArgs args;
        args.record = module;
        // The dialog is told the next register for this slot, which depends on the slot's place in
        // the rack.
        args.startRegister = m_rack.NextRegister(slot);
        answer = OpenRegisteredDialog(dialog, args);
    } else if (type == 53) {
        // The serial module's port is one of the ports under Hardware in the project tree.
        platform::MessageBoxByKey(u"3997507"_qs, platform::MB_OK | platform::MB_ICONINFORMATION,
                                  g_StrTrimBracket(g_language.GetString(u"200256"_qs)));
        return;
    } else {
        platform::MessageBoxByKey(u"57"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    if (answer != platform::IDOK)
        return;
    MarkModified();
    ShowModuleInfo(slot);
    // The module is kept as set; what it shares with other modules or the program is said now and stays
    // marked in the I/O pane.
    const QStringList lines = OverlapLines(m_rack.RegistersOf(slot), m_rack.ModuleUses(slot) + ProgramUses());
    if (!lines.isEmpty())
        platform::MessageBoxByKey(u"3996030"_qs, platform::MB_OK | platform::MB_ICONWARNING,
                                  lines.join(u'\n'));
}

UsedRanges CModListView::ProgramUses() {
    // The modules' own entries and the variables defined on their registers are the modules themselves.
    return CollectProjectUses({u"ExtensionModules"_qs, u"VariableTable"_qs});
}

// A cancelled prompt, an empty text or a start the rack rejects leaves the rack and project as
// they were. The pictures need no sync, as registers do not change which module sits where.
void CModListView::AssignModuleRegisters() {
    if (!m_rack.CanAssignRegisters())
        return;
    DialogArgs args;
    args.parent = this;
    args.mode = 2; // the start-register prompt
    if (OpenRegisteredDialog(dialogkey::kPlcName, args) != platform::IDOK)
        return;
    const QString start = args.results.value(u"text"_qs).toString();
    if (start.isEmpty() || !m_rack.AssignRegisters(start))
        return;
    // The start register is the project's, not the system block's: the block's form is the controller's.
    if (CProjCenter* project = theApp.GetProjCenter()) {
        // Read back from the rack instead of using the typed text, so the project holds the form
        // the rack keeps.
        project->SetModuleStart(m_rack.StartRegister());
        theApp.SetProjectModified();
    }
    MarkModified();
    ShowModuleInfo(kRackPicture);
}

// The selection stays on the slot just emptied, while the pane goes to the rack's row. The drag is
// ended because its source may be the module removed.
void CModListView::RemoveSelected() {
    if (!m_rack.Remove(SelectedSlot()))
        return;
    m_bDragging = false;
    SyncPictures();
    MarkModified();
    ShowModuleInfo(kRackPicture);
}

void CModListView::RemoveAll() {
    // Has to be read before the rack is cleared. Clearing an already empty rack then does not mark
    // the document as modified.
    const bool had = !m_rack.Modules().IsEmpty() || m_rack.Left().wId != 0;
    m_rack.RemoveAll();
    m_bDragging = false;
    SyncPictures();
    if (had)
        MarkModified();
    ShowModuleInfo(kRackPicture);
}

std::unique_ptr<QMenu> CModListView::BuildContextMenu() const {
    std::unique_ptr<QMenu> loaded = LoadMenu(IDR_RACK_MENU);
    QMenu* popup = GetTemplatePopupMenu(loaded.get());
    if (!popup)
        return {};
    std::unique_ptr<QMenu> menu(popup);
    // Detaches the popup so that deleting the loaded menu on return cannot delete it too; the
    // caller becomes the sole owner. The window flags are passed because setParent without them
    // would reset them.
    menu->setParent(nullptr, menu->windowFlags());
    return menu;
}

void CModListView::MousePress(const QPoint& client, Qt::MouseButton button) {
    if (button == Qt::RightButton) {
        // Selecting on the right press makes the context menu's commands act on the module under
        // the pointer.
        SelectSlotAt(client, true);
        return;
    }
    if (button != Qt::LeftButton)
        return;
    CTransparentStatic* picture = SelectSlotAt(client, true);
    // A drag starts only from a slot that holds a module. The slot is remembered separately
    // because MouseMove shifts the selection along with the pointer.
    if (picture && picture->m_nSlotIndex >= 0 && m_rack.ModuleAt(picture->m_nSlotIndex)) {
        m_bDragging = true;
        m_nDragFrom = picture->m_nSlotIndex;
    }
}

// The selection follows the pointer without refreshing the pane. The cursor is a hint only;
// m_rack.Move decides in MouseRelease.
void CModListView::MouseMove(const QPoint& client) {
    if (!m_bDragging)
        return;
    CTransparentStatic* picture = SelectSlotAt(client, false);
    const bool refused = !picture || picture->m_nSlotIndex < 0 || m_rack.IsOccupied(picture->m_nSlotIndex);
    Canvas()->setCursor(refused ? Qt::ForbiddenCursor : Qt::ArrowCursor);
}

void CModListView::MouseRelease(const QPoint& client) {
    if (!m_bDragging)
        return;
    // Cleared before the early return below, so a refused move also ends the drag and restores the
    // cursor.
    m_bDragging = false;
    Canvas()->setCursor(Qt::ArrowCursor);
    CTransparentStatic* target = SlotFromPoint(client);
    if (!target || target->m_nSlotIndex < 0 || !m_rack.Move(m_nDragFrom, target->m_nSlotIndex))
        return;
    SyncPictures();
    SelectSlot(target, false);
    MarkModified();
    ShowModuleInfo(target->m_nSlotIndex);
}

void CModListView::MouseDoubleClick() {
    // Qt sends another release after the double click; with the flag cleared, MouseRelease ignores
    // it and no move follows.
    m_bDragging = false;
    RunCommand(ID_MODULE_PARAMETERS);
}

void CModListView::ContextMenu(const QPoint& globalPoint) {
    if (std::unique_ptr<QMenu> menu = BuildContextMenu())
        TrackContextMenu(*menu, globalPoint, this);
}
