// Server messages of poll answers, as the game server writes them: each
// builder returns one message with its closing "|", so an answer is their
// concatenation. Used by the dispatcher's tests and by whole-client
// scenarios that answer polls.
#pragma once

#include <cstdint>
#include <string>

namespace qm::test {

// Another player's description ("63"); the group stands last and may hold commas.
struct PlayerDescription {
  std::string Name;
  std::int32_t X = 0, Y = 0, Direction = 2;
  std::string Sheet = "Chipset\\guerrier01.png";
  std::int32_t Health = 30;
  std::string SonAttaque, SonBlessure, SonConcentration;
  std::string Guilde;
  std::int32_t Layer = 0;  // -1 behind, 0 level, 1 in front
  std::int32_t Transparent = 0;
  std::string Groupe;
};

std::string MsgDescription(const PlayerDescription& d);
// "4": another player moves.
std::string MsgPlayerMoves(const std::string& name, std::int32_t x, std::int32_t y, std::int32_t direction,
                           std::int32_t alignement, std::int32_t health);
// "8": a monster moves or comes into view ("Type\instance").
std::string MsgMonsterMoves(const std::string& name, std::int32_t x, std::int32_t y);
// "3": a character leaves.
std::string MsgLeaves(const std::string& name);
// "7", "1", "5": poses of the character of the message before.
std::string MsgAttackPose();
std::string MsgDefencePose();
std::string MsgSpellPose(std::int32_t frames);
// "goadmin": the admin teleport.
std::string MsgGoAdmin(const std::string& map, std::int32_t x, std::int32_t y);
// "38": reputation and gold.
std::string MsgReputation(std::int32_t reputation, std::int64_t gold);
// "95": a script variable.
std::string MsgVariable(std::int32_t index, std::int32_t value);
// "disconnect", "bloque", "debloque", "reinitmap".
std::string MsgWord(const std::string& code);

}  // namespace qm::test
