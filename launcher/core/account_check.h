// The account check shared by the launch and the character deletion.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm::launcher {

struct AccountAnswer {
  std::string Name;        // empty: the server refuses the account
  bool NoCharacter = false;  // the flag after "||" is not 0
};

// The login as the server gets it in "checkpassword:": without blanks and commas.
std::string LoginForCheck(std::string_view typed);

// The answer "name||flag". Nothing when it has no "||" or the flag is not a
// whole number.
std::optional<AccountAnswer> ParseAccountAnswer(std::string_view reply);

// The account name for the hand-off file: the text before the first "[".
std::string AccountName(std::string_view name);

}  // namespace qm::launcher
