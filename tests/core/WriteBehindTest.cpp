#include "core/WriteBehind.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Takes the blocks it is given; fails the one numbered failAt (from 1) and every later one.
// A write may be held until release(), to show what the caller does while it goes on.
class RecordingSink : public WritableBinaryData {
public:
    explicit RecordingSink(unsigned failAt = 0) : failAt(failAt) {}

    void write(const void* source, unsigned count) override {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return !holding; });
        ++calls;
        if (failAt != 0 && calls >= failAt) throw ZorString("failed writing %u Byte to file", 64, count);
        blocks.emplace_back(static_cast<const char*>(source), count);
    }
    void hold() {
        std::lock_guard<std::mutex> lock(mutex);
        holding = true;
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            holding = false;
        }
        changed.notify_all();
    }

    std::vector<std::string> blocks;
    unsigned calls = 0;

private:
    unsigned failAt;
    bool holding = false;
    std::mutex mutex;
    std::condition_variable changed;
};

void fill(BinaryBuffer& buffer, const std::string& text) {
    if (buffer.count() < 64) buffer.reuse(64);
    buffer.write(text.data(), static_cast<unsigned>(text.size()));
}

std::string thrownBy(const std::function<void()>& call) {
    try {
        call();
    } catch (const ZorString& error) {
        return error.text();
    }
    return "(nothing thrown)";
}

}  // namespace

// Blocks are written whole, in the order handed over, while the caller fills the next one in
// storage that the block before gave back.
TEST(WriteBehind, WritesTheBlocksInOrderBesideTheCaller) {
    RecordingSink sink;
    WriteBehind behind(sink);
    BinaryBuffer buffer(0);
    fill(buffer, "first");
    sink.hold();
    behind.hand(buffer, buffer.tell());
    EXPECT_EQ(buffer.tell(), 0u);
    fill(buffer, "second block");
    EXPECT_EQ(sink.calls, 0u);
    sink.release();
    behind.hand(buffer, buffer.tell());
    behind.hand(buffer, 0);
    behind.wait();
    EXPECT_EQ(sink.blocks, (std::vector<std::string>{"first", "second block"}));
}

// A failed write is thrown by the next call and by every later one; nothing more is written.
TEST(WriteBehind, AFailedWriteFailsEveryLaterCall) {
    RecordingSink sink(2);
    WriteBehind behind(sink);
    BinaryBuffer buffer(0);
    for (const char* text : {"kept", "lost"}) {
        fill(buffer, text);
        behind.hand(buffer, buffer.tell());
    }
    fill(buffer, "never");
    EXPECT_EQ(thrownBy([&] { behind.hand(buffer, buffer.tell()); }), "failed writing 4 Byte to file");
    EXPECT_EQ(thrownBy([&] { behind.wait(); }), "failed writing 4 Byte to file");
    EXPECT_EQ(sink.blocks, std::vector<std::string>{"kept"});
    EXPECT_EQ(sink.calls, 2u);
}

// The block being written when the writer goes is written before it goes.
TEST(WriteBehind, GoesOnlyOnceTheLastBlockIsWritten) {
    RecordingSink sink;
    {
        WriteBehind behind(sink);
        BinaryBuffer buffer(0);
        fill(buffer, "last");
        behind.hand(buffer, buffer.tell());
    }
    EXPECT_EQ(sink.blocks, std::vector<std::string>{"last"});
}
