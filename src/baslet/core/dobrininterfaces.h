#pragma once

// Query interfaces of the model database. Baslet and the programs only see these; the
// implementation is the separate library "dobrin", bound at run time through IDobrinCreater
// (or replaced in tests through IDobrinCreater::SetFactory).
//
// Every query returns non-zero on success; on 0 the caller's out-values are left unchanged
// unless the operation says otherwise. Each interface object is freed by its Release.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "baslet/core/modelrecords.h"

#include <cstdint>

struct tagFileProp;
struct tagTreeFolder;
struct tagXmlDevice;
struct tagXmlModule;
struct tagEthObject;
namespace esi {
struct tagPdoObject;
}
struct tagEtherCATSlaveInfo;
struct tagEtherCATSlave;
struct tagEtherCATCfg;
class SpecModal;

// Paths of the instruction description that the editors pass.
inline constexpr const char16_t* kInstructionPath = u"//INSTRUCTION_DESC/INSTRUCTION/";
inline constexpr const char16_t* kStInstructionPath = u"//INSTRUCTION_DESC/STINSTRUCTION/";
inline constexpr const char16_t* kInstructTypePath = u"//INSTRUCTION_DESC/INSTRUCTTYPE/instruct";
inline constexpr const char16_t* kSfcInstructTypePath = u"//INSTRUCTION_DESC/SFCINSTRUCTTYPE/instruct";
inline constexpr const char16_t* kStInstructTypePath = u"//INSTRUCTION_DESC/STINSTRUCTTYPE/instruct";

// The operand list of an instruction under its stored name.
inline QString InstructionOperandPath(const QString& stored) {
    return QString::fromUtf16(kInstructionPath) + stored + QStringLiteral("/operand");
}
inline constexpr const char16_t* kFuncTypePath = u"//INSTRUCTION_DESC/FUNCTYPE/instruct";

// One instruction entry of the instruction description (children of the entry element).
struct tagInstructionInfo {
    QString strName;   // stored mnemonic, upper case
    QString strSpec;   // shown form / base instruction; empty when the entry has none
    int nInsType = 0;  // instruction class
    int nElemType = 0; // drawing element kind
    int nScope = 0;
    int nCode = 0; // instruction code
    int nOperandNum = 0;
};

// The form a program writes the instruction in: the shown form of a comparison (stored "LD0", written
// "LD=") and of the members of a family (element kinds 100 and above but 9999), else the stored name.
inline QString WrittenName(const tagInstructionInfo& info) {
    const bool shownBySpec = !info.strSpec.isEmpty() && (info.nElemType == 10 || info.nElemType >= 100);
    return shownBySpec && info.nElemType != 9999 ? info.strSpec : info.strName;
}

// One operand kind of the CASTTYPE table. Absent numbers read -1.
struct tagCastType {
    QString strName;        // the kind: "K", "KNX", "DZ", ...
    QString strEn;          // element letters where the name is not just the letters
    bool bHasType = false;  // false for a kind without a type bit (left out when collecting by type)
    quint32 dwType = 0;     // bit of the kind in the operand masks
    quint32 dwDataType = 0; // all data_type children joined
    int nDataSize = -1;
    int nCode = -1;
    int nCast = -1;
    int nRwAttr = -1;
};

