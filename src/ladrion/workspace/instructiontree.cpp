/*
 * Fills the palette tree for one kind of document and passes the chosen entry to the main frame as
 * text. Build empties the tree, lets the helper for the kind collect items and then inserts the
 * collected roots in one go. Without a filter the roots are groups and their children entries;
 * with a filter the matches are roots themselves, and IsEntry tells the two layouts apart for
 * keyboard, double click and drag. Library entries come from the project's file list, and
 * importing or deleting one rebuilds just their group.
 */
#include "ladrion/workspace/instructiontree.h"

#include "ladrion/shell/helpfile.h"
#include "ladrion/shell/libraryunits.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/basedata.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/texthelpers.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace {

const QString kInstructionGroups = u"//INSTRUCTION_DESC/INSTRUCTTYPE/instruct"_qs;
const QString kStGroups = u"//INSTRUCTION_DESC/STINSTRUCTTYPE/instruct"_qs;
const QString kSfcGroups = u"//INSTRUCTION_DESC/SFCINSTRUCTTYPE/instruct"_qs;
// An entry the model keeps out of the ladder palette.
constexpr int kHiddenImage = 9999;
// The models' name of the ST assignment, which the palette shows as ":=".
const QString kAssignName = u"FUZHI"_qs;

// The models name their groups by language key; a caption that is no key is shown as it stands.
QString GroupCaption(const QString& caption) {
    return g_language.GetString(caption, 1);
}

// The picture strip of a kind, cut into 16 x 20 images with magenta transparent.
QList<QIcon> LoadStrip(const QString& resource) {
    QPixmap strip(u":/workspace/pictures/"_qs + resource + u".xpm"_qs);
    QList<QIcon> images;
    if (strip.isNull())
        return images;
    strip.setMask(strip.createMaskFromColor(QColor(255, 0, 255)));
    // Only whole images are cut: a strip 50 pixels wide gives three, at 0, 16 and 32, and the last
    // 2 pixels are dropped.
    for (int x = 0; x + 16 <= strip.width(); x += 16)
        images.append(QIcon(strip.copy(x, 0, 16, 20)));
    return images;
}

// The part of an entry text before " (" (the mnemonic or name), and what follows from there.
QString NamePart(const QString& text) {
    // The blank belongs to the mark: "ADD (Sum)" gives "ADD", while "F(X)" has no " (" and comes
    // back whole.
    const qsizetype open = text.indexOf(u" ("_qs);
    return open < 0 ? text : text.left(open);
}

bool HasLibrary() {
    const CDataManageCenter* hub = theApp.GetDataCenter();
    const quint16 support = hub ? hub->IsSupportCustomVar() : 0;
    // Both 0 and 2 mean no library entries in the palette; a missing data centre counts as 0.
    return support != 0 && support != 2;
}

} // namespace

CInstructionTreeCtrl::CInstructionTreeCtrl(CMainFrame* frame, QWidget* parent)
    : CTreeCtrlEx(parent), m_pFrame(frame) {
    setObjectName(u"1"_qs);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setIconSize(QSize(16, 20));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setExpandsOnDoubleClick(true);
    // Qt's own item dragging stays off, because the mouse handlers below run the drag themselves.
    setDragEnabled(false);
}

CInstructionTreeCtrl::~CInstructionTreeCtrl() {
    // The drag label is created without a parent, so no Qt parent would delete it.
    delete m_pDragImage;
}

void CInstructionTreeCtrl::LoadImages(int kind) {
    // Indexed by kind, so the order must follow the KIND_ values up to KIND_ST; a kind outside
    // that range takes the first strip.
    static const char* const kStrips[] = {"435", "316", "435", "433", "457", "435"};
    SetImageList(LoadStrip(QString::fromLatin1(kStrips[kind >= 0 && kind <= KIND_ST ? kind : 0])));
}

// A null parent makes the item a root that only waits in m_pendingRoots. Build alone inserts
// those, so a call from elsewhere has to name a parent.
QTreeWidgetItem* CInstructionTreeCtrl::AddItem(QTreeWidgetItem* parent, const QString& text, int image) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    SetItemData(item, 0);
    SetItemImage(item, image);
    // Roots join the tree together at the end of a build: one insertion instead of one per entry.
    if (parent)
        parent->addChild(item);
    else
        m_pendingRoots.append(item);
    return item;
}

