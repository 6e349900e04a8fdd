/*
 * Declares the hardware query object that callers use through IHardwareDobrin. It holds no state
 * but a shared pointer to an immutable description, so several objects can answer from the same
 * data. Its life starts with new and ends with Release.
 */
#pragma once

#include "baslet/core/dobrininterfaces.h"
#include "dobrin/hardwaredescription.h"

#include <memory>

namespace dobrin {

// Hardware queries over one parsed description (shared with every interface of the same model).
class CHardwareDobrin final : public IHardwareDobrin {
public:
    // desc must not be null; the queries do not test it.
    explicit CHardwareDobrin(std::shared_ptr<const CHardwareDescription> desc);

    void Release() override;
    int GetRunErrorText(int nCode, QString& text, QString* detail) override;
    int GetExpModTypeKey(int nType, QString& key) override;
    int GetCommModTypeKey(int nType, QString& key) override;
    int GetBatteryStateKey(int nCode, QString& key) override;
    int GetRunStateKey(int nCode, QString& key) override;
    int GetZqmCapability(tagZqmCapability& capability) override;
    int GetIntTable(QMap<int, QString>& table) override;
    int GetIntPriority(QByteArray& priorities) override;
    // nBase is the base the caller wants the bounds written in, nOwnBase returns the element's
    // own.
    int GetSoftElementRange(const QString& letters, int nBase, int& nFirst, int& nLast,
                            int& nOwnBase) override;
    int GetModCharacter(tagModCharacter& character) override;
    int GetModCharacterValue(const QString& name, quint32& value) override;
    int GetProgLimit(tagProgLimit& limit) override;
    int CheckSpecRegister(const QString& letters, int nNumber) override;
    int GetElemInfo(const QString& name, qint64& lower, qint64& upper) override;
    int IsReadOnlyElement(const QString& name) override;
    int GetCPUVersion(QString& version) override;
    int GetModuleName(QString& name) override;
    int GetDefMainModule(QString& name) override;

private:
    // Private, so that a stack object or a plain delete on this class does not compile and Release
    // stays the way out.
    ~CHardwareDobrin() override = default;
    // Shared ownership keeps the data alive until the last object using it is released.
    std::shared_ptr<const CHardwareDescription> m_desc;
};

} // namespace dobrin
