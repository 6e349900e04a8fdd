// Downloads, uploads and element memory through the facade against the controller simulator.
#include "facadefixture.h"

#include "baslet/elements/elemmemorydata.h"

#include <QFile>

#include <thread>

namespace {

using FacadeTransfer = FacadeTest;
using Messages = std::vector<std::pair<quintptr, qintptr>>;

// The factor 7 is odd, so the values repeat only after 256 bytes, not after a 240-byte frame: with
// seed 0 the first frame starts with 0 and the second with 1680 & 0xFF = 144. A lost, doubled or
// swapped frame therefore changes the comparison, and another seed gives another content of the
// same length.
QByteArray Pattern(int size, int seed) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed) & 0xFF);
    return bytes;
}

// False on a failed open and on a short write. The QFile closes when the function returns, so the
// bytes are on disk before a transfer opens the path.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives an empty array, the same as an empty file. The tests compare
// with contents that are not empty, so a missing file still fails them.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The whole road of a program download, then every part uploaded again.
TEST_P(FacadeTransfer, DownloadRoadThenUploadGivesTheSameFiles) {
    Start();
    MessageRecorder window;
    tagZQMInfo info;
    // Each of these synchronous calls adds its request to the transcript, and the list checked
    // further down expects them in this order: 116, 85, 88, 107. Another call in between, or a
    // changed order, breaks that check.
    ASSERT_EQ(CCommunicater::GetZQMInfo(&info, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    ASSERT_EQ(CCommunicater::SingleCommand(CMD_STOP, nullptr, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    ASSERT_EQ(CCommunicater::CheckPassword(CMD_CHECK_PASSWORD1, QString(), EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    const tagZQMTime now{2025, 3, 4, 5, 6, 7, 2};
    ASSERT_EQ(CCommunicater::SetZQMClock(&now, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);

    // Sizes around the 240-byte frame: several frames, exactly one, less than one.
    const int sizes[6] = {700, 240, 17, 1, 481, 300};
    QByteArray contents[6];
    for (int i = 0; i < 6; ++i) {
        // The index is also the seed, so a part that comes back under the wrong number does not
        // match even where the lengths would allow it.
        contents[i] = Pattern(sizes[i], i);
        ASSERT_TRUE(WriteFile(m_dir.filePath(QStringLiteral("PLCAPP.%1").arg(i)), contents[i]));
    }
    // No call names PLCAPP.52. The sixth download, given PLCAPP.5, picks it up from the same
    // folder and sends its 250 bytes behind its own 300, so it has to exist before that download
    // is queued.
    const QByteArray companion = Pattern(250, 99);
    ASSERT_TRUE(WriteFile(m_dir.filePath(QStringLiteral("PLCAPP.52")), companion));
    // An asynchronous call returns 1 once the transfer is accepted; its result comes later as a
    // message to the window. The download commands are numbered in a row, 93 to 98, so the base
    // plus the index picks the part.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(CCommunicater::Download(m_dir.filePath(QStringLiteral("PLCAPP.%1").arg(i)),
                                          EnumCommunicaterCmd(CMD_DOWNLOAD_UCD + i), &window, EXECUTE_ASYNC,
                                          LEVEL_BACKGROUND),
                  1);
    ASSERT_TRUE(WaitFor(window, WM_COMM_TRANSFER_DONE, 6));
    Messages done;
    for (int i = 0; i < 6; ++i)
        done.emplace_back(COMM_RESULT_DONE, CMD_DOWNLOAD_UCD + i);
    // The results have to arrive in the order of queueing, each carrying its own command number.
    EXPECT_EQ(window.Of(WM_COMM_TRANSFER_DONE), done);
    // One progress message per data frame and one for the closing frame, total counted with it: 700 bytes
    // are three frames, 240 one, 17 and 1 one each, 481 three, 300 + 250 three.
    const Messages progress = window.Of(WM_COMM_PROGRESS);
    EXPECT_EQ(progress.size(), size_t(4 + 2 + 2 + 2 + 4 + 4));
    // The pair is the frames done so far and the total: the first part starts with 1 of 4, three
    // data frames and the closing one.
    EXPECT_EQ(progress.front(), (std::pair<quintptr, qintptr>{1, 4}));

    const std::uint8_t finish = 1;
    EXPECT_EQ(CCommunicater::SendBuffer(CMD_DOWNLOAD_END, &finish, 1, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    EXPECT_EQ(CCommunicater::SingleCommand(CMD_RUN, nullptr, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    // A transfer appears once however many frames it took: the 700-byte part is the single 93. The
    // downloads stand between the clock, 107, and the closing pair 79 and 84.
    EXPECT_EQ(RequestsSent(), (QList<int>{116, 85, 88, 107, 93, 94, 95, 96, 97, 98, 79, 84}));

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(CCommunicater::Upload(m_dir.filePath(QStringLiteral("UP.%1").arg(i)),
                                        EnumCommunicaterCmd(CMD_UPLOAD_UCD + i), &window, EXECUTE_ASYNC,
                                        LEVEL_BACKGROUND),
                  1);
    // The recorder still holds the six download results, so the wait is for twelve in all, and the
    // uploads are read from index 6 on.
    ASSERT_TRUE(WaitFor(window, WM_COMM_TRANSFER_DONE, 12));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(window.Of(WM_COMM_TRANSFER_DONE)[size_t(6 + i)],
                  (std::pair<quintptr, qintptr>{1, CMD_UPLOAD_UCD + i}));
        // The controller keeps the sixth part as one block, so its upload is a single file of 300
        // + 250 = 550 bytes and is not split into two again.
        EXPECT_EQ(ReadFile(m_dir.filePath(QStringLiteral("UP.%1").arg(i))),
                  i == 5 ? contents[i] + companion : contents[i])
            << "part " << i;
    }
}

// Long frames both ways, and the firmware image without its 8-byte head.
TEST_P(FacadeTransfer, LongFramesAndFirmware) {
    Start();
    const QByteArray big = Pattern(3000, 5);
    const QString path = m_dir.filePath(QStringLiteral("PLCAPP.UCD"));
    ASSERT_TRUE(WriteFile(path, big));
    // No window is needed here: a synchronous call gives the final result as its return value.
    EXPECT_EQ(CCommunicater::Download(path, CMD_DOWNLOAD_LONG_UCD, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    MessageRecorder window;
    const QString back = m_dir.filePath(QStringLiteral("back.ucd"));
    EXPECT_EQ(CCommunicater::Upload(back, CMD_UPLOAD_LONG_UCD, &window, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    EXPECT_EQ(ReadFile(back), big);

    // 108 bytes are the 8-byte head and 100 bytes of image, so 100 bytes are expected on the line.
    const QByteArray firmware = Pattern(108, 1);
    const QString image = m_dir.filePath(QStringLiteral("firmware.bin"));
    ASSERT_TRUE(WriteFile(image, firmware));
    EXPECT_EQ(CCommunicater::Download(image, CMD_DOWNLOAD_FIRMWARE, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    QString sent;
    // The image may be spread over several frames, so the payloads are joined in transcript order.
    // Replies and frames with other command numbers are left out.
    for (const TranscriptLine& line : ReadTranscript(m_transcript))
        if (line.fromPc && line.command == CMD_DOWNLOAD_FIRMWARE)
            sent += line.data;
    // The transcript writes payloads as upper-case hex, hence toUpper(): the 100 bytes are
    // compared as 200 digits.
    EXPECT_EQ(sent, QString::fromLatin1(firmware.mid(8).toHex().toUpper()));
}

// Element memory written with 71 comes back with 70 and with 158.
TEST_P(FacadeTransfer, ElementMemoryRoundTrip) {
    Start();
    CElemMemoryData image;
    // The sizes come in another order here than in areaSizes below: 2048 stands first here, while
    // areaSizes starts with the 3000 of area 0.
    image.InitData(2048, 3000, 0, 0, 1);
    QByteArray words;
    // Two bytes for each element, 6000 in all. They come from different formulas, so swapped bytes
    // show: element 300 gives 1 and 900 & 0xFF = 132.
    for (int i = 0; i < 3000; ++i)
        words.append(char(i >> 8)).append(char(i * 3));
    image.SetElemBytes(0, 0, 3000, words);
    // Area 1 packs eight elements into a byte, so 512 of them take 64 bytes. 0x69 is 01101001,
    // which reads 0x96 when reversed, so a wrong bit order is noticed.
    image.SetElemBytes(1, 0, 512, QByteArray(64, '\x69'));
    tagElemMemoryFlag flag;
    // A range is given by its first and last element, both included: 0 to 2999 are 3000 elements.
    flag.areas[0] = {true, 0, 2999};
    flag.areas[1] = {true, 0, 511};
    flag.areaSizes = {3000, 2048, 0, 0};
    flag.strFilePath = m_dir.filePath(QStringLiteral("down.mem"));
    // DownloadElemMemory gets only the flag, so the saved file is the way the data reaches it. The
    // file has to be there before the call.
    ASSERT_EQ(image.SaveElemMemory(flag.strFilePath), 1);
    MessageRecorder window;
    EXPECT_EQ(
        CCommunicater::DownloadElemMemory(&flag, CMD_WRITE_MEMORY, &window, EXECUTE_ASYNC, LEVEL_BACKGROUND),
        1);
    ASSERT_TRUE(WaitFor(window, WM_COMM_TRANSFER_DONE, 1));
    EXPECT_EQ(window.Of(WM_COMM_TRANSFER_DONE)[0], (std::pair<quintptr, qintptr>{1, CMD_WRITE_MEMORY}));
    EXPECT_EQ(window.Of(WM_COMM_PROGRESS).back(), (std::pair<quintptr, qintptr>{3, 3}));

    for (EnumCommunicaterCmd code : {CMD_READ_WORDS, CMD_READ_MEMORY_LONG}) {
        // The copy keeps ranges and sizes and changes only the path. Each read code writes its own
        // file, so neither can pass on the other's result or on down.mem.
        tagElemMemoryFlag up = flag;
        up.strFilePath = m_dir.filePath(QStringLiteral("up%1.mem").arg(code));
        ASSERT_EQ(CCommunicater::UploadElemMemory(&up, code, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
                  COMM_RESULT_DONE);
        CElemMemoryData read;
        ASSERT_EQ(read.OpenElemMemory(up.strFilePath), 1);
        QByteArray d, m;
        read.GetElemBytes(0, 0, 3000, d);
        read.GetElemBytes(1, 0, 512, m);
        EXPECT_EQ(d, words) << int(code);
        EXPECT_EQ(m, QByteArray(64, '\x69')) << int(code);
    }
}

// A part the controller refuses ends the transfer: its failure is posted, the parts behind it are dropped,
// and a caller waiting on a queued command is released with 4.
TEST_P(FacadeTransfer, FailedPartClearsTheQueue) {
    // The delay keeps the first parts busy while the rest is queued. Without it 94 could be
    // refused before part 95 and the waiting command are in the queue, and there would be nothing
    // to drop.
    Start(
        {QStringLiteral("--refuse"), QStringLiteral("94"), QStringLiteral("--delay"), QStringLiteral("100")});
    const QString path = m_dir.filePath(QStringLiteral("part"));
    ASSERT_TRUE(WriteFile(path, Pattern(100, 0)));
    MessageRecorder window;
    for (int code : {93, 94, 95})
        ASSERT_EQ(CCommunicater::Download(path, EnumCommunicaterCmd(code), &window, EXECUTE_ASYNC,
                                          LEVEL_BACKGROUND),
                  1);
    int waiter = 0;
    std::thread caller([&waiter] {
        // The same level as the downloads, so the command waits behind them instead of being
        // served first.
        waiter = CCommunicater::SingleCommand(CMD_RUN, nullptr, EXECUTE_SYNC, LEVEL_BACKGROUND);
    });
    // The join returns only when the synchronous call does, so a waiter that is never released
    // hangs the test here. It also makes reading waiter afterwards free of a race.
    caller.join();
    EXPECT_EQ(waiter, COMM_RESULT_NOT_QUEUED);
    // Two messages, not three: the success of 93 and the failure of 94. The dropped 95 posts
    // nothing.
    ASSERT_TRUE(WaitFor(window, WM_COMM_TRANSFER_DONE, 2));
    // A third transfer, wrongly sent after the failure, would report within this time.
    EXPECT_FALSE(WaitUntil(
        [&] {
            // Posted messages reach the recorder's list by draining, so this has to come before
            // each count.
            window.Drain();
            return window.Of(WM_COMM_TRANSFER_DONE).size() > 2;
        },
        300));
    EXPECT_EQ(window.Of(WM_COMM_TRANSFER_DONE),
              (Messages{{COMM_RESULT_DONE, CMD_DOWNLOAD_UCD}, {COMM_RESULT_FAILED, CMD_DOWNLOAD_UCD + 1}}));
    // Neither the dropped part nor the released command may have reached the controller.
    EXPECT_FALSE(RequestsSent().contains(CMD_DOWNLOAD_UCD + 2));
    EXPECT_FALSE(RequestsSent().contains(CMD_RUN));
}

// Files that cannot be read or written fail with 2: a download before any traffic, an upload after.
TEST_P(FacadeTransfer, FileErrors) {
    Start();
    MessageRecorder window;
    // The file is opened before anything is queued, so even an asynchronous call reports the
    // failure directly instead of returning 1.
    EXPECT_EQ(CCommunicater::Download(m_dir.filePath(QStringLiteral("missing")), CMD_DOWNLOAD_UCD, &window,
                                      EXECUTE_ASYNC, LEVEL_BACKGROUND),
              COMM_RESULT_FAILED);
    EXPECT_TRUE(RequestsSent().isEmpty());
    const QString path = m_dir.filePath(QStringLiteral("part"));
    ASSERT_TRUE(WriteFile(path, Pattern(10, 0)));
    // This gives the controller a part to send, so the missing folder is the only reason left for
    // the upload to fail.
    ASSERT_EQ(CCommunicater::Download(path, CMD_DOWNLOAD_UCD, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    EXPECT_EQ(CCommunicater::Upload(m_dir.filePath(QStringLiteral("no/such/folder/up")), CMD_UPLOAD_UCD,
                                    &window, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_FAILED);
    // The upload request is in the transcript although the call failed: the target file comes into
    // play only after the exchange has begun.
    EXPECT_EQ(RequestsSent(), (QList<int>{CMD_DOWNLOAD_UCD, CMD_UPLOAD_UCD}));
}

// Each of the five tests runs twice, over TCP and over a pty, and LinkName supplies the ending of
// the test name.
INSTANTIATE_TEST_SUITE_P(Links, FacadeTransfer, ::testing::Values(Link::Tcp, Link::Pty), LinkName);

} // namespace
