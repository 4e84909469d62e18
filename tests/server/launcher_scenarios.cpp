/*
 * Plays the game server for the launcher. ServeLauncher reads one request at a time and answers
 * from a LauncherWorld, giving OnRequest the first say and Other the last. File checks use
 * TextCrc, the standard CRC-32 taken as a signed value. DefaultReportAnswer compares a report's
 * CRCs with the world's copies.
 */
#include "tests/server/launcher_scenarios.h"

#include "qm_keys.h"
#include "shared/crc32.h"
#include "tests/server/scenario_helpers.h"
#include "tests/tools/update_signing_key.h"

namespace qm::test {

std::int32_t TextCrc(const std::string& content) {
  return static_cast<std::int32_t>(UpdateCrc32(0xFFFFFFFFu, content.data(), content.size()) ^ 0xFFFFFFFFu);
}

std::string DefaultReportAnswer(const LauncherWorld& world, const std::string& chunk) {
  std::string body = chunk;
  // Stripping "ck" and then "log:" lets "cklog:", "log:" and a bare chunk all reach the same
  // entries.
  if (StartsWith(body, "ck")) body.erase(0, 2);
  if (StartsWith(body, "log:")) body.erase(0, 4);
  std::string answer;
  std::size_t start = 0;
  // Entries are "crc,name", each ended by '|'. Text after the last '|' and entries without a comma
  // are skipped.
  for (auto bar = body.find('|'); bar != std::string::npos; bar = body.find('|', start)) {
    const std::string entry = body.substr(start, bar - start);
    start = bar + 1;
    const auto comma = entry.find(',');
    if (comma == std::string::npos) continue;
    const std::string name = entry.substr(comma + 1);
    const auto it = world.Files.find(name);
    if (it == world.Files.end()) continue;  // the server does not know it
    // The comparison is of decimal text, so the report must carry the CRC as the same signed
    // number.
    if (std::to_string(TextCrc(it->second)) != entry.substr(0, comma)) answer += name + "|";
  }
  return answer.empty() ? "OK" : answer;
}

void ServeLauncher(Session& session, const LauncherWorld& world) {
  const std::string sigItem = std::string(kClientItem) + keys::UpdateSignatureSuffix;
  for (;;) {
    std::string request;
    try {
      request = session.Next();
    } catch (const ScriptFailure& e) {
      // The launcher closed its connection: the exchange is over. A read
      // that timed out stays a failure.
      if (std::string(e.what()).find("closed by peer") != std::string::npos) return;
      throw;
    }
    // When OnRequest took the request, a connection it left broken ends the serving.
    if (world.OnRequest && world.OnRequest(session, request)) {
      if (session.Conn().Broken()) return;
      continue;
    }
    if (request == "version:6") {
      session.Int32(world.Revision);
    } else if (request == "log:|") {
      session.Send(world.News);
    } else if (StartsWith(request, "log:") || StartsWith(request, "cklog:")) {
      const bool last = StartsWith(request, "log:");
      std::string answer = world.AnswerReport ? world.AnswerReport(request) : DefaultReportAnswer(world, request);
      // New items go only in the last chunk's answer and replace a plain "OK". The news follows
      // that answer.
      if (last && !world.NewItems.empty()) {
        if (answer == "OK") answer.clear();
        for (const auto& n : world.NewItems) answer += n + "|";
      }
      session.Send(answer);
      if (last) session.Send(world.News);
    } else if (StartsWith(request, "checksum:")) {
      const auto it = world.Files.find(request.substr(9));
      session.Int32(it == world.Files.end() ? 0 : TextCrc(it->second));
    } else if (StartsWith(request, "do:")) {
      const std::string item = request.substr(3);
      const auto it = world.Files.find(item);
      if (it != world.Files.end()) {
        session.SendChunks(it->second);
      } else if (item == sigItem && world.Files.count(kClientItem)) {
        session.SendChunks(SignWithTestKey(world.Files.at(kClientItem)));
      } else {
        session.SendChunks("");
      }
    } else if (StartsWith(request, "checkpassword:")) {
      const auto it = world.Accounts.find(request.substr(14));
      session.Send(it == world.Accounts.end() ? "||0" : it->second);
    } else if (request == "classe:") {
      session.Send(world.Classes);
    } else if (world.Other) {
      world.Other(session, request);
    }
    // "delchar:" and "chooseclasse:" have no answer; the test reads them
    // from the server's record.
  }
}

}  // namespace qm::test
