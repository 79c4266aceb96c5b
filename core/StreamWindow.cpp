#include "core/StreamWindow.h"

#include "core/Messages.h"

StreamWindow::StreamWindow(ReadableBinaryData& source, unsigned offset, unsigned length)
    : source(source), offset(offset), length(length) {
    const unsigned size = source.streamSize();
    if (offset > size || length > size - offset) throw source.readErrorFor(std::uint64_t(offset) + length);
}

void StreamWindow::seek(unsigned to) {
    if (to >= length) throw ZorString(msg::kFileSeek, 80, to, length);
    position = to;
}

void StreamWindow::skip(unsigned count) {
    if (position >= length || count >= length - position) throw ZorString(msg::kFileSkip, 80, count, position);
    position += count;
}

void StreamWindow::placeSource(unsigned count) {
    if (count > length - position) throw readError(count);
    if (count != 0) source.seek(offset + position);
}

void StreamWindow::readBefore(unsigned end, void* destination, unsigned count) {
    placeSource(count);
    source.readBefore(offset + (end < length ? end : length), destination, count);
    position += count;
}

const unsigned char* StreamWindow::viewBefore(unsigned end, unsigned count) {
    placeSource(count);
    const unsigned char* place = source.viewBefore(offset + (end < length ? end : length), count);
    // A source that cannot show the bytes leaves them to be read.
    if (place != nullptr) position += count;
    return place;
}
