#include "app/FormatDetection.h"

#include "core/TextLists.h"

#include <algorithm>

namespace {

std::string joined(const std::vector<InputFormat>& formats, const char* InputFormatInfo::*text) {
    std::vector<std::string> items;
    for (const InputFormat format : formats) items.push_back(formatInfo(format).*text);
    return listedText(items, "or");
}

bool holdsOnlyZeros(const FilePrefix& prefix) {
    const unsigned char* bytes = prefix.data();
    return std::all_of(bytes, bytes + prefix.count(), [](unsigned char b) { return b == 0; });
}

}  // namespace

std::vector<InputFormat> detectFormats(FilePrefix& prefix) {
    if (prefix.isWholeFile() && holdsOnlyZeros(prefix)) return {InputFormat::gta};
    std::vector<InputFormat> plausible;
    std::vector<InputFormat> framing;
    for (unsigned i = 0; i < kInputFormatCount; ++i) {
        const InputFormatInfo& info = inputFormats()[i];
        const Recognition recognition = info.recognise(prefix);
        if (recognition == Recognition::plausible) plausible.push_back(info.format);
        if (recognition == Recognition::framing) framing.push_back(info.format);
    }
    return plausible.empty() ? framing : plausible;
}

std::vector<InputFormat> detectFormats(ReadableBinaryData& input) {
    // A recogniser answers no only for bytes it holds, so a no from the head stands for the file.
    FilePrefix head(input, kDetectionHeadSize);
    if (head.isWholeFile()) return detectFormats(head);
    const bool anyMayFit = std::any_of(inputFormats(), inputFormats() + kInputFormatCount, [&head](const InputFormatInfo& info) {
        head.rewind();
        return info.recognise(head) != Recognition::no;
    });
    if (!anyMayFit && !holdsOnlyZeros(head)) return {};
    FilePrefix prefix(input, kDetectionPrefixSize);
    return detectFormats(prefix);
}

std::string joinedLabels(const std::vector<InputFormat>& formats) { return joined(formats, &InputFormatInfo::label); }

std::string joinedNames(const std::vector<InputFormat>& formats) { return joined(formats, &InputFormatInfo::name); }
