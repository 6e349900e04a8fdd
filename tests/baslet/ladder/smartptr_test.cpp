/*
 * Pins down the reference counting of SmartPtr by counting destructor runs. Objects get a pointer
 * to a counter local to the test, and the destructor of Base raises it. Handles are then copied,
 * cast, reassigned and emptied, with GetCount and the counter compared along the way.
 */
#include "baslet/ladder/smartptr.h"

#include <gtest/gtest.h>

namespace {

struct Base {
    explicit Base(int* deaths) : m_pDeaths(deaths) {}
    virtual ~Base() { ++*m_pDeaths; }
    int* m_pDeaths;
};

struct Derived : Base {
    using Base::Base;
};

using Smart_ptr::SmartPtr;

TEST(SmartPtrTest, CountsCopiesAndDeletesAtZero) {
    int deaths = 0;
    {
        SmartPtr<Base> a(new Base(&deaths));
        EXPECT_EQ(a.GetCount(), 1);
        {
            SmartPtr<Base> b = a;
            EXPECT_EQ(a.GetCount(), 2);
            EXPECT_TRUE(a == b);
        }
        EXPECT_EQ(a.GetCount(), 1);
        EXPECT_EQ(deaths, 0);
        a = SmartPtr<Base>(new Base(&deaths)); // reassigning releases the first object
        EXPECT_EQ(deaths, 1);
    }
    EXPECT_EQ(deaths, 2);
}

TEST(SmartPtrTest, DerivedAndBaseHandlesShareOneHolder) {
    int deaths = 0;
    SmartPtr<Derived> derived(new Derived(&deaths));
    SmartPtr<Base> base = derived;
    EXPECT_EQ(derived.GetCount(), 2);
    SmartPtr<Derived> back = SmartPtr<Derived>::DynamicCast(base);
    EXPECT_EQ(back.GetCount(), 3);
    EXPECT_TRUE(back == derived);
    // Two of the three handles go first and the object has to survive both. The one left is typed
    // Base although the object is a Derived.
    derived = nullptr;
    back = nullptr;
    EXPECT_EQ(deaths, 0);
    base = nullptr; // the last handle deletes through the virtual destructor
    EXPECT_EQ(deaths, 1);
}

TEST(SmartPtrTest, EmptyHandlesAndAddressOrder) {
    int deaths = 0;
    SmartPtr<Base> empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.GetCount(), 0);
    // The object is a plain Base, so the cast gives an empty handle. The temporary was its sole
    // owner, and the object is gone by the next line.
    EXPECT_FALSE(SmartPtr<Derived>::DynamicCast(SmartPtr<Base>(new Base(&deaths))));
    EXPECT_EQ(deaths, 1);
    SmartPtr<Base> a(new Base(&deaths));
    SmartPtr<Base> b(new Base(&deaths));
    EXPECT_EQ(a < b, a.get() < b.get());
    EXPECT_EQ(a > b, a.get() > b.get());
    EXPECT_FALSE(a == b);
}

TEST(SmartPtrTest, MadeObjectsShareTheirCountAndDieThroughTheirOwnType) {
    int deaths = 0;
    SmartPtr<Base> base = SmartPtr<Derived>::Make(&deaths);
    {
        SmartPtr<Derived> derived = SmartPtr<Derived>::DynamicCast(base);
        ASSERT_TRUE(derived);
        EXPECT_EQ(base.GetCount(), 2);
        EXPECT_EQ(derived->m_pDeaths, &deaths);
    }
    EXPECT_EQ(base.GetCount(), 1);
    EXPECT_EQ(deaths, 0);
    base = nullptr;
    EXPECT_EQ(deaths, 1);
}

} // namespace
