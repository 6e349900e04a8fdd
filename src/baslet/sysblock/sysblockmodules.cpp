// Sections 18, 22 and 23: the module list by position, the module list by slot with every module's
// settings, and the left extension module.
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/sysblock/sysblockdata.h"
#include "baslet/sysblock/sysblockio.h"
#include "platform/archive.h"
#include "platform/file.h"

using namespace sysblockio;

namespace {
// Written big-endian, unlike the two markers below, which go out little-endian: 0x0B00 is stored
// as the bytes 00 0B.
constexpr quint16 kModuleListId = 19;
constexpr quint16 kModuleListMarker = 0x0B00;
constexpr quint16 kLeftExtendMarker = 0x0E00;
// Data types handed to GetAddrByElem. They matter just when an image is written; the project form
// and loading ignore them.
constexpr quint32 kBool = 1, kInt = 4, kDint = 16, kReal = 32;

// Channel categories of a module kind.
struct tagKindLayout {
    // Counts that steer SerializeModuleMR, where zero skips the block. a and b size the leading A,
    // C and B arrays; c to f are numbers of channels, each letter with its own channel record. The
    // variant flags change which fields a c or d channel carries.
    int a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    bool cVariant = false, dVariant = false;
};

// The result decides how many fields a module occupies in the file, so changing an entry makes
// stored modules of that kind unreadable. Kind 24, for example, gives two B values, one A and one
// C. An unlisted kind gets zero counts, and its body is just the three common references.
tagKindLayout LayoutOf(int kind) {
    tagKindLayout l;
    switch (kind) {
    case 20:
    case 36:
        l.a = 1;
        break;
    case 21:
        l.a = 2;
        break;
    case 22:
    case 23:
        l.b = 2;
        break;
    case 24:
        l.a = 1;
        l.b = 2;
        break;
    case 37:
        l.a = 2;
        l.b = 2;
        break;
    case 38:
        l.a = 4;
        break;
    case 39:
        l.b = 4;
        break;
    case 25:
        l.c = 4;
        break;
    case 26:
    case 27:
        l.c = 8;
        break;
    case 28:
        l.c = 4;
        l.cVariant = true;
        break;
    case 29:
    case 30:
        l.c = 8;
        l.cVariant = true;
        break;
    case 31:
        l.d = 4;
        l.dVariant = true;
        break;
    case 32:
        l.d = 4;
        break;
    case 33:
        l.d = 8;
        break;
    case 34:
        l.e = 2;
        break;
    case 35:
        l.f = 2;
        break;
    default:
        break;
    }
    return l;
}

// Releases the description interface at the end of a section read.
struct tagDobrinHolder {
    // Null when no description could be opened; the two list readers test it before describing a
    // module.
    ISpecModalDobrin* p;
    // Runs on early exits too, including an archive exception in the middle of a section. A copy
    // of the holder would release the same interface twice.
    ~tagDobrinHolder() {
        if (p)
            p->Release();
    }
};

template <typename T> void LEArray(CArchive& ar, T* values, int count) {
    for (int i = 0; i < count; ++i)
        LE(ar, values[i]);
}
} // namespace

// The project form keeps the text as entered, so its length varies, while an image reference takes
// four bytes. A text that cannot be converted is reported for the given module and stored as
// 0xFFFFFFFF, so the fields after it keep their places.
void CSysBlockData::SerializeRef(CArchive& ar, QString& ref, quint32 dataType, const SpecModal& module) {
    if (!m_bImage) {
        if (ar.IsStoring())
            ar << ref;
        else
            ar >> ref;
        return;
    }
    if (ar.IsStoring())
        ar << GetAddrByElem(ref, dataType, &module);
    else
        ref = GetElemByAddr(ar.Read<quint32>());
}

