// The GPRS terminal transfer without widgets: the block table, the requests, which replies count, the
// login and information read, and the transfer's progress, failure and cancel paths on a terminal in
// process.

#include "fakegprsterminal.h"

#include "ladrion/ports/gprsterminal.h"
#include "ladrion/ports/gprstransfer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <utility>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Fault = FakeGprsTerminal::Fault;

// The register an image byte lies in, through the block table.
int RegisterOfByte(int offset) {
    // A block of wCount registers covers twice as many bytes. Byte 248 falls in the seventh block,
    // which starts at byte 240 with register 6000, so the result is 6000 + 8 / 2 = 6004. Both
    // bytes of a register give the same answer.
    for (const GprsBlock& block : GprsBlocks())
        if (offset >= block.nOffset && offset < block.nOffset + 2 * block.wCount)
            return block.wStart + (offset - block.nOffset) / 2;
    // Reached for an offset outside the blocks, such as 778.
    return -1;
}

// Collects a transfer's progress reports in order. The lock is needed because a transfer started
// on its own thread reports from there while the test reads.
class Progress {
public:
    // The returned function keeps a pointer to this object, so the object must outlive the
    // transfer that reports to it.
    GprsProgress Sink() {
        return [this](int position, int rangeMax) {
            std::lock_guard lock(m_mutex);
            m_reports.emplace_back(position, rangeMax);
        };
    }
    // Returns a copy made under the lock, so the caller can walk through it while more reports
    // arrive.
    std::vector<std::pair<int, int>> Reports() {
        std::lock_guard lock(m_mutex);
        return m_reports;
    }
    // Needs at least one report, since back() on an empty list is undefined.
    int Last() { return Reports().back().first; }

private:
    std::mutex m_mutex;
    std::vector<std::pair<int, int>> m_reports;
};

// Neighbouring bytes differ by 7 modulo 256 and the pattern repeats only after 256 bytes, so
// swapped bytes or a block of 40 written in the wrong place change what a register holds.
GprsImage Counting() {
    GprsImage image;
    for (int i = 0; i < kGprsImageSize; ++i)
        image[size_t(i)] = std::uint8_t(i * 7);
    return image;
}

TEST(GprsBlocks, TwentyOneStepsOverBothAreas) {
    const auto& blocks = GprsBlocks();
    ASSERT_EQ(blocks.size(), 21u);
    // Steps count from 1 as the progress reports do, hence the step - 1 in the indexes. Six blocks
    // of 20 registers fill 5000 to 5119, which is 240 bytes of the image.
    for (int step = 1; step <= 6; ++step)
        EXPECT_EQ(std::make_pair(int(blocks[size_t(step - 1)].wStart), int(blocks[size_t(step - 1)].wCount)),
                  std::make_pair(5000 + 20 * (step - 1), 20));
    EXPECT_EQ(blocks[6].wStart, 6000);
    EXPECT_EQ(blocks[6].wCount, 5);
    // Thirteen full blocks run from 6005 to 6264, and the last four registers follow. In total 120
    // + 5 + 260 + 4 = 389 registers make 778 bytes.
    for (int step = 8; step <= 20; ++step)
        EXPECT_EQ(std::make_pair(int(blocks[size_t(step - 1)].wStart), int(blocks[size_t(step - 1)].wCount)),
                  std::make_pair(6005 + 20 * (step - 8), 20));
    EXPECT_EQ(blocks[20].wStart, 6265);
    EXPECT_EQ(blocks[20].wCount, 4);
    // The blocks cover the image once, in order.
    int next = 0;
    // Each block must start where the one before it ended, so a gap or an overlap fails here even
    // if the total size is right.
    for (const GprsBlock& block : blocks) {
        EXPECT_EQ(block.nOffset, next);
        next += 2 * block.wCount;
    }
    EXPECT_EQ(next, kGprsImageSize);
    EXPECT_EQ(RegisterOfByte(0), 5000);
    EXPECT_EQ(RegisterOfByte(239), 5119);
    EXPECT_EQ(RegisterOfByte(240), 6000);
    EXPECT_EQ(RegisterOfByte(248), 6004);
    // The last block starts at byte 770, and (777 - 770) / 2 = 3 registers after 6265 is 6268.
    EXPECT_EQ(RegisterOfByte(777), 6268);
}

