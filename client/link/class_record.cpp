#include "client/link/class_record.h"

#include <array>
#include <string>

#include "client/state/game_state.h"
#include "shared/net_error.h"

namespace qm {

TClasse ReadClasse(Connection& conn, int classId) {
  conn.SendMsg("13:" + std::to_string(classId));
  // Every byte of the record, however the server splits it.
  std::array<std::uint8_t, kClasseRecordSize> raw;
  conn.ReadExact(raw.data(), raw.size());
  return DecodeClasse(raw.data());
}

void ReadClasse() {
  if (!Game.Link) throw NetError("connection closed");
  Game.ClasseJoueur = ReadClasse(*Game.Link, Game.Joueur.ClassId);
}

}  // namespace qm
