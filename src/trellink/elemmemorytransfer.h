#pragma once

#include "trellink/commtypes.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

class CCPPProtocol;
class CElemMemoryData;
class QObject;

// The element memory transfers over the own protocol: the areas D, M, R, W and the variable area cut into
// blocks of 2048 elements (0x8000 bits for M), each block one exchange.
class CElemMemoryTransfer {
public:
    struct Block {
        int area = 0; // 0 D, 1 M, 2 R, 3 W, 4 variable area
        int first = 0;
        int count = 0;
    };

    static constexpr int kWordsPerBlock = 2048;
    static constexpr int kBitsPerBlock = 0x8000;
    static constexpr std::uint32_t kVarAreaBase = 0xE00000;

    // The blocks of the flagged areas in transfer order; the variable area runs over varWords words.
    static std::vector<Block> CutBlocks(const tagElemMemoryFlag& flag, int varWords);
    // Request payload of one block: count, start address and, for a download, the data from the image.
    // Empty when the start address cannot be encoded or, for a download, the image ends before the block.
    static std::vector<std::uint8_t> DownloadBlock(const Block& block, const CElemMemoryData& image);
    static std::vector<std::uint8_t> UploadRequest(const Block& block);
    // Stores an upload reply into the image; false for a short reply, one holding fewer elements than it
    // announces, or one whose elements lie outside the requested block.
    static bool StoreReply(const Block& block, const QByteArray& reply, CElemMemoryData& image);

    // Whole transfers with codes 71/159 and 70/158; progress (blocks done, blocks) goes to window.
    static EnumCommExecuteResult Download(CCPPProtocol* protocol, const tagElemMemoryFlag* flag,
                                          std::uint8_t command, QObject* window);
    static EnumCommExecuteResult Upload(CCPPProtocol* protocol, const tagElemMemoryFlag* flag,
                                        std::uint8_t command, QObject* window);
};

// Own-protocol results as command results: 1 done, -7 no reply, -9 port, anything else failed.
EnumCommExecuteResult CppResultToCommResult(int result);
