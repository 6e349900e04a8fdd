/*
 * Checks how the text tables of a Config folder become fault lookups, system structures and
 * variables, element comments and a translated model list. The fixture tests write small tables
 * into a temporary folder, load them through CConfigTables and read the result from it or from the
 * hub. The later tests load the shipped tables in the shipped languages instead. Texts are looked
 * up by key in the global g_language, so they have to be set before a load that uses them, and
 * they outlast the test that set them. The hub needs its hardware before system tables are loaded,
 * because the model's values decide what is kept.
 */
#include "ladrion/shell/configtables.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/filehelpers.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/elements/varstructdata.h"
#include "fakedobrin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A temp Config folder, a hub on the fake model and a few language texts.
class ConfigTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        g_language.SetString("k1", "First type");
        g_language.SetString("k2", "Second type");
        g_language.SetString("L17", "Label 17");
        g_language.SetString("D17", "Description 17");
        g_language.SetString("F17", "Further 17");
        g_language.SetString("c", "Comment");
    }

    void Write(const QString& name, const QString& text) {
        // A name such as gvt/FAKE.gvt needs its subfolder first. For a plain file name the path is
        // ".", and nothing is created.
        QDir(m_dir.path()).mkpath(QFileInfo(name).path());
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file starts with a UTF-8 byte order mark, so a loader that left it in would miss the
        // first row's TYPE or STRUCT. Opening for writing truncates, so a second Write replaces
        // the table; with an empty text the three mark bytes are what remains.
        file.write("\xEF\xBB\xBF" + text.toUtf8());
    }

    // A hub whose model has the user-variable and motion support values given.
    void SetModel(quint32 customVar, quint32 motion) {
        // The values are set before the hardware is handed over, so they are in place at whatever
        // moment the hub reads them.
        m_fake.hardware.SetCharacter("SupportCustomVar", customVar);
        m_fake.hardware.SetCharacter("MotionSupport", motion);
        m_hub.SetHardwareFile("FAKE.so", &m_fake.hardware, 0);
    }

    QStringList StructNames() {
        QStringList names;
        for (int i = 0; i < m_hub.GetSysStructData()->GetCount(); ++i)
            names << m_hub.GetSysStructData()->GetAt(i)->m_strName;
        return names;
    }
    QStringList VarNames() {
        QStringList names;
        for (int i = 0; i < m_hub.GetSysVarData()->GetCount(); ++i)
            names << m_hub.GetSysVarData()->GetAt(i)->m_strName;
        return names;
    }

    QTemporaryDir m_dir;
    // Built from the folder's path, so it has to be declared after m_dir: members are initialised
    // in order of declaration.
    CConfigTables m_tables{m_dir.path()};
    FakeDobrinFactory m_fake;
    // Declared after m_fake and so destroyed before it, because the hub is given a pointer to the
    // hardware inside the factory.
    CDataManageCenter m_hub;
};

