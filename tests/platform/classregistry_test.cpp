/*
 * Tests looking up and creating classes by name, walking the base chain and serializing an object
 * made that way. A small hierarchy is registered at namespace scope: an abstract base under
 * CObject and two concrete classes with schemas 1 and 2. The tests get class records by name or by
 * RUNTIME_CLASS, then work through CObject pointers and references.
 */
#include "platform/archive.h"
#include "platform/classregistry.h"

#include <gtest/gtest.h>

namespace {

class CShapeBase : public CObject {
    DECLARE_RUNTIME_CLASS(CShapeBase)
};

class CBoxShape : public CShapeBase {
    DECLARE_RUNTIME_CLASS(CBoxShape)
    void Serialize(CArchive& ar) override {
        // The archive's direction picks the branch, so one method both writes and reads. A field
        // added here has to go into both branches in the same order.
        if (ar.IsStoring())
            ar << m_nWidth;
        else
            ar >> m_nWidth;
    }
    qint32 m_nWidth = 0;
};

class CLineShape : public CShapeBase {
    DECLARE_RUNTIME_CLASS(CLineShape)
};

IMPLEMENT_RUNTIME_CLASS_ABSTRACT(CShapeBase, CObject)
IMPLEMENT_RUNTIME_CLASS(CBoxShape, CShapeBase, 1)
IMPLEMENT_RUNTIME_CLASS(CLineShape, CShapeBase, 2)

TEST(ClassRegistry, CreatesByNameWithSchema) {
    const CRuntimeClass* box = CRuntimeClass::FromName(QStringLiteral("CBoxShape"));
    ASSERT_EQ(box, RUNTIME_CLASS(CBoxShape));
    EXPECT_EQ(box->m_wSchema, 1);
    EXPECT_EQ(RUNTIME_CLASS(CLineShape)->m_wSchema, 2);

    std::unique_ptr<CObject> obj = CRuntimeClass::CreateObject(QStringLiteral("CBoxShape"));
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->GetRuntimeClass(), RUNTIME_CLASS(CBoxShape));
    EXPECT_TRUE(obj->IsSerializable());

    // The abstract base has a class record but cannot be created, so the result is null. The next
    // line shows that names match by exact case.
    EXPECT_EQ(CRuntimeClass::CreateObject(QStringLiteral("CShapeBase")), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject(QStringLiteral("cboxshape")), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(QStringLiteral("CNoSuchShape")), nullptr);
}

TEST(ClassRegistry, IsKindOfFollowsTheBaseChain) {
    CBoxShape box;
    const CObject& obj = box;
    EXPECT_TRUE(obj.IsKindOf(RUNTIME_CLASS(CBoxShape)));
    EXPECT_TRUE(obj.IsKindOf(RUNTIME_CLASS(CShapeBase)));
    EXPECT_TRUE(obj.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(obj.IsKindOf(RUNTIME_CLASS(CLineShape)));
}

TEST(ClassRegistry, CreatedObjectSerializesThroughItsBase) {
    // The length is given because the bytes contain zeros: without it QByteArray would stop after
    // 0x2A. Read as a little-endian 32-bit integer, 2A 00 00 00 is 42.
    CMemFile file(QByteArray("\x2A\x00\x00\x00", 4));
    CArchive ar(&file, CArchive::load);
    std::unique_ptr<CObject> obj = CRuntimeClass::CreateObject(QStringLiteral("CBoxShape"));
    obj->Serialize(ar);
    EXPECT_EQ(static_cast<CBoxShape*>(obj.get())->m_nWidth, 42);
}

} // namespace
