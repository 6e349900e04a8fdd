/*
 * Keeps a process-wide table from class name to run-time class record and answers creation and
 * ancestry questions from it. Records add themselves in their constructor, and lookups by name
 * take the same lock. Ancestry needs no table: it follows the base getters from record to record
 * up to CObject.
 */
#include "platform/classregistry.h"

#include <QHash>
#include <QMutex>

namespace {

struct Registry {
    QMutex lock;
    QHash<QString, const CRuntimeClass*> byName;
};

// A function-local static is built on first use, so records constructed during static
// initialisation in other source files find it ready whatever their order.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

} // namespace

CRuntimeClass::CRuntimeClass(const char* className, int schema, Factory factory, BaseGetter baseClass)
    : m_lpszClassName(className), m_wSchema(schema), m_pfnCreateObject(factory),
      m_pfnGetBaseClass(baseClass) {
    Registry& registry = TheRegistry();
    QMutexLocker lock(&registry.lock);
    if (!registry.byName.contains(ClassName()))
        registry.byName.insert(ClassName(), this);
}

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // The walk starts at this class itself, so a class counts as derived from itself; a null base
    // gives false.
    for (const CRuntimeClass* cls = this; cls; cls = cls->BaseClass()) {
        if (cls == base)
            return true;
    }
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const QString& className) {
    Registry& registry = TheRegistry();
    QMutexLocker lock(&registry.lock);
    return registry.byName.value(className, nullptr);
}

std::unique_ptr<CObject> CRuntimeClass::CreateObject(const QString& className) {
    const CRuntimeClass* cls = FromName(className);
    return std::unique_ptr<CObject>(cls ? cls->CreateObject() : nullptr);
}

const CRuntimeClass* CObject::GetThisClass() {
    // The null base getter ends the walk in IsDerivedFrom.
    static const CRuntimeClass info("CObject", -1, nullptr, nullptr);
    return &info;
}

const CRuntimeClass* CObject::GetRuntimeClass() const {
    return GetThisClass();
}

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* cls) const {
    return GetRuntimeClass()->IsDerivedFrom(cls);
}
