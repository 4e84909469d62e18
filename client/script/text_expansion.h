// Text expansion of script texts: SubstituteVariables replaces the tokens of
// a message, prompt, condition side, command argument or assignment value by
// the current values of the game state, the event grid and the server
// variables (fetched with "102:" when the client does not hold them yet).
#pragma once

#include <string>
#include <string_view>

namespace qm {

// The whole expansion, step by step: event properties, "Serveur[...]",
// "Variable[n]", "Bool[n]", "%rand(...)%", "%upper(...)%", "%max(a,b)%",
// "%min(a,b)%", then the player's "%...%" tokens. A value one step inserts is
// expanded by the later steps only. A token without its closing text ends its
// step (the rest stays as written); each step resolves at most a bounded
// number of tokens and the text and the nesting of names are bounded too.
// The seven tokens the condition tests read themselves come back unchanged
// when they are the whole text. A "Variable[" or "Bool[" index that is no
// decimal number throws a ConversionError (expression.h): the line that
// holds the text cannot be run.
std::string SubstituteVariables(const std::string& text);

// The event-property step alone: "%" + event name + suffix replaced by the
// value read from the first event (column by column) whose current page bears
// that name; `report` gives "%.." + value + ".." + name + suffix instead.
std::string SubstEventProperties(const std::string& text, bool report);

// `text` follows an opening bracket already read: the 1-based position of
// the `close` that brings the depth back to 0, or 0 when the text ends first.
int FindClosing(char open, char close, std::string_view text);

}  // namespace qm
