#pragma once
// In-memory stand-in of the model database for tests. Every value is a public member that a test
// sets before the code under test asks; the defaults describe a small model:
// X0-X377 and Y0-Y377 (octal), M0-M7999, S0-S1023, T0-T255, C0-C255, D0-D7999, SM0-SM511,
// SD0-SD511, Z0-Z15, V0-V63, LM0-LM63; no R and no W.
//
//   FakeDobrinFactory fake;                  // installed for the scope of the object
//   fake.hardware.ranges["R"] = {0, 32767, 10};
//   fake.hardware.SetCharacter("SupportST", 1);

#include "baslet/core/dobrininterfaces.h"

#include <QMap>
#include <QSet>

struct FakeElementRange {
    int nFirst = 0;
    int nLast = 0;
    int nBase = 10;
};

class FakeHardwareDobrin : public IHardwareDobrin {
public:
    FakeHardwareDobrin();
    ~FakeHardwareDobrin() override = default;

    QMap<QString, FakeElementRange> ranges; // by kind letters
    tagModCharacter character;
    QMap<QString, quint32> characterValues; // what GetModCharacterValue answers (absent: no entry)
    tagZqmCapability capability;
    bool bHasCapability = true;
    tagProgLimit progLimit;
    QSet<QString> readOnly;                           // upper-case element names
    QMap<QString, QPair<qint64, qint64>> valueLimits; // element name -> [lower, upper]
    QMap<int, QString> intTable;
    QByteArray intPriority;
    QMap<int, QPair<QString, QString>> runErrors; // code -> (text, level)
    QMap<int, QString> expModTypeKeys, commModTypeKeys, batteryStateKeys, runStateKeys;
    QString cpuVersion = QStringLiteral("RT2.0");
    QString moduleName = QStringLiteral("FAKE");
    QString defMainModule = QStringLiteral("CPU16A");
    bool bDeleteOnRelease = false;
    int nReleaseCount = 0;

    // Sets one capability word in the record and in the by-name answers.
    void SetCharacter(const QString& name, quint32 value);

    void Release() override;
    int GetRunErrorText(int nCode, QString& text, QString* detail) override;
    int GetExpModTypeKey(int nType, QString& key) override;
    int GetCommModTypeKey(int nType, QString& key) override;
    int GetBatteryStateKey(int nCode, QString& key) override;
    int GetRunStateKey(int nCode, QString& key) override;
    int GetZqmCapability(tagZqmCapability& out) override;
    int GetIntTable(QMap<int, QString>& table) override;
    int GetIntPriority(QByteArray& priorities) override;
    int GetSoftElementRange(const QString& letters, int nBase, int& nFirst, int& nLast,
                            int& nOwnBase) override;
    int GetModCharacter(tagModCharacter& out) override;
    int GetModCharacterValue(const QString& name, quint32& value) override;
    int GetProgLimit(tagProgLimit& limit) override;
    int CheckSpecRegister(const QString& letters, int nNumber) override;
    int GetElemInfo(const QString& name, qint64& lower, qint64& upper) override;
    int IsReadOnlyElement(const QString& name) override;
    int GetCPUVersion(QString& version) override;
    int GetModuleName(QString& name) override;
    int GetDefMainModule(QString& name) override;
};

struct FakeOperand {
    quint32 dwDataType = 0;
    quint32 dwIoType = 0;
    quint32 dwInputType = 0;
    quint32 dwIndexType = 0;
    QString strDesc;
    QString strName;
    quint32 dwOptional = 0;
};

struct FakeInstruction {
    tagInstructionInfo info;
    QString strDescription;
    QList<FakeOperand> operands;
    int nKnMax = 0, nKnMin = 0;
    quint32 dwKnFlags = 0;
};

struct FakeGroup {
    QString strType;
    QString strCaption;
    QStringList members;
};

class FakeInstructionDobrin : public IInstructionDobrin {
public:
    FakeInstructionDobrin();
    ~FakeInstructionDobrin() override = default;

    QMap<QString, FakeInstruction> instructions;   // by upper-case mnemonic (INSTRUCTION)
    QMap<QString, FakeInstruction> stInstructions; // STINSTRUCTION
    QMap<QString, QList<FakeGroup>> groups;        // group path -> groups in order
    QMap<QString, int> entryImages;                // entry text -> palette image (absent: its position)
    QMap<QString, quint32> registerTypeMasks;      // register letters -> data type mask
    QList<tagCastType> castTypes;
    int bExtendIndex = 0;
    bool bDeleteOnRelease = false;
    int nReleaseCount = 0;

    // Adds an instruction with operands given as (data type, io type, input type) triples.
    FakeInstruction& AddInstruction(const QString& mnemonic, const QList<FakeOperand>& operands);

