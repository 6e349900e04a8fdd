#pragma once
// The per-project data hub: owner of every project-wide table and of the model's capability record.

#include "baslet/core/gvttable.h"
#include "baslet/core/modelrecords.h"
#include "baslet/core/poutable.h"
#include "baslet/core/projectrecords.h"

#include <QString>

#include <memory>
#include <vector>

class CCrossRefData;
class CCrossRefInfo;
class CCustomVarData;
class CLinkedData;
class CLVTList;
class CVarStructData;
class CSysBlockData;
struct tagSysBlockInfo;
class ICommLinkedDobrin;
class IHardwareDobrin;
class IInstructionDobrin;

class CDataManageCenter {
public:
    CDataManageCenter();
    ~CDataManageCenter();
    CDataManageCenter(const CDataManageCenter&) = delete;
    CDataManageCenter& operator=(const CDataManageCenter&) = delete;

    // Paths. The project folder is kept without a trailing separator.
    void SetProjectPath(const QString& folder);
    const QString& GetProjectPath() const { return m_strProjectPath; }
    QString GetAllVarFileName() const;
    QString GetFbVarFileName() const;
    QString GetStructDataFileName() const;
    QString GetVarCompileDataFileName() const;
    QString GetSimulatorHoldFileName() const;
    QString GetInsIndexFileName() const;
    QString GetGVTFileName() const;
    QString GetSysBlockFileName() const;

    // Model.
    // Stores the model file and interface, fills the capability record from it and initialises the
    // system block, resetting its save areas unless the new save-area mode keeps them.
    void SetHardwareFile(const QString& file, IHardwareDobrin* hardware, int previousSaveAreaMode);
    // Whether a change of save-area mode from previous to current resets the save areas.
    static bool SaveAreaNeedsReset(int previous, int current);
    const QString& GetHardwareFile() const { return m_strHardwareFile; }
    // The hardware interface given here or to SetHardwareFile becomes the model of the element address
    // helpers (g_IsElemAddress, CanForceOrWrite) until another hub is given one or this hub goes.
    void SetDobrin(IHardwareDobrin* hardware, IInstructionDobrin* instruction, ICommLinkedDobrin* commLink);
    IHardwareDobrin* GetHardwareDobrin() const { return m_pHardware; }
    IInstructionDobrin* GetInstructionDobrin() const { return m_pInstruction; }
    ICommLinkedDobrin* GetCommLinkedDobrin() const { return m_pCommLinked; }
    quint32 GetModuleIdentifier() const { return m_dwModuleId; }
    void SetModuleIdentifier(quint32 id) { m_dwModuleId = id; }
    const tagModCharacter& GetModCharacter() const { return m_modCharacter; }
    QString strModelName;
    QString m_strName;

