#pragma once

#include "baslet/core/dobrininterfaces.h"

#include <pugixml.hpp>

namespace dobrin {

// Reader of the power budget tool's power table (root Modules; per series MainModule and
// ExtendModule groups of "PRE_"-prefixed modules with GND_5V, GND_24V and Power).
class CFerrowDobrin final : public IFerrowDobrin {
public:
    // Null when the text is not a power table.
    static CFerrowDobrin* Create(const QString& table);

    void Release() override;
    int GetSeriesList(QStringList& series) override;
    int GetMainModuleList(const QString& series, QStringList& modules) override;
    int GetExtendModuleList(const QString& series, QStringList& modules) override;
    int GetAmpValue(int nMode, const QString& series, const QString& module, int& nValue1, int& nValue2,
                    int& nValue3, int& nValue4) override;

private:
    CFerrowDobrin() = default;
    ~CFerrowDobrin() override = default;
    pugi::xml_node Group(const QString& series, const char* group) const;

    pugi::xml_document m_doc;
};

} // namespace dobrin