void CInstructionTreeCtrl::Build(int kind, const QString& filter) {
    delete m_pDragImage;
    // clear() deletes the items, so the pointers kept to them must go as well, or a later mouse
    // move would use a dead item.
    m_pDragItem = nullptr;
    m_pPressItem = nullptr;
    clear();
    m_pLibraryGroup = nullptr;
    LoadImages(kind);
    const bool textPalette = kind == KIND_LD || kind == KIND_IL || kind == KIND_ST;
    // The SFC and module palettes ignore the filter and keep their groups, so they must not count
    // as filtered: IsEntry would then take their groups for entries.
    m_bFiltered = textPalette && !filter.isEmpty();
    const QString applied = m_bFiltered ? filter.toUpper() : QString();
    if (textPalette) {
        AddInstructionGroups(kind, applied);
        // Kept in a member because RefreshLibrary adds items later, outside Build, and needs the
        // same image.
        m_nLibraryImage = kind == KIND_LD ? 6 : 1;
        AddLibraryEntries(applied);
    } else if (kind == KIND_SFC) {
        AddSfcGroups();
    } else if (kind == KIND_MODULES) {
        AddModuleGroups();
    }
    addTopLevelItems(m_pendingRoots);
    // The tree owns the roots now; left in the list, they would be inserted again by the next
    // Build.
    m_pendingRoots.clear();
    // The SFC and module groups show their members from the start.
    if (kind == KIND_SFC || kind == KIND_MODULES)
        expandAll();
    scrollToTop();
}

void CInstructionTreeCtrl::AddInstructionGroups(int kind, const QString& filter) {
    IInstructionDobrin* instructions = theApp.GetInstructionDobrin();
    const QString& path = kind == KIND_ST ? kStGroups : kInstructionGroups;
    QStringList types, captions;
    if (!instructions || !instructions->GetInstructTypes(path, types, captions))
        return;
    const bool withImages = kind == KIND_LD;
    for (qsizetype i = 0; i < types.size(); ++i) {
        // toInt gives 0 for text that is no number as well, so such types are skipped along with a
        // plain 0. ST types are exempt from this test.
        if (kind != KIND_ST && types[i].trimmed().toInt() == 0)
            continue;
        // With a filter no group is made and the null parent turns each match into a root, which
        // gives a flat list.
        QTreeWidgetItem* group =
            filter.isEmpty() ? AddItem(nullptr, GroupCaption(captions.value(i)), 0) : nullptr;
        QStringList names;
        QList<int> images;
        instructions->GetInstructions(path, types[i], names, withImages ? 1 : 0, images, kind);
        for (qsizetype j = 0; j < names.size(); ++j) {
            // value() gives 0 when the model supplied fewer images than names.
            const int image = withImages ? images.value(j) : 0;
            if (withImages && image == kHiddenImage)
                continue;
            const QString& text = names[j];
            const QString mnemonic = NamePart(text);
            // Only the name part is searched: the filter "ADD" finds "ADD (Sum)" but not "SUB (see
            // ADD)". The filter is already in upper case.
            if (!filter.isEmpty() && !mnemonic.toUpper().contains(filter))
                continue;
            // The assignment comes bare ("FUZHI") or with its description ("FUZHI (...)").
            const bool assignment =
                kind == KIND_ST && mnemonic.compare(kAssignName, Qt::CaseInsensitive) == 0;
            // Only the name is replaced and the rest is appended unchanged, so "FUZHI (Assign)"
            // becomes ":= (Assign)" and NamePart can still split the shown text.
            const QString shown =
                (assignment ? u":="_qs : g_fConvertString(mnemonic, 1)) + text.mid(mnemonic.size());
            // Image 0 of the strip is the group's, so the model's numbers move up by one: its
            // image 3 is picture 4 here. The other palettes use picture 1 for each entry.
            AddItem(group, shown, withImages ? image + 1 : 1);
        }
    }
}

void CInstructionTreeCtrl::AddSfcGroups() {
    IInstructionDobrin* instructions = theApp.GetInstructionDobrin();
    QStringList types, captions;
    if (!instructions || !instructions->GetInstructTypes(kSfcGroups, types, captions))
        return;
    for (qsizetype i = 0; i < types.size(); ++i) {
        QTreeWidgetItem* group = AddItem(nullptr, GroupCaption(captions.value(i)), 0);
        QStringList names;
        QList<int> images;
        instructions->GetInstructions(kSfcGroups, types[i], names, 0, images, KIND_SFC);
        // The pictures go by position, starting at 1 in each group, so the order of the names
        // decides which picture an entry gets.
        for (qsizetype j = 0; j < names.size(); ++j)
            AddItem(group, names[j], int(j) + 1);
    }
}

