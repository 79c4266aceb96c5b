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

void StreamWindow::read(void* destination, unsigned count) {
    placeSource(count);
    source.read(destination, count);
    position += count;
}

const unsigned char* StreamWindow::view(unsigned count) {
    placeSource(count);
    const unsigned char* place = source.view(count);
    // A source that cannot show the bytes leaves them to be read.
    if (place != nullptr) position += count;
    return place;
}