TEST_F(ConfigTablesTest, FaultTypesAndCodesAreLookedUpInFileOrder) {
    Write("FaultCode.data", "TYPE,k1,10,20\r\n"
                            "TYPE,k2,15,30\r\n"
                            "type,L17,D17,F17\r\n" // not a type: a code record
                            ",L17,D17,F17\r\n"
                            "5,L17,D17\r\n"
                            "TYPE,k1,ten,40\r\n"
                            "17,L17,D17,F17\r\n"
                            "18,nokey,D17,F17\r\n"
                            "17,k1,k1,k1\r\n");
    m_tables.LoadFaultCodes();
    ASSERT_EQ(m_tables.GetFaultTypes().size(), 2);
    // The ranges 10 to 20 and 15 to 30 overlap, and 15 goes to the type that comes first in the
    // file; 21 lies in the second alone. 9 is below both. 40 stands only in the row whose lower
    // bound is "ten", and that row makes no type.
    EXPECT_EQ(m_tables.GetFaultTypeName(15), "First type");
    EXPECT_EQ(m_tables.GetFaultTypeName(21), "Second type");
    EXPECT_EQ(m_tables.GetFaultTypeName(9), "");
    EXPECT_EQ(m_tables.GetFaultTypeName(40), "");
    EXPECT_EQ(m_tables.GetFaultCodes().size(), 4);

    QString code = "17", label, description, further;
    EXPECT_TRUE(m_tables.GetFaultCodeInfo(code, label, description, further));
    // Code 17 occurs twice. The later row would give "First type" for each text, so these values
    // show that the earlier row wins.
    EXPECT_EQ(QStringList({code, label, description, further}),
              QStringList({"17", "Label 17", "Description 17", "Further 17"}));
    code = "type";
    EXPECT_TRUE(m_tables.GetFaultCodeInfo(code, label, description, further));
    // The label falls back to its key, the other texts to nothing.
    code = "18";
    EXPECT_TRUE(m_tables.GetFaultCodeInfo(code, label, description, further));
    EXPECT_EQ(label, "nokey");

    // "Type" differs from the stored code "type" in case alone, so codes are matched exactly. The
    // outputs are preset to "kept" to show that a failed lookup leaves the caller's strings
    // untouched.
    for (const QString& unknown : {QString("99"), QString("Type"), QString()}) {
        code = unknown;
        label = description = further = "kept";
        EXPECT_FALSE(m_tables.GetFaultCodeInfo(code, label, description, further));
        EXPECT_EQ(QStringList({code, label, description, further}),
                  QStringList({unknown, "kept", "kept", "kept"}));
    }

    // An emptied or removed file empties the tables again.
    Write("FaultCode.data", "");
    m_tables.LoadFaultCodes();
    EXPECT_TRUE(m_tables.GetFaultTypes().isEmpty());
    EXPECT_TRUE(m_tables.GetFaultCodes().isEmpty());
    Write("FaultCode.data", "17,L17,D17,F17\r\n");
    // One record is loaded before the file is removed; on an already empty table the last check
    // would prove nothing.
    m_tables.LoadFaultCodes();
    QFile::remove(m_dir.filePath("FaultCode.data"));
    m_tables.LoadFaultCodes();
    EXPECT_TRUE(m_tables.GetFaultCodes().isEmpty());
}

// Rows starting with a comma are members of the STRUCT row above them, so the order of rows
// matters. Valid and faulty rows are mixed on purpose, and the tests below name the ones that
// survive.
const char* const kSystemVars = "STRUCT,_sA,1,32769\r\n"
                                ",first,0,INT,RO,c\r\n"
                                ",second,1,BOOL,RW,c\r\n"
                                ",9bad,0,INT,RO,c\r\n"
                                ",third,0,INT,RO\r\n"
                                "STRUCT,_sNoBit,0,1\r\n"
                                ",orphan,0,INT,RO,c\r\n"
                                "STRUCT,_sEmpty,0,32770\r\n"
                                "STRUCT,_sECATSlave,0,32771\r\n"
                                ",dEep_id,0,DINT,RO,c\r\n"
                                ",inner,0,_sA,RO,c\r\n"
                                "STRUCT,,0,32772\r\n"
                                ",unnamed,0,INT,RO,c\r\n"
                                "VAR,SYS,vMax,INT[10240],0x10,c\r\n"
                                "VAR,SYS,vZero,INT[0],0x10,c\r\n"
                                "VAR,SYS,vOver,INT[10241],0x10,c\r\n"
                                "VAR,SYS,vText,INT[x],0x10,c\r\n"
                                "VAR,SYS,vSlaves,_secatslave[2],0XFF00,c\r\n"
                                "VAR,SYS,vMissing,_sMissing,0x20,c\r\n"
                                "VAR,SYS,vUnknown,NOTYPE[2],0x20,c\r\n"
                                "VAR,SYS,vBadAddress,INT,0xZZ,c\r\n"
                                "VAR,SYS,,INT,0x20,c\r\n"
                                "VAR,SYS,vA,_sA,ff00,c\r\n"
                                "STRUCT,_sLate,0,32773\r\n"
                                ",late,0,INT,RO,c\r\n"
                                "COMMENT\r\n"
                                "STRUCT,_sLast,0,32774\r\n"
                                ",last,0,INT,RO,c\r\n";