void CSysBlockData::SerializeModuleList(CArchive& ar) {
    CSpecModalsMap& map = m_info.SpedModals;
    if (ar.IsStoring()) {
        int count = 0;
        // The list ends at the last module of kind 255. With such modules at positions 0 and 3 the
        // count is 4, and positions 1 and 2 are written as code 0.
        for (const auto& [position, module] : map.Modules())
            if (module && module->nKind == 255)
                count = std::max(count, position + 1);
        ar.WriteBE(kModuleListId);
        ar.WriteBE(quint16(count));
        for (int position = 0; position < count; ++position) {
            const SpecModal* module = map.Lookup(quint16(position));
            ar.WriteBE(quint16(module && module->nKind == 255 ? module->wId : 0));
        }
        return;
    }
    tagDobrinHolder dobrin{CreateSpecModalDobrin()};
    ar.ReadBE<quint16>();
    const quint16 count = ar.ReadBE<quint16>();
    for (quint16 position = 0; position < count; ++position) {
        const quint16 code = ar.ReadBE<quint16>();
        // Code 0 marks an empty position. The code is already consumed, so skipping it does not
        // shift the next one.
        if (code == 0 || !dobrin.p)
            continue;
        // Stored codes carry no kind, so it is taken from the description, and a module of another
        // kind is dropped just as the writer leaves it out.
        auto module = DescribeModule(dobrin.p, code, 0, false);
        if (module && module->nKind == 255)
            map.SetAt(position, std::move(module));
    }
}

void CSysBlockData::SerializeModuleListMR(CArchive& ar) {
    CSpecModalsMap& map = m_info.ModuleListMR;
    if (ar.IsStoring()) {
        std::vector<quint16> codes;
        // The length and the codes stand before the bodies in the section, so the bodies are
        // collected in memory first.
        CMemFile memory;
        {
            CArchive bodies(&memory, CArchive::store);
            // Without an owner there are no slots, and an empty list is written.
            const int slotCount = m_pOwner ? m_pOwner->GetMaxModalCount() : 0;
            for (int s = 0; s < slotCount; ++s) {
                SpecModal* module = map.Lookup(quint16(s));
                if (!module) {
                    // The project form writes 0 for an empty slot so that the index of a code is
                    // its slot; the image closes the gaps. Modules in slots 0 and 2 give three
                    // codes in the project form and two in the image.
                    if (!m_bImage)
                        codes.push_back(0);
                    continue;
                }
                // One-based, and set before the body because a failing reference is reported with
                // this module. Storing therefore changes the object, one reason why the comparison
                // works on a copy.
                module->wSlot = qint16(s + 1);
                codes.push_back(module->wId);
                SerializeModuleMR(bodies, *module);
            }
            // Closed before the memory file is measured, so that buffered bytes are counted.
            bodies.Close();
        }
        ar << kModuleListMarker;
        // Length in 16-bit words after this field: the bodies, one word per code and one for the
        // count. Two codes with 40 bytes of bodies give 20 + 2 + 1 = 23.
        ar << quint16(memory.GetLength() / 2 + qint64(codes.size()) + 1);
        ar << quint16(codes.size());
        for (quint16 code : codes)
            ar << code;
        ar.Write(memory.Data());
        return;
    }
    map.DeleteAll();
    Identity(ar, kModuleListMarker, true, false);
    // The length is not used; the count and the module kinds determine how much is read.
    ar.Read<quint16>();
    const quint16 count = ar.Read<quint16>();
    // The codes precede the bodies, so they are read completely before the first body.
    std::vector<quint16> codes(count);
    for (quint16& code : codes)
        ar >> code;
    tagDobrinHolder dobrin{CreateSpecModalDobrin()};
    for (quint16 i = 0; i < count; ++i) {
        const quint16 code = g_ModuleIdForLookup(codes[i]);
        if (code == 0 || !dobrin.p)
            continue;
        // The body is read before the module is stored, so that a refused slot keeps the section aligned.
        if (auto module = DescribeModule(dobrin.p, code, 0, true)) {
            SerializeModuleMR(ar, *module);
            map.SetAt(i, std::move(module));
        }
    }
}

