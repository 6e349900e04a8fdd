// The application's services for the open project: the model's interfaces, the compiler's checkers, the
// IL keyword table, new project data objects and the element memory ranges.

#include "ladrion/shell/tamberlinapp.h"

#include "ladrion/shell/mainframe.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dbdata.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/gvttable.h"
#include "baslet/core/ildata.h"
#include "baslet/core/keyword.h"
#include "baslet/core/xmlsetting.h"
#include "baslet/elements/crossrefdata.h"
#include "baslet/elements/elemmemorydata.h"
#include "baslet/elements/elemmondata.h"
#include "baslet/elements/tracedata.h"
#include "baslet/fieldbus/linkedstation.h"
#include "baslet/ladder/lddata.h"
#include "baslet/sfc/sfcdata.h"
#include "baslet/sysblock/sysblockdata.h"
#include "compiler/compilerinterfaces.h"
#include "platform/messagebox.h"

namespace {

// The XML settings resource of the IL instruction keywords.
constexpr int kKeywordResource = 292;

// The model's first and last number of a register (base 10); false without the register or a model.
bool ModelRange(IHardwareDobrin* hardware, const QString& letter, int& first, int& last) {
    int base = 10;
    // A null model short-circuits to false, so the helpers below can be called before a model is
    // loaded.
    return hardware && hardware->GetSoftElementRange(letter, 10, first, last, base);
}

// Both ends count: a register running from 0 to 7999 gives 7999 - 0 + 1 = 8000. Without the
// register the size is 0.
int RangeSize(IHardwareDobrin* hardware, const QString& letter) {
    int first = 0;
    int last = -1;
    return ModelRange(hardware, letter, first, last) ? last - first + 1 : 0;
}

// -1 when the model has no such register.
int LastAddress(IHardwareDobrin* hardware, const QString& letter) {
    int first = 0;
    int last = -1;
    return ModelRange(hardware, letter, first, last) ? last : -1;
}

// Takes the pointer by reference, so the caller's own variable becomes null and a second release
// does nothing.
template <typename T> void ReleaseAndClear(T*& object) {
    if (object)
        object->Release();
    object = nullptr;
}

} // namespace

// Loads the new pair into locals and swaps it in only when both interfaces exist. On failure the
// members are untouched, so the previous model stays in use.
bool CTamberlinApp::CreateModelDobrins(const QString& model) {
    IHardwareDobrin* hardware = nullptr;
    IInstructionDobrin* instruction = nullptr;
    IDobrinCreater creater;
    if (!creater.CreateZQMDobrin(g_fGetModelPath() + u'/' + model + u".so"_qs, &hardware, &instruction) ||
        !hardware || !instruction) {
        // One of the two may exist although the pair is incomplete; whichever was created is given
        // back here.
        ReleaseAndClear(hardware);
        ReleaseAndClear(instruction);
        return false;
    }
    ReleaseModelDobrins();
    m_pHardwareDobrin = hardware;
    m_pInstructionDobrin = instruction;
    // The checker knows the old model's instructions.
    ReleaseILVerifier();
    return true;
}

// The keyword table goes together with the interfaces, so the next GetKeyWord loads it again.
void CTamberlinApp::ReleaseModelDobrins() {
    ReleaseAndClear(m_pHardwareDobrin);
    ReleaseAndClear(m_pInstructionDobrin);
    m_pKeyWord.reset();
}

void CTamberlinApp::ReleaseCommLinkedDobrin() {
    ReleaseAndClear(m_pCommLinkedDobrin);
}

void CTamberlinApp::ReleaseILVerifier() {
    ReleaseAndClear(m_pILVerifier);
}

void CTamberlinApp::ReleaseDBVerifier() {
    ReleaseAndClear(m_pDBVerifier);
}

