#include "client/play/player_controls.h"

#include <array>

#include "client/graphics/character_sprites.h"
#include "client/state/frame_hooks.h"
#include "client/state/key_state.h"
#include "client/state/sound.h"
#include "client/world/passability.h"
#include "shared/logger.h"
#include "shared/net_error.h"

namespace qm {

ControlServices ControlHooks;

namespace {

// Everything one call works on.
struct Controls {
  GameState& g;
  WorldState& w;
  TSpriteEngine* engine;
  TPlayer& p;
  const ControlServices& services;

  int Zoom() const { return g.Zoom < 1 ? 1 : g.Zoom; }
  const ClientSettings& Keys() const { return g.Settings; }
  bool Held(int key) const { return KeyHeld(g, key); }

  void Send(const std::string& text) const {
    if (services.Send) return services.Send(text);
    if (!g.Link) return;
    try {
      g.Link->SendMsg(text);
    } catch (const NetError& e) {
      // The poll step meets the broken link next and counts it.
      LogError(std::string("Envoi impossible : ") + e.what(), "GereJoueur");
    }
  }
  void Trigger(const std::string& kind) const {
    if (services.DeclencheEvenement)
      services.DeclencheEvenement(kind);
    else
      ProgramHooks.DeclencheEvenement(kind);
  }
  void RefreshStatus() const {
    if (services.RefreshStatus)
      services.RefreshStatus();
    else if (g.Hooks.RefreshStatus)
      g.Hooks.RefreshStatus();
  }
  void Sound(const std::string& name, int channel) const {
    if (services.PlaySound)
      services.PlaySound(name, channel, 0);
    else
      qm::PlaySound(name, channel, 0);
  }

  // CaseX + "," + CaseY + "," + Direction: the position part of the pose messages.
  std::string Position() const {
    return std::to_string(g.Joueur.CaseX) + "," + std::to_string(g.Joueur.CaseY) + "," +
           std::to_string(g.Joueur.Direction);
  }
  std::string Token(TokenKind kind) const { return std::to_string(g.Tokens.Next(kind)); }

  // A strike, first ("5:") or further ("2:").
  void Strike(const char* code) const {
    ++g.AttacksSincePoll;
    Send(code + g.MsgPrefix + Position() + ",1," + Token(TokenKind::Attack));
    Trigger("Attaque");
    Sound(g.Joueur.SonAttaque, GameClock(g).Random(4));
  }

