/*
 * Keeps a working copy of the module records and applies the rules for changing them. Load fills
 * the copy, the editing methods change only that copy, and Store writes it back; SetModel has to
 * come before Load, because the list kind picks the map. Slots are 0-based map keys while a
 * record's wSlot counts from 1, and the left module lives outside the map in its own member.
 * Register assignment names the operands from a running number, and the overlap functions turn
 * such names back into numbers to compare them.
 */
#include "ladrion/sysblock/modulerack.h"

#include "ladrion/sysblock/moduleoperands.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/sysblock/moduleregisters.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"

#include <algorithm>

QRect tagRackGeometry::RackRect() const {
    // A QRect made from two points includes both corners, so the area is one pixel wider and
    // higher than the bitmap.
    return QRect(QPoint(kPictureTop, kPictureTop),
                 QPoint(kPictureTop + rack.width(), kPictureTop + rack.height()));
}

QRect tagRackGeometry::LeftRect() const {
    if (leftTop == 0)
        return {};
    return QRect(QPoint(kPictureTop, leftTop + 23),
                 QPoint(kPictureTop + left.width(), leftTop + 23 + left.height()));
}

QRect tagRackGeometry::SlotRect(int index) const {
    const int x = SlotLeft(index);
    return QRect(QPoint(x, kPictureTop), QPoint(x + slot.width(), kPictureTop + rack.height()));
}

// Tests the left picture first, then the area left of slot 0, then the slots. Dividing by the
// pitch gives a slot, which its own rectangle must confirm, so gaps between pictures hit nothing.
// With SlotLeft(0) = 24, pitch 50 and slot width 40, x = 119 gives 95 / 50 = 1, but slot 1 covers
// 74 to 114, so the result is kNoPicture.
int RackHitTest(const tagRackGeometry& g, QPoint p) {
    const QRect leftRect = g.LeftRect();
    if (!leftRect.isEmpty() && leftRect.contains(p))
        return kLeftPicture;
    if (p.x() < g.SlotLeft(0))
        return g.RackRect().contains(p) ? kRackPicture : kNoPicture;
    const int last = qMin(g.usableSlots, kRackSlots) - 1;
    if (g.pitch <= 0 || last < 0)
        return kNoPicture;
    const QRect lastRect = g.SlotRect(last);
    if (p.x() > lastRect.right() || p.y() < kPictureTop || p.y() > lastRect.bottom())
        return kNoPicture;
    const int d = (p.x() - g.SlotLeft(0)) / g.pitch;
    if (d > last || !g.SlotRect(d).contains(p))
        return kNoPicture;
    return d;
}

QString ModuleDisplayName(const QString& name) {
    const QString text = platform::LookupText(name);
    return text.isEmpty() ? name : text;
}

CModuleRack::CModuleRack() = default;
CModuleRack::~CModuleRack() = default;

void CModuleRack::SetModel(int listKind, bool hasLeft, int usableSlots) {
    m_nListKind = listKind;
    m_bHasLeft = hasLeft;
    // Drop and Move compare slots with this count alone, so the upper bound keeps their targets
    // inside the rack.
    m_nUsableSlots = qBound(0, usableSlots, kRackSlots);
}

void CModuleRack::Load(const tagSysBlockInfo& info, const SpecModal* left) {
    m_map = m_nListKind == 2 ? info.ModuleListMR : info.SpedModals;
    // Cleared first, so that a left module from an earlier load does not survive when the model
    // has no left extension or the argument is null.
    m_left = SpecModal();
    if (m_bHasLeft && left)
        m_left = *left;
    // Entries the pictures cannot show (a position beyond 15, a picture index of 54 or more) stay in the
    // copy, so that saving writes them back unchanged.
}

void CModuleRack::Store(tagSysBlockInfo& info, SpecModal* left) const {
    (m_nListKind == 2 ? info.ModuleListMR : info.SpedModals) = m_map;
    if (left)
        *left = m_left;
}