// The same statements store and load, so their order is the file layout. Nothing in the body names
// the kind: nKind must be set before loading, which is why the readers describe the module first.
void CSysBlockData::SerializeModuleMR(CArchive& ar, SpecModal& m) {
    const tagKindLayout l = LayoutOf(m.nKind);
    if (l.a > 0 || l.b > 0) {
        LEArray(ar, m.B.data(), l.b);
        LEArray(ar, m.A.data(), l.a);
        // C has as many values as A, hence the count a again.
        LEArray(ar, m.C.data(), l.a);
    }
    if (l.d > 0) {
        LE(ar, m.byLayout1);
        LE(ar, m.byLayout2);
    }
    if (l.e > 0) {
        LE(ar, m.byLayout1);
        // Fills the place that byLayout2 takes in the d kinds.
        PadLE<quint8>(ar);
    }
    for (int i = 0; i < 3; ++i)
        SerializeRef(ar, m.strElem[size_t(i)], kInt, m);
    // The plain d kinds, 32 and 33, carry five common references; kind 31 stops at three.
    if (l.d > 0 && !l.dVariant)
        for (int i = 3; i < 5; ++i)
            SerializeRef(ar, m.strElem[size_t(i)], kInt, m);
    for (int j = 0; j < l.c; ++j) {
        LE(ar, m.A[size_t(j)]);
        // Kind 25 stores A, B and a reference per channel, while kind 28 stores A, C, W[0] and a
        // reference.
        if (l.cVariant) {
            LE(ar, m.C[size_t(j)]);
            LE(ar, m.W[0][size_t(j)]);
        } else {
            LE(ar, m.B[size_t(j)]);
        }
        SerializeRef(ar, m.R[0][size_t(j)], kInt, m);
    }
    for (int j = 0; j < l.d; ++j) {
        if (l.dVariant)
            LE(ar, m.W[1][size_t(j)]);
        PadLE<quint8>(ar);
        LE(ar, m.A[size_t(j)]);
        LE(ar, m.B[size_t(j)]);
        LE(ar, m.C[size_t(j)]);
        for (int w = 2; w <= 4; ++w)
            LE(ar, m.W[size_t(w)][size_t(j)]);
        SerializeRef(ar, m.R[0][size_t(j)], kReal, m);
    }
    if (l.e > 0) {
        const bool wtNew = ar.IsStoring() || IsSupportWtNew();
        for (int i = 0; i < l.e; ++i) {
            LE(ar, m.A[size_t(i)]);
            LE(ar, m.B[size_t(i)]);
        }
        LEArray(ar, m.E.data(), l.e);
        for (size_t i = 0; i < size_t(l.e); ++i) {
            for (int v = 0; v < 3; ++v)
                LE(ar, m.V[size_t(v)][i]);
            LE(ar, m.U[0][i]);
            LE(ar, m.U[1][i]);
            for (int v = 3; v < 6; ++v)
                LE(ar, m.V[size_t(v)][i]);
            if (wtNew) {
                LE(ar, m.V[6][i]);
                LE(ar, m.U[2][i]);
                LE(ar, m.U[3][i]);
            }
        }
        // References are grouped by block, not by channel: the first block for both channels, then
        // R[7] to R[12] for both.
        for (size_t i = 0; i < size_t(l.e); ++i) {
            SerializeRef(ar, m.R[0][i], kInt, m);
            // R[13] is stored between R[1] and R[2], so the row number does not give the stored
            // position.
            for (int r : {1, 13, 2, 3, 4, 5, 6})
                if (r != 13 || wtNew)
                    SerializeRef(ar, m.R[size_t(r)][i], kDint, m);
        }
        for (size_t i = 0; i < size_t(l.e); ++i) {
            for (int r : {7, 8, 9})
                SerializeRef(ar, m.R[size_t(r)][i], kInt, m);
            for (int r : {10, 11, 12})
                SerializeRef(ar, m.R[size_t(r)][i], kDint, m);
        }
    }
    if (l.f > 0) {
        for (size_t i = 0; i < size_t(l.f); ++i) {
            LE(ar, m.A[i]);
            // Padding is written as zeros and skipped unchecked on reading.
            for (int z = 0; z < 3; ++z)
                PadLE<quint8>(ar);
            LE(ar, m.W[3][i]);
            LE(ar, m.W[4][i]);
            LE(ar, m.B[i]);
            LE(ar, m.C[i]);
            PadLE<quint8>(ar);
            PadLE<quint8>(ar);
            LE(ar, m.F[i]);
            LE(ar, m.G[i]);
            LE(ar, m.W[0][i]);
            LE(ar, m.W[2][i]);
            PadLE<quint8>(ar);
            PadLE<quint8>(ar);
            LE(ar, m.V[4][i]);
            LE(ar, m.V[5][i]);
        }
        // Entry r is the type of row R[r]. Row types depend on the module kind: R[9] is kInt for
        // kind 34 but kDint for kind 35.
        const quint32 first[6] = {kInt, kInt, kDint, kInt, kInt, kDint};
        for (size_t i = 0; i < size_t(l.f); ++i)
            for (int r = 0; r < 6; ++r)
                SerializeRef(ar, m.R[size_t(r)][i], first[r], m);
        // Entry r belongs to row R[6 + r], so entry 3, kDint, is the type of R[9]. Both tables
        // together use rows 0 to 16.
        const quint32 second[11] = {kInt, kInt, kInt, kDint, kDint, kInt, kInt, kDint, kDint, kDint, kDint};
        for (size_t i = 0; i < size_t(l.f); ++i)
            for (int r = 0; r < 11; ++r)
                SerializeRef(ar, m.R[size_t(6 + r)][i], second[r], m);
    }
}

