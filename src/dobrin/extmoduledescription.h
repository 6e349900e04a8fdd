#pragma once
// A model's special module description (root Modules): the extension modules on the right
// (ModuleDefine) and on the left (LeftModuleDefine).

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace dobrin {

// A buffer-memory register reference; nId 65535 names no register.
struct BfmRef {
    int nId = 65535;
    int nWRAttr = 0; // 0 read once, 1 read repeatedly, 2 written once, 3 written repeatedly
    bool IsRegister() const { return nId != 65535; }
};

struct ModuleChannel {
    bool bInput = true;
    QMap<QString, BfmRef> refs; // BFMModeIn, BFMAvgValue, BFMCurValue, BFMX0, ...
};

struct ModuleMode {
    quint16 wId = 0;
    QString strKey; // language key or display text
};

struct CModuleDesc {
    QString strName;
    bool bLeft = false;
    quint16 wId = 0;
    int nType = 255;
    int nPicture = -1;            // -1 when the description gives none
    QMap<QString, qint64> values; // every other numeric child by name (LowPoint, INOUTNUM, ...)
    QMap<QString, BfmRef> refs;   // module registers (BFMErrorState, ...)
    QList<ModuleMode> inModes, outModes;
    QList<ModuleChannel> channels;

    // Channel count: INOUTNUM (inputs × 256 + outputs) where given, else the described channels.
    int Count() const;
};

struct CSpecModuleDescription {
    QList<CModuleDesc> modules;

    const CModuleDesc* FindById(quint16 wId, bool bLeft) const;
    const CModuleDesc* FindByName(const QString& name, bool bLeft) const;
    // Either side, right first.
    const CModuleDesc* FindByName(const QString& name) const;

    // Null when the text is not a special module description.
    static std::shared_ptr<const CSpecModuleDescription> Parse(const QString& text);
};

} // namespace dobrin
