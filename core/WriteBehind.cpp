#include "core/WriteBehind.h"

WriteBehind::WriteBehind(WritableBinaryData& sink) : sink(sink), writer([this] { writeBlocks(); }) {}

WriteBehind::~WriteBehind() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    writer.join();
}

void WriteBehind::hand(BinaryBuffer& full, unsigned count) {
    std::unique_lock<std::mutex> lock(mutex);
    waitLocked(lock);
    if (count == 0) return;
    block.swap(full);
    full.reuse(full.count());
    blockCount = count;
    writing = true;
    lock.unlock();
    changed.notify_all();
}

void WriteBehind::wait() {
    std::unique_lock<std::mutex> lock(mutex);
    waitLocked(lock);
}

void WriteBehind::waitLocked(std::unique_lock<std::mutex>& lock) {
    changed.wait(lock, [this] { return !writing; });
    if (failure) std::rethrow_exception(failure);
}

void WriteBehind::writeBlocks() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return writing || stopping; });
        if (!writing) return;
        lock.unlock();
        std::exception_ptr failed;
        try {
            sink.write(block.data(), blockCount);
        } catch (...) {
            failed = std::current_exception();
        }
        lock.lock();
        if (failed) failure = failed;
        writing = false;
        changed.notify_all();
    }
}
