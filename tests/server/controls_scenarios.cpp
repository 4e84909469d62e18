/*
 * Each script run starts its own token counters, so expected tokens follow the order of the listed
 * messages. After the last message the client must close within five seconds.
 */
#include "tests/server/controls_scenarios.h"

#include "tests/server/link_scenarios.h"

namespace qm::test {

Script ExpectMessages(std::vector<ExpectedMessage> messages) {
  return [messages = std::move(messages)](Session& s) {
    MessageTokens tokens;
    for (const ExpectedMessage& m : messages)
      ExpectExactly(s, m.Token ? m.Text + std::to_string(tokens.Next(*m.Token)) : m.Text);
    if (!s.WaitClosed(5000)) throw ScriptFailure("the client sent more or did not close");
  };
}

}  // namespace qm::test
