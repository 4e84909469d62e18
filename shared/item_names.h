// Server item names and the local files they are stored in. Both programs
// store every fetched file as one file directly in the client folder: the
// item name less every "Client\", after the accent replacement, with its
// backslash kept as an ordinary character.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The local file name of an item: every "Client\" removed, then EnleveAccents,
// then the SafeLocalName check. Empty when the result is not a safe name (the
// item must then be neither requested nor written).
std::optional<std::string> LocalItemName(std::string_view item);

// The name file beside a local file: the local name up to and including its
// first "." followed by "nam" ("Chipset\x.png" gives "Chipset\x.nam", a name
// without "." gives "nam").
std::string NameFileName(std::string_view localName);

// The items of a name list "a|b|c|" (text after the last "|" is ignored);
// a text without "|" is one item.
std::vector<std::string> SplitItemNames(std::string_view names);

}  // namespace qm
