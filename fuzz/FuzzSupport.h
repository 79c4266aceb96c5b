#pragma once

#include "app/InputFormat.h"
#include "img/ImageLayout.h"

#include <cstddef>
#include <cstdint>
#include <string>

// How a reader target takes its fuzz input.
enum class FuzzInput {
    collisionOnly,
    // The first two bytes (little-endian) give the length of a model-definition text that
    // follows them and is written beside the input; the rest is the collision file.
    // Length 0 writes no definition file.
    withDefinitions,
};

// Reads data in memory as an input of format, checks every model as zorcol check does,
// converts it with its materials mapped into a COL2 archive in memory, as a conversion run
// does, and looks for bytes after the last model. Only ZorString is caught: anything else
// escapes and ends the run as a finding.
int fuzzReader(InputFormat format, FuzzInput input, const std::uint8_t* data, std::size_t size);

// Reads data as a DFF file as fuzzReader reads an input, then rewrites it with its first
// clump's collision chunk replaced (or added) and removed, as embedding does, into nothing.
int fuzzDff(const std::uint8_t* data, std::size_t size);

// Reads data as a glTF file (binary or JSON, with its buffers inside), checks every model,
// and converts it as an import does, into every archive version and a glTF scene in memory.
int fuzzImport(const std::uint8_t* data, std::size_t size);

// Writes data into a file and takes it as an input of a conversion run, as an image archive
// (of version 2, "VER2" first): each entry recognised as collision, read in place, is
// converted as fuzzReader converts an input.
int fuzzArchiveInput(const std::uint8_t* data, std::size_t size);

// Parses data as a material dictionary, as a model-definition file and as a file of renamings.
int fuzzDictionaries(const std::uint8_t* data, std::size_t size);

// Reads data as the directory of an image archive of version (version 1: the first four
// bytes, little-endian, give the size of the .img, the rest is the .dir), reads every entry
// it lists in place, and writes them into a new archive of each version, which must read
// back as the same entries.
int fuzzImageDirectory(img::ImageVersion version, const std::uint8_t* data, std::size_t size);

// Recognises the format of data as a whole file.
int fuzzDetection(const std::uint8_t* data, std::size_t size);

// The fuzz input that withDefinitions splits into definitions (at most 65535 bytes) and
// collision bytes.
std::string joinDefinitions(const std::string& definitions, const std::string& collision);
