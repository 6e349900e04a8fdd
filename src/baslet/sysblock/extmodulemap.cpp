/*
 * Keeps the extension modules by position and stores them in two consecutive sections: the module
 * ids by position, then four lists of buffer-memory values. The order matters on reading, because
 * the first section creates the modules that the second one fills by ordinal. Most modules carry
 * their items in their own nodes, while those of kind 10 use tCGP, which the whole process shares.
 * In both directions wCount adds up the bytes of the lists, and on reading it tells whether a
 * padding byte follows.
 */
#include "baslet/sysblock/extmodulemap.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/sysblock/sysblockdata.h"
#include "platform/archive.h"
#include "platform/file.h"

namespace {
// Kind whose items live in the process-wide table.
constexpr int kKindCGP = 10;

// The packed form carries the mode items of up to four channels in the nibbles of one item.
bool IsPacked(const SpecModal& m) {
    // Packing shows in the first two channels naming the same mode items; a module with a single
    // channel is never packed.
    return m.arrChannels.size() >= 2 && m.arrChannels[0].nodes[0].wId == m.arrChannels[1].nodes[0].wId &&
           m.arrChannels[0].nodes[1].wId == m.arrChannels[1].nodes[1].wId;
}

// The channel's mode node: node 0 when used, else node 1.
BFMNode& ModeNode(SpecChannel& channel) {
    // Node 1 is returned even when neither node is used.
    return channel.nodes[0].byUsed ? channel.nodes[0] : channel.nodes[1];
}

void AppendIf(std::vector<BFMNode>& items, const BFMNode& node, int list) {
    if (node.Belongs(list))
        items.push_back(node);
}

void SetNode(BFMNode& node, quint16 value) {
    node.wValue = value;
    // The mark makes the value part of the lists written later, since unused nodes are passed over
    // there.
    node.byUsed = 1;
}
} // namespace

CSpecModalsMap& CSpecModalsMap::operator=(const CSpecModalsMap& other) {
    if (this == &other)
        return *this;
    DeleteAll();
    // Modules are copied deeply and empty entries are left out. Items of kind-10 modules are not
    // copied, as they lie in tCGP under the position.
    for (const auto& [position, module] : other.m_modules)
        if (module)
            m_modules[position] = std::make_unique<SpecModal>(*module);
    return *this;
}

SpecModal* CSpecModalsMap::SetAt(quint16 position, std::unique_ptr<SpecModal> module) {
    // Past the last list position only an empty entry or a module of kind 255 is accepted. A
    // refused module is destroyed on return, so the caller must not keep a pointer to it.
    if (position >= kMaxPositions && module && module->nKind != 255)
        return nullptr;
    // Fetched before the move, which leaves the unique_ptr empty.
    SpecModal* raw = module.get();
    m_modules[position] = std::move(module);
    return raw;
}

std::unique_ptr<SpecModal> CSpecModalsMap::Take(quint16 position) {
    const auto it = m_modules.find(position);
    if (it == m_modules.end())
        return nullptr;
    // Ownership passes to the caller, and the position itself is removed rather than left with an
    // empty entry.
    std::unique_ptr<SpecModal> module = std::move(it->second);
    m_modules.erase(it);
    return module;
}

SpecModal* CSpecModalsMap::Lookup(quint16 position) const {
    const auto it = m_modules.find(position);
    // Null stands both for an unknown position and for one with an empty entry.
    return it == m_modules.end() ? nullptr : it->second.get();
}

// The place in this list is the ordinal used in the buffer-memory lists, so writer and reader must
// both go through it. SerializeAddrModal also relies on the last pair having the highest position.
std::vector<std::pair<quint16, SpecModal*>> CSpecModalsMap::SpecModules() const {
    std::vector<std::pair<quint16, SpecModal*>> modules;
    for (const auto& [position, module] : m_modules)
        if (position < kMaxPositions && module && module->nKind != 255)
            modules.emplace_back(position, module.get());
    return modules;
}

// Both parts of the section count the same modules: a module whose kind changed after it was stored at a
// position past the lists is written in neither.
int CSpecModalsMap::GetSpecCount() const {
    return int(SpecModules().size());
}

