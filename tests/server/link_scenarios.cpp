#include "tests/server/link_scenarios.h"

#include <zlib.h>

#include <chrono>
#include <thread>

#include "qm_keys.h"
#include "shared/byte_order.h"

namespace qm::test {
namespace {

std::uint8_t LowerAscii(char c) {
  const auto b = static_cast<std::uint8_t>(c);
  return (b >= 'A' && b <= 'Z') ? static_cast<std::uint8_t>(b + 32) : b;
}

std::uint32_t Crc(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

std::vector<std::string> ItemsOf(const std::string& list) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  for (;;) {
    const auto bar = list.find('|', pos);
    if (bar == std::string::npos) break;
    out.push_back(list.substr(pos, bar - pos));
    pos = bar + 1;
  }
  return out;
}

}  // namespace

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

std::string ChunkStream(const std::string& content) {
  constexpr std::size_t kChunk = 6056;
  std::string out;
  std::size_t pos = 0;
  bool any = false;
  for (;;) {
    const std::size_t n = std::min(kChunk, content.size() - pos);
    char len[4];
    WriteLE32(len, static_cast<std::int32_t>(n));
    out.append(len, 4);
    out.append(content, pos, n);
    pos += n;
    any = any || n > 0;
    if (n < kChunk) break;
  }
  if (any) out.append(4, '\0');
  return out;
}

Script ServeLink(std::shared_ptr<LinkWorld> world) {
  return [world](Session& s) {
    for (;;) {
      std::string msg;
      try {
        msg = s.Next();
      } catch (const ScriptFailure&) {
        if (s.Conn().Broken()) return;  // the client closed: the scenario ends
        throw;
      }
      LinkWorld& w = *world;
      if (StartsWith(msg, "clientco:")) {
        const std::string expected = "clientco:" + w.Account + ",4" + keys::LoginIntegrity + "," + w.Password;
        if (msg != expected) throw ScriptFailure("login line \"" + msg + "\", expected \"" + expected + "\"");
        s.Send(w.LoginReply);
        if (!w.CharacterName.empty()) s.Shift(LowerAscii(w.CharacterName[0]));
      } else if (StartsWith(msg, "playerinfo:")) {
        s.StatusWord(w.PlayerStatus);
        if (w.PlayerStatus > 0) {
          s.Send(PlayerInfoText(w.Player));
          s.Raw(PlayerInfoBlock(w.Player));
          s.Shift(static_cast<std::uint8_t>(w.Player.Gold & 0xFF));
        }
      } else if (StartsWith(msg, "13:")) {
        const std::string rec = ClassRecord(w.Classe);
        const std::size_t piece = w.ClassPiece ? w.ClassPiece : rec.size();
        for (std::size_t at = 0; at < rec.size(); at += piece) {
          s.Raw(rec.substr(at, piece));
          if (w.ClassPiece) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
      } else if (StartsWith(msg, "ck:")) {
        std::string crcs;
        for (const std::string& item : ItemsOf(msg.substr(3))) {
          const auto f = w.Files.find(item);
          char b[4];
          WriteLE32(b, static_cast<std::int32_t>(f == w.Files.end() ? 0u : Crc(f->second)));
          crcs.append(b, 4);
        }
        s.Raw(crcs);
      } else if (StartsWith(msg, "do:")) {
        const auto f = w.Files.find(msg.substr(3));
        s.Raw(ChunkStream(f == w.Files.end() ? std::string() : f->second));
      } else if (StartsWith(msg, "66:") || StartsWith(msg, "196:")) {
        std::string answer = "OK";
        if (!w.PollAnswers.empty()) {
          answer = w.PollAnswers.front();
          w.PollAnswers.pop_front();
        }
        s.Send(answer);
      }
      // Anything else is only recorded.
    }
  };
}

Script DownloadCutShort(const std::string& item, std::int32_t announced, std::size_t sent) {
  return [item, announced, sent](Session& s) {
    ExpectExactly(s, "do:" + item);
    char len[4];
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
