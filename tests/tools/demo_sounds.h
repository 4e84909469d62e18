// The sounds and tunes of the demo world, synthesised: 8-bit unsigned mono
// WAV at 22,050 samples per second, the format the client's mixer opens.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qm::test::demo {

// Every sound of the demo by item name ("Sound\..."), with its WAV bytes.
std::vector<std::pair<std::string, std::string>> Sounds();

// The WAV bytes of raw samples.
std::string WavBytes(const std::vector<unsigned char>& samples, int rate = 22050);

}  // namespace qm::test::demo
