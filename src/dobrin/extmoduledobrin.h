/*
 * Declares the query object that answers questions about extension modules from one parsed
 * description. It shares ownership of the description and only reads it, so several query objects
 * can use the same one.
 */
#pragma once

#include "baslet/core/dobrininterfaces.h"
#include "dobrin/extmoduledescription.h"

#include <memory>

namespace dobrin {

// Special module queries over one parsed description.
class CSpecModalDobrin final : public ISpecModalDobrin {
public:
    // The pointer must not be null, since the queries dereference it without a check.
    explicit CSpecModalDobrin(std::shared_ptr<const CSpecModuleDescription> desc);

    int GetModuleNames(QStringList& names, int bLeft) override;
    int FindModuleByName(const QString& name, int& nType, quint16& wId, int& nPicture, int& nCount,
                         int bLeft) override;
    int FindModule(quint16 wId, QString& nameKey, int& nType, int& nPicture, int& nCount, int bLeft) override;
    int LoadSpecModal(SpecModal* module, int bLeft) override;
    int GetChannelModes(const QString& name, int& nClosedIn, int& nClosedOut, QList<quint16>& inModes,
                        QStringList& inKeys, QList<quint16>& outModes, QStringList& outKeys) override;
    int GetChannelDefaults(const QString& name, int& nLow, int& nHigh, int& nAverage) override;
    void Release() override;

    const CSpecModuleDescription& Description() const { return *m_desc; }

private:
    // Private, so the object has to be created with new and ended through Release.
    ~CSpecModalDobrin() override = default;
    std::shared_ptr<const CSpecModuleDescription> m_desc;
};

} // namespace dobrin
