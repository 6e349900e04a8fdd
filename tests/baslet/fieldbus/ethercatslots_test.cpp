// Start-up downloads, 0xF030 slot parameters, slot modules and dictionary texts of EtherCAT slaves;
// axis numbers of the master.
#include "baslet/fieldbus/ethercatsetting.h"
#include "platform/exceptions.h"

#include "ethercattesthelpers.h"

#include <gtest/gtest.h>

namespace {
// One expected start-up row. The tagStartParam fields it does not name must be blank, which
// ExpectRows checks.
struct Row {
    QString comment;
    quint16 index;
    quint8 sub;
    quint16 bits;
    quint32 value;
};

void ExpectRows(const QList<tagStartParam>& list, const std::vector<Row>& rows) {
    // A wrong length ends the helper before anything is indexed. ASSERT returns from this function
    // only, so the calling test goes on.
    ASSERT_EQ(list.size(), qsizetype(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const tagStartParam& p = list[qsizetype(i)];
        EXPECT_EQ(p.strComment, rows[i].comment) << i;
        EXPECT_EQ(p.wIndex, rows[i].index) << i;
        EXPECT_EQ(p.bySub, rows[i].sub) << i;
        EXPECT_EQ(p.wBitSize, rows[i].bits) << i;
        EXPECT_EQ(p.dwValue, rows[i].value) << i;
        // Generated rows carry no text, no complete access and no mapping.
        EXPECT_TRUE(p.strText.isEmpty() && p.byComplete == 0 && p.wMapA == 0 && p.wMapB == 0) << i;
    }
}

// A device offering module 0x33 (PDO step 0x10, object step 0x800) with a PDO, a parameter and an object.
tagEtherCATModules ModuleList() {
    tagEtherCATModule m;
    m.dwIdent = 0x33;
    // All indexes below are those for slot 0. GetModuleData adds the slot number times the step:
    // 0x10 for PDO indexes and exclusions, 0x800 for objects.
    m.wPdoInc = 0x10;
    m.wObjInc = 0x800;
    m.strName = QStringLiteral("AI4");
    m.strClass = QStringLiteral("Analog");
    tagGroupPDO rx = Pdo(0x1600, true, {Entry(0x6000, 1, 16)});
    rx.arrExclude = {0x1601};
    m.arrRxPdo = {rx};
    m.arrTxPdo = {Pdo(0x1A00, true, {Entry(0x6010, 1, 16)})};
    m.lstStartParam = {Entry(0x6000, 2, 16, 9)};
    tagEtherCATObject object;
    object.head.dwIndex = 0x6000;
    object.head.strName = QStringLiteral("Inputs");
    tagEtherCATItem sub;
    sub.dwIndex = 0x6000;
    sub.dwSub = 2;
    sub.strName = QStringLiteral("Range");
    sub.strText = QStringLiteral("UINT");
    object.lstSubItems = {sub};
    // The key repeats the object's own index, so a shift has to move the key together with the
    // indexes inside.
    m.mapObjects.insert(0x6000, object);
    tagEtherCATModules list;
    list.arrModules = {m};
    return list;
}
} // namespace

TEST(EtherCATStartParams, SlaveWithoutPdosGivesClearAndCountRows) {
    tagEtherCATSlave s;
    QList<tagStartParam> list = {Entry(0x1000, 0, 8)};
    s.GetSysStartParamList(list);
    list.removeFirst(); // the list is appended to, not emptied
    // Even without PDOs both assignment objects are cleared and given a count of 0, so an
    // assignment already in the device does not survive.
    ExpectRows(list, {{"Clear PDO 1C12", 0x1C12, 0, 8, 0},
                      {"Clear PDO 1C13", 0x1C13, 0, 8, 0},
                      {"Download 1C12 count", 0x1C12, 0, 8, 0},
                      {"Download 1C13 count", 0x1C13, 0, 8, 0}});
}

TEST(EtherCATStartParams, AssignedPdosAreAssignedAndEveryPdoIsMapped) {
    tagEtherCATSlave s;
    // 0x1601 is described but not assigned: it is missing from the 0x1C12 rows, yet gets its
    // mapping rows. 0x1A00 has no entries, which leaves just its clear row and a count of 0.
    s.arrRxPdo = {Pdo(0x1600, true, {Entry(0x6040, 0, 16)}),
                  Pdo(0x1601, false, {Entry(0x607A, 0, 32), Entry(0x60B8, 0, 16)})};
    s.arrTxPdo = {Pdo(0x1A00, true)};
    QList<tagStartParam> list;
    s.GetSysStartParamList(list);
    // The order matters to the device: sub-index 0 is set to 0 before the entries are written and
    // to their number afterwards. A mapping value packs index, sub-index and bit length, so
    // 0x6040:0 with 16 bits is 0x60400010.
    ExpectRows(list, {{"Clear PDO 1C12", 0x1C12, 0, 8, 0},
                      {"Clear PDO 1C13", 0x1C13, 0, 8, 0},
                      {"Download 1C12:1 index", 0x1C12, 1, 16, 0x1600},
                      {"Download 1C12 count", 0x1C12, 0, 8, 1},
                      {"Download 1C13:1 index", 0x1C13, 1, 16, 0x1A00},
                      {"Download 1C13 count", 0x1C13, 0, 8, 1},
                      {"Clear PDO 0x1600", 0x1600, 0, 8, 0},
                      {"Download PDO 0x1600:1 entry", 0x1600, 1, 32, 0x60400010},
                      {"Download PDO 0x1600 count", 0x1600, 0, 8, 1},
                      {"Clear PDO 0x1601", 0x1601, 0, 8, 0},
                      {"Download PDO 0x1601:1 entry", 0x1601, 1, 32, 0x607A0020},
                      {"Download PDO 0x1601:2 entry", 0x1601, 2, 32, 0x60B80010},
                      {"Download PDO 0x1601 count", 0x1601, 0, 8, 2},
                      {"Clear PDO 0x1A00", 0x1A00, 0, 8, 0},
                      {"Download PDO 0x1A00 count", 0x1A00, 0, 8, 0}});
}

TEST(EtherCATStartParams, SlotConfigurationParameters) {
    tagEtherCATSlave s;
    s.bSlots = 1;
    s.adwSlotIdent = {5, 0, 7};
    // One old 0xF030 row and one unrelated row show what the update may remove and what it must
    // keep.
    s.lstStartParam = {Entry(0xF030, 9, 32, 1), Entry(0x8000, 1, 16, 4)};
    const QList<tagStartParam> before = s.lstStartParam;
    s.UpdateSlotStartParam();
    EXPECT_EQ(s.lstStartParam, before); // not configured by parameter: unchanged, old 0xF030 rows too

    s.bSlotCfgByParam = 1;
    s.UpdateSlotStartParam();
    QList<tagStartParam> rows = s.lstStartParam;
    EXPECT_EQ(rows.takeFirst().wIndex, 0x8000);
    // The old 0xF030 row is gone, the unrelated one is now first, and the new rows follow it. The
    // sub-index is the slot number plus one: slot 0 gives 1, slot 2 gives 3, and the empty slot 1
    // gives no row. The count of 2 is the number of identifiers written, not the highest
    // sub-index.
    ExpectRows(rows, {{"Clear slot cfg 0xF030 entry", 0xF030, 0, 8, 0},
                      {"Download slot cfg 0xF030 entry", 0xF030, 1, 32, 5},
                      {"Download slot cfg 0xF030 entry", 0xF030, 3, 32, 7},
                      {"Download slot cfg 0xF030 entry count", 0xF030, 0, 8, 2}});

    // With all slots empty the clear row is written without a count row, which makes two with the
    // 0x8000 row. Rows from the previous call are replaced, so repeated updates do not pile up.
    s.adwSlotIdent = {0, 0, 0};
    s.UpdateSlotStartParam();
    EXPECT_EQ(s.lstStartParam.size(), 2);
    EXPECT_EQ(s.lstStartParam.last().strComment, QStringLiteral("Clear slot cfg 0xF030 entry"));
}

TEST(EtherCATModules, ModulePlacedInSlotIsShiftedAndNamed) {
    const tagEtherCATModules list = ModuleList();
    tagEtherCATModule placed;
    placed.strName = QStringLiteral("untouched");
    // An unknown identifier returns 0 and leaves the output alone, so a caller has to check the
    // result before using the module.
    EXPECT_EQ(list.GetModuleData(0x99, 2, placed), 0);
    EXPECT_EQ(placed.strName, QStringLiteral("untouched"));

    // Slots count from 0 but names from 1, hence _3 for slot 2. The shifts are 2 * 0x10 = 0x20 for
    // PDOs and 2 * 0x800 = 0x1000 for objects, so 0x1600 becomes 0x1620 and 0x6000 becomes 0x7000.
    ASSERT_EQ(list.GetModuleData(0x33, 2, placed), 1);
    EXPECT_EQ(placed.strName, QStringLiteral("AI4_3"));
    EXPECT_EQ(placed.arrRxPdo[0].wIndex, 0x1620);
    // An exclusion names another PDO of the same module and must move along; left at 0x1601 it
    // would point into slot 0.
    EXPECT_EQ(placed.arrRxPdo[0].arrExclude, QList<quint16>{0x1621});
    EXPECT_EQ(placed.arrRxPdo[0].strModule, QStringLiteral("AI4_3"));
    EXPECT_EQ(placed.arrRxPdo[0].lstEntry[0].wIndex, 0x7000);
    EXPECT_EQ(placed.arrTxPdo[0].wIndex, 0x1A20);
    EXPECT_EQ(placed.lstStartParam[0].wIndex, 0x7000);
    ASSERT_TRUE(placed.mapObjects.contains(0x7000));
    EXPECT_EQ(placed.mapObjects[0x7000].lstSubItems[0].dwIndex, 0x7000u);
    EXPECT_EQ(placed.strClass, QStringLiteral("Analog"));

    // Identifier 0 is an empty slot and has no name, while an unknown one still gets a name with
    // its slot number.
    EXPECT_EQ(list.GetModuleName(0, 0), QString());
    EXPECT_EQ(list.GetModuleName(0x33, 0), QStringLiteral("AI4_1"));
    EXPECT_EQ(list.GetModuleName(0x99, 0), QStringLiteral("Unknown_1"));
    EXPECT_EQ(list.GetModuleClass(0x33), QStringLiteral("Analog"));
    EXPECT_EQ(list.GetModuleClass(0x99), QString());
}

TEST(EtherCATModules, ReplacingASlotModule) {
    tagEtherCATSlave s;
    s.bSlots = 1;
    s.lstModules = ModuleList();
    s.adwSlotIdent = {0, 0, 0};
    s.arrRxPdo = {Pdo(0x1600, true)};
    s.lstStartParam = {Entry(0x1C32, 1, 16)};
    // A negative slot throws. An empty slot (1) and one past the list (3) both return 0 and change
    // nothing.
    EXPECT_THROW(s.DeleteSlotData(-1), CInvalidArgException);
    const tagEtherCATSlave empty = s;
    EXPECT_EQ(s.DeleteSlotData(1), 0);
    EXPECT_EQ(s.DeleteSlotData(3), 0);
    EXPECT_EQ(s, empty);

    tagEtherCATModule placed;
    ASSERT_EQ(s.lstModules.GetModuleData(0x33, 1, placed), 1);
    // The identifier is set by hand before the data is added; the text lookup and the removal
    // below find the module through it.
    s.adwSlotIdent[1] = 0x33;
    s.AddModuleData(placed);
    EXPECT_EQ(s.arrRxPdo.size(), 2);
    EXPECT_EQ(s.arrRxPdo[1].wIndex, 0x1610);
    EXPECT_EQ(s.lstStartParam.size(), 2);

    // The slave keeps its own copy of the value; the module view reads and writes it.
    s.lstStartParam[1].dwValue = 42;
    s.GetSlotStartParamVal(placed);
    EXPECT_EQ(placed.lstStartParam[0].dwValue, 42u);
    placed.lstStartParam[0].dwValue = 43;
    s.SetSlotStartParamVal(placed);
    EXPECT_EQ(s.lstStartParam[1].dwValue, 43u);

    // 0x6800 is the module's 0x6000 moved by one step of 0x800 for slot 1. With no dictionary
    // passed, the texts can come from the slot's module only.
    tagStartParam param = Entry(0x6800, 2, 16);
    EXPECT_EQ(s.UpdateStartParam(param, nullptr), 1); // found in the module of slot 1
    EXPECT_EQ(param.strComment, QStringLiteral("Range"));
    EXPECT_EQ(param.strText, QStringLiteral("UINT"));

    // Removal takes out the module's entries although the parameter value has changed from 9 to 43
    // in the meantime. The slave's own PDO 0x1600 and parameter 0x1C32 stay.
    EXPECT_EQ(s.DeleteSlotData(1), 1);
    EXPECT_EQ(s.adwSlotIdent[1], 0u);
    EXPECT_EQ(s.arrRxPdo, empty.arrRxPdo);
    EXPECT_EQ(s.arrTxPdo, empty.arrTxPdo);
    EXPECT_EQ(s.lstStartParam, empty.lstStartParam);
}

TEST(EtherCATModules, PlacingAModuleReplacesTheSlotsOwnAndKeepsAnUnknownIdentifier) {
    tagEtherCATSlave s;
    s.bSlots = 1;
    s.lstModules = ModuleList();
    s.adwSlotIdent = {0, 0};
    const tagEtherCATSlave empty = s;
    tagEtherCATModule placed;
    // This one call does the whole exchange: the old module's data goes, the identifier is stored
    // and the new data is added. The pointer is optional and receives the shifted module.
    ASSERT_EQ(s.PlaceSlotModule(1, 0x33, &placed), 1);
    EXPECT_EQ(placed.strName, QStringLiteral("AI4_2"));
    ASSERT_EQ(s.PlaceSlotModule(1, 0x33), 1);
    EXPECT_EQ(s.arrRxPdo.size(), 1) << "the same module twice leaves one copy";
    // An identifier the device does not offer stays in the slot, with nothing of the old module left.
    EXPECT_EQ(s.PlaceSlotModule(1, 0x99), 0);
    // A result of 0 here does not mean an unchanged slave: the identifier was stored and the old
    // data removed.
    EXPECT_EQ(s.adwSlotIdent[1], 0x99u);
    EXPECT_EQ(s.arrRxPdo, empty.arrRxPdo);
    EXPECT_EQ(s.lstStartParam, empty.lstStartParam);
    // Slot 2 lies past the two slots, and the list is not grown to make room for it.
    EXPECT_EQ(s.PlaceSlotModule(2, 0x33), 0);
    EXPECT_EQ(s.adwSlotIdent.size(), 2);
}

TEST(EtherCATDescription, TextsFromTheDictionary) {
    tagEtherCATCfg cfg;
    tagEtherCATObject simple;
    // An object without sub-items is described by its head, one with sub-items by the matching
    // item.
    simple.head.dwIndex = 0x6040;
    simple.head.strName = QStringLiteral("Controlword");
    simple.head.strText = QStringLiteral("UINT");
    cfg.mapObjects.insert(0x6040, simple);
    cfg.mapObjects.insert(0x6000, ModuleList().arrModules[0].mapObjects[0x6000]);

    tagStartParam param = Entry(0x6040, 0, 16);
    cfg.UpdateStartParam(param);
    EXPECT_EQ(param.strComment, QStringLiteral("Controlword"));
    // The object has an item for sub-index 2 only, so 7 is not found. A null dictionary gives the
    // same result.
    tagStartParam missing = Entry(0x6000, 7, 16);
    tagEtherCATSlave slave;
    EXPECT_EQ(slave.UpdateObjectParam(missing, &cfg.mapObjects), 0);
    EXPECT_EQ(slave.UpdateObjectParam(missing, nullptr), 0);
    EXPECT_TRUE(missing.strComment.isEmpty());
    // A comment already present is kept and counts as success, although the dictionary has nothing
    // for 0x6000:7.
    missing.strComment = QStringLiteral("mine");
    EXPECT_EQ(slave.UpdateStartParam(missing, &cfg.mapObjects), 1);
    EXPECT_EQ(missing.strComment, QStringLiteral("mine"));

    tagEtherCATItem item;
    item.dwIndex = 0x6000;
    item.dwSub = 2;
    EXPECT_EQ(cfg.GetStartParam(item), 1);
    EXPECT_EQ(item.strName, QStringLiteral("Range"));
    item.dwSub = 0; // an object with sub-items has no sub-index 0 item here
    EXPECT_EQ(cfg.GetStartParam(item), 0);

    tagGroupPDO described = Pdo(0x1600, true);
    described.strName = QStringLiteral("Outputs");
    described.bFixed = 1;
    described.arrExclude = {0x1601};
    cfg.arrRxPdo = {described};
    // The group's own exclusion 0x1700 is replaced by the described list, not merged with it.
    tagGroupPDO group = Pdo(0x1600, true);
    group.arrExclude = {0x1700};
    EXPECT_EQ(cfg.UpdatePdoParam(group, 1), 0); // transmit list has none
    EXPECT_EQ(cfg.UpdatePdoParam(group, 0), 1);
    EXPECT_EQ(group.strName, described.strName);
    EXPECT_EQ(group.arrExclude, described.arrExclude);
}

TEST(EtherCATSlave, AxisCapableOnceControlWordIsMapped) {
    tagEtherCATSlave s;
    // The control word in a transmit PDO does not count. In a receive PDO it does, even when that
    // PDO is not assigned.
    s.arrTxPdo = {Pdo(0x1A00, true, {Entry(0x6040, 0, 16)})};
    s.UpdateSupportAxis();
    EXPECT_EQ(s.bAxisCapable, 0);
    s.arrRxPdo = {Pdo(0x1600, false, {Entry(0x6040, 0, 16)})};
    s.UpdateSupportAxis();
    EXPECT_EQ(s.bAxisCapable, 1);
    // The update raises the flag but does not take it back, so it stays 1 with the receive PDOs
    // gone.
    s.arrRxPdo.clear();
    s.UpdateSupportAxis();
    EXPECT_EQ(s.bAxisCapable, 1);
}

TEST(EtherCATSetting, NextFreeAxisNumber) {
    tagEtherCATSetting setting;
    EXPECT_EQ(setting.GetNextAxisId(), 0);
    // The lowest gap is used, not the highest number plus one: 0, 1 and 3 give 2.
    for (quint16 id : {0, 1, 3}) {
        tagEtherCATAxis axis;
        axis.wAxisId = id;
        setting.arrAxes.append(axis);
    }
    EXPECT_EQ(setting.GetNextAxisId(), 2);
    setting.arrAxes.clear();
    for (quint16 id = 0; id < 64; ++id) {
        tagEtherCATAxis axis;
        axis.wAxisId = id;
        setting.arrAxes.append(axis);
    }
    // With 0 to 63 taken there is no gap, and the number after the last is returned.
    EXPECT_EQ(setting.GetNextAxisId(), 64);
}

namespace {

// Five slaves named 0 to 4 and one bus axis bound to each slave given, axis i on slaves[i].
tagEtherCATSetting SlavesWithAxes(std::initializer_list<quint16> slaves) {
    tagEtherCATSetting setting;
    for (int i = 0; i < 5; ++i) {
        tagEtherCATSlave slave;
        // The name records the original position, so the order after a move or removal can be read
        // from the names.
        slave.strName = QString::number(i);
        setting.arrSlaves.append(slave);
    }
    quint16 id = 0;
    for (quint16 slave : slaves) {
        tagEtherCATAxis axis;
        axis.wAxisId = id++;
        axis.wSlave = slave;
        // The mapping is filled in so that a binding that was cleared can be told from one that
        // was kept.
        axis.dwOutMap[0] = 0x60400010;
        setting.arrAxes.append(axis);
    }
    return setting;
}

QStringList SlaveNames(const tagEtherCATSetting& setting) {
    QStringList names;
    for (const tagEtherCATSlave& slave : setting.arrSlaves)
        names << slave.strName;
    return names;
}

// Axes refer to slaves by position in arrSlaves, so whatever changes the slave order has to
// rewrite these numbers.
QList<quint16> AxisSlaves(const tagEtherCATSetting& setting) {
    QList<quint16> slaves;
    for (const tagEtherCATAxis& axis : setting.arrAxes)
        slaves << axis.wSlave;
    return slaves;
}

} // namespace

TEST(EtherCATSetting, MovingASlaveTakesItsAxesAlong) {
    const struct {
        int from;
        int to;
        int adjusted;
        const char* order;
        QList<quint16> axes; // of axes bound to slaves 0, 1, 3, 4 and one unbound
    } cases[] = {
        {1, 3, 3, "0,2,3,1,4", {0, 3, 2, 4, 0xFFFF}},
        {3, 0, 0, "3,0,1,2,4", {1, 2, 0, 4, 0xFFFF}},
        {0, 9, 4, "1,2,3,4,0", {4, 0, 2, 3, 0xFFFF}},
        {4, -1, 0, "4,0,1,2,3", {1, 2, 4, 0, 0xFFFF}},
    };
    // In the first case slave 1 goes to position 3 and slaves 2 and 3 move up to 1 and 2. The axis
    // on slave 1 then points at 3 and the one on slave 3 at 2; those on 0 and 4 stay, and the
    // unbound one keeps 0xFFFF.
    for (const auto& c : cases) {
        tagEtherCATSetting setting = SlavesWithAxes({0, 1, 3, 4, tagEtherCATAxis::kNoSlave});
        // MoveSlave writes the position it used back through this argument: 9 becomes 4, the last
        // position, and -1 becomes 0.
        int to = c.to;
        ASSERT_TRUE(setting.MoveSlave(c.from, to)) << c.from << "->" << c.to;
        EXPECT_EQ(to, c.adjusted);
        EXPECT_EQ(SlaveNames(setting).join(u','), QString::fromLatin1(c.order));
        EXPECT_EQ(AxisSlaves(setting), c.axes) << c.from << "->" << c.to;
    }
    tagEtherCATSetting setting = SlavesWithAxes({2});
    int to = 2;
    EXPECT_FALSE(setting.MoveSlave(2, to)) << "onto itself";
    to = 0;
    EXPECT_FALSE(setting.MoveSlave(5, to)) << "no such slave";
    EXPECT_EQ(SlaveNames(setting).join(u','), u"0,1,2,3,4"_qs);
}

TEST(EtherCATSetting, RemovingSlavesUnbindsTheirAxesAndRenumbersTheRest) {
    tagEtherCATSetting setting = SlavesWithAxes({4, 3, 0, 2});
    // The pulse axis is bound to no slave and has to stay that way through the renumbering.
    tagEtherCATAxis pulse;
    pulse.wAxisId = 9;
    pulse.wKind = AXIS_PULSE;
    setting.arrAxes.append(pulse);
    // The numbers may be unsorted, repeated (3) or out of range (7). They mean positions before
    // the removal, so taking out slave 1 must not change which slave 3 refers to.
    setting.RemoveSlaves({3, 1, 7, 3});
    EXPECT_EQ(SlaveNames(setting).join(u','), u"0,2,4"_qs);
    // Slaves 0, 2 and 4 end up at 0, 1 and 2, so the axes on 4, 0 and 2 now hold 2, 0 and 1. The
    // axis on the removed slave 3 gets 0xFFFF.
    EXPECT_EQ(AxisSlaves(setting), (QList<quint16>{2, 0xFFFF, 0, 1, 0xFFFF}));
    // Unbinding also resets the output mapping, which named an object of the removed slave.
    const tagEtherCATAxis& unbound = setting.arrAxes[1];
    EXPECT_EQ(unbound.dwOutMap[0], tagEtherCATAxis::kUnmapped);
    EXPECT_EQ(setting.arrAxes[0].dwOutMap[0], 0x60400010u) << "a kept binding keeps its mapping";
}