class IHardwareDobrin {
public:
    virtual void Release() = 0;
    // Fault text of the model: replaces text (and detail, the level) when the code is described.
    virtual int GetRunErrorText(int nCode, QString& text, QString* detail = nullptr) = 0;
    virtual int GetExpModTypeKey(int nType, QString& key) = 0;
    virtual int GetCommModTypeKey(int nType, QString& key) = 0;
    virtual int GetBatteryStateKey(int nCode, QString& key) = 0;
    virtual int GetRunStateKey(int nCode, QString& key) = 0;
    virtual int GetZqmCapability(tagZqmCapability& capability) = 0;
    // Interrupt number -> description (language key, or display text in some models).
    virtual int GetIntTable(QMap<int, QString>& table) = 0;
    // One byte per interrupt number, in number order: 1 when its default priority is set.
    virtual int GetIntPriority(QByteArray& priorities) = 0;
    // First and last number of an element kind. With nBase 8 the bounds of an octal kind come in
    // written form (octal digits read as decimal: Y377 gives 377); nOwnBase is the kind's own base.
    // 0 when the model lacks the kind (out-values untouched).
    virtual int GetSoftElementRange(const QString& letters, int nBase, int& nFirst, int& nLast,
                                    int& nOwnBase) = 0;
    virtual int GetModCharacter(tagModCharacter& character) = 0;
    // One ModCharacter value by element name; 0 when the model has no such element.
    virtual int GetModCharacterValue(const QString& name, quint32& value) = 0;
    virtual int GetProgLimit(tagProgLimit& limit) = 0;
    // Non-zero when the element number lies in the model's range of that kind.
    virtual int CheckSpecRegister(const QString& letters, int nNumber) = 0;
    // TRUE when the model limits the values of the element to [lower, upper].
    virtual int GetElemInfo(const QString& name, qint64& lower, qint64& upper) = 0;
    virtual int IsReadOnlyElement(const QString& name) = 0;
    virtual int GetCPUVersion(QString& version) = 0;
    virtual int GetModuleName(QString& name) = 0;
    virtual int GetDefMainModule(QString& name) = 0;

protected:
    virtual ~IHardwareDobrin() = default;
};

class IInstructionDobrin {
public:
    virtual void Release() = 0;
    virtual int GetAllILOperand(QStringList& names) = 0;
    // Per operand of an operand path ("//INSTRUCTION_DESC/INSTRUCTION/MOV/operand"): data-type
    // bits and direction (0 IN, 1 OUT, 2 IN_OUT, 3 TEMP); optional flags (0 required) when asked.
    virtual int GetOperandTypes(const QString& path, QList<quint32>& dataTypes, QList<quint32>& directions,
                                QList<quint32>* optional = nullptr) = 0;
    // Per operand: the mask of operand kinds and the mask of kinds that may carry an index.
    virtual int GetOperandInputTypes(const QString& path, QList<quint32>& masks,
                                     QList<quint32>& indexMasks) = 0;
    virtual int GetOperandTexts(const QString& path, QStringList& descriptions, QStringList& names) = 0;
    // Operand count range of an operand path: all operands, and those that are not optional.
    virtual int GetOperandCount(const QString& path, int& nMin, int& nMax) = 0;
    virtual int GetOperandKnRange(const QString& mnemonic, int nOperand, int& nMax, int& nMin,
                                  quint32& flags) = 0;
    // Groups below a group path: group types (decimal text) and captions, in order.
    virtual int GetInstructTypes(const QString& path, QStringList& types, QStringList& captions) = 0;
    // Entries of one group in order; with bImages one image index per entry. nSelector picks
    // the palette kind (unused by the groups of the current descriptions).
    virtual int GetInstructions(const QString& path, const QString& type, QStringList& names, int bImages,
                                QList<int>& images, int nSelector) = 0;
    virtual int GetGroupCaption(const QString& path, int nType, QString& caption) = 0;
    // Entry record by mnemonic (INSTRUCTION), or by entry path (".../STINSTRUCTION/NAME").
    virtual int GetInstructionInfo(const QString& nameOrPath, tagInstructionInfo& info) = 0;
    virtual int GetDescription(const QString& mnemonic, QString& text, int nMode) = 0;
    virtual int GetElemType(const QString& mnemonic, int& nKind, int nMode) = 0;
    // Mask of data types (1, 2, 4, 8, 16, 32) that elements of a register may be monitored as.
    virtual quint32 GetRegisterTypeMask(const QString& letters) = 0;
    // 0: the number of an element indexed by a D register is limited to 255.
    virtual int IsExtendIndex() = 0;
    virtual int GetCastTypes(QList<tagCastType>& kinds) = 0;
    // Names of the operand kinds whose type bit lies in mask, in description order.
    virtual int GetKindNamesByType(quint32 mask, QStringList& names) = 0;

    // The editors' names of the same group queries.
    int GetGroups(const QString& path, QStringList& types, QStringList& captions) {
        return GetInstructTypes(path, types, captions);
    }
    int GetGroupInstructions(const QString& path, const QString& type, QStringList& names, int bImages,
                             QList<int>& images, int nSelector) {
        return GetInstructions(path, type, names, bImages, images, nSelector);
    }

protected:
    virtual ~IInstructionDobrin() = default;
};