TEST_F(ConfigTablesTest, SystemStructuresAndVariablesKeepTheValidRows) {
    Write("SystemVar.data", kSystemVars);
    SetModel(1, 0);
    EXPECT_TRUE(m_tables.LoadSystemVars(m_hub));

    // _sNoBit has id 1, without the 0x8000 bit that the others carry (32769 is 0x8001), and drops
    // out together with its member. _sEmpty has no members, and one structure has no name. _sLate
    // is kept although it follows the variables, while _sLast at the end of the file is not.
    EXPECT_EQ(StructNames(), QStringList({"_sA", "_sECATSlave", "_sLate"}));
    const CVarItem* a = m_hub.GetSysStructData()->GetAt(0);
    EXPECT_EQ(a->m_nDataType, VAR_TYPE_STRUCT);
    EXPECT_EQ(a->m_nStructId, 32769);
    EXPECT_EQ(a->m_dwKind & kVarKindSystem, kVarKindSystem);
    EXPECT_EQ(a->m_bHidden, 1);
    // Two of four members stay: 9bad starts with a digit, and the row of "third" ends before the
    // comment key.
    ASSERT_EQ(a->GetMemberCount(), 2);
    // The column after a member's name is its hidden flag, and RO or RW sets the read-only flag:
    // "first" has 0 and RO, "second" has 1 and RW.
    EXPECT_EQ(a->GetMember(0)->m_bReadOnly, 1);
    EXPECT_EQ(a->GetMember(0)->m_bHidden, 0);
    EXPECT_EQ(a->GetMember(0)->GetRemark(), "Comment");
    EXPECT_EQ(a->GetMember(1)->m_bReadOnly, 0);
    EXPECT_EQ(a->GetMember(1)->m_bHidden, 1);
    // Sizes are computed once, at the first VAR row: a structure after it keeps none.
    EXPECT_GT(a->GetSizeBits(), 0);
    EXPECT_EQ(m_hub.GetSysStructData()->GetAt(2)->GetSizeBits(), 0);

    // The array limit is 10240 elements: vMax is just within it, while 10241, 0 and a length that
    // is not a number are refused. Unknown types, the address 0xZZ and the missing name drop their
    // rows too. vSlaves stays although it spells its type _secatslave, so structure names are
    // matched without regard to case.
    EXPECT_EQ(VarNames(), QStringList({"vMax", "vSlaves", "vA"}));
    const CVarItem* max = m_hub.GetSysVarData()->GetAt(0);
    EXPECT_TRUE(max->IsArray());
    EXPECT_EQ(max->m_nElemType, VAR_TYPE_INT);
    EXPECT_EQ(max->m_nElemCount, 10240);
    EXPECT_EQ(max->m_strSource, "SYS");
    EXPECT_EQ(max->m_dwAddr, 0x10u);
    EXPECT_EQ(max->GetRemark(), "Comment");
    EXPECT_EQ(max->m_dwKind & kVarKindSystem, kVarKindSystem);
    // Addresses are read as hexadecimal with 0x, with 0X or without a prefix: 0XFF00 here and ff00
    // for vA give the same value.
    EXPECT_EQ(m_hub.GetSysVarData()->GetAt(1)->m_dwAddr, 0xFF00u);
    const CVarItem* va = m_hub.GetSysVarData()->GetAt(2);
    EXPECT_EQ(va->m_dwAddr, 0xFF00u);
    // A variable of a structure type has the structure's members, in the same order and without
    // the two rows refused there.
    ASSERT_EQ(va->GetMemberCount(), 2);
    EXPECT_EQ(va->GetMember(1)->m_strName, "second");
}

