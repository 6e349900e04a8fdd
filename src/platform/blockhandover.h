#pragma once
// Two blocks shared by a producing worker and the user-interface thread without a lock: the worker fills
// one block; when the other one is free it exchanges them and raises the hand-over flag (release); the
// user-interface thread reads the handed-over block only while the flag is up (acquire) and lowers it when
// done, which frees the block for the next exchange. Samples arriving meanwhile stay in the fill block.
//
//   worker:  Fetch(handOver.Fill()); if (handOver.TryHandOver()) PostMessage(window, ...);
//   window:  if (Block* block = handOver.Drawn()) { Draw(*block); block->clear(); handOver.Release(); }

#include <array>
#include <atomic>

namespace platform {

template <typename Block> class CBlockHandOver {
public:
    // Both blocks, for setting them up while no worker runs.
    std::array<Block, 2>& Blocks() { return m_blocks; }
    // Fill block := the first, drawn block := the second, flag down. Only while no worker runs.
    void Reset() {
        m_nFill = 0;
        m_nHandedOver.store(0, std::memory_order_release);
    }

    // Worker: the block being filled.
    Block& Fill() { return m_blocks[m_nFill]; }
    // Worker: exchanges the blocks when the drawn one is free; true when it did (the flag is up then).
    bool TryHandOver() {
        if (m_nHandedOver.load(std::memory_order_acquire) != 0)
            return false;
        m_nFill = 1 - m_nFill;
        m_nHandedOver.store(1, std::memory_order_release);
        return true;
    }

    // User-interface thread: the handed-over block, or null while none waits.
    Block* Drawn() {
        if (m_nHandedOver.load(std::memory_order_acquire) == 0)
            return nullptr;
        return &m_blocks[1 - m_nFill];
    }
    // User-interface thread: the drawn block is done with; the worker may exchange again.
    void Release() { m_nHandedOver.store(0, std::memory_order_release); }
    bool IsHandedOver() const { return m_nHandedOver.load(std::memory_order_acquire) != 0; }

private:
    std::array<Block, 2> m_blocks;
    int m_nFill = 0; // written by the worker only while the flag is down
    std::atomic<int> m_nHandedOver{0};
};

} // namespace platform