SpecModal* CModuleRack::ModuleAt(int slot) const {
    // The left record exists even when nothing is placed; an identifier of 0 marks it empty. The
    // const_cast lets callers of this const method change the record.
    if (slot == kLeftPicture)
        return m_left.wId != 0 ? const_cast<SpecModal*>(&m_left) : nullptr;
    if (slot < 0 || slot >= kRackSlots)
        return nullptr;
    return m_map.Lookup(quint16(slot));
}

bool CModuleRack::IsLeftModule(const QString& name) const {
    if (!m_pDescription)
        return false;
    int type = 0, picture = 0, count = 0;
    quint16 id = 0;
    return m_pDescription->FindModuleByName(ModuleDisplayName(name), type, id, picture, count, 1) != 0;
}

// Answers without building a record. The usable slot count and the picture index are tested only
// in Drop, so a yes here can still end in a refusal.
bool CModuleRack::CanDropOn(const QString& name, int slot) const {
    if (slot == kRackPicture || slot == kNoPicture || IsOccupied(slot))
        return false;
    if (slot == kLeftPicture && !m_bHasLeft)
        return false;
    return IsLeftModule(name) == (slot == kLeftPicture);
}

std::unique_ptr<SpecModal> CModuleRack::CreateModule(const QString& name, bool left) const {
    if (!m_pDescription)
        return nullptr;
    const QString shown = ModuleDisplayName(name);
    int type = 0, picture = 0, count = 0;
    quint16 id = 0;
    if (!m_pDescription->FindModuleByName(shown, type, id, picture, count, left ? 1 : 0))
        return nullptr;
    auto module = std::make_unique<SpecModal>(shown, count);
    // Type 255 gets its identifier, type and picture by hand; other types are filled by the
    // description, and a failure there discards the new record.
    if (type == 255) {
        module->wId = id;
        module->nKind = type;
        module->nPrivate1 = picture;
    } else if (!m_pDescription->LoadSpecModal(module.get(), left ? 1 : 0)) {
        return nullptr;
    }
    return module;
}

CModuleRack::DropResult CModuleRack::Drop(const QString& name, int slot) {
    if (slot == kRackPicture || slot == kNoPicture || IsOccupied(slot))
        return DropResult::Refused;
    const bool left = slot == kLeftPicture;
    if (left && !m_bHasLeft)
        return DropResult::Refused;
    if (!left && (slot >= m_nUsableSlots || int(m_map.Modules().size()) >= m_nUsableSlots))
        return DropResult::Refused;
    std::unique_ptr<SpecModal> module = CreateModule(name, left);
    if (!module)
        return DropResult::Unknown;
    if (!CanPlace(module.get()))
        return DropResult::Refused;
    if (left) {
        m_left = *module;
        m_left.wSlot = -1;
        return DropResult::Placed;
    }
    // The map key stays 0-based: a drop on slot 3 stores wSlot 4 under key 3.
    module->wSlot = qint16(slot + 1);
    return m_map.SetAt(quint16(slot), std::move(module)) ? DropResult::Placed : DropResult::Refused;
}

// Searches circularly for a free slot: with 4 usable slots, slot 2 selected and slots 2 and 3
// occupied, it returns 0. When all are occupied it ends at the start and returns that occupied
// slot, which Drop then refuses.
int CModuleRack::InsertTarget(const QString& name, int selected) const {
    if (IsLeftModule(name))
        return kLeftPicture;
    if (m_nUsableSlots <= 0)
        return kNoPicture;
    const int start = selected >= 0 && selected < m_nUsableSlots ? selected : 0;
    int slot = start;
    while (IsOccupied(slot)) {
        slot = (slot + 1) % m_nUsableSlots;
        if (slot == start)
            break;
    }
    return slot;
}