    // Capability words of the model, as the description gives them (0 when it gives none).
    quint16 GetFilterMode() const { return m_modCharacter.FilterMode; }
    quint16 GetSaveAreaMode() const { return m_modCharacter.SaveAreaMode; }
    quint16 GetSaveGroupNum() const { return m_modCharacter.SaveGroupNum; }
    quint16 GetElemMemoryType() const { return m_modCharacter.ElemMemoryType; }
    quint16 GetMaxModalCount() const { return m_modCharacter.MaxModalCount; }
    quint16 GetModListSupport() const { return m_modCharacter.ModListSupport; }
    quint16 GetSupportLeftExtend() const { return m_modCharacter.SupportLeftExtend; }
    quint16 GetRightExtendLeft() const { return m_modCharacter.RightExtendLeft; }
    quint16 GetRightExtendOffset() const { return m_modCharacter.RightExtendOffset; }
    qint32 GetMainPic() const { return m_modCharacter.MainPic; }
    quint32 GetSupportFun() const { return m_modCharacter.SupportFun; }
    quint32 GetSupportCom3() const { return m_modCharacter.SupportCom3; }
    quint16 GetCom0Protocol() const { return m_modCharacter.Com0Protocol; }
    // The names of the system block's cams joined by "," (the project file keeps them; the cam records do
    // not). Setting splits the text over the cams in order; only models with the newer cam model take it.
    QString GetCamCaption();
    void SetCamCaption(const QString& caption);
    quint16 GetCamCout() const { return m_modCharacter.CamNumSupport; }
    quint32 GetSupportedGuide() const { return m_modCharacter.SupportedGuide; }
    quint16 IsInputPoint0to17() const { return m_modCharacter.InputPoint0to17; }
    quint16 IsSupportEndMode() const { return m_modCharacter.SupportEndMode; }
    quint16 IsCom0SupportCPPP() const { return m_modCharacter.Com0SupportCPPP; }
    quint16 IsComm0SupportModbusM() const { return m_modCharacter.Comm0SupportModbusM; }
    quint16 IsSelfHasCom2() const { return m_modCharacter.SelfHasCom2; }
    quint16 IsEthernetSupport() const { return m_modCharacter.EthernetSurport; }
    quint16 IsOnlySupportSlave() const { return m_modCharacter.OnlySupportSlave; }
    quint16 IsIntPriSupport() const { return m_modCharacter.IntPriSupport; }
    quint16 IsCommModalSupport() const { return m_modCharacter.CommModalSupport; }
    quint16 IsMDIConfigSupport() const { return m_modCharacter.MDIConfigSupport; }
    quint16 IsBatterySupport() const { return m_modCharacter.BatterySupport; }
    quint16 IsBatterySaveR() const { return m_modCharacter.BatterySaveR; }
    quint16 IsFormatForbidSup() const { return m_modCharacter.FormatForbid; }
    quint16 IsSupportCanOpenModal() const { return m_modCharacter.SupportCanOpenModal; }
    quint16 IsSupportInitHold() const { return m_modCharacter.SupportInitHold; }
    quint16 IsUploadForbidSup() const { return m_modCharacter.UploadForbid; }
    quint16 IsInOutOnline() const { return m_modCharacter.InOutOnline; }
    quint16 IsMenuEPXUPRG() const { return m_modCharacter.MenuEPXUPRG; }
    quint16 IsDBSSupport() const { return m_modCharacter.DBSSupport; }
    quint16 IsNeedSolidity() const { return m_modCharacter.NeedSolidity; }
    quint16 IsSupportCustomVar() const { return m_modCharacter.SupportCustomVar; }
    quint16 IsSupportST() const { return m_modCharacter.SupportST; }
    quint16 IsSupportETC() const { return m_modCharacter.SupportETC; }
    quint16 IsGraphicMonitor() const { return m_modCharacter.GraphicMonitor; }
    quint16 IsKelbusSupport() const { return m_modCharacter.KelbusSupport; }
    quint16 IsModbusASC() const { return m_modCharacter.ModbusASC; }
    quint16 EthDipSupport() const { return m_modCharacter.EthernetDIPSwitch; }
    quint16 IsMotionSupport() const { return m_modCharacter.MotionSupport; }
    quint16 IsSupportOnline() const { return m_modCharacter.OnlineNew; }
    quint16 DispBatteryInfo() const { return m_modCharacter.DispBatteryInfo; }
    // Computed from the CAN and cam words.
    bool IsCanOnMain() const { return m_modCharacter.CanOnMain == 1; }
    bool IsCanOnMainNew() const { return m_modCharacter.CanOnMain == 2; }
    bool IsCamModelSupport() const { return m_modCharacter.CamModelSuppert == 1; }
    quint16 IsCamModelSupportNew() const;

    // Owned tables. The global variable list is null while no project folder is set.
    CGVTList* GetGVTList();
    CGVTTable* GetGVTTable() { return &m_GVTTable; }
    // The controller's own elements with their comments.
    CGVTList* GetSysElemList() { return &m_sysElemList; }
    CVarStructData* GetStructData() { return m_pStructData.get(); }
    CVarStructData* GetSysStructData() { return m_pSysStructData.get(); }
    CVarStructData* GetSbrStruct() { return m_pSbrStruct.get(); }
    // Variable sets: all variables (compiled and system ones), the system variables, the set the checks
    // use, and the compiled set of DATA.
    CCustomVarData* GetAllVarData() { return m_pAllVarData.get(); }
    CCustomVarData* GetSysVarData() { return m_pSysVarData.get(); }
    CCustomVarData* GetVarVerifierData() { return m_pVarVerifierData.get(); }
    CCustomVarData* GetVarCompileData() { return m_pVarCompileData.get(); }
    CCrossRefData* GetCrossRefData() { return m_pCrossRef.get(); }
    // The cross-reference entries in insertion order; null while there are none.
    const QList<CCrossRefInfo*>* GetCrossRefArray() const;
    CSysBlockData* GetSysBlock() { return m_pSysBlock.get(); }
    // The project's linked stations.
    CLinkedData* GetLinkedData() { return m_pLinkedData.get(); }
    tagSysBlockInfo* GetSysBlockInfoPtr();
    // Moves an EtherCAT slave of the system block from one position to another, its axes with it; to is
    // brought into the list's range. False when nothing moved.
    bool MoveEtherCAT(int& from, int& to);
    CPOUTable* GetPOUTable() { return &m_POUTable; }

