// Handlers of the fight, spell and death messages. They run inside the
// dispatch loop: a bad field or a number outside its table raises
// DispatchError before anything is changed, and the rest of the answer is
// dropped.
#include "client/game/fight_messages.h"

#include <SDL.h>

#include <algorithm>
#include <limits>

#include "client/game/dispatch_handlers.h"
#include "client/graphics/character_lookup.h"
#include "client/graphics/character_sprites.h"
#include "client/graphics/character_view.h"
#include "client/graphics/corpse_sprite.h"
#include "client/graphics/damage_numbers.h"
#include "client/graphics/effects.h"
#include "client/graphics/player_sprite.h"
#include "client/state/sound.h"

namespace qm {

// Hooks the fight handlers call: an empty PlaySound falls back to the sound module's PlaySound
// with a third argument of 0, and an empty RefreshExperienceBar is skipped.
FightServices FightHooks;

namespace {

// The respawn map name from a "9" is cut to this many characters.
constexpr std::size_t kMapNameMax = 50;
// Half opacity, set on a ghost's image by a "2" with -2 and on the player's skin surface by a "9".
constexpr std::uint8_t kGhostAlpha = 128;
// Frame sizes from the spell table, kept within what a surface can hold.
constexpr std::int32_t kMaxFrame = 4096;
// The spell kinds ("Genre") the client shows.
enum SpellGenre : std::int16_t { kGenreProjectile = 1, kGenreCasterMoves = 5, kGenreCasterHolds = 6 };

// Never below 1, so CasterMoves can divide a sprite's size by it even when Game.Zoom is 0 or
// negative.
int Zoom(const DispatchContext& ctx) { return ctx.Game.Zoom < 1 ? 1 : ctx.Game.Zoom; }

void Sound(const std::string& name, int channel) {
  if (FightHooks.PlaySound)
    FightHooks.PlaySound(name, channel);
  else
    PlaySound(name, channel, 0);
}

// Health and mana sums are done in 64 bits and then clamped. For example, Vie 2147483000 plus 1000
// gives 2147483647 instead of wrapping to a negative value.
std::int32_t ClampToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// A negative frame size from the spell table becomes 0, and anything above 4096 becomes 4096.
std::int32_t FrameSize(std::int32_t v) { return std::clamp(v, 0, kMaxFrame); }

// Raises DispatchError for an index outside MagicList. Every handler calls this before it changes
// anything, so a bad spell number drops the rest of the answer with no state touched.
const TMagie& SpellAt(const DispatchContext& ctx, std::int32_t index) {
  const auto& spells = ctx.Game.Tables.MagicList;
  if (index < 0 || static_cast<std::size_t>(index) >= spells.size())
    throw DispatchError("sort inconnu " + std::to_string(index));
  return spells[static_cast<std::size_t>(index)];
}

// A character by name: the local player's sprite for the player's own name,
// else another player, else a monster, else (when asked) a corpse.
TSprite* FindTarget(const DispatchContext& ctx, const std::string& name, bool corpses) {
  // The player's own name wins over any sprite of that name. This returns null once Player has
  // been cleared, as CasterMoves does.
  if (name == ctx.Game.PlayerName) return Player.get();
  if (TMChar* c = FindCharacter(ctx.Engine, name)) return c;
  return corpses ? FindMDeadByName(ctx.Engine, name) : nullptr;
}

// The half-cell and facing of a character found by FindTarget.
struct CharacterCell {
  std::int32_t X = 0, Y = 0, Direction = 0;
};
// The casts are tried in order. Anything that is neither a TMChar nor a TMDead is taken to be the
// player's sprite and gets the cell and facing from Joueur.
CharacterCell CellOf(const DispatchContext& ctx, TSprite* s) {
  if (auto* c = dynamic_cast<TMChar*>(s)) return {c->PosX, c->PosY, c->Direction};
  if (auto* d = dynamic_cast<TMDead*>(s)) return {d->PosX, d->PosY, d->Direction};
  return {ctx.Game.Joueur.CaseX, ctx.Game.Joueur.CaseY, ctx.Game.Joueur.Direction};
}

// New sprites go to the engine; without one nothing is created.
template <class T, class... Args>
T* AddNew(DispatchContext& ctx, Args&&... args) {
  // Callers must allow for null: with no engine nothing is built. Otherwise the engine owns the
  // new sprite.
  if (!ctx.Engine) return nullptr;
  T* sprite = new T(std::forward<Args>(args)...);
  ctx.Engine->AddSprite(sprite);
  return sprite;
}

// The animation follows its owner, starting at the owner's X and Y, with the spell's offsets,
// size, layer, duration and alpha.
void AddSpellAnimation(DispatchContext& ctx, TSprite* owner, const TMagie& m) {
  AddNew<TAnimation>(ctx, owner, m.Animation, owner->X, owner->Y, m.AnimDX, m.AnimDY, m.AnimW, m.AnimH,
                     static_cast<std::int32_t>(m.AnimCouche), static_cast<std::int32_t>(m.AnimDuree), m.AnimAlpha);
}

// A null owner, such as a missing player sprite, shows no number.
void AddNumber(DispatchContext& ctx, const std::string& text, TSprite* owner, SDL_Color colour) {
  if (owner) AddNew<TDegat>(ctx, text, owner, colour);
}

// "12" and "51" alike: the number, the picture and the sound over the character.
void ShowGain(DispatchContext& ctx, TSprite* c, const std::string& text, SDL_Color colour, const char* picture) {
  AddNumber(ctx, text, c, colour);
  // A fixed 48 by 56 frame with layer 0, duration 42 and full opacity, whatever the spell.
  AddNew<TAnimation>(ctx, c, std::string(picture), c->X, c->Y, 0, 0, 48, 56, 0, 42, 255);
  Sound(kHealSound, 1);
}

// The caster is looked up among living characters only, while the target may be a corpse. The shot
// is a plain TMChar whose chipset is the spell animation. It starts on the caster's cell and then
// has the target's cell set as its destination.
void Projectile(DispatchContext& ctx, const std::string& caster, const std::string& target, const TMagie& m) {
  if (m.Animation.empty() || ctx.IsLeft(caster)) return;
  TSprite* from = FindTarget(ctx, caster, false);
  TSprite* to = FindTarget(ctx, target, true);
  if (!from || !to) return;
  const CharacterCell a = CellOf(ctx, from), b = CellOf(ctx, to);
  TMChar* shot = AddNew<TMChar>(ctx, std::string(), std::string(), std::string(), m.Animation, std::string(),
                                std::string(), std::string(), 0, 0, FrameSize(m.AnimW), FrameSize(m.AnimH), a.X, a.Y,
                                0, 0, a.Direction, 0, 0, 0, kSpritePlain, kPathVanish, 3, false);
  if (!shot) return;
  // Only the low byte of AnimAlpha is used, and only when it differs from 255.
  if (m.AnimAlpha != 255 && shot->Image) SDL_SetAlpha(shot->Image, SDL_SRCALPHA, static_cast<Uint8>(m.AnimAlpha & 0xFF));
  shot->CibleX = b.X;
  shot->CibleY = b.Y;
}

// The target gets the spell animation before the two branches split, so it shows whether the
// caster is the player or someone else.
void CasterMoves(DispatchContext& ctx, const std::string& caster, const std::string& target, const TMagie& m) {
  TSprite* from = FindTarget(ctx, caster, false);
  TSprite* to = FindTarget(ctx, target, true);
  if (!from || ctx.IsLeft(caster) || !to) return;
  const CharacterCell a = CellOf(ctx, from), b = CellOf(ctx, to);
  if (!m.Animation.empty()) AddSpellAnimation(ctx, to, m);
  GameState& g = ctx.Game;

  // Order matters here. The spell token request goes out first, then the player sprite is killed
  // and Player cleared. The "7" reports the target cell with the player's own direction, and only
  // then is the 24 by 32 twin handed to the engine.
  if (from == Player.get()) {
    // The player's sprite gives way to a double that walks to the target
    // and brings a new player sprite there.
    ctx.Send("186:" + g.MsgPrefix + std::to_string(g.Tokens.Next(TokenKind::Spell)));
    from->Kill();
    Player = nullptr;
    TMChar* twin = nullptr;
    if (ctx.Engine)
      twin = new TMChar("", "", "", g.Joueur.Skin, "", "", "", 0, 0, 24, 32, a.X, a.Y, 0, 0, a.Direction, 0, 0, 0,
                        kSpritePlain, kPathGiveBack, 3, false);
    if (twin) {
      twin->EtatAnim = kAnimAttack;
      twin->CibleX = b.X;
      twin->CibleY = b.Y;
    }
    ctx.Send("7:" + g.MsgPrefix + "1," + std::to_string(b.X) + "," + std::to_string(b.Y) + "," +
             std::to_string(g.Joueur.Direction));
    if (twin) ctx.Engine->AddSprite(twin);
    return;
  }

  // For another character the copy's frame is the sprite's W and H divided by the zoom. For
  // example, W 48 at zoom 2 gives 24.
  auto* c = dynamic_cast<TMChar*>(from);
  if (!c) return;
  const int z = Zoom(ctx);
  TMChar* copy = AddNew<TMChar>(ctx, c->Nom, c->Groupe, c->Guilde, c->Chipset, c->SonAttaque, c->SonBlessure,
                                c->SonConcentration, 0, 0, c->W / z, c->H / z, c->PosX, c->PosY, 0, 0, c->Direction, 0,
                                c->Couche, c->VieMax, c->ID, kPathGiveBack, 3, false);
  if (copy) {
    copy->EtatAnim = kAnimAttack;
    copy->CibleX = b.X;
    copy->CibleY = b.Y;
  }
  // Listing the name as left makes later messages about it, in this answer and the next, count as
  // stale through IsLeft. The original sprite is killed only after the copy exists.
  ctx.Answer.PartisMaintenant.push_back(c->Nom);
  c->Kill();
}

// The range of half-cells that can be seen on one axis: around the player
// and around the place the camera shows.
struct Span {
  // 64-bit bounds, so adding the view range or a radius product cannot overflow.
  long long Lo = 0, Hi = 0;
};
// The camera position is player minus centre plus a eighth of the scroll. The span covers 26
// half-cells beyond both positions. Example: player 40, centre 10, scroll 16 gives camera 32 and
// span 6 to 66.
Span ViewSpan(int player, int centre, int scroll) {
  constexpr long long kRange = 26;
  const long long camera = static_cast<long long>(player) - centre + scroll / 8;
  return {std::min<long long>(player, camera) - kRange, std::max<long long>(player, camera) + kRange};
}

// The first value from `start` in steps of `step` that is at least `lo`.
long long FirstOnGrid(long long start, long long step, long long lo) {
  if (start >= lo) return start;
  return start + (lo - start + step - 1) / step * step;
}

}  // namespace

// The spell index is the last field. The sound plays for every kind, including unknown ones, but
// only after SpellAt has accepted the index.
void HandleMsg41(DispatchContext& ctx, MessageFields& f) {
  const std::string caster = f.Text();
  const std::string target = f.Text();
  const TMagie& m = SpellAt(ctx, f.RestInt32());
  Sound(m.Son, 1);

  // Kinds 0, 2, 4 and 6 put the animation on the target, which may be a corpse. Kind 6 also holds
  // a found caster in kAnimHeld for AnimLanceur, with its state counter reset.
  switch (m.Genre) {
    case 0:
    case 2:
    case 4:
    case kGenreCasterHolds: {
      if (!m.Animation.empty())
        if (TSprite* t = FindTarget(ctx, target, true)) AddSpellAnimation(ctx, t, m);
      if (m.Genre != kGenreCasterHolds) break;
      TMChar* c = FindCharacter(ctx.Engine, caster);
      if (!c || ctx.IsLeft(caster)) break;
      c->EtatAnim = kAnimHeld;
      c->DureeEtat = m.AnimLanceur;
      c->CompteurEtat = 0;
      break;
    }
    case kGenreProjectile:
      Projectile(ctx, caster, target, m);
      break;
    case kGenreCasterMoves:
      CasterMoves(ctx, caster, target, m);
      break;
    default:
      break;  // only the sound
  }
}

// Spreads the spell animation over a grid centred on x, y. Each step is the frame size in 16-pixel
// units plus one. Example: AnimW 48 gives a step of 4, and radius 5 covers x-15 to x+15.
void HandleMsg43(DispatchContext& ctx, MessageFields& f) {
  const std::string caster = f.Text();
  const std::int32_t x = f.Int32();
  const std::int32_t y = f.Int32();
  const std::int32_t radius = f.Int32();
  const TMagie& m = SpellAt(ctx, f.RestInt32());
  if (m.Animation.empty()) return;  // nothing to show

  const long long sx = m.AnimW / 16, sy = m.AnimH / 16;
  const long long stepX = sx + 1, stepY = sy + 1;
  // A step below 1 only arises from a negative frame size of at least 16, where the loop would not
  // advance.
  if (stepX < 1 || stepY < 1) return;  // the grid would never advance
  const long long rx = static_cast<long long>(radius) * sx, ry = static_cast<long long>(radius) * sy;

  GameState& g = ctx.Game;
  std::int32_t dx = m.AnimDX, dy = m.AnimDY;
  // Only a cast by the player with ModeCible 3 adds the world's step offsets.
  if (caster == g.PlayerName && m.ModeCible == 3) {
    dx += ctx.World.DecalagePasX;
    dy += ctx.World.DecalagePasY;
  }

  // Only the cells that can be seen: a huge radius costs nothing more.
  const CharacterView v = CurrentCharacterView();
  const Span spanX = ViewSpan(g.Joueur.CaseX, g.Joueur.CentreX, v.ScrollX);
  const Span spanY = ViewSpan(g.Joueur.CaseY, g.Joueur.CentreY, v.ScrollY);
  // Each axis stops at the smaller of the radius edge and the view span, and the start is raised
  // onto the grid at the span's low end. IsNearPlayer then filters each remaining cell.
  const long long lastX = std::min<long long>(x + rx, spanX.Hi), lastY = std::min<long long>(y + ry, spanY.Hi);
  for (long long c = FirstOnGrid(x - rx, stepX, spanX.Lo); c <= lastX; c += stepX)
    for (long long r = FirstOnGrid(y - ry, stepY, spanY.Lo); r <= lastY; r += stepY) {
      if (!IsNearPlayer(static_cast<int>(c), static_cast<int>(r), v)) continue;
      AddNew<TAnimation>(ctx, nullptr, m.Animation, static_cast<std::int32_t>(c), static_cast<std::int32_t>(r), dx, dy,
                         m.AnimW, m.AnimH, static_cast<std::int32_t>(m.AnimCouche),
                         static_cast<std::int32_t>(m.AnimDuree), m.AnimAlpha);
    }
}

// The text is parsed as a whole, so a non-number raises. It is also shown exactly as received.
void HandleMsg12(DispatchContext& ctx, MessageFields& f) {
  const std::string name = f.Text();
  const std::string text = f.Rest();
  const std::int32_t amount = ParseInt32(text);
  GameState& g = ctx.Game;

  TSprite* c = FindCharacter(ctx.Engine, name);
  if (name == g.PlayerName) {
    // Health is capped at VieMax but has no floor, so a negative amount lowers it. The player's
    // sprite replaces any character of the same name.
    g.Joueur.Vie = std::min(ClampToInt32(static_cast<std::int64_t>(g.Joueur.Vie) + amount), g.Joueur.VieMax);
    ctx.RefreshHealthFlask();
    c = Player.get();
  }
  if (!c || ctx.IsLeft(name)) return;
  ShowGain(ctx, c, text, DegatGreen, kHealPicture);
}

void HandleMsg51(DispatchContext& ctx, MessageFields& f) {
  const std::string name = f.Text();
  const std::string text = f.Rest();
  const std::int32_t amount = ParseInt32(text);
  GameState& g = ctx.Game;

  TSprite* c = nullptr;
  if (name == g.PlayerName) {
    // Mana is kept between 0 and MagMax. For the player the number appears only for a positive
    // amount; for other characters it always appears.
    const std::int32_t mana =
        std::min(ClampToInt32(static_cast<std::int64_t>(g.Joueur.CurrentMag) + amount), g.Joueur.MagMax);
    g.Joueur.CurrentMag = std::max(mana, 0);
    ctx.RefreshManaFlask();
    if (amount > 0) c = Player.get();
  } else {
    c = FindCharacter(ctx.Engine, name);
  }
  if (!c || ctx.IsLeft(name)) return;
  ShowGain(ctx, c, text, DegatBlue, kManaPicture);
}

// The fields are read in order: gold, then experience values, level and points, then the loot slot
// and object. A negative slot means nothing was found.
void HandleMsg52(DispatchContext& ctx, MessageFields& f) {
  const std::int64_t gold = f.Int64();
  const std::int32_t levelXP = f.Int32();
  const std::int32_t currentXP = f.Int32();
  const std::int32_t nextXP = f.Int32();
  const std::int32_t level = f.Int32();
  const std::int32_t points = f.Int32();
  const std::int32_t slot = f.Int32();
  const std::int32_t object = f.RestInt32();
  GameState& g = ctx.Game;
  PlayerRecord& p = g.Joueur;

  // The loot is checked before anything changes.
  const TObjet* found = nullptr;
  // The slot and the object are both checked before any field is stored, so a bad loot raises with
  // the player untouched.
  if (slot >= 0) {
    if (slot >= kInventaireCount) throw DispatchError("case d'inventaire invalide " + std::to_string(slot));
    found = ObjectByNumber(g.Tables, object);
    if (!found) throw DispatchError("objet inconnu " + std::to_string(object));
  }

  const std::int16_t before = p.Lvl;
  p.Gold = gold;
  p.LevelXP = levelXP;
  p.CurrentXP = currentXP;
  p.NextXP = nextXP;
  p.Lvl = static_cast<std::int16_t>(level);
  p.LvlPoint = static_cast<std::int16_t>(points);
  // Only a rise in level plays the sound and shows the level-up text; an equal or lower level is
  // stored silently.
  if (p.Lvl > before) {
    Sound(kHealSound, 0);
    AddNumber(ctx, kLevelUpText, Player.get(), DegatWhite);
  }
  if (found) {
    p.Inventaire[static_cast<std::size_t>(slot)] = static_cast<std::int16_t>(object);
    Sound(kHealSound, 0);
    AddNumber(ctx, kFoundText + found->Nom, Player.get(), DegatWhite);
  }
  if (FightHooks.RefreshExperienceBar) FightHooks.RefreshExperienceBar();
}

// Only a positive amount lowers Vie. A -1 shows the miss text without sound. Zero and other
// negatives show the number and play the wound sound without changing health.
void HandleDp(DispatchContext& ctx, MessageFields& f) {
  const std::string text = f.Rest();
  const std::int32_t damage = ParseInt32(text);
  PlayerRecord& p = ctx.Game.Joueur;
  if (damage > 0) p.Vie = ClampToInt32(static_cast<std::int64_t>(p.Vie) - damage);
  ctx.RefreshHealthFlask();
  if (damage == -1) {
    AddNumber(ctx, kMissText, Player.get(), DegatOrange);
    return;
  }
  AddNumber(ctx, text, Player.get(), DegatOrange);
  Sound(p.SonBlessure, GameClock(ctx.Game).Random(4));
}

// Another character's damage changes no health value, only what is shown. A -1 is a miss. A -2
// turns a living character into a half-transparent ghost and does nothing to a corpse.
void HandleMsg2(DispatchContext& ctx, MessageFields& f) {
  const std::string name = f.Text();
  const std::string text = f.Rest();
  const std::int32_t damage = ParseInt32(text);
  TMChar* c = FindCharacter(ctx.Engine, name);
  TSprite* hit = c ? static_cast<TSprite*>(c) : FindMDeadByName(ctx.Engine, name);
  if (!hit) return;
  if (damage == -1) {
    AddNumber(ctx, kMissText, hit, DegatWhite);
    return;
  }
  if (damage == -2) {
    // A ghost; a corpse fades by itself.
    if (c) {
      if (c->Image) SDL_SetAlpha(c->Image, SDL_SRCALPHA, kGhostAlpha);
      c->Fantome = true;
    }
    return;
  }
  AddNumber(ctx, text, hit, DegatWhite);
  // A corpse has no wound sound.
  if (c) Sound(c->SonBlessure, GameClock(ctx.Game).Random(4));
}

// Every field is read before anything changes, so a bad field leaves the player alive. During a
// dialogue the player data is read again before Vie is set to 0.
void HandleMsg9(DispatchContext& ctx, MessageFields& f) {
  const std::string mapName = f.Text();
  const std::int32_t x = f.Int32();
  const std::int32_t y = f.Int32();
  const std::int32_t currentXP = f.Int32();
  const std::int64_t gold = f.Int64();
  const std::int32_t reputation = f.RestInt32();
  GameState& g = ctx.Game;

  g.Joueur.CurrentXP = currentXP;
  g.Joueur.Gold = gold;
  g.Joueur.Reputation = reputation;
  if (g.InDialogue) ctx.ReadPlayerInfo();
  g.Joueur.Vie = 0;
  ctx.RefreshHealthFlask();
  g.RespawnMapName = mapName.substr(0, kMapNameMax);
  g.RespawnX = static_cast<std::int16_t>(x);
  g.RespawnY = static_cast<std::int16_t>(y);
  if (g.SkinSurface) SDL_SetAlpha(g.SkinSurface, SDL_SRCALPHA, kGhostAlpha);

  // Every open window closes itself once its flag is clear.
  ctx.World.ScriptChanged = false;
  g.EquipOpen = g.InvSelectOpen = g.InDialogue = g.InvOrMagicOpen = false;
  g.ChatInputOpen = g.InputMode = g.MenuOpen = g.StatsOpen = false;
  g.YesNoOpen = g.MagasinOpen = g.CoffreOpen = g.SelectionActive = g.EchangeOpen = false;

  // PlayerDead also stops the closing steps from carrying out an admin teleport from this answer.
  // Clearing ScriptWait releases any script waiting on a box.
  g.PlayerDead = true;
  g.DeathTimer = 0;
  ctx.World.ScriptWait = 0;
}

}  // namespace qm