TEST(GprsRequests, FramesAndTheRepliesTheyTake) {
    const Bytes data{0x12, 0x34, 0xAB, 0xCD};
    const CMbusFrame write = GprsWriteRequest(6004, data.data(), 2);
    EXPECT_EQ(write.nSlave, 1);
    EXPECT_EQ(write.nFunc, MB_FUNC_WRITE_REGS);
    EXPECT_EQ(write.nDataLen, 4);
    EXPECT_EQ(write.data, data);
    // Station, function, start (2), quantity (2), byte count and 4 data bytes make 11; the two CRC
    // bytes are not counted.
    EXPECT_EQ(write.wFrameLen, 11);
    const CMbusFrame read = GprsReadRequest(5000, 20);
    EXPECT_EQ(read.wQuantity, 20);
    EXPECT_EQ(read.wCrc, 0x6BC1);

    CMbusFrame echo;
    echo.nSlave = 1;
    echo.nFunc = MB_FUNC_WRITE_REGS;
    echo.wStart = 6004;
    echo.wQuantity = 2;
    EXPECT_TRUE(IsGprsWriteEcho(write, echo));
    CMbusFrame reply;
    reply.nSlave = 1;
    reply.nFunc = MB_FUNC_READ_REGS;
    reply.nDataLen = 40;
    reply.data.assign(40, 0);
    EXPECT_TRUE(IsGprsReadReply(read, reply));
    // Each case spoils one thing in a reply that was accepted above, so the refusal can only come
    // from that change. The flag picks the write echo or the read reply as the starting point.
    const struct {
        const char* what;
        void (*spoil)(CMbusFrame&);
        bool write;
    } spoiled[] = {
        {"another start", [](CMbusFrame& f) { f.wStart++; }, true},
        {"another count", [](CMbusFrame& f) { f.wQuantity = 3; }, true},
        {"another station", [](CMbusFrame& f) { f.nSlave = 2; }, true},
        {"an exception", [](CMbusFrame& f) { f.nFunc |= 0x80; }, true},
        {"38 bytes for 20 registers", [](CMbusFrame& f) { f.nDataLen = 38, f.data.resize(38); }, false},
        {"fewer bytes than counted", [](CMbusFrame& f) { f.data.resize(20); }, false},
        {"another function", [](CMbusFrame& f) { f.nFunc = MB_FUNC_WRITE_REGS; }, false},
    };
    for (const auto& c : spoiled) {
        // A fresh copy for each case keeps one case's damage out of the next.
        CMbusFrame answer = c.write ? echo : reply;
        c.spoil(answer);
        EXPECT_FALSE(c.write ? IsGprsWriteEcho(write, answer) : IsGprsReadReply(read, answer)) << c.what;
    }
}

TEST(GprsTerminal, LoginAndInformation) {
    FakeGprsTerminal terminal;
    EXPECT_EQ(GprsLogin(*MakeGprsTunnel(), u"40938152"_qs), GPRS_REPLIED);
    EXPECT_EQ(GprsLogin(*MakeGprsTunnel(), u"123"_qs), GPRS_REPLIED);
    ASSERT_EQ(terminal.Logins().size(), 2u);
    EXPECT_EQ(terminal.Logins()[0], QByteArray("40938152"));
    EXPECT_EQ(terminal.Logins()[1], QByteArray("123\0\0\0\0\0", 8));
    // The size is given because QByteArray would otherwise stop at the first zero. Short passwords
    // are sent padded with zeros to eight bytes.
    tagGprsTerminalInfo info;
    ASSERT_EQ(GprsReadTerminalInfo(*MakeGprsTunnel(), info), GPRS_REPLIED);
    EXPECT_EQ(info.nHardwareVersion, 0x0102);
    EXPECT_EQ(info.nSoftwareVersion, 0x0304);
    EXPECT_EQ(info.strId, u"GT-42"_qs); // up to the first zero byte

    // An answer that is wrong in any of these ways is treated like silence: the caller sees
    // GPRS_NO_REPLY, even when the terminal did send an exception.
    for (const Fault fault :
         {Fault::Exception, Fault::WrongEcho, Fault::Silent, Fault::BadCrc, Fault::OtherSlave}) {
        terminal.FailLogin(fault);
        EXPECT_EQ(GprsLogin(*MakeGprsTunnel(), u"40938152"_qs), GPRS_NO_REPLY) << int(fault);
    }
    for (const Fault fault : {Fault::Exception, Fault::WrongByteCount, Fault::ShortData, Fault::Silent}) {
        terminal.FailInfo(fault);
        // A fresh record per fault, so a partly filled one would show in the ID below.
        tagGprsTerminalInfo untouched;
        EXPECT_EQ(GprsReadTerminalInfo(*MakeGprsTunnel(), untouched), GPRS_NO_REPLY) << int(fault);
        EXPECT_EQ(untouched.strId, QString());
    }
}

