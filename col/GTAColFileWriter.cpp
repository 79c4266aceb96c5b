#include "col/GTAColFileWriter.h"

#include "col/Messages.h"
#include "core/BinaryBuffer.h"
#include "core/Endian.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace {

constexpr unsigned kEntryHeaderSize = 8;
constexpr unsigned kNameFieldSize = GTAColFileWriter::kLongestName + 1;

}  // namespace

GTAColFileWriter::GTAColFileWriter(const char* path)
    : ownedFile(std::make_unique<WritableBinaryFile>(path)), output(*ownedFile) {}

void GTAColFileWriter::writeEntry(char version, const CollisionModel& model,
                                  const PtrArray<const SerializableData>& parts) {
    writeEntry(version, model, parts.data(), parts.count());
}

void GTAColFileWriter::writeEntry(char version, const CollisionModel& model, const SerializableData* const* parts,
                                  unsigned partCount) {
    assembleEntry(version, model, parts, partCount);
    finishEntry();
}

void GTAColFileWriter::assembleEntry(char version, const CollisionModel& model, const SerializableData* const* parts,
                                     unsigned partCount) {
    std::uint64_t entrySize = kNameFieldSize;
    for (unsigned i = 0; i < partCount; ++i) entrySize += parts[i]->size();
    if (kEntryHeaderSize + entrySize > std::numeric_limits<unsigned>::max())
        throw ZorString(msg::kEntryTooLarge, 128, model.name.text(), versionName());

    const unsigned size = kEntryHeaderSize + static_cast<unsigned>(entrySize);
    // The buffer is emptied first when the entry does not fit behind what it holds.
    const unsigned held = pending.tell();
    if (held != 0 && size > pending.count() - held) sendPending();
    if (pending.tell() == 0 && pending.count() < size) pending.reuse(size > kBatchBytes ? size : kBatchBytes);
    entryStart = pending.tell();
    unsigned char header[kEntryHeaderSize] = {'C', 'O', 'L', static_cast<unsigned char>(version)};
    encodeUInt32(static_cast<unsigned>(entrySize), header + 4);
    pending.write(header, sizeof header);
    // The name, cut to the field and filled with zeros.
    char* nameField = reinterpret_cast<char*>(pending.claim(kNameFieldSize));
    std::memset(nameField, 0, kNameFieldSize);
    const char* name = model.name.text();
    for (unsigned i = 0; i < kLongestName && name[i] != '\0'; ++i) nameField[i] = name[i];
    for (unsigned i = 0; i < partCount; ++i) parts[i]->store(pending);
}

void GTAColFileWriter::dropEntry() {
    if (entryStart == 0)
        pending.reuse(pending.count());
    else
        pending.seek(entryStart);
}

void GTAColFileWriter::gatherWrites() { gathering = true; }

void GTAColFileWriter::finishEntry() {
    if (!gathering || pending.tell() >= kBatchBytes) sendPending();
}

void GTAColFileWriter::sendPending(bool last) {
    const unsigned held = pending.tell();
    if (held == 0) return;
    // The thread that writes behind starts with the first batch that more may follow; an
    // output that fits in one batch is written at its end without one.
    if (gathering && !behind && !last) behind = std::make_unique<WriteBehind>(output);
    if (behind) {
        behind->hand(pending, held);
        return;
    }
    // Emptied before the write: bytes that failed to go out are not offered again.
    pending.reuse(pending.count());
    output.write(pending.data(), held);
}

void GTAColFileWriter::flush() {
    sendPending(true);
    if (behind) behind->wait();
}

LeftOut GTAColFileWriter::leftOutOfName(const CollisionModel& model) {
    LeftOut left;
    left.nameCut = std::strlen(model.name.text()) > kLongestName;
    return left;
}

void CountedPart::store(WritableBinaryData& out) const {
    unsigned char bytes[4];
    encodeUInt32(count, bytes);
    out.write(bytes, sizeof bytes);
    records.store(out);
}