void CSpecModalsMap::Serialize(CArchive& ar) {
    SerializeAddrModal(ar);
    SerializeBFMArea(ar);
}

void CSpecModalsMap::SerializeAddrModal(CArchive& ar) {
    if (ar.IsStoring()) {
        const auto modules = SpecModules();
        // Ids are written for every position up to the last module, with 0 for a gap: modules at 0
        // and 2 give three words, the middle one 0.
        const int count = modules.empty() ? 0 : modules.back().first + 1;
        ar.WriteBE(wAddrTag);
        ar.WriteBE(quint16(count));
        for (int position = 0; position < count; ++position) {
            const SpecModal* module = Lookup(quint16(position));
            ar.WriteBE(quint16(module && module->nKind != 255 ? module->wId : 0));
        }
        return;
    }
    if (!m_pParent)
        return;
    ISpecModalDobrin* dobrin = m_pParent->CreateSpecModalDobrin();
    DeleteAll();
    try {
        ar.ReadBE<quint16>();
        const quint16 count = ar.ReadBE<quint16>();
        for (quint16 position = 0; position < count; ++position) {
            const quint16 code = ar.ReadBE<quint16>();
            // The id is read before this test, so gaps or a missing description interface do not
            // shift the reading of what follows.
            if (code == 0 || !dobrin)
                continue;
            // A module past the lists' positions is refused; its id is read all the same.
            if (auto module = CSysBlockData::DescribeModule(dobrin, code, 0, true))
                SetAt(position, std::move(module));
        }
    } catch (...) {
        // The interface is released by hand, so the error path has to do it before passing the
        // exception on.
        if (dobrin)
            dobrin->Release();
        throw;
    }
    if (dobrin)
        dobrin->Release();
}

// The item order is fixed: module items 3, 4, 1, 0 and 2, then the mode items, the channel items
// and last module items 5 and 6.
std::vector<BFMNode> CSpecModalsMap::GetWRList(const SpecModal& module, int list) {
    std::vector<BFMNode> items;
    for (int m : {3, 4, 1, 0, 2})
        AppendIf(items, module.M[size_t(m)], list);
    const auto& channels = module.arrChannels;
    // Channel 0 alone decides whether the mode items belong to this list; the other channels
    // follow it.
    if (!channels.empty() && (channels[0].nodes[0].Belongs(list) || channels[0].nodes[1].Belongs(list))) {
        auto modeNode = [](const SpecChannel& c) { return c.nodes[0].byUsed ? c.nodes[0] : c.nodes[1]; };
        if (IsPacked(module)) {
            // Four channels share one item, the first in the lowest nibble: modes 1, 2, 0 and 3
            // give 0x3021. A second item holds channels 4 to 7 and takes its id from channel 4.
            for (size_t first = 0; first < std::min<size_t>(channels.size(), 8); first += 4) {
                BFMNode packed = modeNode(channels[first]);
                quint16 value = 0;
                for (size_t i = first; i < std::min(channels.size(), first + 4); ++i)
                    value = quint16(value | (modeNode(channels[i]).wValue & 0xF) << (4 * (i - first)));
                packed.wValue = value;
                items.push_back(packed);
            }
        } else {
            for (const SpecChannel& channel : channels)
                items.push_back(modeNode(channel));
        }
    }
    for (const SpecChannel& channel : channels)
        for (int n : {2, 3, 4, 5, 7, 6, 8, 9, 10, 11})
            AppendIf(items, channel.nodes[size_t(n)], list);
    for (int m : {5, 6})
        AppendIf(items, module.M[size_t(m)], list);
    return items;
}

