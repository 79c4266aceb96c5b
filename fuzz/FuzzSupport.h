#pragma once

#include "app/InputFormat.h"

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

// Reads data in memory as an input of format, converts every model with its materials
// mapped into a COL2 archive in memory, as a conversion run does, and looks for bytes
// after the last model. Only ZorString is caught: anything else escapes and ends the run
// as a finding.
int fuzzReader(InputFormat format, FuzzInput input, const std::uint8_t* data, std::size_t size);

// Reads data as a DFF file as fuzzReader reads an input, then rewrites it with its first
// clump's collision chunk replaced (or added) and removed, as embedding does, into nothing.
int fuzzDff(const std::uint8_t* data, std::size_t size);

// Reads data as a glTF file (binary or JSON, with its buffers inside), and converts every
// model as an import does, into every archive version and a glTF scene in memory.
int fuzzImport(const std::uint8_t* data, std::size_t size);

// Parses data as a material dictionary and as a model-definition file.
int fuzzDictionaries(const std::uint8_t* data, std::size_t size);

// Recognises the format of data as a whole file.
int fuzzDetection(const std::uint8_t* data, std::size_t size);

// The fuzz input that withDefinitions splits into definitions (at most 65535 bytes) and
// collision bytes.
std::string joinDefinitions(const std::string& definitions, const std::string& collision);