// Works on map slots only, so the left module cannot be moved. An empty source fails in CanPlace.
// These refusals come before Take, which removes the record from the map.
bool CModuleRack::Move(int from, int to) {
    if (from < 0 || to < 0 || to >= m_nUsableSlots || from == to || IsOccupied(to))
        return false;
    if (!CanPlace(m_map.Lookup(quint16(from))))
        return false;
    // The same record moves: its address and parameters stay.
    std::unique_ptr<SpecModal> module = m_map.Take(quint16(from));
    module->wSlot = qint16(to + 1);
    m_map.SetAt(quint16(to), std::move(module));
    return true;
}

bool CModuleRack::Remove(int slot) {
    if (!IsOccupied(slot))
        return false;
    if (slot == kLeftPicture)
        m_left = SpecModal();
    else
        m_map.RemoveKey(quint16(slot));
    return true;
}

void CModuleRack::RemoveAll() {
    m_map.DeleteAll();
    m_left = SpecModal();
}

bool CModuleRack::CanAssignRegisters() const {
    if (m_nListKind != 2)
        return false;
    return !m_map.IsEmpty() || (m_bHasLeft && m_left.wId != 0 && (m_left.nKind == 55 || m_left.nKind == 56));
}

namespace {

// Next returns the current name and then advances: from D100, Next(2) returns D100 and leaves n at
// 102.
struct NumberWalk {
    QString letters;
    int n = 0;
    QString Next(int step = 1) {
        const QString text = letters + QString::number(n);
        n += step;
        return text;
    }
};

void NameModuleLevel(SpecModal& module, NumberWalk& walk, int names) {
    for (int i = 0; i < names; ++i)
        module.strElem[size_t(i)] = walk.Next();
}

// Names only the first register of each channel; numbersEach reserves the numbers behind it. Type
// 31 started at D100 takes D100 to D102 for the module, then D103, D105, D107 and D109 for its
// channels, and the next module starts at D111.
void NameChannels(SpecModal& module, NumberWalk& walk, int channels, int numbersEach) {
    for (int c = 0; c < channels; ++c)
        module.R[0][size_t(c)] = walk.Next(numbersEach);
}

void NameFromLayout(SpecModal& module, NumberWalk& walk, const tagModuleOperandLayout& layout) {
    AssignModuleOperands(module, layout, walk.letters, walk.n, 2);
    // AssignModuleOperands gets the number by value, so the walk is advanced here by the words
    // just named: 3 + 2 * 24 = 51 for weighing, 3 + 2 * 25 = 53 for the counter. A weighing module
    // at D100 leaves the walk at D151.
    walk.n += ModuleOperandWordCount(layout, 2);
}

// A type with no branch keeps its names and takes no numbers from the walk.
void AssignModule(SpecModal& module, NumberWalk& walk) {
    const int type = module.nKind;
    if ((type >= 20 && type <= 24) || (type >= 36 && type <= 39)) {
        NameModuleLevel(module, walk, 3);
    } else if (type == 25 || type == 28) {
        NameModuleLevel(module, walk, 3);
        NameChannels(module, walk, 4, 1);
    } else if (type == 26 || type == 27 || type == 29 || type == 30) {
        NameModuleLevel(module, walk, 3);
        NameChannels(module, walk, 8, 1);
    } else if (type == 31) {
        NameModuleLevel(module, walk, 3);
        NameChannels(module, walk, 4, 2);
    } else if (type == 32) {
        NameModuleLevel(module, walk, 5);
        NameChannels(module, walk, 4, 2);
    } else if (type == 33) {
        NameModuleLevel(module, walk, 5);
        NameChannels(module, walk, 8, 2);
    } else if (type == 34) {
        NameFromLayout(module, walk, kWeighingLayout);
    } else if (type == 35) {
        NameFromLayout(module, walk, kCounterLayout);
    }
}

} // namespace

void CModuleRack::SetStartRegister(const QString& start) {
    QString letters;
    int number = 0;
    const bool valid = g_GetElemAddress(start, letters, number, ZQM_DATA_INT) == ELEM_ADDR_VALID;
    m_strStart = valid ? start.trimmed().toUpper() : QStringLiteral("D0");
}

