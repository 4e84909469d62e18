/*
 * Writes each poll-answer message as its code, a ':', fields joined by ',' and a closing '|'.
 * There is no escaping, so a field holding ',' or '|' goes out as is.
 */
#include "tests/server/dispatch_scenarios.h"

namespace qm::test {
namespace {

// Every number, of 32 or 64 bits, is written in plain decimal, with a minus sign for negatives.
std::string N(std::int64_t v) { return std::to_string(v); }

}  // namespace

std::string MsgDescription(const PlayerDescription& d) {
  // Example: name "Bob" at 3,4 with the defaults gives
  // "63:Bob,3,4,2,Chipset\guerrier01.png,30,,,,,0,0,|".
  return "63:" + d.Name + "," + N(d.X) + "," + N(d.Y) + "," + N(d.Direction) + "," + d.Sheet + "," + N(d.Health) +
         "," + d.SonAttaque + "," + d.SonBlessure + "," + d.SonConcentration + "," + d.Guilde + "," + N(d.Layer) +
         "," + N(d.Transparent) + "," + d.Groupe + "|";
}

std::string MsgPlayerMoves(const std::string& name, std::int32_t x, std::int32_t y, std::int32_t direction,
                           std::int32_t alignement, std::int32_t health) {
  return "4:" + name + "," + N(x) + "," + N(y) + "," + N(direction) + "," + N(alignement) + "," + N(health) + "|";
}

std::string MsgMonsterMoves(const std::string& name, std::int32_t x, std::int32_t y) {
  return "8:" + name + "," + N(x) + "," + N(y) + "|";
}

std::string MsgLeaves(const std::string& name) { return "3:" + name + "|"; }
std::string MsgAttackPose() { return "7:|"; }
std::string MsgDefencePose() { return "1:|"; }
std::string MsgSpellPose(std::int32_t frames) { return "5:" + N(frames) + "|"; }

std::string MsgGoAdmin(const std::string& map, std::int32_t x, std::int32_t y) {
  return "goadmin:" + map + "," + N(x) + "," + N(y) + "|";
}

std::string MsgReputation(std::int32_t reputation, std::int64_t gold) {
  return "38:" + N(reputation) + "," + N(gold) + "|";
}

std::string MsgVariable(std::int32_t index, std::int32_t value) { return "95:" + N(index) + "," + N(value) + "|"; }

// A bare word becomes a message with no fields, e.g. "bloque" gives "bloque:|".
std::string MsgWord(const std::string& code) { return code + ":|"; }

}  // namespace qm::test
