// Scenarios of the client's server link: login, player data, class record,
// polling and the file updater. LinkWorld answers every request it knows from
// its content until the client closes the connection; the other scripts each
// stage one fault.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/server/test_server.h"
#include "tests/tools/chunk_stream.h"
#include "tests/tools/table_fixtures.h"

namespace qm::test {

// The next frame must be exactly `text` (names hold regex characters).
void ExpectExactly(Session& s, const std::string& text);

// The login reply forms: "first,prefix,name,map" and, with a guild,
// "first,prefix,name[guild|grade|rank],map".
std::string LoginReplyText(const std::string& first, const std::string& prefix, const std::string& name,
                           const std::string& map);
std::string LoginReplyText(const std::string& first, const std::string& prefix, const std::string& name,
                           const std::string& guild, const std::string& grade, const std::string& rank,
                           const std::string& map);

struct LinkWorld {
  // Login: the line expected and the reply. The table is shifted by the
  // lower-cased first letter of CharacterName after an accepted reply.
  std::string Account = "compte";
  std::string Password = "secret";
  std::string LoginReply;
  std::string CharacterName;  // empty: no shift (a refusal)

  // "playerinfo:": the status word and, when above 0, the text and block.
  std::int16_t PlayerStatus = 1;
  PlayerInfoFixture Player;

  // "13:": the class record, sent in pieces of this size (0: one piece).
  ClassFixture Classe;
  std::size_t ClassPiece = 0;

  // "ck:" and "do:": the server's copies by item name; an unknown item gets
  // the checksum 0 and an empty download.
  std::map<std::string, std::string> Files;

  // "66:" and "196:": the answers, in order ("OK" when none is left).
  std::deque<std::string> PollAnswers;
};

// Serves `world` until the client closes the connection. What arrived stays in
// the server's Received(); requests are answered in arrival order.
Script ServeLink(std::shared_ptr<LinkWorld> world);

// The link's side of one request, as `world` answers it (what ServeLink does
// for each frame); a request it does not know is only recorded.
void AnswerLink(Session& s, LinkWorld& world, const std::string& msg);

// "do:" of `item` answered with a chunk that announces `announced` bytes and
// carries `sent` of them, after which the connection closes.
Script DownloadCutShort(const std::string& item, std::int32_t announced, std::size_t sent);

// "do:" of `item` answered with a chunk of 6,057 bytes, then an ordinary
// stream; the client must drop the file and stop using the connection.
Script DownloadOversizedChunk(const std::string& item);

}  // namespace qm::test
