/*
 * Holds a program unit's local variables and the operations on them: editing limits, address
 * assignment, look-up, printing, comparison and archiving. Most kinds keep their variables as
 * items in m_items, while function blocks and functions use a separate variable set, so printing,
 * comparing and archiving first decide which of the two applies. Look-ups go through two hash maps
 * of raw pointers into m_items, which RefreshMap rebuilds. Code that changes a name or address
 * directly on an item must refresh the maps itself, because the item does not know its table.
 */
#include "baslet/core/lvtlist.h"

#include "baslet/core/comparealign.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"
#include "platform/archive.h"

#include <algorithm>

namespace {

// Language key of the text shown when the local element areas of the model are too small.
const QString kKeyLocalAddressOverflow = QStringLiteral("212801");

// Marks the table's own copies of structures; UpdateStruct adds it to names and references and
// takes it off again.
const QString kSysPrefix = QStringLiteral("SYS_");
// Retention texts of the print lines.
const QString kKeyHold = QStringLiteral("211035");
const QString kKeyNotHold = QStringLiteral("211036");

// The class has no copy: a copy goes through the archive form.
std::unique_ptr<CCustomVarData> CopyVarSet(const CCustomVarData& data) {
    // The set is written to memory and read back, so the copy shares no objects with the source.
    CMemFile mem;
    {
        CArchive out(&mem, CArchive::store);
        // Serialize handles both directions and is therefore not const; here the archive is
        // storing, so the cast only allows the call.
        const_cast<CCustomVarData&>(data).Serialize(out);
        // Closing flushes the archive's buffer into the memory file; without it the read below
        // could meet a truncated record.
        out.Close();
    }
    mem.SeekToBegin();
    auto copy = std::make_unique<CCustomVarData>();
    CArchive in(&mem, CArchive::load);
    copy->Serialize(in);
    // The two names are set by hand, so the copy has them whatever the archive form carries.
    copy->m_strTableName = data.m_strTableName;
    copy->m_strInstName = data.m_strInstName;
    return copy;
}

// Builds the key under which names are stored and sought: "#speed" and "Speed" both give "SPEED".
// Only one leading "#" is dropped.
QString NameKey(const QString& name) {
    return (name.startsWith(u'#') ? name.mid(1) : name).toUpper();
}

struct TypeText {
    int type;
    const char16_t* text;
};
// Serves both directions, type to text and text to type, so a type added here is known to
// GetDataTypeStr and SetDataTypeStr alike. GetWordCount has its own switch and must be extended
// with it.
constexpr TypeText kTypeTexts[] = {
    {ZQM_DATA_BOOL, u"BOOL"}, {ZQM_DATA_INT, u"INT"}, {ZQM_DATA_DINT, u"DINT"}, {ZQM_DATA_REAL, u"REAL"}};

// Indexed by the value of EnumParamIOType, so the order must follow the enum.
constexpr const char16_t* kIOTexts[] = {u"IN", u"OUT", u"IN_OUT", u"TEMP"};

} // namespace

CLVTItem::CLVTItem(const QString& name, EnumParamIOType io, int dataType, const QString& address,
                   const QString& comment)
    : m_strName(name), m_eIOType(io), m_nDataType(dataType), m_strAddress(address), m_strComment(comment) {}

QString CLVTItem::IOTypeText(EnumParamIOType io) {
    // The clamp keeps a value outside the enum from reading past the table: -1 gives "IN" and 7
    // gives "TEMP".
    return QString::fromUtf16(kIOTexts[std::clamp(int(io), 0, 3)]);
}

EnumParamIOType CLVTItem::IOTypeFromText(const QString& text) {
    for (int i = 0; i < 4; ++i)
        if (text.compare(QString::fromUtf16(kIOTexts[i]), Qt::CaseInsensitive) == 0)
            return EnumParamIOType(i);
    // CanModifyIO depends on this fallback too: it counts an unrecognised text as a change to
    // TEMP.
    return PARAM_IO_TEMP;
}

QString CLVTItem::GetIOTypeStr() const {
    return IOTypeText(m_eIOType);
}

void CLVTItem::SetIOTypeStr(const QString& text) {
    m_eIOType = IOTypeFromText(text);
}

QString CLVTItem::GetDataTypeStr() const {
    for (const TypeText& t : kTypeTexts)
        if (t.type == m_nDataType)
            return QString::fromUtf16(t.text);
    return QStringLiteral("BOOL");
}