// For a kind-10 module this is not a pure query: it writes the item ids into the shared table.
std::vector<BFMNode> CSpecModalsMap::ListItems(quint16 position, const SpecModal& module, int list) const {
    if (module.nKind != kKindCGP)
        return GetWRList(module, list);
    std::vector<BFMNode> items;
    // The table has eight records; a kind-10 module further out has no items.
    if (position >= kCGPCount)
        return items;
    CGP& record = tCGP[position];
    auto take = [&items, &record](int entry, quint16 id) {
        BFMNode& node = record.E[size_t(entry)];
        if (!node.byUsed)
            return;
        // The id follows from the entry number and is set on output, since the table is cleared
        // with ids of 0. LoadWRList holds the reverse assignment, so both must change together.
        node.wId = id;
        items.push_back(node);
    };
    auto takeRun = [&] {
        for (int i = 0; i < 10; ++i)
            take(7 + i, quint16(100 + i));
        const BFMNode& start = record.E[17];
        const BFMNode& length = record.E[18];
        // Entries 17 and 18 describe a run of consecutive values that is written out item by item:
        // start 500 and length 3 give id 110 with 500, 111 with 501 and 112 with 502. Both must be
        // used, or nothing is added.
        if (start.byUsed && length.byUsed)
            for (int i = 0; i < length.wValue; ++i)
                items.push_back(BFMNode{quint16(110 + i), quint16(start.wValue + i), quint8(list), 1});
    };
    switch (list) {
    case 0:
        take(0, 4094);
        take(1, 4095);
        break;
    case 1:
        take(2, 0);
        take(3, 1);
        take(4, 2);
        takeRun();
        break;
    case 2:
        record.E[5].byList = 2;
        take(5, 10);
        break;
    default:
        take(6, 11);
        takeRun();
        break;
    }
    return items;
}

void CSpecModalsMap::SaveWRList(CArchive& ar, int list) {
    quint8 ordinal = 0;
    for (const auto& [position, module] : SpecModules()) {
        const std::vector<BFMNode> items = ListItems(position, *module, list);
        // The ordinal counts special modules and not positions, so modules at 0 and 3 get 0 and 1.
        // A module without items still writes this pair, with a count of 0, because the list
        // header counts it.
        ar << ordinal++ << quint8(items.size());
        for (const BFMNode& item : items) {
            ar.WriteBE(item.wId);
            ar << quint8(list == 2 ? 0 : 1);
            ar.WriteBE(item.wValue);
        }
        // Two bytes for ordinal and count, then five for each item: id, one byte and value.
        wCount = quint16(wCount + 2 + 5 * items.size());
    }
}

// The first node with the id takes the value, the module's own items before those of the channels.
// An id found nowhere changes nothing and gives false.
bool CSpecModalsMap::SetBFMValue(SpecModal& module, quint16 id, quint16 value) {
    for (int m : {3, 5, 6, 4, 1, 0, 2})
        if (module.M[size_t(m)].wId == id) {
            SetNode(module.M[size_t(m)], value);
            return true;
        }
    auto& channels = module.arrChannels;
    if (IsPacked(module)) {
        for (size_t first = 0; first < std::min<size_t>(channels.size(), 8); first += 4) {
            const SpecChannel& head = channels[first];
            if (head.nodes[0].wId != id && head.nodes[1].wId != id)
                continue;
            // Undoes the packing of GetWRList: 0x3021 gives the four channels 1, 2, 0 and 3.
            for (size_t i = first; i < std::min(channels.size(), first + 4); ++i)
                ModeNode(channels[i]).wValue = quint16((value >> (4 * (i - first))) & 0xF);
            return true;
        }
    } else {
        for (SpecChannel& channel : channels)
            for (int n : {0, 1})
                if (channel.nodes[size_t(n)].wId == id) {
                    SetNode(channel.nodes[size_t(n)], value);
                    return true;
                }
    }
    for (SpecChannel& channel : channels)
        for (int n = 2; n < 12; ++n)
            if (channel.nodes[size_t(n)].wId == id) {
                SetNode(channel.nodes[size_t(n)], value);
                return true;
            }
    return false;
}