class GprsRun : public ::testing::Test {
protected:
    bool Run(GprsDirection direction, GprsImage& image) {
        // Runs on the calling thread, so the temporary tunnel lives until the transfer has ended.
        return CGprsTransfer::Run(direction, *MakeGprsTunnel(), image, m_cancel, m_progress.Sink());
    }
    FakeGprsTerminal m_terminal;
    std::atomic<bool> m_cancel{false};
    Progress m_progress;
};

TEST_F(GprsRun, UploadReadsEveryRegisterHighByteFirst) {
    GprsImage image{};
    ASSERT_TRUE(Run(GprsDirection::Upload, image));
    EXPECT_EQ(m_terminal.Blocks(), 21);
    // The fake terminal's registers hold their own address: 5000 is 0x1388, 6004 is 0x1774 and
    // 6268 is 0x187C.
    EXPECT_EQ(image[0], 0x13); // register 5000
    EXPECT_EQ(image[1], 0x88);
    EXPECT_EQ(image[238], 0x13); // register 5119
    EXPECT_EQ(image[239], 0xFF);
    EXPECT_EQ(image[248], 0x17); // register 6004
    EXPECT_EQ(image[249], 0x74);
    EXPECT_EQ(image[777], 0x7C); // register 6268
    // The first report carries the range of 21 steps. The later ones give the finished step with a
    // range of 0.
    std::vector<std::pair<int, int>> expected{{0, 21}};
    for (int step = 1; step <= 21; ++step)
        expected.emplace_back(step, 0);
    EXPECT_EQ(m_progress.Reports(), expected);
}

// An empty sink must be left uncalled both when the run succeeds and when it fails, which is why
// both endings are tried.
TEST_F(GprsRun, RunsWithoutAProgressSink) {
    GprsImage image{};
    EXPECT_TRUE(CGprsTransfer::Run(GprsDirection::Upload, *MakeGprsTunnel(), image, m_cancel, {}));
    EXPECT_EQ(image[0], 0x13);
    m_terminal.FailAfterBlocks(0, Fault::Silent);
    EXPECT_FALSE(CGprsTransfer::Run(GprsDirection::Upload, *MakeGprsTunnel(), image, m_cancel, {}));
}

TEST_F(GprsRun, DownloadWritesTheImageAfterPostingItsRange) {
    GprsImage image = Counting();
    ASSERT_TRUE(Run(GprsDirection::Download, image));
    EXPECT_EQ(m_progress.Reports().front(), std::make_pair(0, 21));
    EXPECT_EQ(m_progress.Last(), 21);
    // The offsets are even, so each starts a register. They include the first and last register of
    // both areas, 5000, 5119, 6000 and 6268.
    for (const int offset : {0, 238, 240, 248, 250, 776}) {
        const int reg = RegisterOfByte(offset);
        // High byte first: bytes 238 and 239 hold 0x82 and 0x89 in Counting(), so register 5119
        // must hold 0x8289.
        EXPECT_EQ(m_terminal.Register(reg),
                  std::uint16_t(image[size_t(offset)] << 8 | image[size_t(offset + 1)]))
            << offset;
    }
    // A download only reads the image.
    EXPECT_EQ(image, Counting());
}

