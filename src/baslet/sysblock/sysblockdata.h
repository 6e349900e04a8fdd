#pragma once
// The controller's system block of a project: the settings record, its project file and controller
// image (container kind 1), element address conversion for the module sections, and comparison.

#include "baslet/core/basedata.h"
#include "baslet/sysblock/sysblockinfo.h"

#include <memory>

class CDataManageCenter;
class IHardwareDobrin;
class ISpecModalDobrin;

class CSysBlockData : public CBaseData {
    DECLARE_RUNTIME_CLASS(CSysBlockData)

    CSysBlockData();
    explicit CSysBlockData(CDataManageCenter* owner);
    ~CSysBlockData() override;

    tagSysBlockInfo* GetSysBlockInfo() { return &m_info; }
    CDataManageCenter* GetOwnerData() const { return m_pOwner; }
    SpecModal* GetLeftExtend() const { return m_pLeftExtend.get(); }

    // Model defaults; 0, the record unchanged, without owner or hardware interface.
    int Initialize(int resetSaveArea);
    int InitSaveArea(quint16 mode);
    int InitInputFilter(quint16 mode);
    int InitPriority(IHardwareDobrin* hardware);

    int IsSupportEthetnet() const;
    int IsSupportWtNew() const;
    void SetPorttypeByCurSetting(int port, const tagSerialPortSetting& block);

    QString GetElemByAddr(quint32 address) const;
    // 0xFFFFFFFF on failure; with a module the failure is reported to the message store.
    quint32 GetAddrByElem(const QString& text, quint32 dataType, const SpecModal* module = nullptr);
    quint32 GetBatterySaveSize() const;
    int GetErrorCount() const { return m_nErrorCount; }

    void Serialize(CArchive& ar) override;
    // The project form. The file is replaced only once the new one is complete.
    int SaveFile(const QString& path) override;
    // 1 for an empty file (the object unchanged); 0 for a missing or unreadable file.
    int LoadFile(const QString& path);
    // The controller image in its container.
    int SaveZQMFile(const QString& path, quint16 version);
    int LoadZQMFile(const QString& path);
    quint16 GetImageVersion() const { return m_wImageVersion; }
    // 1 when the group's sections write the same bytes for both objects. Neither object changes.
    int CompareData(const CSysBlockData& other, int group) const;

    // The module descriptions of the project's model; null without owner, file or component.
    ISpecModalDobrin* CreateSpecModalDobrin() const;
    // A module described by code and side: name, kind, first value and channel count from the
    // description, then filled when fill is set; null when either step fails.
    static std::unique_ptr<SpecModal> DescribeModule(ISpecModalDobrin* dobrin, quint16 code, int side,
                                                     bool fill);

    // Sections of the body, public for the comparison and tests.
    void SerializeBatteryInfo(CArchive& ar);
    void SerializeOutputPoint(CArchive& ar);
    void SerializeDogTime(CArchive& ar);
    void SerializeScanTime(CArchive& ar);
    void SerializeheckTime(CArchive& ar);
    void SerializeNumberFilter(CArchive& ar);
    void SerializeNumberFilter3(CArchive& ar);
    void SerializeAdvanceSetting(CArchive& ar);
    void SerializeInputPoint(CArchive& ar);
    void SerializePortSetting(CArchive& ar);
    void SerializePortSetting1(CArchive& ar);
    void SerializeSpedModals(CArchive& ar);
    void SerializeIntPriority(CArchive& ar);
    void SerializeCommModals(CArchive& ar);
    void SerializeMDIConfigs(CArchive& ar);
    void SerializePortSetting2(CArchive& ar);
    void SerializeEthSetting(CArchive& ar);
    void SerializeModbusTcpSetting(CArchive& ar);
    void SerializeModuleList(CArchive& ar);
    void SerializeCanopenSetting(CArchive& ar);
    void SerializeCamSetting(CArchive& ar);
    void SerializePX9CamSetting(CArchive& ar);
    quint16 GetPX9CamSettingSize() const;
    void SerializeModuleListMR(CArchive& ar);
    void SerializeModuleMR(CArchive& ar, SpecModal& module);
    void SerializeLeftExtend(CArchive& ar);
    void SerializePortSetting3(CArchive& ar);
    // Section 21: the EtherCAT master and its slaves, then with withAxes the axes and axis groups.
    void SerializeEtherCATSetting(CArchive& ar, int withAxes);
    // Writing only: the axis list (withConvert adds each axis's speed profile) and the group list.
    void SerializeEtherCATAxis(CArchive& ar, int withConvert);
    void SerializeEtherCATAxisGroup(CArchive& ar);
    // Image length of section 21 after its size field, in 16-bit words.
    quint32 GetEtherCATSettingSize() const;

private:
    // A working copy for the comparison, whose writers may adjust it.
    struct CloneTag {};
    CSysBlockData(const CSysBlockData& other, CloneTag);
    void SerializeBody(CArchive& ar);
    void SerializeInputFilter(CArchive& ar);
    // The port block of the port's protocol (protocol 0: defaultBlock), then its link table.
    void SerializePortWithLink(CArchive& ar, tagPortBlocks& port, int portNumber, bool withLink);
    // Link tables carry their comments in the project form of version 111 and later.
    bool LinkTexts() const { return !m_bImage && SupportVersion(111); }
    // An element reference: text in the project form, a 32-bit address in the image.
    void SerializeRef(CArchive& ar, QString& ref, quint32 dataType, const SpecModal& module);
    void SerializeFourCams(CArchive& ar);
    void SerializeEightCams(CArchive& ar);
    QByteArray GroupBytes(int group);
    // Empties the slaves for pulse-only models and cuts them to the model's limit (warning with warn).
    void FitEtherCATToModel(bool warn);
    void ReadEtherCATAxes(CArchive& ar);
    void ReadEtherCATGroups(CArchive& ar);

    qint32 m_nErrorCount = 0;
    qint32 m_bImage = 0;
    tagSysBlockInfo m_info;
    std::unique_ptr<SpecModal> m_pLeftExtend;
    CDataManageCenter* m_pOwner = nullptr;
    quint16 m_wImageVersion = 0;
};