void CLVTItem::SetDataTypeStr(const QString& text) {
    // Set first, so that a text matching no table entry leaves BOOL rather than the previous type.
    m_nDataType = ZQM_DATA_BOOL;
    for (const TypeText& t : kTypeTexts)
        if (text.compare(QString::fromUtf16(t.text), Qt::CaseInsensitive) == 0)
            m_nDataType = t.type;
}

// The 0 of a BOOL also tells ReAssignAddress that the variable belongs in the bit area instead of
// the word area.
int CLVTItem::GetWordCount() const {
    switch (m_nDataType) {
    case ZQM_DATA_INT:
        return 1;
    case ZQM_DATA_DINT:
    case ZQM_DATA_REAL:
        return 2;
    default:
        return 0;
    }
}

// The check result and the compare mark take no part, since they describe the state of a table and
// not the variable itself. Unlike name and address, the comment is compared with case.
bool CLVTItem::IsSameAs(const CLVTItem& other) const {
    return m_strName.compare(other.m_strName, Qt::CaseInsensitive) == 0 && m_eIOType == other.m_eIOType &&
           m_nDataType == other.m_nDataType &&
           m_strAddress.compare(other.m_strAddress, Qt::CaseInsensitive) == 0 &&
           m_strComment == other.m_strComment;
}

// Record: name, IO class (i32), data type (i32), address, comment, check result (i32).
void CLVTItem::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strName << qint32(m_eIOType) << qint32(m_nDataType) << m_strAddress << m_strComment
           << qint32(m_nCheckResult);
    } else {
        qint32 io = 0, type = 0, check = 0;
        // The order must match the storing branch exactly, as the record has no field tags.
        ar >> m_strName >> io >> type >> m_strAddress >> m_strComment >> check;
        // An IO class outside the enum is refused here because it would otherwise be cast into a
        // value no other method expects. The strings are already overwritten at this point, so
        // after the exception the item is only partly loaded; CLVTList::Serialize reads into a
        // temporary table for that reason.
        if (io < PARAM_IO_IN || io > PARAM_IO_TEMP)
            throw CArchiveException(CArchiveException::invalidFile, ar.m_strFileName);
        m_eIOType = EnumParamIOType(io);
        m_nDataType = type;
        m_nCheckResult = check;
        // The mark is not part of the record; a loaded item starts as not compared.
        m_byCompare = MARK_EQUAL;
    }
}

// Constructor and destructor are defined here because the header only forward-declares
// CCustomVarData and CVarItem, and unique_ptr needs the complete types to destroy them.
CLVTList::CLVTList() = default;
CLVTList::~CLVTList() = default;

CLVTList::CLVTList(const CLVTList& other) {
    *this = other;
}

CLVTList& CLVTList::operator=(const CLVTList& other) {
    // Without this test, assigning a table to itself would clear the items before they are copied.
    if (this == &other)
        return *this;
    m_nPOUType = other.m_nPOUType;
    m_items.clear();
    for (const auto& item : other.m_items)
        m_items.push_back(std::make_unique<CLVTItem>(*item));
    m_pVarData = other.m_pVarData ? CopyVarSet(*other.m_pVarData) : nullptr;
    m_structs.clear();
    for (const auto& structure : other.m_structs)
        m_structs.push_back(structure->Copy(1));
    // The maps are rebuilt instead of copied, since the other table's maps point to its own items.
    RefreshMap();
    return *this;
}

// Takes ownership and destroys the previous set, so pointers obtained earlier from GetVarData
// become invalid.
void CLVTList::SetVarData(std::unique_ptr<CCustomVarData> data) {
    m_pVarData = std::move(data);
}

void CLVTList::SetStructs(std::vector<std::unique_ptr<CVarItem>> structs) {
    m_structs = std::move(structs);
}

CLVTItem* CLVTList::GetAt(int index) const {
    if (index < 0 || index >= GetSize())
        throw CInvalidArgException(QStringLiteral("local variable index %1 out of range").arg(index));
    return m_items[size_t(index)].get();
}

void CLVTList::Add(std::unique_ptr<CLVTItem> item) {
    // The item must not be null, because RefreshMap dereferences each entry. The limits are not
    // checked here; callers ask CanAddLine or CanInsertLine beforehand.
    m_items.push_back(std::move(item));
    RefreshMap();
}