TEST_F(GprsRun, ABlockWithoutItsAnswerEndsTheRun) {
    const struct {
        GprsDirection direction;
        int after;
        Fault fault;
    } cases[] = {
        {GprsDirection::Upload, 9, Fault::Silent},          {GprsDirection::Upload, 0, Fault::Exception},
        {GprsDirection::Upload, 20, Fault::WrongByteCount}, {GprsDirection::Upload, 4, Fault::ShortData},
        {GprsDirection::Upload, 6, Fault::BadCrc},          {GprsDirection::Download, 12, Fault::WrongEcho},
        {GprsDirection::Download, 3, Fault::OtherSlave},    {GprsDirection::Download, 1, Fault::Exception},
    };
    for (const auto& c : cases) {
        FakeGprsTerminal terminal; // this case's terminal, installed over the fixture's
        // The first c.after blocks are answered properly and the next one gets the fault.
        terminal.FailAfterBlocks(c.after, c.fault);
        Progress progress;
        GprsImage image = Counting();
        std::atomic<bool> cancel{false};
        EXPECT_FALSE(CGprsTransfer::Run(c.direction, *MakeGprsTunnel(), image, cancel, progress.Sink()))
            << c.after;
        // The failed block counts too, and nothing is sent after it: with 9 good blocks the
        // terminal sees 10.
        EXPECT_EQ(terminal.Blocks(), c.after + 1) << c.after;
        const auto reports = progress.Reports();
        // A failure is reported as position -1 after the last finished step. With no finished
        // step, the report before it is the opening one, whose position is also 0.
        EXPECT_EQ(reports.back(), std::make_pair(-1, 0)) << c.after;
        EXPECT_EQ(reports[reports.size() - 2].first, c.after) << c.after;
    }
}

TEST_F(GprsRun, CancelEndsAfterTheStepUnderWay) {
    for (const auto& [direction, step] :
         {std::pair{GprsDirection::Upload, 3}, std::pair{GprsDirection::Download, 12},
          std::pair{GprsDirection::Upload, 15}, std::pair{GprsDirection::Download, 1}}) {
        FakeGprsTerminal terminal;
        std::atomic<bool> cancel{false};
        // The copy step = step is there because C++17 lambdas cannot capture a structured binding
        // directly. The flag is raised while the block is being handled, so that block is still
        // answered and reported.
        terminal.OnBlock([&, step = step](int block) {
            if (block == step)
                cancel = true;
        });
        Progress progress;
        GprsImage image{};
        EXPECT_FALSE(CGprsTransfer::Run(direction, *MakeGprsTunnel(), image, cancel, progress.Sink()));
        EXPECT_EQ(terminal.Blocks(), step) << step;
        // Unlike a failure, a cancel adds no -1 report; the last one is the finished step.
        EXPECT_EQ(progress.Last(), step);
    }
    // Cancelled before the first block: nothing is sent.
    m_cancel = true;
    GprsImage image{};
    EXPECT_FALSE(Run(GprsDirection::Download, image));
    EXPECT_EQ(m_terminal.Blocks(), 0);
    // Not even the opening report with the range is posted.
    EXPECT_TRUE(m_progress.Reports().empty());
}

TEST_F(GprsRun, ATransferOnItsThread) {
    CGprsTransfer transfer;
    Progress progress;
    transfer.Start(GprsDirection::Upload, MakeGprsTunnel(), GprsImage{}, progress.Sink());
    // Join waits for the thread and returns whether the run was complete. The image is read only
    // after it.
    ASSERT_TRUE(transfer.Join());
    EXPECT_EQ(transfer.Image()[1], 0x88);
    EXPECT_EQ(progress.Last(), 21);

    // A new transfer first waits for the one still running; a cancelled one reports incomplete. The cancel
    // comes while the terminal handles the block, so no later block can slip in before it.
    m_terminal.OnBlock([&](int block) {
        // The terminal goes on counting across transfers: 21 blocks from the upload, then the
        // second block of the download.
        if (block == 21 + 2)
            transfer.Cancel();
    });
    transfer.Start(GprsDirection::Download, MakeGprsTunnel(), Counting(), progress.Sink());
    EXPECT_FALSE(transfer.Join());
    EXPECT_EQ(m_terminal.Blocks(), 21 + 2);
}

} // namespace
