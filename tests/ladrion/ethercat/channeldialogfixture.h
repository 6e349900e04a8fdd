#pragma once
// The module channel dialogs over a new project: slot modules prepared for slot 1 as the project tree
// prepares them (GetModuleData moves the start parameters by the slot's object offset 0x10), extension
// module records of a type code, the variable requests recorded, and "DisplayFilter" of the style table.

#include "moduledialogfixture.h"

#include "ladrion/shell/operandcheck.h"

#include "baslet/fieldbus/ethercatdevice.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>

#include <initializer_list>

// A start parameter of the module before the slot offset.
struct tagParamSpec {
    quint16 index;
    quint8 sub;
    quint32 value;
};

inline constexpr quint16 kSlotOffset = 0x10;

class ChannelDialogFixture : public ModuleDialogFixture {
protected:
    void SetUp() override {
        ModuleDialogFixture::SetUp();
        OpenProject("MR740");
        m_previous =
            SetDefineVariableDialog([this](const tagDefineVarRequest& request, CCustomVarData&, QString&) {
                offered.append(request.operands);
                return false;
            });
        m_filter = theApp.GetConfigTable().GetString(u"DisplayFilter"_qs);
    }
    void TearDown() override {
        theApp.GetConfigTable().SetString(u"DisplayFilter"_qs, m_filter);
        SetDefineVariableDialog(m_previous);
        ModuleDialogFixture::TearDown();
    }
    static void SetDisplayFilter(int value) {
        theApp.GetConfigTable().SetString(u"DisplayFilter"_qs, QString::number(value));
    }

    // The module of the kind in slot 1 (shown as "<name>_2").
    static tagEtherCATModule SlotModule(const char* name, quint32 kind, int channels,
                                        std::initializer_list<tagParamSpec> params) {
        tagEtherCATModules list;
        list.wObjOffset = kSlotOffset;
        tagEtherCATModule module;
        module.dwIdent = 0x1000 + kind;
        module.wObjInc = kSlotOffset;
        module.strName = QString::fromLatin1(name);
        module.strClass = QString::number(kind);
        module.SetKind(kind);
        module.SetChannelCount(quint32(channels));
        for (const tagParamSpec& spec : params) {
            tagStartParam param;
            param.wIndex = spec.index;
            param.bySub = spec.sub;
            param.wBitSize = 32;
            param.dwValue = spec.value;
            module.lstStartParam << param;
        }
        list.arrModules << module;
        tagEtherCATModule prepared;
        EXPECT_EQ(list.GetModuleData(module.dwIdent, 1, prepared), 1);
        return prepared;
    }
    // The value of the prepared module's parameter (index before the slot offset); -1 when it has none.
    static qint64 Param(const tagEtherCATModule& module, quint16 index, quint8 sub) {
        for (const tagStartParam& param : module.lstStartParam)
            if (param.wIndex == index + kSlotOffset && param.bySub == sub)
                return param.dwValue;
        return -1;
    }
    static SpecModal Extension(int type, const char* name = "MR-MODULE") {
        SpecModal module{QString::fromLatin1(name)};
        module.InitData();
        module.strName = QString::fromLatin1(name);
        module.nKind = type;
        return module;
    }
    bool Shown(int id) const { return Ctl<QWidget>(id) && Ctl<QWidget>(id)->isVisible(); }
    bool Checked(int id) const { return Ctl<QAbstractButton>(id)->isChecked(); }
    QStringList OfferedNames() const {
        QStringList names;
        for (const tagPdoObject& request : offered)
            names << request.strText;
        return names;
    }
    void Esc() { QTest::keyClick(Dialog(), Qt::Key_Escape); }

    QList<tagPdoObject> offered;

private:
    DefineVariableDialog m_previous;
    QString m_filter;
};