CLVTItem* CLVTList::AddElemAt(int index) {
    // An index outside the table is moved to the nearest end, so this does not raise an exception
    // as GetAt does.
    index = std::clamp(index, 0, GetSize());
    auto item = std::make_unique<CLVTItem>();
    if (index < GetSize())
        item->SetIOType(m_items[size_t(index)]->GetIOType());
    CLVTItem* added = item.get();
    // The maps need no refresh: the new item has neither name nor address, and shifting the
    // unique_ptrs leaves the items at their places in memory.
    m_items.insert(m_items.begin() + index, std::move(item));
    return added;
}

// A count of zero or less adds nothing. The blank items have no keys, so the maps stay correct.
void CLVTList::AddElemToEnd(int count) {
    for (int i = 0; i < count; ++i)
        m_items.push_back(std::make_unique<CLVTItem>());
}

std::unique_ptr<CLVTItem> CLVTList::RemoveAt(int index) {
    GetAt(index); // range check
    std::unique_ptr<CLVTItem> item = std::move(m_items[size_t(index)]);
    // The moved-from slot is null and has to be erased before RefreshMap walks the table.
    m_items.erase(m_items.begin() + index);
    RefreshMap();
    return item;
}

void CLVTList::RemoveAll() {
    m_items.clear();
    RefreshMap();
}

// With temp true this counts the TEMP items, with false the IN, OUT and IN_OUT items together,
// matching the two limits.
int CLVTList::CountIO(bool temp) const {
    return int(std::count_if(m_items.begin(), m_items.end(),
                             [temp](const auto& i) { return (i->GetIOType() == PARAM_IO_TEMP) == temp; }));
}

bool CLVTList::CanAddLine(int count) const {
    // Counts the new lines as TEMP, which is what AddElemToEnd creates. With 60 TEMP items, 4 more
    // are allowed and 5 are not.
    return count + CountIO(true) <= kMaxTemp;
}

// The last item of an IO class cannot be deleted, so each class present in the table keeps at
// least one line.
bool CLVTList::CanDelLine(int index) const {
    if (index < 0 || index >= GetSize())
        return false;
    const EnumParamIOType io = m_items[size_t(index)]->GetIOType();
    for (int i = 0; i < GetSize(); ++i)
        if (i != index && m_items[size_t(i)]->GetIOType() == io)
            return true;
    return false;
}

bool CLVTList::CanInsertLine(int index) const {
    if (m_items.empty())
        return true;
    // The new line takes the IO class of the line it is inserted at.
    const bool temp = m_items[size_t(std::clamp(index, 0, GetSize() - 1))]->GetIOType() == PARAM_IO_TEMP;
    // The comparison is strict because room for one more line is needed: 63 TEMP items still allow
    // an insertion, 64 do not.
    if (temp)
        return CountIO(true) < kMaxTemp;
    return CountIO(false) < kMaxParams;
}

bool CLVTList::CanModifyIO(int index, const QString& ioText) const {
    if (index < 0 || index >= GetSize())
        return false;
    const bool wasTemp = m_items[size_t(index)]->GetIOType() == PARAM_IO_TEMP;
    const bool toTemp = CLVTItem::IOTypeFromText(ioText) == PARAM_IO_TEMP;
    // A change among IN, OUT and IN_OUT leaves both counts as they are, so it is allowed even when
    // the table is full.
    if (wasTemp == toTemp)
        return true;
    // The item is not yet counted in its target group, hence the 1. With 16 parameters, turning a
    // TEMP into an IN would make 17 and is refused.
    return toTemp ? CountIO(true) + 1 <= kMaxTemp : CountIO(false) + 1 <= kMaxParams;
}

void CLVTList::CheckNameUnique() {
    // Two passes are needed, because the first item of a name can only be marked once the later
    // ones have been counted. Empty names are not counted, so several blank lines are no
    // duplicates.
    QHash<QString, int> counts;
    for (const auto& item : m_items)
        if (!item->GetValueName().isEmpty())
            ++counts[item->GetValueName().toUpper()];
    for (const auto& item : m_items) {
        const bool duplicate = counts.value(item->GetValueName().toUpper()) > 1;
        // Only the duplicate bit is cleared; other bits of the check result survive.
        const int check = item->GetCheckResult() & ~CLVTItem::CHECK_DUPLICATE;
        item->SetCheckResult(duplicate ? check | CLVTItem::CHECK_DUPLICATE : check);
    }
}

