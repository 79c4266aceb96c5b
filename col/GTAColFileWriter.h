#pragma once

#include "col/ModelWriter.h"
#include "core/BinaryBuffer.h"
#include "core/BinaryFiles.h"
#include "core/WriteBehind.h"

#include <cstdint>
#include <cstring>
#include <memory>

// Appends models to a GTA collision archive: to a stream the caller opened, or to the
// file that the path constructor creates (or empties). A model the version cannot hold
// is refused before any byte of its entry is written.
class GTAColFileWriter : public ModelWriter {
public:
    explicit GTAColFileWriter(WritableBinaryData& output) : output(output) {}
    explicit GTAColFileWriter(const char* path);

    // Each entry is written with one transfer of its own, unless writes are gathered: then
    // entries go out together once kBatchBytes have gathered, written on a thread of their
    // own while the next entries are made, and flush() writes the rest and waits for all.
    void gatherWrites() override;
    void flush() override;
    static constexpr unsigned kBatchBytes = 1 << 22;

    // The characters of a name that the name field holds.
    static constexpr unsigned kLongestName = 23;

protected:
    // Writes one entry: "COL", the version character, the size of the rest, the name field
    // and the parts. The size is the sum of the parts' sizes; an entry whose size does
    // not fit the field is refused. The entry is assembled in memory and written with one
    // transfer, or with the entries gathered around it.
    void writeEntry(char version, const CollisionModel& model, const PtrArray<const SerializableData>& parts);
    void writeEntry(char version, const CollisionModel& model, const SerializableData* const* parts,
                    unsigned partCount);
    // writeEntry in two steps, for a writer that checks the parts as they are stored: the
    // entry assembled in memory, where dropEntry takes it back, and then written.
    void assembleEntry(char version, const CollisionModel& model, const SerializableData* const* parts,
                       unsigned partCount);
    void dropEntry();
    void finishEntry();
    // Writes the entries assembled, or hands them over to be written when writes are gathered;
    // last: no entry follows them.
    void sendPending(bool last = false);
    // What every version leaves out: the characters of the name beyond the name field.
    static LeftOut leftOutOfName(const CollisionModel& model);

private:
    std::unique_ptr<WritableBinaryFile> ownedFile;
    // The entries not yet written, assembled here; kept from one entry to the next.
    BinaryBuffer pending{0};
    // Where the entry assembled last starts in pending.
    unsigned entryStart = 0;
    bool gathering = false;
    // Writes the gathered entries beside the work; made for the first batch of gathered writes.
    std::unique_ptr<WriteBehind> behind;

protected:
    WritableBinaryData& output;
};

// A part written as a count (u32) followed by the records of another part.
class CountedPart : public SerializableData {
public:
    CountedPart(unsigned count, const SerializableData& records) : count(count), records(records) {}

    void load(ReadableBinaryData&) override {}
    void store(WritableBinaryData& out) const override;
    unsigned size() const override { return 4 + records.size(); }

private:
    unsigned count;
    const SerializableData& records;
};

// A model's records written in a file's form, converted as they go out: the model is
// written without a copy of its containers. convert turns a whole array at once, straight
// into the sink's memory where it has some, and returns bits that marks() gathers (what the
// conversion noted on the way).
template <typename From, typename To, std::uint32_t (*convert)(const From*, unsigned, To*)>
class ConvertedRecords : public SerializableData {
public:
    explicit ConvertedRecords(const ZorContainer<From>& source) : source(source) {}

    void load(ReadableBinaryData&) override {}
    void store(WritableBinaryData& out) const override {
        if (source.count() == 0) return;
        unsigned char* place = out.claim(size());
        if (place != nullptr && reinterpret_cast<std::uintptr_t>(place) % alignof(To) == 0) {
            gathered |= convert(source.data(), source.count(), reinterpret_cast<To*>(place));
            return;
        }
        // Through a block of converted records.
        for (unsigned done = 0; done < source.count(); done += kBlock) {
            const unsigned n = source.count() - done < kBlock ? source.count() - done : kBlock;
            alignas(To) unsigned char block[kBlock * sizeof(To)];
            gathered |= convert(source.data() + done, n, reinterpret_cast<To*>(block));
            if (place != nullptr)
                std::memcpy(place + done * sizeof(To), block, n * sizeof(To));
            else
                out.write(block, n * static_cast<unsigned>(sizeof(To)));
        }
    }
    unsigned size() const override { return source.count() * static_cast<unsigned>(sizeof(To)); }

    // The bits that convert returned, ORed, since the part was made.
    std::uint32_t marks() const { return gathered; }

private:
    static constexpr unsigned kBlock = 256;
    const ZorContainer<From>& source;
    mutable std::uint32_t gathered = 0;
};

// convert applied record by record, for ConvertedRecords; it notes nothing.
template <typename From, typename To, To (*convert)(const From&)>
std::uint32_t eachRecord(const From* from, unsigned count, To* to) {
    for (unsigned i = 0; i < count; ++i) to[i] = convert(from[i]);
    return 0;
}