void CSpecModalsMap::LoadWRList(CArchive& ar, int moduleCount) {
    // Ordinals count the special modules as the writer does; after the position part they are the
    // modules present.
    const auto modules = SpecModules();
    for (int n = 0; n < moduleCount; ++n) {
        const quint8 ordinal = ar.Read<quint8>();
        const quint8 count = ar.Read<quint8>();
        wCount = quint16(wCount + 2 + 5 * count);
        // An ordinal without a module gives null; its items are still read below, so the next
        // module starts at the right byte.
        const auto found =
            ordinal < modules.size() ? modules[ordinal] : std::pair<quint16, SpecModal*>{0, nullptr};
        for (int i = 0; i < count; ++i) {
            const quint16 id = ar.ReadBE<quint16>();
            ar.Read<quint8>();
            const quint16 value = ar.ReadBE<quint16>();
            SpecModal* module = found.second;
            if (!module)
                continue;
            if (module->nKind != kKindCGP) {
                SetBFMValue(*module, id, value);
                continue;
            }
            // The table has no record for such a position, so the value is dropped after reading.
            if (found.first >= kCGPCount)
                continue;
            CGP& record = tCGP[found.first];
            int entry = -1;
            switch (id) {
            case 0:
                entry = 2;
                break;
            case 1:
                entry = 3;
                break;
            case 2:
                entry = 4;
                break;
            case 10:
                entry = 5;
                break;
            case 11:
                entry = 6;
                break;
            case 4094:
                entry = 0;
                break;
            case 4095:
                entry = 1;
                break;
            default:
                // Ids 100 to 109 go to entries 7 to 16.
                if (id >= 100 && id <= 109)
                    entry = 7 + (id - 100);
                break;
            }
            if (entry >= 0) {
                SetNode(record.E[size_t(entry)], value);
            } else if (id >= 110 && id <= 150) {
                // Every item of a run yields its start and the length so far: id 112 with value
                // 502 gives start 502 - 2 = 500 and length 112 - 109 = 3. As ids ascend, the last
                // item leaves the full length. The id range allows for 41 items.
                SetNode(record.E[17], quint16(value - (id - 110)));
                SetNode(record.E[18], quint16(id - 109));
            }
        }
    }
}

void CSpecModalsMap::SerializeBFMArea(CArchive& ar) {
    wCount = 0;
    if (ar.IsStoring()) {
        ar.WriteBE(wBFMTag);
        // The lists go to memory first, because their length is written ahead of them.
        CMemFile memory;
        {
            CArchive lists(&memory, CArchive::store);
            const quint8 n = quint8(GetSpecCount());
            for (int list = 0; list < 4; ++list) {
                // List number and module count share one byte: with three modules the four headers
                // are 0xA3, 0xB3, 0xC3 and 0xD3.
                lists << quint8(0xA0 + 0x10 * list + n);
                ++wCount;
                SaveWRList(lists, list);
            }
            // Closing flushes the archive, so that the length taken next covers all the data.
            lists.Close();
        }
        const qint64 length = memory.GetLength();
        // The stored length is even and includes the padding byte: 35 bytes of lists are stored as
        // 36.
        ar.WriteBE(quint16(length + (length & 1)));
        ar.Write(memory.Data());
        if (length & 1)
            ar << quint8(0);
        return;
    }
    ar.ReadBE<quint16>();
    const quint16 length = ar.ReadBE<quint16>();
    for (int list = 0; list < 4; ++list) {
        const quint8 header = ar.Read<quint8>();
        ++wCount;
        // Subtracting the list's base leaves the number of modules.
        LoadWRList(ar, quint8(header - 0xA0 - 0x10 * list));
    }
    // A count below the stored length means that a padding byte is left, which must be consumed
    // before the next section.
    if (wCount < length)
        ar.Read<quint8>();
}

int CSpecModalsMap::GetSavedSize() const {
    size_t items = 0;
    const auto modules = SpecModules();
    for (int list = 0; list < 4; ++list)
        for (const auto& [position, module] : modules)
            items += ListItems(position, *module, list).size();
    // Four list headers, an ordinal and a count for each module in each of the four lists, and
    // five bytes for each item. Two modules with three items in all give 4 + 16 + 15 = 35, rounded
    // up to 36. The tag and length words are not included.
    const int size = int(4 + 8 * modules.size() + 5 * items);
    return size + (size & 1);
}