void CLVTList::ReArrange() {
    // Relies on the enum values rising from IN to TEMP. The sort must be stable to keep the user's
    // order within a class.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const auto& a, const auto& b) { return a->GetIOType() < b->GetIOType(); });
}

// Works in two passes: the first reserves the addresses that stay, the second gives each remaining
// item the lowest free place. Suppose the model offers V0 to V9 and an INT keeps V0: a pending
// DINT then gets V1 and also occupies V2. Only the first word is written as the address.
void CLVTList::ReAssignAddress(QString& message, int keep, IHardwareDobrin* hardware, int index) {
    message.clear();
    struct Area {
        explicit Area(QString l) : letters(std::move(l)) {}
        QString letters;
        int first = 0;
        int last = -1; // empty until the model gives the range
        std::vector<bool> used;

        // Must be tested before Take or Free, which index the vector without a range check. With
        // the initial range 0 to -1 it is false for every n.
        bool Valid(int n, int width) const { return n >= first && n + width - 1 <= last; }
        void Take(int n, int width) {
            for (int k = 0; k < width; ++k)
                used[size_t(n - first + k)] = true;
        }
        bool Free(int n, int width) const {
            for (int k = 0; k < width; ++k)
                if (used[size_t(n - first + k)])
                    return false;
            return true;
        }
        // Parses "LM12" / "V7"; -1 when the address is not of this area.
        int Number(const QString& address) const {
            if (!address.startsWith(letters, Qt::CaseInsensitive))
                return -1;
            bool ok = false;
            // The rest after the letters must be a plain number: "V7" gives 7 and "VW7" gives -1.
            // The letters of the other area do not match either, so a variable changed from BOOL
            // to INT loses its LM address and gets a V address.
            const int n = address.mid(letters.size()).toInt(&ok);
            return ok && n >= 0 ? n : -1;
        }
    };
    Area bits(QStringLiteral("LM")), words(QStringLiteral("V"));
    // Without hardware, or when the model gives no usable range, the area is made empty. Every
    // item to be assigned there then ends without an address and is reported as an overflow.
    for (Area* area : {&bits, &words}) {
        int base = 10;
        if (hardware && hardware->GetSoftElementRange(area->letters, 10, area->first, area->last, base) &&
            area->last >= area->first)
            area->used.assign(size_t(area->last - area->first + 1), false);
        else
            area->last = area->first - 1;
    }
    auto areaOf = [&](const CLVTItem& item) -> Area& { return item.GetWordCount() ? words : bits; };
    // A BOOL has a word count of 0 but still takes one bit.
    auto width = [](const CLVTItem& item) { return std::max(1, item.GetWordCount()); };

    // Addresses that stay: every item outside the one asked for, and with keep the valid ones.
    std::vector<CLVTItem*> pending;
    for (int i = 0; i < GetSize(); ++i) {
        CLVTItem& item = *m_items[size_t(i)];
        Area& area = areaOf(item);
        const int n = area.Number(item.GetAddress());
        const bool mine = index < 0 || index == i;
        // A line without a name reserves nothing, and it loses its address only if it is among the
        // items asked for.
        if (item.GetValueName().isEmpty()) {
            if (mine)
                item.SetAddress(QString());
            continue;
        }
        // The order matters: Valid protects the vector access in Free. Of two items at the same
        // address, the earlier one keeps it, because the later one no longer finds it free.
        const bool valid = n >= 0 && area.Valid(n, width(item)) && area.Free(n, width(item));
        if ((!mine || keep) && valid) {
            area.Take(n, width(item));
            continue;
        }
        if (mine)
            pending.push_back(&item);
    }
    bool overflow = false;
    // Runs only after the whole table has been walked, so a new address cannot collide with one
    // reserved by a later item.
    for (CLVTItem* item : pending) {
        Area& area = areaOf(*item);
        const int w = width(*item);
        int n = area.first;
        // Tries each start in turn until the full width fits. With V0 and V2 taken in V0 to V9, a
        // DINT fails at 0, 1 and 2 and lands on V3.
        while (area.Valid(n, w) && !area.Free(n, w))
            ++n;
        if (!area.Valid(n, w)) {
            item->SetAddress(QString());
            // The loop goes on after an overflow, since a narrower item may still fit where a
            // two-word one did not.
            overflow = true;
            continue;
        }
        area.Take(n, w);
        item->SetAddress(area.letters + QString::number(n));
    }
    RefreshMap();
    if (overflow)
        message = g_language.GetString(kKeyLocalAddressOverflow, 1);
}