void CSysBlockData::SerializeLeftExtend(CArchive& ar) {
    // An object made without owner has no left module; it writes an empty one.
    if (!m_pLeftExtend)
        m_pLeftExtend = std::make_unique<SpecModal>();
    SpecModal& m = *m_pLeftExtend;
    // Takes the archive as a parameter because storing goes through a memory archive and loading
    // through the caller's.
    auto body = [this, &m](CArchive& a) {
        if (m.nKind == 51) {
            // B[0] occupies a 16-bit word in the file; the copy widens it, and loading keeps the
            // low byte.
            quint16 b0 = m.B[0];
            LE(a, b0);
            m.B[0] = quint8(b0);
        }
        if (m.nKind == 51 || m.nKind == 52) {
            for (size_t i = 0; i < 4; ++i)
                SerializeRef(a, m.R[0][i], kBool, m);
        } else if (m.nKind == 55 || m.nKind == 56) {
            // The first two channels store A, B and a reference; the third stores C and W[0] in
            // place of B.
            for (size_t i = 0; i < 3; ++i) {
                LE(a, m.A[i]);
                if (i < 2) {
                    LE(a, m.B[i]);
                } else {
                    LE(a, m.C[2]);
                    LE(a, m.W[0][2]);
                }
                SerializeRef(a, m.R[0][i], kInt, m);
            }
        }
    };
    if (ar.IsStoring()) {
        CMemFile memory;
        {
            CArchive a(&memory, CArchive::store);
            a << m.wId;
            // Without a module the section holds just the zero code, giving a length of 1.
            if (m.wId != 0) {
                m.wSlot = -1;
                body(a);
            }
            a.Close();
        }
        // Length in words, counted from the code. Kind 52 in an image has a 2-byte code and four
        // 4-byte addresses, 18 bytes, so 9.
        ar << kLeftExtendMarker << quint16(memory.GetLength() / 2);
        ar.Write(memory.Data());
        return;
    }
    // Clears the previous module first, so none of its settings survive when the section holds no
    // module.
    m.InitData();
    Identity(ar, kLeftExtendMarker, true, false);
    ar.Read<quint16>();
    quint16 code = ar.Read<quint16>();
    // 0xFFFF is read as no module, the same as 0.
    if (code == 0xFFFF)
        code = 0;
    if (code != 0) {
        tagDobrinHolder dobrin{CreateSpecModalDobrin()};
        // Side 1 asks for a left module; the two lists use side 0.
        auto described = DescribeModule(dobrin.p, code, 1, true);
        if (described) {
            // Copies into the existing object, so the reference m and pointers from GetLeftExtend
            // stay valid.
            m = *described;
            m.wSlot = -1;
        } else {
            code = 0;
        }
    }
    // Set after the copy, so the module keeps the code from the file.
    m.wId = code;
    if (code != 0)
        body(ar);
}
