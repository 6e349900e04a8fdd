/*
 * Checks a keyed store of typed values: first in memory, then through a round trip to the platform
 * settings, and last through the process-wide store behind CResourceCenter. An entry keeps a type
 * name beside its bytes; a read succeeds when the key exists and that name matches the type asked
 * for, and otherwise the caller's variable stays as it was. The persistence test points the
 * settings at a temporary folder before it creates a settings object, and reads back through fresh
 * objects. The CResourceCenter store is static, so values set in one test remain for later ones in
 * the same process.
 */
#include "baslet/core/resourcecenter.h"
#include "baslet/core/simpledatas.h"

#include "platform/settings.h"
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SimpleDatas, TypedReadsAndWrites) {
    CSimpleDatas store;
    store.SetValue<int>(u"bShowSymbol"_qs, 1);
    store.SetValue<long>(u"nZoomScale"_qs, 125);
    store.SetValue<unsigned long>(u"clrLDWatchElem"_qs, 0xFF8000UL);
    store.SetValue<bool>(u"bFlag"_qs, true);
    store.SetValue<QString>(u"FindWhat"_qs, u"D100 \u4e2d"_qs);
    tagSerialInfo link;
    link.nBaudRate = 115200;
    // The struct goes in by address here, while the persistence test passes one by value; both are
    // read back into a plain struct.
    store.SetValue(u"CommunicaterConfig"_qs, &link);

    int i = 0;
    long l = 0;
    unsigned long ul = 0;
    bool b = false;
    QString s;
    tagSerialInfo back;
    EXPECT_TRUE(store.GetSettingValue(u"bShowSymbol"_qs, i));
    EXPECT_TRUE(store.GetSettingValue(u"nZoomScale"_qs, l));
    EXPECT_TRUE(store.GetSettingValue(u"clrLDWatchElem"_qs, ul));
    EXPECT_TRUE(store.GetSettingValue(u"bFlag"_qs, b));
    EXPECT_TRUE(store.GetSettingValue(u"FindWhat"_qs, s));
    EXPECT_TRUE(store.GetSettingValue(u"CommunicaterConfig"_qs, back));
    EXPECT_EQ(i, 1);
    EXPECT_EQ(l, 125);
    EXPECT_EQ(ul, 0xFF8000UL);
    EXPECT_TRUE(b);
    EXPECT_EQ(s, u"D100 \u4e2d"_qs);
    EXPECT_EQ(back, link);
    EXPECT_EQ(store.Find(u"nZoomScale"_qs)->type, u"long"_qs);
    // 125 is 0x7D, kept low byte first in four bytes, even on platforms where long has eight. The
    // explicit size is needed because the first zero byte would otherwise end the literal.
    EXPECT_EQ(store.Find(u"nZoomScale"_qs)->data, QByteArray("\x7D\0\0\0", 4));
}

TEST(SimpleDatas, ReadWithAnotherTypeOrMissingKeyLeavesTheValue) {
    CSimpleDatas store;
    store.SetValue<long>(u"nElemCommentLine"_qs, 4);
    // The start values differ from the stored 4, so a refused read that still wrote something
    // would show.
    int asInt = 77;
    unsigned long asUnsigned = 78;
    QString asText = u"keep"_qs;
    EXPECT_FALSE(store.GetSettingValue(u"nElemCommentLine"_qs, asInt));
    EXPECT_FALSE(store.GetSettingValue(u"nElemCommentLine"_qs, asUnsigned));
    EXPECT_FALSE(store.GetSettingValue(u"nElemCommentLine"_qs, asText));
    EXPECT_FALSE(store.GetSettingValue(u"missing"_qs, asInt));
    EXPECT_EQ(asInt, 77);
    EXPECT_EQ(asUnsigned, 78UL);
    EXPECT_EQ(asText, u"keep"_qs);
    // A write with another type replaces the type too.
    store.SetValue<int>(u"nElemCommentLine"_qs, 2);
    EXPECT_TRUE(store.GetSettingValue(u"nElemCommentLine"_qs, asInt));
    EXPECT_EQ(asInt, 2);
}

TEST(SimpleDatas, NegativeNumbersAndRegisterKeepsStoredValue) {
    CSimpleDatas store;
    store.SetValue<int>(u"FindDlgPos_X"_qs, -20);
    store.Register<int>(u"FindDlgPos_X"_qs, 100); // same type: kept
    store.Register<long>(u"LDAlignCol"_qs, 1);    // missing: default
    store.SetValue<QString>(u"DisplayType"_qs, u"odd"_qs);
    store.Register<int>(u"DisplayType"_qs, 0); // another type: default replaces it
    int x = 0;
    long col = 0;
    // Starts at 9 so that the 0 expected below has to come from the registered default.
    int display = 9;
    EXPECT_TRUE(store.GetSettingValue(u"FindDlgPos_X"_qs, x));
    EXPECT_EQ(x, -20);
    EXPECT_TRUE(store.GetSettingValue(u"LDAlignCol"_qs, col));
    EXPECT_EQ(col, 1);
    EXPECT_TRUE(store.GetSettingValue(u"DisplayType"_qs, display));
    EXPECT_EQ(display, 0);
}

