#pragma once
// Run-time classes of the serialisable objects: class name -> factory and schema, and IsKindOf checks.
//
//   class CLDElement : public CObject {
//       DECLARE_RUNTIME_CLASS(CLDElement)      // leaves the class body public
//   ...
//   IMPLEMENT_RUNTIME_CLASS(CLDElement, CObject, 1)          // in the .cpp: creatable, schema 1
//   IMPLEMENT_RUNTIME_CLASS_ABSTRACT(CElemBase, CObject)     // not creatable by name
// (use the IMPLEMENT macros inside the class's namespace, with its unqualified name)
//
//   std::unique_ptr<CObject> obj = CRuntimeClass::CreateObject(u"CLDElement"_s);
//   if (obj->IsKindOf(RUNTIME_CLASS(CLDElement))) ...

#include <QString>

#include <memory>

class CArchive;
class CObject;

struct CRuntimeClass {
    using Factory = CObject* (*)();
    using BaseGetter = const CRuntimeClass* (*)();

    // Registers the class under its name; a second class of the same name is refused (the first stays).
    CRuntimeClass(const char* className, int schema, Factory factory, BaseGetter baseClass);
    CRuntimeClass(const CRuntimeClass&) = delete;
    CRuntimeClass& operator=(const CRuntimeClass&) = delete;

    const char* m_lpszClassName;
    int m_wSchema; // -1 for classes that are not serialisable by name
    Factory m_pfnCreateObject;
    BaseGetter m_pfnGetBaseClass;

    // A new object of this class, or null when the class is abstract.
    CObject* CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    const CRuntimeClass* BaseClass() const { return m_pfnGetBaseClass ? m_pfnGetBaseClass() : nullptr; }
    QString ClassName() const { return QString::fromLatin1(m_lpszClassName); }

    // The registered class of that name (exact, case-sensitive), or null.
    static const CRuntimeClass* FromName(const QString& className);
    // A new object of the named class; null when the name is unknown or the class abstract.
    static std::unique_ptr<CObject> CreateObject(const QString& className);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(CArchive& ar);
    bool IsKindOf(const CRuntimeClass* cls) const;
    bool IsSerializable() const { return GetRuntimeClass()->m_wSchema >= 0; }

    static const CRuntimeClass* GetThisClass();

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_RUNTIME_CLASS(class_name)                                                                    \
public:                                                                                                      \
    static const CRuntimeClass* GetThisClass();                                                              \
    static CObject* CreateObject();                                                                          \
    const CRuntimeClass* GetRuntimeClass() const override;

#define LADRION_RUNTIME_CLASS_BODY(class_name, base_name, schema, factory)                                   \
    const CRuntimeClass* class_name::GetThisClass() {                                                        \
        static const CRuntimeClass info(#class_name, schema, factory, &base_name::GetThisClass);             \
        return &info;                                                                                        \
    }                                                                                                        \
    const CRuntimeClass* class_name::GetRuntimeClass() const {                                               \
        return class_name::GetThisClass();                                                                   \
    }                                                                                                        \
    namespace {                                                                                              \
    /* Registers the name when the program loads, before any object is created by name. */                   \
    [[maybe_unused]] const CRuntimeClass* const registered_##class_name = class_name::GetThisClass();        \
    }

#define IMPLEMENT_RUNTIME_CLASS(class_name, base_name, schema)                                               \
    CObject* class_name::CreateObject() {                                                                    \
        return new class_name;                                                                               \
    }                                                                                                        \
    LADRION_RUNTIME_CLASS_BODY(class_name, base_name, schema, &class_name::CreateObject)

// An abstract class leaves its static CreateObject undefined.
#define IMPLEMENT_RUNTIME_CLASS_ABSTRACT(class_name, base_name)                                              \
    LADRION_RUNTIME_CLASS_BODY(class_name, base_name, -1, nullptr)
