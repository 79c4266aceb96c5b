#pragma once

#include "core/AtomicOutputFile.h"
#include "img/ImageLayout.h"

#include <memory>
#include <string>

namespace img {

// The new files of an archive: the .img, and for version 1 the .dir beside it, each an
// AtomicOutputFile. commit puts them in place of the old ones; a version-1 archive's two files
// can not change in one step, so the .img goes first and the .dir follows, in a way that the
// next opening of the archive can finish (finishInterruptedUpdate). An interrupt before the
// .img is in place leaves the old archive; one after it does not stop the .dir.
class ArchiveOutput {
public:
    ArchiveOutput(ImageVersion version, std::string dataPath, std::string directoryPath);

    RewritableBinaryData& data() { return *dataFile; }
    // Null for version 2.
    WritableBinaryData* directory() { return directoryFile.get(); }
    void commit();

private:
    std::string dataPath, directoryPath;
    std::unique_ptr<AtomicOutputFile> dataFile;
    // Written under the pending name, then renamed to directoryPath.
    std::unique_ptr<AtomicOutputFile> directoryFile;
};

// Finishes the replacement of a version-1 archive's two files that an interruption stopped
// between them: when the .img in place is the new one (the one the link names, or any when no
// link could be made), the new .dir is put in place of the old; otherwise the new .dir and the
// link are removed. What was done, as a text for the user, or
// empty when there was nothing to do.
std::string finishInterruptedUpdate(const std::string& dataPath, const std::string& directoryPath);

}  // namespace img