void CLVTList::UpdateAddrMap(const QString& oldKey, CLVTItem* item) {
    Q_UNUSED(oldKey);
    Q_UNUSED(item);
    // The table is small (at most 80 items): rebuilding keeps "first item wins" exact.
    RefreshMap();
}

void CLVTList::UpdateNameMap(const QString& oldKey, CLVTItem* item) {
    UpdateAddrMap(oldKey, item);
}

// Must run after items are removed or replaced, or the maps would hold pointers to destroyed
// items. The test with contains is what lets the first item win, as insert would overwrite it with
// the later one.
void CLVTList::RefreshMap() {
    m_mapName.clear();
    m_mapAddress.clear();
    for (const auto& item : m_items) {
        if (!item->GetValueName().isEmpty() && !m_mapName.contains(NameKey(item->GetValueName())))
            m_mapName.insert(NameKey(item->GetValueName()), item.get());
        if (!item->GetAddress().isEmpty() && !m_mapAddress.contains(item->GetAddress().toUpper()))
            m_mapAddress.insert(item->GetAddress().toUpper(), item.get());
    }
}

CLVTItem* CLVTList::FindByName(const QString& name) const {
    return m_mapName.value(NameKey(name), nullptr);
}

CLVTItem* CLVTList::FindByAddress(const QString& address) const {
    return m_mapAddress.value(address.toUpper(), nullptr);
}

// On failure, which includes a known name without an address, the output parameters keep their old
// values.
bool CLVTList::FindAddressByName(const QString& name, QString& address, int* dataType) const {
    const CLVTItem* item = FindByName(name);
    if (!item || item->GetAddress().isEmpty())
        return false;
    address = item->GetAddress();
    if (dataType)
        *dataType = item->GetDataType();
    return true;
}

bool CLVTList::FindNameByAddress(const QString& address, QString& name) const {
    const CLVTItem* item = FindByAddress(address);
    if (!item || item->GetValueName().isEmpty())
        return false;
    name = item->GetValueName();
    return true;
}

namespace {
// Shared end of the two comment look-ups. With no item it returns false and leaves the outputs
// untouched; an empty comment still counts as found.
bool CommentOf(const CLVTItem* item, QString& comment, QString* typeText) {
    if (!item)
        return false;
    comment = item->GetComment();
    if (typeText)
        *typeText = item->GetDataTypeStr();
    return true;
}
} // namespace

bool CLVTList::GetCommFromAddr(const QString& address, QString& comment, QString* typeText) const {
    return CommentOf(FindByAddress(address), comment, typeText);
}

bool CLVTList::GetCommFromName(const QString& name, QString& comment, QString* typeText) const {
    return CommentOf(FindByName(name), comment, typeText);
}

bool CLVTList::SetCommByAddr(const QString& address, const QString& comment) {
    CLVTItem* item = FindByAddress(address);
    if (!item)
        return false;
    // A comment is not a map key, so no refresh is needed.
    item->SetComment(comment);
    return true;
}

void CLVTList::GetAddrAndSymbolList(QStringList* addresses, QStringList* symbols,
                                    QStringList* comments) const {
    if (!addresses || !symbols)
        return;
    for (const auto& item : m_items) {
        // The item is skipped before anything is appended, so the same index in all lists refers
        // to the same variable. The lists are not cleared first.
        if (item->GetAddress().isEmpty() || item->GetCheckResult() != 0)
            continue;
        addresses->append(item->GetAddress());
        symbols->append(item->GetValueName());
        if (comments)
            comments->append(item->GetComment());
    }
}