class ISpecModalDobrin {
public:
    // Module name keys of the right (bLeft 0) or left (bLeft 1) extension modules.
    virtual int GetModuleNames(QStringList& names, int bLeft) = 0;
    virtual int FindModuleByName(const QString& name, int& nType, quint16& wId, int& nPicture, int& nCount,
                                 int bLeft) = 0;
    // nCount: channel count (high byte outputs, low byte inputs for the MR list modules).
    virtual int FindModule(quint16 wId, QString& nameKey, int& nType, int& nPicture, int& nCount,
                           int bLeft) = 0;
    // Fills type, picture, channels and buffer-memory items of a module with name and id set.
    virtual int LoadSpecModal(SpecModal* module, int bLeft) = 0;
    virtual int GetChannelModes(const QString& name, int& nClosedIn, int& nClosedOut, QList<quint16>& inModes,
                                QStringList& inKeys, QList<quint16>& outModes, QStringList& outKeys) = 0;
    virtual int GetChannelDefaults(const QString& name, int& nLow, int& nHigh, int& nAverage) = 0;
    virtual void Release() = 0;

    // The system block's names of the same queries.
    int GetModalInfo(quint16 wId, QString& name, int& nType, int& nPicture, int& nCount, int bLeft) {
        return FindModule(wId, name, nType, nPicture, nCount, bLeft);
    }
    int FillSpecModal(SpecModal* module, int bLeft) { return LoadSpecModal(module, bLeft); }

protected:
    virtual ~ISpecModalDobrin() = default;
};

// An XML document addressed by "//a/b" paths (the project file).
class IProjectDobrin {
public:
    virtual void Release() = 0;
    virtual int AddProcessingInstruction(const QString& target, const QString& data) = 0;
    // Appends element name with text under the first element at parentPath; an empty
    // parentPath creates the document element.
    virtual int SetStringValue(const QString& name, const QString& text, const QString& parentPath) = 0;
    virtual int SetIntValue(const QString& name, int nValue, const QString& parentPath) = 0;
    virtual int SetAttribute(const QString& elementPath, const QString& attribute, const QString& text) = 0;
    virtual int SetFileList(const QList<tagFileProp>& files, const QString& parentPath) = 0;
    virtual int SetFolderData(const QList<tagTreeFolder>& folders, const QString& parentPath) = 0;
    virtual int GetXmlText(QString& text) = 0;
    virtual int GetStringValue(const QString& path, QString& text) = 0;
    virtual int GetIntValue(const QString& path, int& nValue) = 0;
    virtual int GetAttribute(const QString& elementPath, const QString& attribute, QString& text) = 0;
    // Appends one record per element at path.
    virtual int GetFileList(QList<tagFileProp>& files, const QString& path) = 0;
    virtual int GetFolderData(QList<tagTreeFolder>& folders, const QString& path) = 0;

protected:
    virtual ~IProjectDobrin() = default;
};

// Reader of one ESI device description file (fieldbus data of the project).
class IEsiDobrin {
public:
    virtual void Release() = 0;
    virtual int GetStringValue(const QString& path, QString& text) = 0;
    // Append new records that the caller owns.
    virtual int GetDevices(QList<tagXmlDevice*>& devices) = 0;
    virtual int GetModules(QList<tagXmlModule*>& modules) = 0;
    virtual int GetObjectDictionary(QMap<quint32, tagEthObject>& objects) = 0;
    virtual int GetPdoObjects(QList<esi::tagPdoObject>& rxObjects, QList<esi::tagPdoObject>& txObjects) = 0;

protected:
    virtual ~IEsiDobrin() = default;
};

// Reader of one ESI file for the EtherCAT configuration (operations in this order).
class IEthercatDobrin {
public:
    virtual void Release() = 0;
    virtual int GetDeviceList(QList<tagEtherCATSlaveInfo>& devices) = 0;
    virtual int ReadSlave(tagEtherCATSlave& slave) = 0;
    virtual int ReadDescription(tagEtherCATCfg& description) = 0;
    virtual int RefreshSlave(tagEtherCATSlave& slave) = 0;

protected:
    virtual ~IEthercatDobrin() = default;
};

