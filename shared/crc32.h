#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qm {

// One pass of the CRC-32 over a buffer, without the start value and the final
// inversion (the running value in, the new running value out).
std::uint32_t UpdateCrc32(std::uint32_t value, const void* data, std::size_t n);
// The standard CRC-32 (zlib, PNG) of a whole file, read in 65,536-byte blocks.
// Throws std::runtime_error when the file cannot be read.
std::uint32_t GetFileCrc32(const std::string& path);

}  // namespace qm