// Created on first use and kept until ReleaseILVerifier; the app holds the reference, so callers
// must not release the result. Null without a data hub. The hub receives the interfaces only when
// the checker is created.
ICompileExecuter* CTamberlinApp::GetILVerifier() {
    if (!m_pDataCenter)
        return nullptr;
    if (!m_pILVerifier) {
        m_pDataCenter->SetDobrin(m_pHardwareDobrin, m_pInstructionDobrin, m_pCommLinkedDobrin);
        m_pILVerifier = ICompilerCreater().CreateILVerifier(m_pMainFrame.get(), m_pDataCenter);
    }
    return m_pILVerifier;
}

ICompileExecuter* CTamberlinApp::GetDBVerifier() {
    if (!m_pDataCenter)
        return nullptr;
    // Unlike GetILVerifier, this hands the current interfaces to the hub on every call, even when
    // the checker already exists.
    m_pDataCenter->SetDobrin(m_pHardwareDobrin, m_pInstructionDobrin, m_pCommLinkedDobrin);
    if (!m_pDBVerifier) {
        ICompilerCreater creater;
        // The checker takes the highest D and R addresses, not the sizes: D0 to D7999 passes 7999.
        // A missing register passes -1, which keeps it apart from one whose only address is 0.
        m_pDBVerifier = creater.CreateDBVerifier(m_pMainFrame.get(), LastAddress(m_pHardwareDobrin, u"D"_qs),
                                                 LastAddress(m_pHardwareDobrin, u"R"_qs));
    }
    return m_pDBVerifier;
}

CKeyWord* CTamberlinApp::GetKeyWord() {
    if (m_pKeyWord)
        return m_pKeyWord.get();
    m_pKeyWord = std::make_unique<CKeyWord>();
    QList<QByteArray> buffers;
    QString text;
    // A missing resource reads as an empty text.
    if (!g_fGetXMLSetting(kKeywordResource, buffers, text) || text.isEmpty() ||
        !m_pKeyWord->LoadXMLSettingsFromBuffer(text)) {
        platform::MessageBoxByKey(u"210657"_qs, platform::MB_OK);
        return nullptr;
    }
    return m_pKeyWord.get();
}

// The caller owns the new object. A kind without a data object here, such as 10 or 12, gives null,
// so the result must be checked before use.
std::unique_ptr<CBaseData> CTamberlinApp::GetProjectData(int kind) {
    switch (kind) {
    // Kinds 0 and 18, the IL and ST editors of the child frame, share one data class.
    case 0:
    case 18:
        return std::make_unique<CILData>();
    case 1: {
        auto ladder = std::make_unique<CLDData>();
        ladder->InitComments();
        return ladder;
    }
    case 2:
        return std::make_unique<CSFCData>();
    case 3:
        return std::make_unique<CGVTTable>();
    case 4:
        return std::make_unique<CDBData>();
    case 5:
        // A new settings object of the hub's project; the hub keeps its own.
        return m_pDataCenter ? std::make_unique<CSysBlockData>(m_pDataCenter) : nullptr;
    case 6:
        return std::make_unique<CElemMonData>();
    case 7:
        return std::make_unique<CCrossRefData>();
    case 8:
        return std::make_unique<CLinkedData>();
    case 11:
        return std::make_unique<CTraceData>();
    case 15: {
        auto memory = std::make_unique<CElemMemoryData>();
        InitElemMemoryData(*memory, 1);
        return memory;
    }
    default:
        return nullptr;
    }
}

// The hub's memory type decides which registers get a size: type 1 gives M and D, type 2 adds R,
// type 3 adds W. With type 2, W is passed as 0 even if the model has that register.
void CTamberlinApp::InitElemMemoryData(CElemMemoryData& data, int clear) {
    // Without a hub the type is 0, below each threshold, so all four sizes become 0.
    const int type = m_pDataCenter ? m_pDataCenter->GetElemMemoryType() : 0;
    const auto size = [&](int fromType, const QString& letter) {
        return type >= fromType ? RangeSize(m_pHardwareDobrin, letter) : 0;
    };
    data.InitData(size(1, u"M"_qs), size(1, u"D"_qs), size(2, u"R"_qs), size(3, u"W"_qs), clear);
}
