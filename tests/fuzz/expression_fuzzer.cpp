// The expression evaluator and the text expansion alone: the input is
// evaluated as written, expanded over a player, a few events and server
// variables the client holds (a variable it would have to ask for finds no
// connection), and the expansion evaluated in turn, as a script's
// assignments and conditions do.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "client/script/expression.h"
#include "client/script/text_expansion.h"
#include "client/state/game_state.h"
#include "client/world/world_state.h"
#include "tests/client/script_world.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/small_game.h"
#include "tests/server/in_process_client.h"
#include "tests/tools/demo_event_pages.h"

namespace {

void Check(const std::string& text) {
  std::uint8_t err = 0, pos = 0;
  const double v = qm::EvalueExpression(text, err, pos);
  // An error gives 0; a value is finite and within the 64-bit range.
  if ((err != qm::kExprOk && v != 0) || !std::isfinite(v) || err > qm::kExprOutOfRange) {
    std::fprintf(stderr, "EvalueExpression(\"%s\") = %g, error %d\n", text.c_str(), v, err);
    std::abort();
  }
  (void)qm::TruncateToInt64(v);
  (void)qm::ReadWholeNumber(text);
}

// The world the expansion reads, made once: it never changes it.
void MakeWorld() {
  qm::test::ResetScriptRoom();
  qm::test::ResetClientGlobals();
  qm::InitVocabularies();
  qm::Game.Tables = qm::fuzz::SmallTables();
  qm::Game.PlayerName = "Arthur";
  qm::Game.MsgPrefix = "Arthur,1,";
  qm::Game.Joueur.Vie = 50;
  qm::Game.Joueur.VieMax = 80;
  qm::Game.Joueur.Gold = 1234;
  qm::Game.Joueur.CaseX = 20;
  qm::Game.Joueur.CaseY = 20;
  qm::Game.Joueur.Variable[1] = 7;
  qm::Game.Joueur.Variable[2] = -3;
  qm::Game.Joueur.Bool[1] = 1;
  qm::test::MapModel map = qm::test::PlainMapModel("Village", 24, 20);
  map.Pages = qm::test::demo::PrairieConditionPages();
  qm::test::LoadMapModel(map);
  qm::World.ServerVarNames = {"Panneau", "prevenu", "Serveur[Panneau]"};
  qm::World.ServerVarValues = {"1", "%Gold%", "Variable[1]"};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool made = (MakeWorld(), true);
  (void)made;
  qm::fuzz::ResetClock();
  qm::Game.Clk = &qm::fuzz::FuzzClock();
  const std::string text = qm::fuzz::AsText(data, size);
  Check(text);
  try {
    const std::string expanded = qm::SubstituteVariables(text);
    Check(expanded);
    (void)qm::SubstEventProperties(text, true);
  } catch (const std::exception&) {
    // A server variable the client does not hold (there is no connection to
    // ask it on) or an index that is no number: the interpreter meets either
    // as the end of the script.
  }
  // The store keeps only what the world started with.
  qm::World.ServerVarNames.resize(3);
  qm::World.ServerVarValues.resize(3);
  return 0;
}