void CLVTList::GetPrintStrArray(QStringList& lines) const {
    static constexpr int kWidths[] = {10, 33, 15, 15, 15, 20, 30};
    auto line = [](const QStringList& cells) {
        QString text;
        for (int c = 0; c < 7; ++c) {
            // Cells missing from a short list count as blank, so indexing stays within it.
            const QString cell = c < cells.size() ? cells[c] : QString();
            // Every column keeps at least one blank after its text so that long cells stay apart.
            text += c == 6 ? cell : cell.leftJustified(kWidths[c] - 1) + u' ';
        }
        return text;
    };
    // The header is the grid's column header text: "|"-separated, address column first.
    QStringList header = g_language.GetString(QStringLiteral("210148")).split(u'|');
    // A header text with fewer than seven parts cannot label all columns, so the English titles
    // replace it as a whole.
    if (header.size() < 7)
        header = {QStringLiteral("Address"), QStringLiteral("Name"), QStringLiteral("IO"),
                  QStringLiteral("Type"),    QStringLiteral("Init"), QStringLiteral("Hold"),
                  QStringLiteral("Comment")};
    lines.append(line(header));
    // When the kind calls for a variable set but none has been set, printing falls through to the
    // items.
    if (HasVarSet() && m_pVarData) {
        const bool fb = m_nPOUType == POU_FB;
        for (int i = 0; i < m_pVarData->GetCount(); ++i) {
            const CVarItem* var = m_pVarData->GetAt(i);
            const QString hold =
                fb ? g_language.GetString(var->m_bRetain ? kKeyHold : kKeyNotHold) : QString();
            // Initial value and retention are printed for function blocks only; a function gets
            // blanks there so that the remark stays in the last column.
            lines.append(line({var->m_strAddress, var->m_strName, var->GetIoTypeStr(), var->GetDataTypeName(),
                               fb ? var->GetInitValStr() : QString(), hold, var->GetRemark()}));
        }
        return;
    }
    for (const auto& item : m_items)
        lines.append(line({item->GetAddress(), item->GetValueName(), item->GetIOTypeStr(),
                           item->GetDataTypeStr(), QString(), QString(), item->GetComment()}));
}

int CLVTList::CompareData(const CLVTList& other) const {
    if (m_nPOUType != other.m_nPOUType)
        return 0;
    if (HasVarSet()) {
        // Two missing sets count as equal, one missing set as different.
        if (!m_pVarData || !other.m_pVarData)
            return !m_pVarData && !other.m_pVarData ? 1 : 0;
        return m_pVarData->CompareData(*other.m_pVarData) ? 1 : 0;
    }
    if (GetSize() != other.GetSize())
        return 0;
    // The comparison goes by position, so the same variables in a different order make the tables
    // differ. The structure copies are not compared.
    for (int i = 0; i < GetSize(); ++i)
        if (!m_items[size_t(i)]->IsSameAs(*other.m_items[size_t(i)]))
            return 0;
    return 1;
}

void CLVTList::UpdateCompareData(CLVTList& other) {
    if (HasVarSet() && m_pVarData && other.m_pVarData) {
        m_pVarData->UpdateCompareData(*other.m_pVarData);
        return;
    }
    // Both item lists are handed over for change, not just this one, so the other table may also
    // gain placeholders.
    AlignForCompare(
        m_items, other.m_items, [](const CLVTItem& item) { return item.GetValueName(); },
        [](const CLVTItem& a, const CLVTItem& b) { return a.IsSameAs(b); },
        [](CLVTItem& item, quint8 mark) { item.SetCompareMark(mark); });
    // Both tables may have received new items, so both sets of maps are rebuilt.
    RefreshMap();
    other.RefreshMap();
}

