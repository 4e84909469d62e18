/*
 * Plays the game server's link side. AnswerLink answers one request from a LinkWorld by its
 * prefix, and ServeLink repeats it for every request until the connection closes. The other
 * scripts each expect one "do:" and answer it with a broken chunk, either cut short or oversized.
 */
#include "tests/server/link_scenarios.h"

#include <chrono>
#include <thread>

#include "qm_keys.h"
#include "shared/byte_order.h"
#include "tests/server/scenario_helpers.h"

namespace qm::test {

void ExpectExactly(Session& s, const std::string& text) {
  const std::string got = s.Next();
  if (got != text) throw ScriptFailure("expected \"" + text + "\", received \"" + got + "\"");
}

std::string LoginReplyText(const std::string& first, const std::string& prefix, const std::string& name,
                           const std::string& map) {
  return first + "," + prefix + "," + name + "," + map;
}

std::string LoginReplyText(const std::string& first, const std::string& prefix, const std::string& name,
                           const std::string& guild, const std::string& grade, const std::string& rank,
                           const std::string& map) {
  return first + "," + prefix + "," + name + "[" + guild + "|" + grade + "|" + rank + "]," + map;
}

void AnswerLink(Session& s, LinkWorld& w, const std::string& msg) {
  if (StartsWith(msg, "clientco:")) {
    // The login line must match whole, with ",4" and the integrity key between account and
    // password.
    const std::string expected = "clientco:" + w.Account + ",4" + keys::LoginIntegrity + "," + w.Password;
    if (msg != expected) throw ScriptFailure("login line \"" + msg + "\", expected \"" + expected + "\"");
    s.Send(w.LoginReply);
    // The shift follows the reply, so a refusal with an empty CharacterName leaves the table as it
    // was.
    if (!w.CharacterName.empty()) s.Shift(LowerAscii(w.CharacterName[0]));
  } else if (StartsWith(msg, "playerinfo:")) {
    s.StatusWord(w.PlayerStatus);
    if (w.PlayerStatus > 0) {
      s.Send(PlayerInfoText(w.Player));
      s.Raw(PlayerInfoBlock(w.Player));
      // Only the low byte of the gold shifts the table after the player data.
      s.Shift(static_cast<std::uint8_t>(w.Player.Gold & 0xFF));
    }
  } else if (StartsWith(msg, "13:")) {
    const std::string rec = ClassRecord(w.Classe);
    // With ClassPiece 0 the record goes out whole. Otherwise, e.g., a 10-byte record with pieces
    // of 4 goes as 4, 4 and 2 bytes, 5 ms apart.
    const std::size_t piece = w.ClassPiece ? w.ClassPiece : rec.size();
    for (std::size_t at = 0; at < rec.size(); at += piece) {
      s.Raw(rec.substr(at, piece));
      if (w.ClassPiece) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  } else if (StartsWith(msg, "ck:")) {
    s.Raw(ChecksumAnswer(w.Files, msg.substr(3)));
  } else if (StartsWith(msg, "do:")) {
    s.Raw(DownloadAnswer(w.Files, msg.substr(3)));
  } else if (StartsWith(msg, "66:") || StartsWith(msg, "196:")) {
    std::string answer = "OK";
    // Each poll takes the next queued answer, so answers are used up in order and later polls get
    // "OK".
    if (!w.PollAnswers.empty()) {
      answer = w.PollAnswers.front();
      w.PollAnswers.pop_front();
    }
    s.Send(answer);
  }
  // Anything else is only recorded.
}

Script ServeLink(std::shared_ptr<LinkWorld> world) {
  return [world](Session& s) {
    std::string msg;
    while (NextRequest(s, msg)) AnswerLink(s, *world, msg);
  };
}

Script DownloadCutShort(const std::string& item, std::int32_t announced, std::size_t sent) {
  return [item, announced, sent](Session& s) {
    ExpectExactly(s, "do:" + item);
    char len[4];
    // The length goes first as 4 little-endian bytes. Sending fewer bytes than announced and then
    // closing leaves the download short.
    WriteLE32(len, announced);
    s.Raw(std::string(len, 4) + std::string(sent, 'x'));
    s.Conn().Close();
  };
}

Script DownloadOversizedChunk(const std::string& item) {
  return [item](Session& s) {
    ExpectExactly(s, "do:" + item);
    char len[4];
    WriteLE32(len, 6057);
    s.Raw(std::string(len, 4) + std::string(6057, 'y') + ChunkStream("rest"));
    // The client drops the connection; nothing more may arrive.
    if (!s.WaitClosed(3000)) throw ScriptFailure("the client kept the connection after a 6,057-byte chunk");
  };
}

}  // namespace qm::test