// Message code ("E1112") -> description text.
class IErrorDobrin {
public:
    virtual void Release() = 0;
    virtual int GetErrorDescription(const QString& code, QString& text) = 0;

protected:
    virtual ~IErrorDobrin() = default;
};

// Slot of the data hub that no caller fills; kept for the hub's three-interface hand-over.
class ICommLinkedDobrin {
public:
    virtual void Release() = 0;

protected:
    virtual ~ICommLinkedDobrin() = default;
};

// Reader of the power table (operations in this order).
class IFerrowDobrin {
public:
    virtual void Release() = 0;
    virtual int GetSeriesList(QStringList& series) = 0;
    virtual int GetMainModuleList(const QString& series, QStringList& modules) = 0;
    virtual int GetExtendModuleList(const QString& series, QStringList& modules) = 0;
    // nMode 1: main module (5 V, 24 V, third, power mW); 0: extension module with its ending.
    virtual int GetAmpValue(int nMode, const QString& series, const QString& module, int& nValue1,
                            int& nValue2, int& nValue3, int& nValue4) = 0;

protected:
    virtual ~IFerrowDobrin() = default;
};

// What the model database library provides; IDobrinCreater forwards to one instance.
class IDobrinFactory {
public:
    virtual ~IDobrinFactory() = default;
    // Fills libs with the installed models of the configuration folder.
    virtual int SupportedQuery(const QString& configPath, QList<tagZqmLib>& libs) = 0;
    // lib's library path set: fills the rest; non-zero when the library is a model library.
    virtual int GetModuleInfo(tagZqmLib& lib) = 0;
    virtual int SupportXml() = 0;
    virtual int CreateZQMDobrin(const QString& libraryPath, IHardwareDobrin** hardware,
                                IInstructionDobrin** instruction) = 0;
    virtual ISpecModalDobrin* CreateSpecModalDobrin(const QString& libraryPath) = 0;
    // nFlag 0: text is XML (empty text: empty document); 1: text is a file path.
    virtual IProjectDobrin* CreateProjectDobrin(const QString& text, int nFlag) = 0;
    virtual IEsiDobrin* CreateEsiDobrin(const QString& path) = 0;
    virtual IEthercatDobrin* CreateEthercatDobrin(const QString& path) = 0;
    virtual IErrorDobrin* CreateErrorDobrin(const QString& path) = 0;
    virtual IFerrowDobrin* CreateFerrowDobrin(const QString& table) = 0;
    // The bytes of a picture resource of a model library (the homing methods' PNGs); 0 when it has none.
    virtual int GetModelPicture(const QString& libraryPath, int id, QByteArray& bytes) {
        (void)libraryPath, (void)id, (void)bytes;
        return 0;
    }
};

// Creator made on the stack around one use. Without an installed factory it binds the model
// database library "libdobrin.so" beside Baslet on first use; when that fails every create
// returns null (or 0).
class IDobrinCreater {
public:
    int SupportedQuery(const QString& configPath, QList<tagZqmLib>& libs);
    static int GetModuleInfo(tagZqmLib& lib);
    static int SupportXml();
    int CreateZQMDobrin(const QString& libraryPath, IHardwareDobrin** hardware,
                        IInstructionDobrin** instruction);
    ISpecModalDobrin* CreateSpecModalDobrin(const QString& libraryPath);
    IProjectDobrin* CreateProjectDobrin(const QString& text, int nFlag);
    IEsiDobrin* CreateEsiDobrin(const QString& path);
    IEthercatDobrin* CreateEthercatDobrin(const QString& path);
    IErrorDobrin* CreateErrorDobrin(const QString& path);
    IFerrowDobrin* CreateFerrowDobrin(const QString& table);
    int GetModelPicture(const QString& libraryPath, int id, QByteArray& bytes);

    // Replaces the factory for the whole process (tests); null returns to the library.
    // The factory is borrowed and must outlive its use.
    static void SetFactory(IDobrinFactory* factory);
    static IDobrinFactory* Factory();
};

// Symbol that the model database library exports: returns its process-wide factory.
extern "C" {
using DobrinFactoryFn = IDobrinFactory* (*)();
}
inline constexpr const char* kDobrinFactorySymbol = "DobrinFactoryInstance";
inline constexpr const char* kDobrinLibraryName = "libdobrin.so";
