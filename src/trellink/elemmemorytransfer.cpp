/*
 * Moves element memory between an image file and the controller, one block per exchange. A
 * download loads the image, cuts the enabled areas into blocks and builds all payloads before the
 * first one is sent. An upload sizes a fresh image, requests block after block, checks each reply
 * against the block it answers and saves the image at the end. Both directions take their blocks
 * from CutBlocks and share a six-byte head of count and start address. Both stop at the first
 * exchange that fails.
 */
#include "trellink/elemmemorytransfer.h"

#include "baslet/elements/elemmemorydata.h"
#include "baslet/elements/softaddr.h"
#include "platform/postedmessage.h"
#include "trellink/cppprotocol.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Indexed by Block::area. Area 4 has no letter here, so its address must come from VarAddress
// instead of BlockHead.
constexpr const char* kAreaLetters[] = {"D", "M", "R", "W"};

void Put16(Bytes& out, std::uint32_t v) {
    out.insert(out.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
}

void Put32(Bytes& out, std::uint32_t v) {
    out.insert(out.end(),
               {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
}

// Variable words are addressed in bits, 16 to a word, counted from the area base: word 0 is
// 0xE000000 and word 2048 is 0xE008000.
std::uint32_t VarAddress(int element) {
    return (std::uint32_t(element) + CElemMemoryTransfer::kVarAreaBase) * 16;
}

// Count and the start address descriptor ("D2048"), or empty when it cannot be encoded.
Bytes BlockHead(const CElemMemoryTransfer::Block& b) {
    Bytes out;
    Put16(out, std::uint32_t(b.count));
    tagSoftAddr start;
    start.m_strName = QString::fromLatin1(kAreaLetters[b.area]) + QString::number(b.first);
    start.m_nDataType = b.area == 1 ? ZQM_DATA_BOOL : ZQM_DATA_INT;
    // Two count bytes and a four-byte descriptor are required, because UploadRequest patches a
    // fixed position and the data of a download follows directly.
    if (!CCPPProtocol::EncodeElem(false, start, out) || out.size() != 6)
        return {};
    return out;
}

// Bits are packed eight to a byte with the last byte rounded up, so 10 bits take 2 bytes; a word
// takes 2.
int DataBytes(const CElemMemoryTransfer::Block& b) {
    return b.area == 1 ? (b.count + 7) / 8 : b.count * 2;
}

} // namespace

EnumCommExecuteResult CppResultToCommResult(int result) {
    switch (result) {
    case CPP::kOk:
        return COMM_RESULT_DONE;
    case CPP::kErrTimeout:
        return COMM_RESULT_NO_REPLY;
    case CPP::kErrPort:
        return COMM_RESULT_NOT_QUEUED;
    default:
        return COMM_RESULT_FAILED;
    }
}

std::vector<CElemMemoryTransfer::Block> CElemMemoryTransfer::CutBlocks(const tagElemMemoryFlag& flag,
                                                                       int varWords) {
    std::vector<Block> blocks;
    auto cut = [&](int area, std::int64_t first, std::int64_t last) {
        const std::int64_t size = area == 1 ? kBitsPerBlock : kWordsPerBlock;
        // Rounds up to whole blocks. D0 to D4999 gives (4999 + 2048 - 0) / 2048 = 3 blocks, of
        // 2048, 2048 and 904 words. A last element below the first gives no block.
        const std::int64_t count = (last + size - first) / size;
        for (std::int64_t i = 0; i < count; ++i) {
            const std::int64_t start = first + i * size;
            blocks.push_back({area, int(start), int(std::min(size, last - start + 1))});
        }
    };
    for (int area = 0; area < 4; ++area)
        if (flag.areas[size_t(area)].bEnabled)
            cut(area, flag.areas[size_t(area)].nFirst, flag.areas[size_t(area)].nLast);
    if (varWords > 0)
        cut(4, 0, varWords - 1);
    return blocks;
}

Bytes CElemMemoryTransfer::DownloadBlock(const Block& b, const CElemMemoryData& image) {
    Bytes out;
    if (b.area == 4) {
        Put16(out, std::uint32_t(b.count));
        out.insert(out.end(), {0x63, 0x14}); // a variable of type INT; the second byte is the controller's
        Put32(out, VarAddress(b.first));
    } else {
        out = BlockHead(b);
        if (out.empty())
            return out;
    }
    QByteArray data;
    if (!image.GetElemBytes(b.area, b.first, b.count, data))
        return {}; // the image does not hold the whole block
    // Brings the data to exactly the length that the count in the head stands for, filling with
    // zero bytes where the image returned fewer.
    data.resize(DataBytes(b), '\0');
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes CElemMemoryTransfer::UploadRequest(const Block& b) {
    Bytes out;
    if (b.area == 4) {
        Put16(out, std::uint32_t(b.count));
        Put32(out, VarAddress(b.first));
        return out;
    }
    out = BlockHead(b);
    // Index 2 is the first descriptor byte, right behind the 16-bit count. DownloadBlock leaves
    // this byte as encoded.
    if (!out.empty())
        out[2] = 0; // the controller takes the address without mode and type
    return out;
}

bool CElemMemoryTransfer::StoreReply(const Block& b, const QByteArray& reply, CElemMemoryData& image) {
    if (reply.size() < 6)
        return false;
    const auto* p = reinterpret_cast<const std::uint8_t*>(reply.constData());
    const int count = p[0] << 8 | p[1];
    // The six head bytes do not count as data; what remains holds eight bits or half a word per
    // byte.
    const std::int64_t capacity = b.area == 1 ? std::int64_t(reply.size() - 6) * 8 : (reply.size() - 6) / 2;
    if (count > capacity)
        return false;
    // For the lettered areas the low 16 bits of the address are the element number itself.
    std::int64_t first = p[4] << 8 | p[5];
    // Undoes VarAddress: 0xE008000 less the base of 0xE000000 leaves 32768 bits, and (32768 + 15)
    // / 16 is word 2048. The sum is done in 64 bits because the upper half times 65536 can exceed
    // an int.
    if (b.area == 4)
        first = (std::int64_t(p[2] << 8 | p[3]) * 65536 + first - std::int64_t(kVarAreaBase) * 16 + 15) / 16;
    // A reply may cover just a part of the block, but it must not reach outside it, or it would
    // overwrite elements that belong to other blocks.
    if (first < b.first || first + count > std::int64_t(b.first) + b.count)
        return false;
    return image.SetElemBytes(b.area, int(first), count, reply.mid(6)) != 0;
}

EnumCommExecuteResult CElemMemoryTransfer::Download(CCPPProtocol* protocol, const tagElemMemoryFlag* flag,
                                                    std::uint8_t command, QObject* window) {
    if (!protocol || !flag)
        return COMM_RESULT_FAILED;
    CElemMemoryData image;
    if (!image.OpenElemMemory(flag->strFilePath))
        return COMM_RESULT_FAILED;
    // The variable area is limited to what the image holds; a zero in the flag or an image without
    // variables leaves the area out.
    const int varWords = flag->nVarWords && image.GetVarSize() > 0
                             ? std::min<int>(int(flag->nVarWords), image.GetVarSize())
                             : 0;
    const std::vector<Block> blocks = CutBlocks(*flag, varWords);
    std::vector<Bytes> payloads;
    for (const Block& b : blocks) {
        payloads.push_back(DownloadBlock(b, image));
        if (payloads.back().empty())
            return COMM_RESULT_FAILED; // an unencodable start or elements the image lacks: nothing is sent
    }
    for (size_t i = 0; i < payloads.size(); ++i) {
        const int result = protocol->SendCommand(command, payloads[i].data(), int(payloads[i].size()),
                                                 CPP::REQUEST_TRANSFER);
        // Done before the result is looked at, so the sent frames are dropped after a failed block
        // too.
        protocol->GetBuffer()->ClearSendFrames();
        // Blocks sent before the failure have already reached the controller; the transfer just
        // stops here.
        if (result != CPP::kOk)
            return CppResultToCommResult(result);
        if (window)
            platform::PostMessage(window, WM_COMM_PROGRESS, quintptr(i + 1), qintptr(payloads.size()));
    }
    return COMM_RESULT_DONE;
}

EnumCommExecuteResult CElemMemoryTransfer::Upload(CCPPProtocol* protocol, const tagElemMemoryFlag* flag,
                                                  std::uint8_t command, QObject* window) {
    if (!protocol || !flag)
        return COMM_RESULT_FAILED;
    CElemMemoryData image;
    // The size at index 1 is passed before the one at index 0, so the arguments do not follow the
    // order of areaSizes.
    image.InitData(int(flag->areaSizes[1]), int(flag->areaSizes[0]), int(flag->areaSizes[2]),
                   int(flag->areaSizes[3]), 1);
    image.InitVarSize(int(flag->nVarWords));
    const std::vector<Block> blocks = CutBlocks(*flag, int(flag->nVarWords));
    std::vector<Bytes> requests;
    for (const Block& b : blocks) {
        requests.push_back(UploadRequest(b));
        if (requests.back().empty())
            return COMM_RESULT_FAILED;
    }
    for (size_t i = 0; i < requests.size(); ++i) {
        const int result = protocol->SendCommand(command, requests[i].data(), int(requests[i].size()),
                                                 CPP::REQUEST_NUMBERED);
        if (result != CPP::kOk) {
            protocol->GetBuffer()->ClearReceivedFrames();
            return CppResultToCommResult(result);
        }
        QByteArray reply;
        // The reply has to be copied out before the received frames are cleared, and they are
        // cleared so that the next block reads its own reply alone.
        protocol->GetBuffer()->ReadToByteArray(reply);
        protocol->GetBuffer()->ClearReceivedFrames();
        if (!StoreReply(blocks[i], reply, image))
            return COMM_RESULT_FAILED;
        if (window)
            platform::PostMessage(window, WM_COMM_PROGRESS, quintptr(i + 1), qintptr(requests.size()));
    }
    // Reached only when each block has been stored, so a broken upload does not touch the file.
    return image.SaveElemMemory(flag->strFilePath) ? COMM_RESULT_DONE : COMM_RESULT_FAILED;
}