TEST(SimpleDatas, PersistsThroughSettings) {
    QTemporaryDir dir;
    platform::Settings::SetStoreFolder(dir.path());
    {
        // The writing store and its settings object end with this block, so the values read
        // further down must come from the saved data.
        CSimpleDatas store;
        // The largest 32-bit value has its top bit set. Taken as signed on loading, it would widen
        // to -1 where long has eight bytes.
        store.SetValue<unsigned long>(u"GenPackgeFlag"_qs, 0xFFFFFFFFUL);
        store.SetValue<QString>(u"RecentProjPath"_qs, u"/home/u/p"_qs);
        store.SetValue<tagModbusSerialInfo>(u"CommunicaterConfigModbus"_qs, tagModbusSerialInfo{});
        // Keys holding the store's separators or its escape character read back as they were.
        for (const QString& key : {u"Recent/Last"_qs, u"Port\\COM1"_qs, u"50%2F"_qs})
            store.SetValue<int>(key, int(key.size()));
        platform::Settings settings;
        EXPECT_TRUE(store.SaveToSettings(settings));
        // A damaged entry (length does not match) is skipped when loading.
        settings.WriteBinary(u"Resource/Broken"_qs, u"Data"_qs, QByteArray("ab"));
        settings.WriteLong(u"Resource/Broken"_qs, u"Length"_qs, 4);
        settings.WriteString(u"Resource/Broken"_qs, u"Info"_qs, u"int"_qs);
        settings.Sync();
    }
    platform::Settings settings;
    CSimpleDatas store;
    store.LoadFromSettings(settings);
    unsigned long flag = 0;
    QString path;
    tagModbusSerialInfo modbus;
    modbus.nStation = 9;
    EXPECT_TRUE(store.GetSettingValue(u"GenPackgeFlag"_qs, flag));
    EXPECT_EQ(flag, 0xFFFFFFFFUL);
    EXPECT_TRUE(store.GetSettingValue(u"RecentProjPath"_qs, path));
    EXPECT_EQ(path, u"/home/u/p"_qs);
    EXPECT_TRUE(store.GetSettingValue(u"CommunicaterConfigModbus"_qs, modbus));
    EXPECT_EQ(modbus, tagModbusSerialInfo{});
    EXPECT_FALSE(store.Contains(u"Broken"_qs));
    for (const QString& key : {u"Recent/Last"_qs, u"Port\\COM1"_qs, u"50%2F"_qs}) {
        int value = 0;
        EXPECT_TRUE(store.GetSettingValue(key, value)) << key.toStdString();
        EXPECT_EQ(value, key.size());
    }
    // An unescaped slash would file Recent/Last under Recent, and an unescaped percent sign would
    // turn 50%2F into 50/ on loading.
    EXPECT_FALSE(store.Contains(u"Recent"_qs));
    EXPECT_FALSE(store.Contains(u"50/"_qs));
    // A key gets its own group below Resource, where Info names the type and Length gives the byte
    // count.
    EXPECT_EQ(settings.ReadString(u"Resource/GenPackgeFlag"_qs, u"Info"_qs), u"unsigned long"_qs);
    EXPECT_EQ(settings.ReadLong(u"Resource/GenPackgeFlag"_qs, u"Length"_qs), 4);

    // The process store goes the same way.
    CResourceCenter::m_pSimpleDatas->SetValue<long>(u"nZoomScale"_qs, 150);
    EXPECT_EQ(CResourceCenter::SaveToReg(), 1);
    // Changed after saving, so the 150 expected below shows that loading replaces the value in
    // memory.
    CResourceCenter::m_pSimpleDatas->SetValue<long>(u"nZoomScale"_qs, 100);
    EXPECT_EQ(CResourceCenter::LoadFromReg(), 1);
    long zoom = 0;
    EXPECT_TRUE(CResourceCenter::GetData(u"nZoomScale"_qs, zoom));
    EXPECT_EQ(zoom, 150);
    // The store folder is a process-wide setting, so the temporary one is taken out of use before
    // dir deletes it.
    platform::Settings::SetStoreFolder({});
}

TEST(ResourceCenter, ReadsTheProcessStore) {
    ASSERT_NE(CResourceCenter::m_pSimpleDatas, nullptr);
    CResourceCenter::m_pSimpleDatas->SetValue<int>(u"bShowSymbol"_qs, 1);
    int show = 0;
    unsigned long wrongType = 5;
    EXPECT_TRUE(CResourceCenter::GetData(u"bShowSymbol"_qs, show));
    EXPECT_EQ(show, 1);
    EXPECT_FALSE(CResourceCenter::GetData(u"bShowSymbol"_qs, wrongType));
    EXPECT_EQ(wrongType, 5UL);
}
