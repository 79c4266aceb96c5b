#include "core/BinaryBuffer.h"
#include "core/BinaryFiles.h"
#include "gltf/GltfDocument.h"

#include <cstring>

BufferBytes::BufferBytes(const GltfDocument& document, std::string inputPath, const std::vector<unsigned char>& bytes)
    : document(document), inputPath(std::move(inputPath)), inputBytes(bytes.data(), static_cast<unsigned>(bytes.size())) {}

BufferBytes::~BufferBytes() = default;

void BufferBytes::read(const GltfBuffer& buffer, std::uint64_t offset, std::uint64_t count, ReadRole role,
                       std::vector<unsigned char>& target) {
    target.resize(count);
    if (count == 0) return;
    if (buffer.origin == BufferOrigin::embedded) {
        std::memcpy(target.data(), document.embedded.data() + buffer.offset + offset, count);
        return;
    }
    // Streams are kept open from read to read, one per role.
    Open& open = this->open[static_cast<unsigned>(role)];
    const std::string& path = buffer.origin == BufferOrigin::binaryChunk ? inputPath : buffer.path;
    if (open.stream == nullptr || open.path != path) {
        open.file.reset();
        if (path.empty()) {
            open.stream = &inputBytes;
        } else {
            open.file = std::make_unique<ReadableBinaryFile>(path.c_str());
            open.stream = open.file.get();
        }
        open.path = path;
    }
    // Every buffer lies within a file that could be opened, so within 4 GiB.
    open.stream->seek(static_cast<unsigned>(buffer.offset + offset));
    open.stream->read(target.data(), static_cast<unsigned>(count));
}
