/*
 * Defines what sets the concrete chart kinds apart: the kind number, the record they save, what
 * they copy and which neighbours they accept. Steps, LAD blocks and transitions share a base that
 * owns a ladder from construction on; jumps and resets save no ladder, and lines save joints
 * instead of an address. Joining tests combine the grid rule of CSFCElemBase with a list of
 * accepted kinds. Steps also hold a monitoring entry, made on first use and dropped by
 * ClearDebugStatus.
 */
#include "baslet/sfc/sfcelemkinds.h"

#include "baslet/elements/softaddr.h"
#include "baslet/ladder/lddata.h"
#include "platform/archive.h"

#include <initializer_list>

IMPLEMENT_RUNTIME_CLASS(CSFCBlockElem, CSFCElement, 1)
IMPLEMENT_RUNTIME_CLASS(CSFCStep, CSFCBlockElem, 1)
IMPLEMENT_RUNTIME_CLASS(CSFCInitStep, CSFCStep, 1)
IMPLEMENT_RUNTIME_CLASS(CSFCNormalStep, CSFCStep, 1)
IMPLEMENT_RUNTIME_CLASS(CSFCLAD, CSFCBlockElem, 1)
IMPLEMENT_RUNTIME_CLASS(CSFCTran, CSFCBlockElem, 1)
IMPLEMENT_RUNTIME_CLASS(CSFCJump, CSFCElement, 1)
IMPLEMENT_RUNTIME_CLASS(CSFCReset, CSFCElement, 1)
IMPLEMENT_RUNTIME_CLASS(CSFCLine, CSFCElemBase, 1)

namespace {
// An empty handle belongs to no kind, so a missing neighbour never passes a joining test.
bool KindIn(const CSFCElemPtr& other, std::initializer_list<int> kinds) {
    if (!other)
        return false;
    for (int kind : kinds) {
        if (other->GetType() == kind)
            return true;
    }
    return false;
}

constexpr int kStep = CSFCElemBase::SFC_STEP;
constexpr int kInit = CSFCElemBase::SFC_INIT_STEP;
constexpr int kTran = CSFCElemBase::SFC_TRAN;
constexpr int kJump = CSFCElemBase::SFC_JUMP;
constexpr int kReset = CSFCElemBase::SFC_RESET;
constexpr int kLine = CSFCElemBase::SFC_LINE;
} // namespace

CSFCBlockElem::CSFCBlockElem() {
    CreateLDData();
}

CSFCBlockElem::CSFCBlockElem(const tagCoordinate& at) : CSFCElement(at) {
    CreateLDData();
}

// The ladder follows the base record and the address text; loading relies on the same order as
// storing.
void CSFCBlockElem::Serialize(CArchive& ar) {
    SerializeAddress(ar);
    CreateLDData();
    LDData()->Serialize(ar);
}

// False can also come after the base fields and the address have been taken over, when the ladder
// copy fails; the element's own ladder then stays.
bool CSFCBlockElem::Copy(CSFCElemBase& other) {
    if (!CSFCElement::Copy(other))
        return false;
    CLDData* source = other.GetLDData();
    return source != nullptr && CopyLDData(*source);
}

CSFCStep::~CSFCStep() = default;

// The address is translated and upper-cased when the entry is made, not on later calls. Once
// ClearDebugStatus has dropped the entry, the next use builds it from the text of that moment.
tagSoftAddr& CSFCStep::DebugEntry() {
    if (!m_pDebugEntry) {
        // The step's bit as a monitored BOOL element.
        m_pDebugEntry =
            std::make_unique<tagSoftAddr>(GetSoftAddr(true, nullptr).toUpper(), 0, QString(), 1, 0);
    }
    return *m_pDebugEntry;
}

void CSFCStep::SetDebugValue(const QString& value) {
    DebugEntry().m_strValue = value;
}

void CSFCStep::ClearDebugStatus() {
    m_bForced = false;
    m_pDebugEntry.reset();
}

void CSFCStep::GetSoftAddrProp(tagSoftAddr* out) {
    // The entry is made even when out is null.
    tagSoftAddr& entry = DebugEntry();
    if (out != nullptr)
        *out = entry;
}

void CSFCStep::SetSoftAddrProp(const tagSoftAddr* entry) {
    tagSoftAddr& own = DebugEntry();
    // The whole entry is replaced, its address included, not just the value.
    if (entry != nullptr)
        own = *entry;
}