  void Run();
  bool AttackPose();
  bool CastPose(bool withMessage);
  bool ItemPose();
  void DefencePose();
  bool QuickSlots();
  bool QuickSlot(int key, int& object, int& spell);
  bool Walk(ProbeCell probe);
  void Step(int direction);
};

bool WindowOwnsKeys(const GameState& g, const WorldState& w) {
  return g.MenuOpen || g.InDialogue || w.MapLoading || g.SelectionActive || g.YesNoOpen || g.EchangeOpen ||
         g.Bloque || g.InputMode || g.CoffreOpen || w.MapChangePending;
}

// Both lists share these: no window, prompt or map change, a fight zone, a
// living player.
bool FightAllowed(const GameState& g, const WorldState& w) {
  return !WindowOwnsKeys(g, w) && !g.ChatInputOpen && w.ZoneType > 0 && !g.PlayerDead && g.Joueur.Vie > 0;
}

ProbeCell CellOf(const TMChar& c) { return ProbeCell{c.PosX / 2, c.PosY / 2}; }

bool OnCell(const TMChar& c, const ProbeCell& cell) {
  const ProbeCell at = CellOf(c);
  return at.X == cell.X && at.Y == cell.Y;
}

bool OverlapBlocked(const GameState& g) {
  return g.Joueur.BloqueChevauchement || g.BloqueChevauchementLocal > 0;
}

// A living character of `kind` stands on one of the cells; for monsters only
// the blocking ones count, for players only those that are no ghost.
bool CharacterOn(const TSpriteEngine* engine, std::uint8_t kind, std::span<const ProbeCell> cells) {
  if (!engine) return false;
  for (TSprite* s : engine->Sprites) {
    if (s->ID != kind || s->IsDead) continue;
    const auto* c = dynamic_cast<const TMChar*>(s);
    if (!c) continue;
    if (kind == kSpriteMonster && !c->Bloquant) continue;
    if (kind == kSpriteOtherPlayer && c->Fantome) continue;
    for (const ProbeCell& cell : cells)
      if (OnCell(*c, cell)) return true;
  }
  return false;
}

// One cell of the map: inside it, both layers passable, no blocking event.
bool CellPassable(const WorldState& w, const ProbeCell& cell) {
  const TMapTile* tile = w.TileGrid.Find(cell.X, cell.Y);
  if (!tile) return false;  // outside the map
  if (tile->Col1 > 0 && !TilePassable(w.ChipsetBlocks, 0, tile->Col1, tile->Ligne1)) return false;
  if (tile->Col2 > 0 && !TilePassable(w.ChipsetBlocks, 1, tile->Col2, tile->Ligne2)) return false;
  const TEventCell* events = w.EventGrid.Find(cell.X, cell.Y);
  if (events && events->HasPages() && EventCellBlocking(w.EventGrid, cell.X, cell.Y)) return false;
  return true;
}

}  // namespace

ProbeCell ProbeCase(const GameState& g, const WorldState& w) {
  const ClientSettings& k = g.Settings;
  int dx = 0, dy = 0;
  if (KeyHeld(g, k.KLEFT))
    dx = 8;
  else if (KeyHeld(g, k.KRIGHT))
    dx = -8;
  else if (KeyHeld(g, k.KUP))
    dy = 8;
  else if (KeyHeld(g, k.KDOWN))
    dy = -8;
  return ProbeCell{RoundDiv32(16 * g.Joueur.CaseX + w.DecalagePasX + dx),
                   RoundDiv32(16 * g.Joueur.CaseY + w.DecalagePasY + dy)};
}

bool CanAttack(const GameState& g, const WorldState& w) {
  return FightAllowed(g, w) && g.AttacksSincePoll < kAttacksPerPoll && !g.Joueur.BloqueAttaque &&
         g.BloqueAttaqueLocal == 0;
}

bool CanDefend(const GameState& g, const WorldState& w) {
  return FightAllowed(g, w) && !g.PlayerBlocked && !g.Joueur.BloqueDefense && g.BloqueDefenseLocal == 0;
}

bool OverlapAllowed(const GameState& g, const TSpriteEngine* engine, ProbeCell probe) {
  return !OverlapBlocked(g) || !CharacterOn(engine, kSpriteOtherPlayer, std::span<const ProbeCell>(&probe, 1));
}

bool CellsWalkable(const GameState& g, const WorldState& w, const TSpriteEngine* engine,
                   std::span<const ProbeCell> cells) {
  for (const ProbeCell& cell : cells)
    if (!CellPassable(w, cell)) return false;
  if (g.MonstreBloquant && CharacterOn(engine, kSpriteMonster, cells)) return false;
  if (OverlapBlocked(g) && CharacterOn(engine, kSpriteOtherPlayer, cells)) return false;
  return true;
}

namespace {

// Pose 1: a strike runs its 42 frames; then the next one while the key is
// held, or the pose ends. False: the call stops here.
bool Controls::AttackPose() {
  if (p.CompteurAction < kStrikeFrames && !g.PlayerDead && !g.Bloque) {
    p.AnimPhase = p.CompteurAction / 14;
    ++p.CompteurAction;
    return false;
  }
  if (Held(Keys().KS) && CanAttack(g, w)) {
    // Refused by a player on the cell: the pose waits, with no message.
    if (!OverlapAllowed(g, engine, ProbeCase(g, w))) return true;
    p.CompteurAction = 0;
    p.AnimPhase = 1;
    Strike("2:");
    return true;
  }
  Send("3:" + g.MsgPrefix + Position() + ",0");
  p.EtatAnim = kAnimNormal;
  p.AnimPhase = 1;
  return true;
}

// Poses 2 and 4: the casting runs AnimSort frames; only the cast at a target
// tells the server it ended.
bool Controls::CastPose(bool withMessage) {
  if (p.CompteurAction < p.AnimSort && !g.PlayerDead && !g.Bloque) {
    if (p.AnimSort >= 3) p.AnimPhase = p.CompteurAction / (p.AnimSort / 3);
    ++p.CompteurAction;
    return false;
  }
  if (withMessage) Send("143:" + g.MsgPrefix + Token(TokenKind::Spell));
  p.AnimSort = 0;
  p.EtatAnim = kAnimNormal;
  p.AnimPhase = 1;
  return true;
}

bool Controls::ItemPose() {
  p.AnimPhase = 1;
  p.SensAnim = 1;
  if (p.CompteurAction < kItemFrames) {
    ++p.CompteurAction;
    return false;
  }
  p.EtatAnim = kAnimNormal;
  return true;
}

// Pose 5: the picture drawn back from the facing side; walking goes on.
void Controls::DefencePose() {
  if (p.CompteurAction < kGuardFrames && !g.PlayerDead && !g.Bloque) {
    p.AnimPhase = p.CompteurAction / 20;
    const int shift = 2 * p.AnimPhase * Zoom();
    switch (g.Joueur.Direction) {
      case 0: p.DecalageDessinY = shift; break;
      case 1: p.DecalageDessinX = -shift; break;
      case 2: p.DecalageDessinY = -shift; break;
      case 3: p.DecalageDessinX = shift; break;
      default: break;
    }
    ++p.CompteurAction;
    return;
  }
  p.DecalageDessinX = p.DecalageDessinY = 0;
  if (Held(Keys().KD) && CanDefend(g, w)) {
    p.CompteurAction = 0;
    p.AnimPhase = 1;
    return;
  }
  // The prefix stands after the position in this one.
  Send("0:" + std::to_string(g.Joueur.CaseX) + "," + std::to_string(g.Joueur.CaseY) + "," + g.MsgPrefix +
       std::to_string(g.Joueur.Direction) + ",0");
  p.EtatAnim = kAnimNormal;
}

// One quick slot; false when a spell target cursor opened (the call stops).
bool Controls::QuickSlot(int key, int& object, int& spell) {
  if (!Held(key) || g.ChatInputOpen || g.PlayerDead || p.EtatAnim != kAnimNormal) return true;
  auto& inventory = g.Joueur.Inventaire;
  // The 100 slots of the inventory window; the array's last entry is no slot.
  constexpr int kWindowSlots = 100;
  auto findSlot = [&] {
    for (int i = 0; i < kWindowSlots; ++i)
      if (inventory[static_cast<std::size_t>(i)] == object) return i;
    return -1;
  };
  if (object > 0) {
    if (const int slot = findSlot(); slot >= 0 && services.UtiliseObjet) services.UtiliseObjet(slot);
    if (findSlot() < 0) object = 0;  // used up
    RefreshStatus();
  }
  if (spell > 0) {
    const std::size_t index = static_cast<std::size_t>(spell - 1);
    // A number from client.ini that names no spell opens nothing.
    if (index >= g.Tables.MagicList.size()) return true;
    g.ParcheminEnCours = -1;
    g.SortChoisi = spell - 1;
    const std::uint8_t kind = g.Tables.MagicList[index].ModeCible == 1 ? kSpriteMonster : kSpritePlayer;
    if (services.OpenSpellTarget) services.OpenSpellTarget(kind);
    return false;
  }
  return true;
}

bool Controls::QuickSlots() {
  ClientSettings& k = g.Settings;
  return QuickSlot(k.KA, k.AO, k.AM) && QuickSlot(k.KZ, k.ZO, k.ZM) && QuickSlot(k.KE, k.EO, k.EM);
}

// One pixel of the step; at a whole half-cell the server hears of it and the
// contact events fire. `direction`: 3 left, 1 right, 0 up, 2 down.
void Controls::Step(int direction) {
  std::int32_t& offset = direction == 1 || direction == 3 ? w.DecalagePasX : w.DecalagePasY;
  const int sign = direction == 1 || direction == 2 ? 1 : -1;
  offset += sign;
  if (offset != 8 && offset != -8) return;
  std::int16_t& cell = direction == 1 || direction == 3 ? g.Joueur.CaseX : g.Joueur.CaseY;
  cell = static_cast<std::int16_t>(cell + sign);
  static const char* const kCodes[4] = {"23:", "16:", "42:", "64:"};
  Send(kCodes[direction] + g.MsgPrefix + "0," + Position());
  offset = 0;
  if (engine) engine->SortSprites();
  if (!g.PlayerDead) Trigger("En contact");
}

// The first of left, right, up, down whose key is held and whose bound
// holds; false when it was taken (the call stops).
bool Controls::Walk(ProbeCell probe) {
  const ClientSettings& k = Keys();
  const int width = w.TileGrid.Width(), height = w.TileGrid.Height();
  int direction = -1;
  if (Held(k.KLEFT) && probe.X > 0) {
    direction = 3;
    probe.X -= 1;
  } else if (Held(k.KRIGHT) && probe.X < width - 1) {
    direction = 1;
    probe.X += 1;
  } else if (Held(k.KUP) && probe.Y > 0) {
    direction = 0;
    probe.Y -= 1;
  } else if (Held(k.KDOWN) && probe.Y < height - 1) {
    direction = 2;
    probe.Y += 1;
  } else {
    return true;
  }
  // Standing across two cells, the player needs both of them free.
  std::array<ProbeCell, 2> cells{probe, probe};
  std::size_t count = 1;
  if ((direction == 3 || direction == 1) && g.Joueur.CaseY % 2 != 0) {
    cells = {ProbeCell{probe.X, g.Joueur.CaseY / 2}, ProbeCell{probe.X, g.Joueur.CaseY / 2 + 1}};
    count = 2;
  } else if ((direction == 0 || direction == 2) && g.Joueur.CaseX % 2 != 0) {
    cells = {ProbeCell{g.Joueur.CaseX / 2, probe.Y}, ProbeCell{g.Joueur.CaseX / 2 + 1, probe.Y}};
    count = 2;
  }

  if (p.EtatAnim == kAnimNormal || p.EtatAnim == kAnimAttack) g.Joueur.Direction = direction;
  if (g.PlayerBlocked) return false;
  if (!CellsWalkable(g, w, engine, std::span<const ProbeCell>(cells.data(), count))) return false;  // only turned
  Step(direction);
  p.AnimStep();
  static const std::int32_t kDirectionPas[4] = {1, 2, 3, 4};
  w.DirectionPas = kDirectionPas[direction];
  return false;
}

void Controls::Run() {
  if (p.EtatAnim == kAnimAttack && !AttackPose()) return;
  if (p.EtatAnim == kAnimSpell && !CastPose(true)) return;
  if (p.EtatAnim == kAnimItem && !ItemPose()) return;
  if (p.EtatAnim == kAnimHeld && !CastPose(false)) return;
  if (p.EtatAnim == kAnimDefence) DefencePose();

  // The player's display layer.
  p.Z = p.Y + 96 * Zoom() * static_cast<std::int8_t>(g.Joueur.Position);

  if (p.EtatAnim == kAnimNormal && WindowOwnsKeys(g, w)) {
    p.AnimPhase = 1;
    p.SensAnim = 1;
    return;
  }

  w.DirectionPas = 0;
  const ProbeCell probe = ProbeCase(g, w);

  if (Held(Keys().KS) && p.EtatAnim == kAnimNormal && CanAttack(g, w) && OverlapAllowed(g, engine, probe)) {
    p.EtatAnim = kAnimAttack;
    p.CompteurAction = 0;
    Strike("5:");
  }

  if (Held(Keys().KD) && p.EtatAnim == kAnimNormal && CanDefend(g, w)) {
    p.EtatAnim = kAnimDefence;
    p.CompteurAction = 0;
    Send("6:" + g.MsgPrefix + Position() + ",1," + Token(TokenKind::Defence));
  }

  if (!QuickSlots()) return;
  if (!Walk(probe)) return;

  if (p.EtatAnim == kAnimNormal || p.EtatAnim == kAnimAttack) {
    p.AnimPhase = 1;
    p.SensAnim = 1;
  }
}

}  // namespace

void GereJoueur(GameState& g, WorldState& w, TSpriteEngine* engine, TPlayer& p, const ControlServices& services) {
  Controls{g, w, engine, p, services}.Run();
}

void GereJoueur() {
  if (TPlayer* p = Player.get()) GereJoueur(Game, World, SpriteEngine, *p, ControlHooks);
}

void ResetControlsOnAnswer(GameState& g) { g.AttacksSincePoll = 0; }

}  // namespace qm