TEST_F(ConfigTablesTest, MotionSupportFourLeavesOutTheEtherCatStructuresInAnyCase) {
    Write("SystemVar.data", kSystemVars);
    SetModel(1, 4);
    EXPECT_TRUE(m_tables.LoadSystemVars(m_hub));
    // Compared with motion support 0, _sECATSlave is gone and so is vSlaves, the variable of that
    // type.
    EXPECT_EQ(StructNames(), QStringList({"_sA", "_sLate"}));
    EXPECT_EQ(VarNames(), QStringList({"vMax", "vA"}));
}

TEST_F(ConfigTablesTest, WithoutUserVariablesOrFileTheTablesAreEmpty) {
    Write("SystemVar.data", kSystemVars);
    // A model without user variables: empty tables, and the variable data is still to be rebuilt.
    for (const quint32 support : {0u, 2u}) {
        // Each round first fills the tables with a supporting model, so that finding them empty
        // afterwards shows that the load cleared them.
        SetModel(1, 0);
        ASSERT_TRUE(m_tables.LoadSystemVars(m_hub));
        ASSERT_FALSE(VarNames().isEmpty());
        SetModel(support, 0);
        EXPECT_TRUE(m_tables.LoadSystemVars(m_hub));
        EXPECT_TRUE(StructNames().isEmpty());
        EXPECT_TRUE(VarNames().isEmpty());
    }
    // A missing or empty file: empty tables, nothing to rebuild.
    SetModel(1, 0);
    ASSERT_TRUE(m_tables.LoadSystemVars(m_hub));
    Write("SystemVar.data", "");
    EXPECT_FALSE(m_tables.LoadSystemVars(m_hub));
    EXPECT_TRUE(StructNames().isEmpty());
    EXPECT_TRUE(VarNames().isEmpty());
    QFile::remove(m_dir.filePath("SystemVar.data"));
    EXPECT_FALSE(m_tables.LoadSystemVars(m_hub));
}

TEST_F(ConfigTablesTest, SystemElementCommentsComeFromTheModelsTable) {
    // The module name is the key from which the name of the gvt file is made.
    m_fake.hardware.moduleName = "FAKE";
    m_hub.SetHardwareFile("FAKE.so", &m_fake.hardware, 0);
    auto addresses = [this] {
        QStringList rows;
        const CGVTList& list = *m_hub.GetSysElemList();
        for (int i = 0; i < list.GetSize(); ++i)
            rows << list.GetAt(i)->GetAddress() + "=" + list.GetAt(i)->GetComment();
        return rows;
    };
    // Under the key itself.
    Write("gvt/FAKE.gvt", "SM0,c\r\nSM1\r\n,c\r\nSM2,\r\nSD0,nokey\r\n");
    m_tables.LoadSystemElementComments(m_hub);
    // Two of five rows stay. SM1 has no second field, one row has no address and SM2 has an empty
    // key; SD0 is kept because it does have a key, though no text is found for it and its comment
    // is empty.
    EXPECT_EQ(addresses(), QStringList({"SM0=Comment", "SD0="}));

    // Under the translated name first.
    g_language.SetString("FAKE", "Fake PLC");
    Write("gvt/Fake PLC.gvt", "SM9,c\r\n");
    m_tables.LoadSystemElementComments(m_hub);
    // The table under the translated name replaces the list as a whole: the SM0 and SD0 rows of
    // the first load are gone.
    EXPECT_EQ(addresses(), QStringList({"SM9=Comment"}));
    QFile::remove(m_dir.filePath("gvt/Fake PLC.gvt"));
    m_tables.LoadSystemElementComments(m_hub);
    // The translation is still set but its file is gone, so the loader falls back to FAKE.gvt with
    // its two rows.
    EXPECT_EQ(addresses().size(), 2);

    QFile::remove(m_dir.filePath("gvt/FAKE.gvt"));
    m_tables.LoadSystemElementComments(m_hub);
    // With neither file present the list is emptied and does not keep the rows of the previous
    // load.
    EXPECT_TRUE(addresses().isEmpty());
}