// The kind is set in the leaf constructors because the bases leave it at SFC_NONE. In the copying
// constructor it must be set before Copy, which refuses a source of another kind. Copy runs there
// as the version of the class being built, so a block also copies its ladder and a line its
// joints.
#define SFC_LEAF_CONSTRUCTORS(Class, Base, Kind)                                                             \
    Class::Class() {                                                                                         \
        SetType(Kind);                                                                                       \
    }                                                                                                        \
    Class::Class(const tagCoordinate& at) : Base(at) {                                                       \
        SetType(Kind);                                                                                       \
    }                                                                                                        \
    Class::Class(Class& other) : Base() {                                                                    \
        SetType(Kind);                                                                                       \
        Copy(other);                                                                                         \
    }

// The four kinds built on CSFCBlockElem here are 0 to 3, the very range HasInnerLAD tests; a
// further block kind would have to fit that test.
SFC_LEAF_CONSTRUCTORS(CSFCInitStep, CSFCStep, kInit)
SFC_LEAF_CONSTRUCTORS(CSFCNormalStep, CSFCStep, kStep)
SFC_LEAF_CONSTRUCTORS(CSFCLAD, CSFCBlockElem, CSFCElemBase::SFC_LAD)
SFC_LEAF_CONSTRUCTORS(CSFCTran, CSFCBlockElem, kTran)
SFC_LEAF_CONSTRUCTORS(CSFCJump, CSFCElement, kJump)
SFC_LEAF_CONSTRUCTORS(CSFCReset, CSFCElement, kReset)
SFC_LEAF_CONSTRUCTORS(CSFCLine, CSFCElemBase, kLine)

#undef SFC_LEAF_CONSTRUCTORS

bool CSFCInitStep::CanUpConnect(const CSFCElemPtr&) const {
    return false;
}
bool CSFCInitStep::CanDownConnect(const CSFCElemPtr& other) const {
    return BaseCanDownConnect(other) && KindIn(other, {kTran, kLine});
}

bool CSFCNormalStep::CanUpConnect(const CSFCElemPtr& other) const {
    return BaseCanUpConnect(other) && KindIn(other, {kTran, kLine});
}
bool CSFCNormalStep::CanDownConnect(const CSFCElemPtr& other) const {
    return BaseCanDownConnect(other) && KindIn(other, {kTran, kLine});
}

bool CSFCTran::CanUpConnect(const CSFCElemPtr& other) const {
    return BaseCanUpConnect(other) && KindIn(other, {kInit, kStep, kLine});
}
// An initial step is absent from the list, in agreement with CSFCInitStep refusing every upper
// neighbour. The lists must match from both sides: a transition accepts kStep below, and a normal
// step accepts kTran above.
bool CSFCTran::CanDownConnect(const CSFCElemPtr& other) const {
    return BaseCanDownConnect(other) && KindIn(other, {kStep, kJump, kReset, kLine});
}

// The accepted kinds are those of a normal step's upper side, so a jump can end a branch where a
// step could follow.
bool CSFCJump::CanUpConnect(const CSFCElemPtr& other) const {
    return BaseCanUpConnect(other) && KindIn(other, {kTran, kLine});
}

bool CSFCReset::CanUpConnect(const CSFCElemPtr& other) const {
    return BaseCanUpConnect(other) && KindIn(other, {kTran, kLine});
}

// The arguments run up, down, left, right, while the record runs left, right, up, down. All are
// integers, so mixing up the two orders would swap joints without a compile error.
CSFCLine::CSFCLine(const tagCoordinate& at, int up, int down, int left, int right, int parallel)
    : CSFCElemBase(at), m_nUp(up), m_nDown(down), m_nLeft(left), m_nRight(right), m_nParallel(parallel) {
    SetType(kLine);
}

void CSFCLine::Serialize(CArchive& ar) {
    CSFCElemBase::Serialize(ar);
    // The record lists the joints left, right, up, down, parallel.
    if (ar.IsStoring())
        ar << m_nLeft << m_nRight << m_nUp << m_nDown << m_nParallel;
    else
        ar >> m_nLeft >> m_nRight >> m_nUp >> m_nDown >> m_nParallel;
}

bool CSFCLine::Copy(CSFCElemBase& other) {
    // The cast comes first, so a source that is no line changes nothing; the joints are taken only
    // once the base copy has succeeded.
    const auto* line = dynamic_cast<const CSFCLine*>(&other);
    if (line == nullptr || !CSFCElemBase::Copy(other))
        return false;
    m_nUp = line->m_nUp;
    m_nDown = line->m_nDown;
    m_nLeft = line->m_nLeft;
    m_nRight = line->m_nRight;
    m_nParallel = line->m_nParallel;
    return true;
}