// The text is parsed into the walk before anything changes, so a bad one leaves all names and the
// start register as they were. The left module is numbered last, after the map.
bool CModuleRack::AssignRegisters(const QString& start) {
    NumberWalk walk;
    if (g_GetElemAddress(start, walk.letters, walk.n, ZQM_DATA_INT) != ELEM_ADDR_VALID)
        return false;
    m_strStart = start.trimmed().toUpper();
    for (const auto& [position, module] : m_map.Modules())
        if (position < kRackSlots && module)
            AssignModule(*module, walk);
    if (m_left.wId != 0 && (m_left.nKind == 55 || m_left.nKind == 56))
        NameChannels(m_left, walk, 3, 1);
    return true;
}

namespace {

// Names that g_GetElemAddress rejects are dropped, so the result can be shorter than the input.
QList<tagUsedNumber> NumbersOf(const QStringList& registers, const QString& user) {
    QList<tagUsedNumber> numbers;
    for (const QString& name : registers) {
        tagUsedNumber use;
        use.strUser = user;
        int number = 0;
        if (g_GetElemAddress(name, use.strLetters, number, 0) != ELEM_ADDR_VALID)
            continue;
        use.nNumber = number;
        numbers.append(use);
    }
    return numbers;
}

} // namespace

// Takes the largest D number on the lower slots and adds 1, ignoring other letters: a highest D150
// gives D151. The initial -1 means none was found, so a used D0 still leads to D1.
QString CModuleRack::NextRegister(int slot) const {
    int next = -1;
    for (const auto& [position, module] : m_map.Modules()) {
        if (!module || position >= slot || position >= kRackSlots)
            continue;
        for (const tagUsedNumber& use : NumbersOf(ModuleRegisterNames(*module), {}))
            if (use.strLetters == u"D")
                next = std::max(next, int(use.nNumber) + 1);
    }
    return next < 0 ? m_strStart : QStringLiteral("D%1").arg(next);
}

QStringList CModuleRack::RegistersOf(int slot) const {
    if (slot == kLeftPicture)
        return m_bHasLeft && m_left.wId != 0 ? LeftModuleRegisterNames(m_left) : QStringList();
    const SpecModal* module = ModuleAt(slot);
    return module ? ModuleRegisterNames(*module) : QStringList();
}

UsedRanges CModuleRack::ModuleUses(int exceptSlot) const {
    QList<tagUsedNumber> numbers;
    const auto add = [&](int slot, const SpecModal& module) {
        if (slot == exceptSlot)
            return;
        // The user text carries the 1-based position, as wSlot does, and -1 for the left module.
        const QString user =
            platform::FormatText(g_language.GetString(u"3996031"_qs, 1), ModuleDisplayName(module.strName),
                                 slot < 0 ? -1 : slot + 1);
        numbers += NumbersOf(RegistersOf(slot), user);
    };
    for (const auto& [position, module] : m_map.Modules())
        if (module && position < kRackSlots)
            add(position, *module);
    if (m_bHasLeft && m_left.wId != 0)
        add(kLeftPicture, m_left);
    return MakeUsedRanges(numbers);
}

QStringList OverlapLines(const QStringList& registers, const UsedRanges& others) {
    QStringList lines;
    for (const tagUsedRange& run : MakeUsedRanges(NumbersOf(registers, u"-"_qs))) {
        const QStringList users = RangeUsers(others, run.strLetters, run.nFirst, run.nLast);
        if (users.isEmpty())
            continue;
        // X and Y numbers are written in octal: a run from 8 to 15 reads X10-X17. The line names
        // the whole run, not just the part that others use.
        const int base = run.strLetters == u"X" || run.strLetters == u"Y" ? 8 : 10;
        const QString first = run.strLetters + QString::number(run.nFirst, base);
        const QString registersText = run.nFirst == run.nLast
                                          ? first
                                          : first + u'-' + run.strLetters + QString::number(run.nLast, base);
        lines << platform::FormatText(g_language.GetString(u"3996021"_qs, 1), registersText,
                                      users.join(u", "_qs));
    }
    return lines;
}