// Counts the model database's model queries.
class CountingFactory : public FakeDobrinFactory {
public:
    int SupportedQuery(const QString& configPath, QList<tagZqmLib>& libs) override {
        ++nQueries;
        return FakeDobrinFactory::SupportedQuery(configPath, libs);
    }
    int nQueries = 0;
};

TEST(ConfigTablesModelsTest, TheModelListIsAskedForOnceAndTranslated) {
    // The tables are not handed this factory, yet its count rises. Constructing it is enough for
    // the queries to reach it, so it has to exist before the first call.
    CountingFactory factory;
    CConfigTables tables("/nonexistent");
    EXPECT_TRUE(tables.GetSupportedModels().isEmpty());
    EXPECT_TRUE(tables.GetSupportedModels().isEmpty());
    // An empty answer is not remembered, so two calls make two queries. A model list that is not
    // available yet can therefore still be found later.
    EXPECT_EQ(factory.nQueries, 2);

    g_language.SetString("MN5", "Model five");
    g_language.SetString("SER", "Series");
    g_language.SetString("DESC", "Small controller");
    auto model = [](quint32 code, const QString& name, const QString& series) {
        tagZqmLib lib;
        lib.dwModelCode = code;
        lib.strNameKey = name;
        lib.strSeriesKey = series;
        lib.strDescKey = "DESC";
        return lib;
    };
    factory.models = {model(5, "MN5", "SER"), model(0x8005, "MN5B", "NOSER"), model(7, "MN7", "SER")};
    const QList<tagZqmLib>& models = tables.GetSupportedModels();
    tables.GetSupportedModels();
    // Two queries came from the empty answers and one filled the list; the second call after that
    // was served from memory.
    EXPECT_EQ(factory.nQueries, 3);
    ASSERT_EQ(models.size(), 3);
    EXPECT_EQ(models[0].strDisplayName, "Model five");
    // Translation overwrites the key in place, so the series field now holds a text. A name
    // without a text keeps its key, as MN5B does, while a series without one becomes "Unknown".
    EXPECT_EQ(models[0].strSeriesKey, "Series");
    EXPECT_EQ(models[0].strDescKey, "Small controller");
    EXPECT_EQ(models[1].strDisplayName, "MN5B");
    EXPECT_EQ(models[1].strSeriesKey, "Unknown");

    // 0x8005 is 5 with the top bit set, and both entries answer to code 5: the second argument 0
    // picks MN5B, and 1 picks the plain one. Code 7 has a single entry, found with 0, and the
    // unlisted 8 gives an empty name.
    EXPECT_EQ(tables.GetModelName(5, 0), "MN5B");
    EXPECT_EQ(tables.GetModelName(5, 1), "Model five");
    EXPECT_EQ(tables.GetModelName(7, 0), "MN7");
    EXPECT_EQ(tables.GetModelName(8, 0), "");
    EXPECT_EQ(factory.nQueries, 3);
}

