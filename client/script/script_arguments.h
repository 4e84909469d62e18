// The argument forms of a script command line, cut out of the line as it is
// written (nothing expanded). A form whose brackets or quotes are missing
// gives the empty text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm {

// Between the first "(" and the first ")".
std::string BracketArgument(std::string_view line);
// From the second character after the first "(" to the second before the
// first ")": Coffre('a') gives a.
std::string ShortArgument(std::string_view line);
// From the second character after the first "(" to the character before the
// first ")": the closing quote stays.
std::string LongArgument(std::string_view line);
// From the character after the first "'" to the end less two characters:
// Message('Bonjour') gives Bonjour.
std::string MessageArgument(std::string_view line);
// Between the first "('" and the first "')".
std::string QuestionArgument(std::string_view line);

// The comma-separated values of "Teleport(map,x,y)" and "SScroll(x,y)":
// after the first "(", each value up to the next ","; the last one is the
// rest of the line less its last character (the closing bracket). Missing
// values are empty.
std::vector<std::string> CallFields(std::string_view line, int count);

// The prompt token of a line with "InputString(": from the first
// "InputString(" through the first "')" after it; empty when unclosed.
std::string PromptToken(std::string_view line);
// The prompt text: after "InputString(" and the quote that follows it, up
// to the first "')" after it.
std::string PromptText(std::string_view line);

}  // namespace qm
