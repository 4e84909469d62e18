/*
 * Handles the account check's strings: a login stripped of spaces and commas, a reply split at
 * "||" into a name and a no-character flag, and a name cut before '['.
 */
#include "launcher/core/account_check.h"

#include "shared/ini_file.h"

namespace qm::launcher {

std::string LoginForCheck(std::string_view typed) {
  std::string out;
  out.reserve(typed.size());
  for (char c : typed) {
    if (c != ' ' && c != ',') out += c;
  }
  return out;
}

std::optional<AccountAnswer> ParseAccountAnswer(std::string_view reply) {
  // "Bob||1" gives Name "Bob" with NoCharacter true, and "Bob||0" gives false. A reply without
  // "||", or a flag ParseDecimal rejects, gives nullopt.
  const auto bars = reply.find("||");
  if (bars == std::string_view::npos) return std::nullopt;
  const auto flag = ParseDecimal(reply.substr(bars + 2));
  if (!flag) return std::nullopt;
  AccountAnswer answer;
  answer.Name = std::string(reply.substr(0, bars));
  answer.NoCharacter = *flag != 0;
  return answer;
}

// "Bob[x]" gives "Bob"; a name without '[' is kept whole.
std::string AccountName(std::string_view name) { return std::string(name.substr(0, name.find('['))); }

}  // namespace qm::launcher