// The tables shipped in Config beside the program.
TEST(ShippedConfigTablesTest, FaultCodesAndSystemVariablesLoad) {
    for (const QString language : {"1033", "2052"}) {
        ASSERT_TRUE(g_language.LoadStringData(g_fGetConfigPath() + "/lang/" + language + ".lang"));
        // The records hold texts, not keys, so the tables are loaded again after each change of
        // language.
        LoadConfigTables();
        // The codes the simulator reports, and every text of the table.
        for (const QString& reported : {QString("258"), QString("513")}) {
            QString code = reported, label, description, further;
            EXPECT_TRUE(TheConfigTables().GetFaultCodeInfo(code, label, description, further));
            EXPECT_FALSE(TheConfigTables().GetFaultTypeName(reported.toUShort()).isEmpty());
        }
        for (const tagFaultType& type : TheConfigTables().GetFaultTypes())
            EXPECT_FALSE(type.strName.isEmpty());
        for (const tagFaultCode& record : TheConfigTables().GetFaultCodes()) {
            // These two fall back to nothing when their key has no text, so an empty string
            // reveals a missing translation. The label falls back to its key and would not be
            // empty, which is why it is compared with the code instead.
            EXPECT_FALSE(record.strDescription.isEmpty() || record.strFurther.isEmpty())
                << record.strCode.toStdString();
            EXPECT_NE(record.strLabel, record.strCode);
        }
    }

    FakeDobrinFactory fake;
    CDataManageCenter hub;
    fake.hardware.SetCharacter("SupportCustomVar", 1);
    for (const quint32 motion : {0u, 4u}) {
        fake.hardware.SetCharacter("MotionSupport", motion);
        hub.SetHardwareFile("FAKE.so", &fake.hardware, 0);
        EXPECT_TRUE(TheConfigTables().LoadSystemVars(hub));
        // Motion support 4 leaves out the EtherCAT part, so the counts fall from 3 to 1 and the
        // slave variable can no longer be found, while _SysInfo stays in both rounds.
        const bool etherCat = motion != 4;
        EXPECT_EQ(hub.GetSysStructData()->GetCount(), etherCat ? 3 : 1);
        EXPECT_EQ(hub.GetSysVarData()->GetCount(), etherCat ? 3 : 1);
        EXPECT_NE(hub.GetSysVarData()->FindVar("_SysInfo.iScanTime"), nullptr);
        EXPECT_EQ(hub.GetSysVarData()->FindVar("_ECATSlave[63].dEep_id") != nullptr, etherCat);
    }
}

// Every shipped model has its system element table, named as the loader looks for it, and every comment key
// of it has a text in each shipped language.
TEST(ShippedConfigTablesTest, EveryModelHasItsSystemElementComments) {
    ASSERT_TRUE(g_language.LoadStringData(g_fGetConfigPath() + "/lang/1033.lang"));
    QList<tagZqmLib> models;
    IDobrinCreater creater;
    ASSERT_TRUE(creater.SupportedQuery(g_fGetConfigPath(), models));
    // A fixed count, so it has to be changed together with the shipped model list.
    ASSERT_EQ(models.size(), 15);
    QMap<QString, int> rows;
    for (const tagZqmLib& model : models) {
        IHardwareDobrin* hardware = nullptr;
        IInstructionDobrin* instruction = nullptr;
        ASSERT_TRUE(creater.CreateZQMDobrin(model.strLibPath, &hardware, &instruction));
        {
            // The hub has a block of its own so that it is destroyed before the hardware it was
            // given is released.
            CDataManageCenter hub;
            hub.SetHardwareFile(model.strHardwareFile, hardware, 0);
            TheConfigTables().LoadSystemElementComments(hub);
            QString comment;
            EXPECT_TRUE(hub.GetSysElemList()->GetCommFromAddr("SM2", comment))
                << model.strNameKey.toStdString();
            rows[model.strNameKey] = hub.GetSysElemList()->GetSize();
        }
        hardware->Release();
        instruction->Release();
    }
    EXPECT_GT(rows.value("MR935"), rows.value("MR620")) << "the CANopen master's registers";
    for (const QString language : {"1033", "2052"}) {
        // A separate manager is used for each language, so a key missing in one file cannot be
        // covered by a text loaded from the other.
        CCsvDataManager texts;
        ASSERT_TRUE(texts.LoadStringData(g_fGetConfigPath() + "/lang/" + language + ".lang"));
        for (const QString& table : QDir(g_fGetConfigPath() + "/gvt").entryList({"*.gvt"}, QDir::Files)) {
            QList<tagCsvData> data;
            CCsvDataManager::LoadData(data, g_fGetConfigPath() + "/gvt/" + table);
            // Without this check an unreadable or empty table would pass, since the loop over its
            // rows would not run.
            EXPECT_FALSE(data.isEmpty()) << table.toStdString();
            for (const tagCsvData& row : data)
                EXPECT_FALSE(texts.GetString(row.arrData.value(1)).isEmpty()) << table.toStdString();
        }
    }
}

} // namespace