    // The local variable table of the active program unit (not owned; null for none).
    void SetLVTList(CLVTList* list) { m_pCurrentLVT = list; }
    CLVTList* GetLVTList() const { return m_pCurrentLVT; }

    // Comment of an address or symbol: the global table first, then the system elements; with flag
    // non-zero a "#" name is looked up in the current local table first. "" when none.
    QString GetVarOrElemComment(const QString& name, int flag = 0) const;

    // Program folders.
    tagTreeFolder* AddFolder(quint32 parent, const QString& name);
    bool DeleteFolder(quint32 id);
    tagTreeFolder* GetFolder(quint32 id);
    bool SetFolderParent(quint32 id, quint32 parent);
    QString GetNextFolderName(quint32 parent) const;
    QList<tagTreeFolder> GetFolderList() const;
    void SetFolderList(const QList<tagTreeFolder>& folders);

    // Persistence.
    // Opens the global variable table (first path) and the system block (third path) when given, then
    // the structure data and the compiled variable data of the DATA folder; clears the modified mark. The
    // second and fourth paths are not used. TRUE.
    int LoadAll(const QString& gvtPath, const QString& crossRefPath, const QString& sysBlockPath,
                const QString& linkedPath);
    // 0 for an empty path or a failed save; when modified the system block is saved and the mark
    // cleared; otherwise 1.
    int SaveAll(const QString& sysBlockPath);
    // Writes the system block to the path and clears the modified mark.
    int RenewSysBlock(const QString& path);
    int SaveStructData();
    int SaveGVTTable(const QString& path);
    void SetModifyFlag(int flag) { m_bModified = flag != 0; }
    bool IsModified() const { return m_bModified; }

    // Set by the IDE before a project compile: compile for online edit (the value the caller of the
    // compile passes), and compile every function block (1 unless the setting "NoCompileAllFb" is set).
    qint32 m_nOnlineCompile = 0;
    qint32 m_nCompileAllFb = 1;

private:
    QString DataFile(const QString& name) const;
    void SetHardware(IHardwareDobrin* hardware);

    QString m_strProjectPath;
    QString m_strHardwareFile;
    IHardwareDobrin* m_pHardware = nullptr;
    IInstructionDobrin* m_pInstruction = nullptr;
    ICommLinkedDobrin* m_pCommLinked = nullptr;
    quint32 m_dwModuleId = 0;
    tagModCharacter m_modCharacter;

    CGVTTable m_GVTTable;
    CGVTList m_sysElemList;
    std::unique_ptr<CVarStructData> m_pStructData;
    std::unique_ptr<CVarStructData> m_pSysStructData;
    std::unique_ptr<CVarStructData> m_pSbrStruct;
    std::unique_ptr<CCustomVarData> m_pAllVarData;
    std::unique_ptr<CCustomVarData> m_pSysVarData;
    std::unique_ptr<CCustomVarData> m_pVarVerifierData;
    std::unique_ptr<CCustomVarData> m_pVarCompileData;
    std::unique_ptr<CCrossRefData> m_pCrossRef;
    std::unique_ptr<CSysBlockData> m_pSysBlock;
    std::unique_ptr<CLinkedData> m_pLinkedData;
    CPOUTable m_POUTable;
    CLVTList* m_pCurrentLVT = nullptr;
    std::vector<std::unique_ptr<tagTreeFolder>> m_folders; // in list order
    std::vector<quint32> m_folderIds;                      // the ids m_folders uses, sorted, each once
    bool m_bModified = false;
};
