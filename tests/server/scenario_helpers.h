// Pieces the scripted scenarios share: request heads, item lists, and the
// answers to "ck:" and "do:" from the server's copies of the files.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/server/test_server.h"

namespace qm::test {

bool StartsWith(const std::string& text, const std::string& head);

// The byte the key table shifts by after a login: the name's first letter,
// lower-cased (ASCII only, as the server does).
std::uint8_t LowerAscii(char c);

// The items of a "|"-terminated list ("a|b|" gives a and b; a tail without
// its bar is dropped).
std::vector<std::string> ItemsOf(const std::string& list);

// "ck:" answer: the CRC-32 of each listed item as a little-endian integer,
// 0 for an item the server does not hold.
std::string ChecksumAnswer(const std::map<std::string, std::string>& files, const std::string& list);

// "do:" answer: the chunk stream of the item, empty when the server does not
// hold it.
std::string DownloadAnswer(const std::map<std::string, std::string>& files, const std::string& item);

// The next request into `msg`; false when the client closed the connection
// (the scenario ends), any other failure is thrown on.
bool NextRequest(Session& s, std::string& msg);

}  // namespace qm::test