    void Release() override;
    int GetAllILOperand(QStringList& names) override;
    int GetOperandTypes(const QString& path, QList<quint32>& dataTypes, QList<quint32>& directions,
                        QList<quint32>* optional) override;
    int GetOperandInputTypes(const QString& path, QList<quint32>& masks, QList<quint32>& indexMasks) override;
    int GetOperandTexts(const QString& path, QStringList& descriptions, QStringList& names) override;
    int GetOperandCount(const QString& path, int& nMin, int& nMax) override;
    int GetOperandKnRange(const QString& mnemonic, int nOperand, int& nMax, int& nMin,
                          quint32& flags) override;
    int GetInstructTypes(const QString& path, QStringList& types, QStringList& captions) override;
    int GetInstructions(const QString& path, const QString& type, QStringList& names, int bImages,
                        QList<int>& images, int nSelector) override;
    int GetGroupCaption(const QString& path, int nType, QString& caption) override;
    int GetInstructionInfo(const QString& nameOrPath, tagInstructionInfo& info) override;
    int GetDescription(const QString& mnemonic, QString& text, int nMode) override;
    int GetElemType(const QString& mnemonic, int& nKind, int nMode) override;
    quint32 GetRegisterTypeMask(const QString& letters) override;
    int IsExtendIndex() override;
    int GetCastTypes(QList<tagCastType>& kinds) override;
    int GetKindNamesByType(quint32 mask, QStringList& names) override;

private:
    const FakeInstruction* FindByPath(const QString& path) const;
};

struct FakeModule {
    QString strName;
    quint16 wId = 0;
    int nType = 255;
    int nPicture = 0;
    int nCount = 0;
    bool bLeft = false;
    int nClosedIn = 0, nClosedOut = 0;
    QList<quint16> inModes, outModes;
    QStringList inKeys, outKeys;
    int nLow = 0, nHigh = 2000, nAverage = 8;
    // What LoadSpecModal answers for this module; -1: the description's nLoadResult.
    int nFillResult = -1;

    static FakeModule Make(const QString& name, quint16 id, int type, int picture, int count,
                           bool left = false) {
        FakeModule module;
        module.strName = name;
        module.wId = id;
        module.nType = type;
        module.nPicture = picture;
        module.nCount = count;
        module.bLeft = left;
        return module;
    }
};

class FakeSpecModalDobrin : public ISpecModalDobrin {
public:
    ~FakeSpecModalDobrin() override = default;

    QList<FakeModule> modules;
    // LoadSpecModal answers this value for a module without a fill result of its own; when it succeeds it
    // fills type, picture and channel count from the module of the record's name.
    int nLoadResult = 0;
    bool bDeleteOnRelease = false;
    int nReleaseCount = 0;

    int GetModuleNames(QStringList& names, int bLeft) override;
    int FindModuleByName(const QString& name, int& nType, quint16& wId, int& nPicture, int& nCount,
                         int bLeft) override;
    int FindModule(quint16 wId, QString& nameKey, int& nType, int& nPicture, int& nCount, int bLeft) override;
    int LoadSpecModal(SpecModal* module, int bLeft) override;
    int GetChannelModes(const QString& name, int& nClosedIn, int& nClosedOut, QList<quint16>& inModes,
                        QStringList& inKeys, QList<quint16>& outModes, QStringList& outKeys) override;
    int GetChannelDefaults(const QString& name, int& nLow, int& nHigh, int& nAverage) override;
    void Release() override;

private:
    const FakeModule* Find(const QString& name, int bLeft) const;
};

// Installs itself as the model database of the process for its lifetime. Creations hand out
// heap copies of the templates below (freed by their Release); a library path of unknownPath,
// or any path when bKnowsModels is false, is refused.
class FakeDobrinFactory : public IDobrinFactory {
public:
    FakeDobrinFactory();
    ~FakeDobrinFactory() override;
    FakeDobrinFactory(const FakeDobrinFactory&) = delete;
    FakeDobrinFactory& operator=(const FakeDobrinFactory&) = delete;

    FakeHardwareDobrin hardware;
    FakeInstructionDobrin instruction;
    FakeSpecModalDobrin specModal;
    bool bHasSpecModal = true;
    bool bKnowsModels = true;
    QString unknownPath;
    QList<tagZqmLib> models; // what SupportedQuery lists
    int nCreated = 0;        // interfaces handed out

    int SupportedQuery(const QString& configPath, QList<tagZqmLib>& libs) override;
    int GetModuleInfo(tagZqmLib& lib) override;
    int SupportXml() override;
    int CreateZQMDobrin(const QString& libraryPath, IHardwareDobrin** hw, IInstructionDobrin** ins) override;
    ISpecModalDobrin* CreateSpecModalDobrin(const QString& libraryPath) override;
    IProjectDobrin* CreateProjectDobrin(const QString& text, int nFlag) override;
    IEsiDobrin* CreateEsiDobrin(const QString& path) override;
    IEthercatDobrin* CreateEthercatDobrin(const QString& path) override;
    IErrorDobrin* CreateErrorDobrin(const QString& path) override;
    IFerrowDobrin* CreateFerrowDobrin(const QString& table) override;

private:
    bool Knows(const QString& path) const;
};