void CInstructionTreeCtrl::AddModuleGroups() {
    ISpecModalDobrin* modules = IDobrinCreater().CreateSpecModalDobrin(theApp.GetHardwareFilePath());
    if (!modules)
        return;
    // The returns inside leave only the lambda, so Release below is still reached.
    const auto addGroup = [this, modules](const char* captionKey, int left) {
        QStringList names;
        modules->GetModuleNames(names, left);
        // An empty left group is left out, whereas the other group appears even without modules.
        if (left && names.isEmpty())
            return;
        QTreeWidgetItem* group = AddItem(nullptr, Text(captionKey), 0);
        for (const QString& name : names)
            AddItem(group, g_language.GetString(name, 1), 1);
    };
    const CDataManageCenter* hub = theApp.GetDataCenter();
    if (hub && hub->GetSupportLeftExtend() != 0)
        addGroup("55", 1);
    addGroup("56", 0);
    modules->Release();
}

void CInstructionTreeCtrl::AddLibraryEntries(const QString& filter) {
    if (!HasLibrary())
        return;
    if (filter.isEmpty())
        m_pLibraryGroup = AddItem(nullptr, Text("211081"), 0);
    // Under a filter the group is null, as Build has reset it, so the matches join the flat list
    // as roots.
    AddLibraryItems(m_pLibraryGroup, filter);
}

void CInstructionTreeCtrl::AddLibraryItems(QTreeWidgetItem* parent, const QString& filter) {
    const QList<tagFileProp>* files = theApp.GetProjectFiles();
    if (!files)
        return;
    for (const tagFileProp& entry : *files) {
        // The project's file list also holds units that are not from the library and entries
        // marked as removed; neither belongs here.
        if (!entry.dwLibrary || entry.bRemoved)
            continue;
        if (!filter.isEmpty() && !entry.strName.toUpper().contains(filter))
            continue;
        QString text = entry.strName;
        // The same "name (description)" form as the instructions, which lets NamePart recover the
        // unit name for inserting and deleting.
        if (!entry.strDescription.isEmpty())
            text += u" ("_qs + g_language.GetString(entry.strDescription, 1) + u')';
        AddItem(parent, text, m_nLibraryImage);
    }
}

bool CInstructionTreeCtrl::IsEntry(const QTreeWidgetItem* item) const {
    // A null item is no entry, so callers may pass the result of itemAt or currentItem unchecked.
    // Without a filter a root is a group, with one it is a match.
    return item && (item->parent() || m_bFiltered);
}

QString CInstructionTreeCtrl::InsertText(const QTreeWidgetItem* item) {
    const QString name = NamePart(item->text(0));
    // A function block is inserted as a call: "FB_1 (Timer)" gives "CALL FB_1", while "ADD (Sum)"
    // gives just "ADD".
    return name.startsWith(u"FB_") ? u"CALL "_qs + name : name;
}

bool CInstructionTreeCtrl::InsertItem(QTreeWidgetItem* item) {
    if (!IsEntry(item) || !m_pFrame)
        return false;
    m_pFrame->InsertPaletteInstruction(InsertText(item));
    return true;
}

void CInstructionTreeCtrl::keyPressEvent(QKeyEvent* event) {
    QTreeWidgetItem* current = currentItem();
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool up = event->key() == Qt::Key_Up;
        // With three visible rows, Down on the third goes to the first and Up on the first to the
        // third. With no current item, Down starts at the top and Up at the bottom.
        CTreeCursor next = up ? GetPrevVisibleRef(current) : GetNextVisibleRef(current);
        if (!current || !next) {
            // Past either end: around to the other one.
            CTreeCursor edge = GetFirstVisibleRef();
            // The last visible item is found by walking down from the first until there is no next
            // one.
            if (up) {
                for (CTreeCursor after = edge; after; after = GetNextVisibleRef(after.Item()))
                    edge = after;
            }
            next = edge;
        }
        // In an empty tree there is no edge either, and the selection stays as it is.
        if (next)
            setCurrentItem(next.Item());
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A group with children opens or closes; a group without any falls through to InsertItem,
        // which refuses it.
        if (current && current->childCount() > 0)
            current->setExpanded(!current->isExpanded());
        else
            InsertItem(current);
        return;
    case Qt::Key_F1:
        ShowHelp();
        return;
    default:
        CTreeCtrlEx::keyPressEvent(event);
    }
}

void CInstructionTreeCtrl::ShowHelp() {
    const QTreeWidgetItem* item = currentItem();
    if (!item)
        return;
    // An entry is looked up by its name without the description, a group by its whole caption.
    const QString keyword = IsEntry(item) ? NamePart(item->text(0)) : item->text(0);
    if (!keyword.isEmpty())
        ShowHelpIndex(keyword);
}

void CInstructionTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    if (item && IsEntry(item)) {
        setCurrentItem(item);
        // The focus moves to the document only after an insertion, so that typing can go on there.
        if (InsertItem(item) && m_pFrame)
            m_pFrame->FocusActiveChild();
        return;
    }
    // Groups and empty space are left to the base class, which opens and closes groups.
    CTreeCtrlEx::mouseDoubleClickEvent(event);
}

void CInstructionTreeCtrl::mousePressEvent(QMouseEvent* event) {
    CTreeCtrlEx::mousePressEvent(event);
    m_pPressItem = event->button() == Qt::LeftButton ? itemAt(event->position().toPoint()) : nullptr;
    // Kept in screen coordinates, the same as the points that the move handler compares with it.
    m_pressPoint = event->globalPosition().toPoint();
    if (m_pPressItem)
        setCurrentItem(m_pPressItem);
}

void CInstructionTreeCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint screenPoint = event->globalPosition().toPoint();
    if (m_pDragItem) {
        MoveDrag(screenPoint);
        return;
    }
    // The distance is the sum of both directions: with a start distance of 10, moving 6 across and
    // 4 down begins the drag. Groups cannot be dragged, as IsEntry refuses them.
    if ((event->buttons() & Qt::LeftButton) && IsEntry(m_pPressItem) &&
        (screenPoint - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        BeginDrag(m_pPressItem, m_pressPoint);
        // Sets the cursor and the picture for the present position at once, without waiting for
        // the next move.
        MoveDrag(screenPoint);
        return;
    }
    CTreeCtrlEx::mouseMoveEvent(event);
}

void CInstructionTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (m_pDragItem) {
        EndDrag(event->globalPosition().toPoint());
        return;
    }
    m_pPressItem = nullptr;
    CTreeCtrlEx::mouseReleaseEvent(event);
}

// The drag keeps the mouse until the button goes up, so the decision where it may drop is the frame's
// (the active document's), not that of whatever widget lies under the mouse.
void CInstructionTreeCtrl::BeginDrag(QTreeWidgetItem* item, const QPoint& screenPoint) {
    // From here on m_pDragItem being set is what sends moves and the release to the drag instead
    // of the base class.
    m_pDragItem = item;
    setCurrentItem(item);
    m_pDragImage = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    // The picture lies around the mouse and must not take its events.
    m_pDragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPixmap picture(u":/workspace/pictures/617.xpm"_qs);
    if (!picture.isNull())
        picture.setMask(picture.createMaskFromColor(Qt::white));
    m_pDragImage->setPixmap(picture);
    m_pDragImage->move(screenPoint - QPoint(15, 15));
    m_pDragImage->show();
    // Moves and the release reach the tree even outside its area; EndDrag has to give the mouse
    // back.
    grabMouse();
}

void CInstructionTreeCtrl::MoveDrag(const QPoint& screenPoint) {
    // The frame is asked on each move with the text that would be inserted, so the answer can
    // depend on both instruction and position.
    const bool accepted =
        m_pFrame && m_pFrame->CanDropPaletteInstruction(InsertText(m_pDragItem), screenPoint);
    viewport()->setCursor(accepted ? Qt::ArrowCursor : Qt::ForbiddenCursor);
    setCursor(accepted ? Qt::ArrowCursor : Qt::ForbiddenCursor);
    // The same offset as in BeginDrag, so the picture does not jump at the first move.
    if (m_pDragImage)
        m_pDragImage->move(screenPoint - QPoint(15, 15));
}

void CInstructionTreeCtrl::EndDrag(const QPoint& screenPoint) {
    // The text is taken first, while m_pDragItem still points to the item. The drag is then wound
    // up completely before the frame is called, so a drop that opens a window or rebuilds this
    // tree meets neither a grabbed mouse nor a kept item.
    const QString text = InsertText(m_pDragItem);
    m_pDragItem = nullptr;
    m_pPressItem = nullptr;
    releaseMouse();
    delete m_pDragImage;
    unsetCursor();
    viewport()->unsetCursor();
    viewport()->update();
    if (m_pFrame)
        m_pFrame->DropPaletteInstruction(text, screenPoint);
}

