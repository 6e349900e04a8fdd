#pragma once
// The module rack without widgets: which module sits on which slot, the left module, and the rules of
// placing, dropping, inserting, moving, removing, register assignment and saving. The rack view shows it
// and forwards its operations here.

#include "baslet/core/usedranges.h"
#include "baslet/sysblock/extmodulemap.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class ISpecModalDobrin;
struct tagSysBlockInfo;

// Picture slot indices besides the positions 0 to 15.
inline constexpr int kRackPicture = -1;
inline constexpr int kLeftPicture = -2;
inline constexpr int kNoPicture = -3;
inline constexpr int kRackSlots = 16;
// Bitmaps exist for the module pictures below this index.
inline constexpr int kModulePictures = 54;
// Picture controls draw their bitmap this far below their top.
inline constexpr int kPictureTop = 24;

// Where the pictures lie, in view coordinates before scrolling.
struct tagRackGeometry {
    QSize rack;      // the rack bitmap
    QSize left;      // the left module pictures (picture 32)
    QSize slot;      // the slot pictures
    int leftTop = 0; // the model's left extension value; 0: no left picture
    int rightExtendLeft = 0;
    int pitch = 0;
    int usableSlots = 15;

    QRect RackRect() const;
    QRect LeftRect() const; // empty without a left extension
    QRect SlotRect(int index) const;
    int SlotLeft(int index) const { return kPictureTop + rightExtendLeft + index * pitch; }
};

// The picture under a point of the view's content (scroll offsets already added): a slot 0 to the usable
// count minus 1, kRackPicture, kLeftPicture or kNoPicture. A pitch of 0 leaves the slot area without hits.
int RackHitTest(const tagRackGeometry& geometry, QPoint contentPoint);

class CModuleRack {
public:
    CModuleRack();
    ~CModuleRack();

    // The model's module list kind (2: the MR module list map, otherwise the special-module map) and
    // whether it has a left extension.
    void SetModel(int listKind, bool hasLeft, int usableSlots);
    // The description of the project's modules; the caller keeps it.
    void SetDescription(ISpecModalDobrin* description) { m_pDescription = description; }
    ISpecModalDobrin* GetDescription() const { return m_pDescription; }
    int GetListKind() const { return m_nListKind; }
    bool HasLeft() const { return m_bHasLeft; }
    int GetUsableSlots() const { return m_nUsableSlots; }

    void Load(const tagSysBlockInfo& info, const SpecModal* left);
    // Writes the rack over the map of the list kind and the left module.
    void Store(tagSysBlockInfo& info, SpecModal* left) const;

    const CSpecModalsMap& Modules() const { return m_map; }
    const SpecModal& Left() const { return m_left; }
    SpecModal& Left() { return m_left; }
    // The record of a picture slot index (the left module only when it has an identifier), or null.
    SpecModal* ModuleAt(int slot) const;
    bool IsOccupied(int slot) const { return ModuleAt(slot) != nullptr; }

    // Whether the name (its display text) is a left module of the description.
    bool IsLeftModule(const QString& name) const;
    // Whether a palette name may go onto the picture.
    bool CanDropOn(const QString& name, int slot) const;
    // A new record for a palette name; null when the description does not know it or cannot fill it.
    std::unique_ptr<SpecModal> CreateModule(const QString& name, bool left) const;
    enum class DropResult { Placed, Refused, Unknown };
    // Drops a palette name onto a picture; Unknown when the description gave no record (the caller
    // reports it), Refused for the silent refusals.
    DropResult Drop(const QString& name, int slot);
    // The picture a palette double-click drops onto, starting from the selected one.
    int InsertTarget(const QString& name, int selected) const;
    // Moves the module of one slot onto an empty slot; the record keeps its content.
    bool Move(int from, int to);
    // Removes the module of a picture; false when there was none.
    bool Remove(int slot);
    void RemoveAll();
    // Gives the modules consecutive registers from a word element ("D100"), which becomes the rack's start
    // register; false when the text is none.
    bool AssignRegisters(const QString& start);
    const QString& StartRegister() const { return m_strStart; }
    // The start register kept with the project; an empty or unreadable one leaves D0.
    void SetStartRegister(const QString& start);
    // Whether command 2130 has something to number.
    bool CanAssignRegisters() const;
    // Where the automatic assignment of the module of a slot starts: after the highest D register of the
    // modules on the slots before it, else at the rack's start register (the last one given to the rack's
    // assignment, D0 before any).
    QString NextRegister(int slot) const;
    // The registers the module of a picture slot ties to the controller.
    QStringList RegistersOf(int slot) const;
    // The registers of every module but the one of the picture slot, each named by its module and position.
    UsedRanges ModuleUses(int exceptSlot) const;

private:
    static bool CanPlace(const SpecModal* module) { return module && module->nPrivate1 < kModulePictures; }

    CSpecModalsMap m_map;
    SpecModal m_left;
    ISpecModalDobrin* m_pDescription = nullptr;
    int m_nListKind = 2;
    bool m_bHasLeft = false;
    int m_nUsableSlots = 15;
    QString m_strStart = QStringLiteral("D0");
};

// One line per run of the registers that others use: "D0-D9: used by ..." with the users named; none when
// nothing overlaps.
QStringList OverlapLines(const QStringList& registers, const UsedRanges& others);

// The text of a module name key; the name itself when the language table has none.
QString ModuleDisplayName(const QString& name);
