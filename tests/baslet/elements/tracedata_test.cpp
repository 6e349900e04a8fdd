/*
 * Tests the trace settings and their channel list as they are stored and loaded. One test compares
 * the stored bytes with a fixed layout and loads the same bytes back, so any change of field order
 * or width fails it. The other checks that opening a damaged or missing file answers 0 and leaves
 * the object as it was.
 */
#include "baslet/elements/tracedata.h"

#include "archivetest.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace archivetest;

TEST(CTraceDataTest, DefaultsAndBodyBytes) {
    CTraceData trace;
    EXPECT_EQ(trace.m_nPeriod, 20u);
    EXPECT_EQ(trace.m_nTimeDiv, 1000u);
    EXPECT_EQ(trace.m_bAutoScale, 1u);
    EXPECT_TRUE(trace.m_arrChannels.isEmpty());

    tagOscilloElem channel;
    channel.strName = "D1";
    // Unequal bytes make the byte order visible: 0x0102 must be stored as 02 01.
    channel.wAxisParam = 0x0102;
    channel.dwColor = 0x00FF0000;
    channel.dwDataType = 4;
    channel.dOffset = 1.0;
    channel.dScale = 0.5;
    channel.bVisible = 1;
    trace.m_arrChannels.append(channel);
    trace.m_bTrigEnable = 1;
    trace.m_nTrigChannel = 0;
    trace.m_nTrigCondition = 2;
    trace.m_dTrigValue = -2.0;
    trace.m_bStopAfterTrig = 1;
    trace.m_nStopTime = 30;
    // Set although no stored byte stands for it: the expected bytes end with the stop time, and
    // the loaded object has it false.
    trace.m_bTriggered = true;

    // Numbers are little-endian, so 1000 = 0x3E8 is e8 03 00 00. The channel name is a marker
    // fffeff, a length of 2 and two UTF-16 units.
    const QByteArray expected =
        DocumentPrefix() + QByteArray::fromHex("14000000"                         // period 20
                                               "e8030000"                         // time per division 1000
                                               "00000000000000000000000000000000" // four view flags
                                               "01000000"                         // automatic scaling
                                               "01000000"                         // one channel
                                               "fffeff0244003100"                 // "D1"
                                               "0201"                             // axis code
                                               "0000ff00"                         // colour
                                               "04000000"                         // type INT
                                               "000000000000f03f"                 // offset 1.0
                                               "000000000000e03f"                 // scale 0.5
                                               "01000000"                         // visible
                                               "01000000"
                                               "00000000"
                                               "02000000"         // trigger on, channel, condition
                                               "00000000000000c0" // value -2.0
                                               "01000000"
                                               "1e000000"); // stop after trigger, 30 s
    // Compared as hex text so that a failure shows readable bytes.
    EXPECT_EQ(Store(trace).toHex().toStdString(), expected.toHex().toStdString());

    CTraceData loaded;
    // A channel is already present before the load; the size of 1 afterwards proves the list is
    // replaced and not extended.
    loaded.m_arrChannels.append(tagOscilloElem{});
    Load(loaded, expected);
    ASSERT_EQ(loaded.m_arrChannels.size(), 1);
    EXPECT_EQ(loaded.m_arrChannels[0], channel);
    EXPECT_EQ(loaded.m_nStopTime, 30u);
    EXPECT_FALSE(loaded.m_bTriggered);
}

TEST(CTraceDataTest, TruncatedFileKeepsTheSettings) {
    QTemporaryDir dir;
    const QString path = dir.filePath("trace.graph");
    CTraceData saved;
    saved.m_nPeriod = 40;
    saved.m_arrChannels.append(tagOscilloElem{"D100", 0, 4, 0xFF, 0, 1, 1});
    ASSERT_EQ(saved.SaveFile(path), 1);

    CTraceData trace;
    ASSERT_EQ(trace.OpenFile(path), 1);
    EXPECT_EQ(trace.m_nPeriod, 40u);
    ASSERT_EQ(trace.m_arrChannels.size(), 1);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Cutting the end leaves the beginning readable, so the load has already met good values when
    // it runs out of bytes.
    file.resize(file.size() - 5);
    file.close();
    // Differs from the 1000 in the file. If a failed load took over what it had read so far, this
    // would turn back to 1000; the period is 40 on both sides and could not show that.
    trace.m_nTimeDiv = 500;
    EXPECT_EQ(trace.OpenFile(path), 0);
    EXPECT_EQ(trace.m_nPeriod, 40u);
    EXPECT_EQ(trace.m_nTimeDiv, 500u);
    EXPECT_EQ(trace.m_arrChannels.size(), 1);
    // A missing file answers 0 too and also leaves the settings alone.
    EXPECT_EQ(trace.OpenFile(dir.filePath("missing.graph")), 0);
    EXPECT_EQ(trace.m_nPeriod, 40u);
}