void CInstructionTreeCtrl::contextMenuEvent(QContextMenuEvent* event) {
    QTreeWidgetItem* item = itemAt(viewport()->mapFromGlobal(event->globalPos()));
    // The menu commands work on the current item, so the one under the mouse has to become current
    // first.
    if (item)
        setCurrentItem(item);
    // The menu is only for the library group and its members. A filtered palette has no such group
    // and so no menu.
    if (!m_pLibraryGroup || !item || (item != m_pLibraryGroup && item->parent() != m_pLibraryGroup))
        return;
    // The menu owns the popup and its actions, so it has to live until the chosen action has been
    // read.
    std::unique_ptr<QMenu> menu = LoadMenu(IDR_LIBRARY_MENU);
    QMenu* popup = GetTemplatePopupMenu(menu.get());
    if (!popup)
        return;
    for (QAction* action : popup->actions()) {
        // On the group itself the command is greyed, since there is no single unit to delete.
        if (action->data().toInt() == ID_DELETE_LIBRARY)
            action->setEnabled(CanDeleteLibraryEntry());
    }
    const QAction* chosen = popup->exec(event->globalPos());
    if (!chosen)
        return;
    if (chosen->data().toInt() == ID_IMPORT_LIBRARY)
        ImportLibrary();
    else if (chosen->data().toInt() == ID_DELETE_LIBRARY)
        DeleteLibraryEntry();
}

void CInstructionTreeCtrl::ImportLibrary() {
    const std::optional<QString> chosen =
        platform::PromptOpenFile(Text("200221"), {}, u"Files(*.EXP *.exp)"_qs);
    if (!chosen || chosen->isEmpty())
        return;
    CBaseData library;
    // The file must open and also be a library block before anything in the public folder is
    // touched.
    if (!library.OpenFile(*chosen, 1) || !library.IsSysFb()) {
        platform::MessageBoxByKey(u"210384"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    const QString folder = CTamberlinApp::GetPublicPath();
    if (!QDir().mkpath(folder)) {
        platform::MessageBoxByKey(u"210775"_qs, platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    // The library file keeps its name: PID.EXP is first written as PID.EXP.new and then renamed to
    // PID.EXP.
    const QString target = QDir(folder).filePath(QFileInfo(*chosen).fileName());
    if (QFileInfo::exists(target) &&
        platform::MessageBoxByKey(u"210170"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
            platform::IDYES)
        return;
    // Copied beside the old file first, so a failed copy leaves the library as it was.
    const QString copy = target + u".new"_qs;
    // QFile::copy does not overwrite, so a copy left by an interrupted import would block this
    // one.
    QFile::remove(copy);
    if (!QFile::copy(*chosen, copy))
        return;
    // QFile::rename does not replace an existing file either, so the old one has to go first.
    QFile::remove(target);
    if (!QFile::rename(copy, target)) {
        QFile::remove(copy);
        return;
    }
    RefreshLibrary();
}

bool CInstructionTreeCtrl::CanDeleteLibraryEntry() const {
    const QTreeWidgetItem* item = currentItem();
    return item && item != m_pLibraryGroup;
}

void CInstructionTreeCtrl::DeleteLibraryEntry() {
    const QTreeWidgetItem* item = currentItem();
    const CProjCenter* centre = theApp.GetProjCenter();
    tagFileProp entry;
    // The order matters: CanDeleteLibraryEntry rules out a null item before its text is read, and
    // entry is filled before dwLibrary is tested. That last test keeps the project's own units
    // from being deleted from disk.
    if (!CanDeleteLibraryEntry() || !centre || !centre->FindFileByName(NamePart(item->text(0)), entry) ||
        !entry.dwLibrary)
        return;
    if (platform::MessageBoxByKey(u"210173"_qs, platform::MB_OKCANCEL | platform::MB_ICONQUESTION) !=
        platform::IDOK)
        return;
    QFile::remove(entry.strPath);
    // Deletes the group's items, so item must not be used after this call.
    RefreshLibrary();
}

void CInstructionTreeCtrl::RefreshLibrary() {
    // Comes before the listing, because AddLibraryItems reads the project's file list. It runs
    // even when the palette shows no library group.
    ImportLibraryUnits();
    if (!m_pLibraryGroup)
        return;
    // takeChildren hands the items over to the caller, who has to delete them.
    qDeleteAll(m_pLibraryGroup->takeChildren());
    // No filter is needed, since the group exists only in an unfiltered palette.
    AddLibraryItems(m_pLibraryGroup, {});
    // The former current item may just have been deleted, so the group takes its place.
    setCurrentItem(m_pLibraryGroup);
}

void CInstructionTreeCtrl::RegisterMenus() {
    // The two commands sit inside one outer entry, the popup that contextMenuEvent takes out with
    // GetTemplatePopupMenu. Their numbers come back as the action's data.
    SetMenuItems(IDR_LIBRARY_MENU, {{u"485"_qs,
                                     0,
                                     false,
                                     {{u"200221"_qs, ID_IMPORT_LIBRARY, false, {}},
                                      {u"200042"_qs, ID_DELETE_LIBRARY, false, {}}}}});
}
