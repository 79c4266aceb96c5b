#pragma once

#include "core/BinaryBuffer.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

// Writes blocks to a sink on a thread of its own, so that the system's copying of one block
// runs beside the work that makes the next. One block is written at a time, in the order
// they are handed over. A write that fails is thrown by the next call, and by every call
// after it: nothing more is written once a write has failed.
class WriteBehind {
public:
    explicit WriteBehind(WritableBinaryData& sink);
    // Waits for the block being written; its failure, if any, is not thrown.
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Waits for the block handed over before, then hands over the first count bytes of
    // block. block gets the storage of the block written before, emptied (position 0), so
    // that two buffers serve one after the other.
    void hand(BinaryBuffer& block, unsigned count);
    // Waits until every block handed over is written; throws the failure of a write.
    void wait();

private:
    void writeBlocks();
    // Under the lock: waits for the block being written and throws its failure.
    void waitLocked(std::unique_lock<std::mutex>& lock);

    WritableBinaryData& sink;
    BinaryBuffer block{0};
    unsigned blockCount = 0;
    bool writing = false;
    bool stopping = false;
    std::exception_ptr failure;
    std::mutex mutex;
    std::condition_variable changed;
    std::thread writer;
};