// Variables come from the variable set only, because plain items cannot name a structure. If a
// variable uses "Motor" and Motor contains "Ramp", the table ends up with the copies "SYS_Motor"
// and "SYS_Ramp", and both references carry the prefix.
void CLVTList::UpdateStruct(const CVarStructData* structures, int flag) {
    // Every variable, member and copy whose type names a structure, depth first.
    auto forEachVar = [](CVarItem& var, auto&& visit, auto&& self) -> void {
        visit(var);
        for (int m = 0; m < var.GetMemberCount(); ++m)
            self(*var.GetMember(m), visit, self);
    };
    auto visitAll = [&](auto&& visit) {
        if (m_pVarData)
            for (int i = 0; i < m_pVarData->GetCount(); ++i)
                forEachVar(*m_pVarData->GetAt(i), visit, forEachVar);
        for (const auto& structure : m_structs)
            forEachVar(*structure, visit, forEachVar);
    };
    // Covers a direct structure and an array with structure elements; a reference without a type
    // name is ignored.
    auto isStructRef = [](const CVarItem& var) {
        return (var.m_nDataType == VAR_TYPE_STRUCT ||
                (var.m_nDataType == VAR_TYPE_ARRAY && var.m_nElemType == VAR_TYPE_STRUCT)) &&
               !var.m_strTypeName.isEmpty();
    };

    // Return direction: nothing is looked up, and the copies stay in m_structs under their plain
    // names. Names without the prefix pass unchanged, so a repeated call does no harm.
    if (!structures) {
        auto strip = [](QString& name) {
            if (name.startsWith(kSysPrefix, Qt::CaseInsensitive))
                name = name.mid(kSysPrefix.size());
        };
        for (const auto& structure : m_structs) {
            strip(structure->m_strName);
            structure->m_dwKind &= ~kVarKindSystem;
        }
        visitAll([&](CVarItem& var) {
            if (isStructRef(var))
                strip(var.m_strTypeName);
        });
        return;
    }

    // Collect the used structures, following the structures they contain.
    m_structs.clear();
    QStringList wanted;
    auto want = [&](CVarItem& var) {
        if (!isStructRef(var) || (flag && var.m_strTypeName.startsWith(u"FB_", Qt::CaseInsensitive)))
            return;
        // The prefix is removed before the look-up, so running this again on converted variables
        // finds the same structure and does not build "SYS_SYS_Motor".
        QString name = var.m_strTypeName;
        if (name.startsWith(kSysPrefix, Qt::CaseInsensitive))
            name = name.mid(kSysPrefix.size());
        // A structure the table does not know is not copied, and its reference keeps the name it
        // had.
        if (!structures->FindStructByName(name))
            return;
        var.m_strTypeName = kSysPrefix + name;
        // Comparing without case gives one copy for "Motor" and "MOTOR". It also ends the loop
        // below when structures refer to each other, as each name is queued once.
        if (!wanted.contains(name, Qt::CaseInsensitive))
            wanted.append(name);
    };
    if (m_pVarData)
        for (int i = 0; i < m_pVarData->GetCount(); ++i)
            forEachVar(*m_pVarData->GetAt(i), want, forEachVar);
    // An index is used because want appends to the list during the loop, which would invalidate
    // iterators.
    for (qsizetype k = 0; k < wanted.size(); ++k) { // grows while copies name further structures
        std::unique_ptr<CVarItem> copy = structures->FindStructByName(wanted[k])->Copy(1);
        copy->m_strName = kSysPrefix + wanted[k];
        copy->m_dwKind |= kVarKindSystem;
        // Visiting the copy's members turns their references into prefixed ones and queues further
        // structures; the originals in the structure table are not altered.
        for (int m = 0; m < copy->GetMemberCount(); ++m)
            forEachVar(*copy->GetMember(m), want, forEachVar);
        m_structs.push_back(std::move(copy));
    }
}

// The kind is written first because it decides on loading whether a presence byte follows the
// items. The structure copies are not part of the record.
void CLVTList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << qint32(m_nPOUType);
        ar.WriteCount(quint32(m_items.size()));
        for (const auto& item : m_items)
            item->Serialize(ar);
        if (HasVarSet()) {
            ar << quint8(m_pVarData ? 1 : 0);
            if (m_pVarData)
                m_pVarData->Serialize(ar);
        }
        return;
    }
    // Everything is read into a temporary table, so an exception from a damaged record leaves this
    // one as it was.
    CLVTList loaded;
    loaded.m_nPOUType = ar.Read<qint32>();
    const quint32 count = ar.ReadCount();
    for (quint32 i = 0; i < count; ++i) {
        auto item = std::make_unique<CLVTItem>();
        item->Serialize(ar);
        loaded.m_items.push_back(std::move(item));
    }
    // The kind just read decides here, not the kind this table had before. A presence byte of 0
    // leaves the set null.
    if (loaded.HasVarSet() && ar.Read<quint8>()) {
        loaded.m_pVarData = std::make_unique<CCustomVarData>();
        loaded.m_pVarData->Serialize(ar);
    }
    // Only a whole table replaces this one.
    m_nPOUType = loaded.m_nPOUType;
    m_items = std::move(loaded.m_items);
    m_pVarData = std::move(loaded.m_pVarData);
    // The items now belong to this table, and the old maps still point to the destroyed ones.
    RefreshMap();
}
