/*
 * Applies script assignments to player variables. AssignPlayerVariable looks up the left side,
 * percent signs included, in a table built on first use and hands the matching form a Context
 * holding the game state, the world and the unevaluated right side. Each form returns Local or
 * Reported to the caller, and Unknown comes back for a name not in the table. Most numeric fields
 * go through Plain, which evaluates the right side (optionally after ReadPlayerInfo), keeps the
 * field's low bits and applies bounds. Other forms rebuild pictures and sprites, set the script
 * double walking, or change block flags.
 */
#include "client/script/player_assignments.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "client/graphics/character_sprites.h"
#include "client/graphics/character_view.h"
#include "client/graphics/pictures.h"
#include "client/graphics/player_sprite.h"
#include "client/link/player_info.h"
#include "client/play/program_state.h"
#include "client/scene/event_pages.h"
#include "client/scene/map_loading.h"
#include "client/script/assignment_text.h"
#include "client/script/expression.h"
#include "client/script/script_double.h"
#include "client/script/script_state.h"
#include "client/script/text_expansion.h"
#include "client/state/frame_hooks.h"
#include "shared/item_names.h"
#include "shared/logger.h"

namespace qm {
namespace {

// The logger area for every error this file reports.
constexpr const char* kArea = "ExecuteAssignment";
constexpr std::size_t kGroupeMax = 100;
constexpr std::size_t kStringMax = 255;
// The value a local block takes when set on; off is 0.
constexpr std::int32_t kBlockOn = 127;
// Effect values 0 to 3 are tints; this one starts the rain sound instead.
constexpr int kRainEffect = 4;

using Outcome = PlayerAssignment;

// Lives for one assignment only. The right side stays raw so each form can choose plain, polled,
// twice-expanded or literal handling.
struct Context {
  GameState& g;
  WorldState& w;
  const std::string& right;

  PlayerRecord& P() const { return g.Joueur; }
  std::int64_t Value() const { return AssignedValue(right); }
  // "Poll first": the server's values before the right side is evaluated.
  std::int64_t PolledValue() const {
    ReadPlayerInfo(g);
    return Value();
  }
};

// A name the server puts in front of every message of the player: it may not
// hold a field or message separator or a control character.
bool UsableName(const std::string& name) {
  // An empty name passes. Bytes 128 and above also pass, because the unsigned cast keeps them
  // above 31.
  return std::none_of(name.begin(), name.end(), [](char ch) {
    const auto u = static_cast<unsigned char>(ch);
    return u < 32 || u == 127 || ch == ',' || ch == ':' || ch == '|';
  });
}

Outcome AssignName(Context& c) {
  // A refused name leaves PlayerName unchanged and still reports Local.
  if (!UsableName(c.right)) {
    LogError("Nom refus\xE9 : " + c.right.substr(0, 100), kArea);
    return Outcome::Local;
  }
  c.g.PlayerName = c.right;
  RenewPlayerSprite();
  return Outcome::Local;
}

// Replaces a picture by a fresh load; a load that fails keeps the old one.
void Reload(SDL_Surface*& surface, const std::string& path, bool colourKey) {
  // An empty path counts as a failed load and is logged.
  SDL_Surface* fresh = path.empty() ? nullptr : LoadImage(path, true);
  if (!fresh) {
    LogError("Image illisible : " + path.substr(0, 200), kArea);
    return;
  }
  if (colourKey) SetColourKey0(fresh);
  // The old surface is freed only after the new one has loaded, so a failure keeps the old
  // picture.
  if (surface) SDL_FreeSurface(surface);
  surface = fresh;
}

// Every picture drawn with the map's tint, loaded again. The characters and
// events go and the event engine builds them again; the script's double
// stays, so its walk (and the "4:" that ends it) goes on.
void RebuildTintedPictures(Context& c) {
  // The double is spared by comparing pointers, and sprites of other kinds are left alone.
  if (SpriteEngine) {
    const TSprite* twin = Doublure.get();
    for (TSprite* s : SpriteEngine->Sprites) {
      const bool tinted = s->ID == kSpriteOtherPlayer || s->ID == kSpriteFixedEvent ||
                          s->ID == kSpriteMovingEvent || s->ID == kSpriteMonster || s->ID == kSpriteEffect;
      if (tinted && s != twin) s->Kill();
    }
  }
  // Cells whose sprite was killed above drop it, leaving Sprite empty for a new one.
  for (TEventCell& cell : c.w.EventGrid.Cells())
    if (const TSprite* s = cell.Sprite.get(); s && s->IsDead) cell.Sprite = nullptr;

  // System.png is reloaded only if one is loaded already, and without a colour key.
  if (c.g.SystemSurface) Reload(c.g.SystemSurface, c.g.AppDir + "System.png", false);
  Reload(c.g.SkinSurface, CharacterFilePath(c.P().Skin), true);
  const auto map = static_cast<std::size_t>(c.P().MapNumber);
  // The tile set is reloaded only when MapNumber indexes MapList. When LocalItemName gives
  // nothing, the empty path makes Reload log the failure and keep the old picture.
  if (c.P().MapNumber >= 0 && map < c.g.Tables.MapList.size()) {
    const auto local = LocalItemName(c.g.Tables.MapList[map].Chipset);
    Reload(c.w.ChipsetSurface, local ? c.g.AppDir + *local : std::string(), true);
  }
  ProgramHooks.LoadWeatherImages();
  RenewPlayerSprite();
  // If NewStats returns null, Program.Stats stays null.
  if (TSprite* stats = Program.Stats.get(); stats && SpriteEngine) {
    stats->Kill();
    Program.Stats = nullptr;
    if (TSprite* fresh = ProgramHooks.NewStats()) {
      SpriteEngine->AddSprite(fresh);
      Program.Stats = fresh;
    }
  }
}

Outcome AssignEffect(Context& c) {
  const int old = c.g.Effect;
  c.g.Effect = Low32(c.Value());
  // An unchanged value returns early, so the rain sound is not restarted and nothing is rebuilt.
  // Going from 4 to 2 sets TintMode 2, stops the rain and rebuilds the pictures. Going from 4 to 5
  // only stops the rain.
  if (c.g.Effect == old) return Outcome::Local;
  const bool tint = c.g.Effect >= 0 && c.g.Effect <= 3;
  if (tint) c.g.TintMode = c.g.Effect;
  if (c.g.Effect == kRainEffect) StartRainSound(c.w);
  if (old == kRainEffect) StopRainSound(c.w);
  if (tint) RebuildTintedPictures(c);
  return Outcome::Local;
}

Outcome AssignVisible(Context& c) {
  // Only the exact texts "0" and "1" act. The value is never evaluated, so "1+0" or " 1" does
  // nothing.
  if (c.right == "0") {
    if (TPlayer* p = Player.get()) {
      p->Kill();
      Player = nullptr;
    } else if (TMChar* d = Doublure.get()) {
      d->Visible = false;
    }
  } else if (c.right == "1") {
    // A player is created only when there is neither a player nor a double, and only if the engine
    // exists.
    if (!Player && !Doublure) {
      if (SpriteEngine) {
        auto* p = new TPlayer();
        SpriteEngine->AddSprite(p);
        Player = p;
      }
    } else if (TMChar* d = Doublure.get()) {
      d->Visible = true;
    }
  }
  return Outcome::Local;
}

// The player walks to a cell: the double walks there and the script waits;
// the interpreter moves the player and tells the server when it ends.
Outcome AssignCase(Context& c, bool x) {
  const std::int64_t v = c.Value();
  if (TMChar* d = EnsureScriptDouble()) {
    (x ? d->CibleX : d->CibleY) = WalkTarget(v, x ? c.w.TileGrid.Width() : c.w.TileGrid.Height());
    c.w.ScriptWait = kWaitWalk;
    c.w.ScriptWaitSprite = d;
  }
  return Outcome::Local;
}

// The right side as written must be a decimal number (else the script ends
// at this line); only a facing the sprites can draw is taken.
Outcome AssignDirection(Context& c) {
  // Not evaluated: "1+1" throws just as "haut" does. Values outside 0 to 3 are dropped silently,
  // with no error.
  const std::int64_t v = WholeNumber(c.right);
  if (v < 0 || v > 3) return Outcome::Local;
  c.P().Direction = static_cast<std::int32_t>(v);
  if (TMChar* d = Doublure.get()) d->Direction = c.P().Direction;
  return Outcome::Local;
}

Outcome AssignPosition(Context& c) {
  const std::int64_t v = c.Value();
  // The byte is read as signed, so a stored 255 compares equal to -1.
  if (static_cast<std::int8_t>(c.P().Position) == v) return Outcome::Local;
  c.P().Position = static_cast<std::uint8_t>(Low8(v));
  if (TPlayer* p = Player.get()) {
    // Each position step lifts the draw order by 50 above Y. Position 1 at Y 100 gives Z 150, and
    // the engine is then re-sorted.
    p->Z = static_cast<std::int8_t>(c.P().Position) * 50 + p->Y;
    if (SpriteEngine) SpriteEngine->SortSprites();
  }
  return Outcome::Reported;
}

Outcome AssignCentre(Context& c, std::int16_t& centre) {
  // Doubled as an unsigned number: a value beyond half the 64-bit range
  // wraps instead of overflowing; the field keeps the low 16 bits anyway.
  const auto v = static_cast<std::int64_t>(2 * static_cast<std::uint64_t>(c.Value()));
  // Compares the old 16-bit field with the full doubled value. For a value of 10, v is 20, and a
  // centre already at 20 stays Local.
  if (centre == v) return Outcome::Local;
  centre = Low16(v);
  if (TPlayer* p = Player.get()) {
    // A zoom below 1 counts as 1. Both coordinates are recomputed whichever centre changed:
    // CentreX 20 at zoom 2 puts X at 640.
    const int z = c.g.Zoom < 1 ? 1 : c.g.Zoom;
    p->X = (c.P().CentreX + 20) * 8 * z;
    p->Y = (c.P().CentreY + 14) * 8 * z;
  }
  return Outcome::Reported;
}

Outcome AssignGroupe(Context& c) {
  // Always Reported and always refreshes the events, even when the group is unchanged.
  c.g.Groupe = SubstituteVariables(c.right).substr(0, kGroupeMax);
  RefreshEvents();
  c.g.GroupeChange = true;
  return Outcome::Reported;
}

// The right side expanded, then its value (expanded once more).
std::int64_t TwiceExpandedValue(Context& c) { return AssignedValue(SubstituteVariables(c.right)); }

Outcome AssignString(Context& c, std::string& s) {
  // Appends the text between "Concat('" and the first "')", or the whole tail when there is no
  // "')". That text is not expanded, and anything before "Concat" is ignored. "ab" with
  // "Concat('cd')" becomes "abcd".
  if (const auto at = c.right.find("Concat('"); at != std::string::npos) {
    const std::string tail = c.right.substr(at + 8);
    s = (s + tail.substr(0, tail.find("')"))).substr(0, kStringMax);
  } else {
    s = SubstituteVariables(c.right).substr(0, kStringMax);
  }
  return Outcome::Reported;
}

// A block flag the server keeps: reported only when it changes; the four
// that have a local block set it along.
Outcome AssignBlock(Context& c, bool& flag, std::int32_t* local) {
  // Any nonzero value means on. An unchanged flag returns Local and leaves its local block as it
  // is.
  const bool on = c.Value() != 0;
  if (flag == on) return Outcome::Local;
  flag = on;
  if (local) *local = on ? kBlockOn : 0;
  // The bits are packed from the record, so they must be packed after the flag is stored.
  c.P().BloqueBits = PackBloqueBits(c.P());
  return Outcome::Reported;
}

Outcome AssignLocalBlock(Context& c, std::int32_t& local) {
  // Set whatever the current value is, and never reported.
  local = c.Value() != 0 ? kBlockOn : 0;
  return Outcome::Local;
}

using Form = std::function<Outcome(Context&)>;

// A player value with a plain rule: poll first or not, the low bits of the
// field's width, then its bounds.
template <class T>
Form Plain(T PlayerRecord::*field, bool poll, std::function<T(T, const PlayerRecord&)> bound = nullptr) {
  // The lambda copies field, poll and bound. The result is Reported even when the value is
  // unchanged.
  return [=](Context& c) {
    const std::int64_t v = poll ? c.PolledValue() : c.Value();
    // Truncation comes before the bound: 70000 into a 16-bit field becomes 4464, and only then is
    // it clamped.
    T stored = static_cast<T>(v);  // the low bits of the field's width
    if (bound) stored = bound(stored, c.P());
    c.P().*field = stored;
    return Outcome::Reported;
  };
}

template <class T>
T AtLeastZero(T v, const PlayerRecord&) {
  // Used for Reputation and CurrentXP, which have no upper bound.
  return v < 0 ? T{0} : v;
}

const std::unordered_map<std::string, Form>& Forms() {
  using P = PlayerRecord;
  // Built once, on first use. Vie and CurrentMag are clamped to 0 up to their maximum, so with
  // VieMax 50, 80 gives 50 and -5 gives 0. They are not polled first, while their maxima are.
  static const std::unordered_map<std::string, Form> forms = {
      {"%Name%", AssignName},
      {"%Effect%", AssignEffect},
      {"%Visible%", AssignVisible},
      {"%Bloque%",
       [](Context& c) {
         // Only the exact text "1" sets the flag, and anything else clears it.
         c.g.Bloque = c.right == "1";
         return Outcome::Local;
       }},
      {"%CaseX%", [](Context& c) { return AssignCase(c, true); }},
      {"%CaseY%", [](Context& c) { return AssignCase(c, false); }},
      {"%Direction%", AssignDirection},
      {"%Position%", AssignPosition},
      {"%CentreX%", [](Context& c) { return AssignCentre(c, c.P().CentreX); }},
      {"%CentreY%", [](Context& c) { return AssignCentre(c, c.P().CentreY); }},
      {"%Force%", Plain(&P::Force, true)},
      {"%Dext%", Plain(&P::Dext, true)},
      {"%Constit%", Plain(&P::Constit, true)},
      {"%Magie%", Plain(&P::Magie, true)},
      {"%Attaque%", Plain(&P::Attaque, true)},
      {"%Defense%", Plain(&P::Defense, true)},
      {"%Vie%", Plain<std::int32_t>(&P::Vie, false,
                                    [](std::int32_t v, const P& p) { return std::max(std::min(v, p.VieMax), 0); })},
      {"%VieMax%", Plain(&P::VieMax, true)},
      {"%CurrentMag%",
       Plain<std::int32_t>(&P::CurrentMag, false,
                           [](std::int32_t v, const P& p) { return std::max(std::min(v, p.MagMax), 0); })},
      {"%MagMax%", Plain(&P::MagMax, true)},
      {"%Alignement%", Plain<std::int16_t>(&P::Alignement, false,
                                           [](std::int16_t v, const P&) { return std::clamp<std::int16_t>(v, 0, 100); })},
      {"%Reputation%", Plain<std::int32_t>(&P::Reputation, true, AtLeastZero<std::int32_t>)},
      {"%Gold%", Plain(&P::Gold, true)},
      {"%Lvl%", Plain(&P::Lvl, true)},
      {"%LvlPoint%", Plain(&P::LvlPoint, true)},
      {"%CurrentXP%", Plain<std::int32_t>(&P::CurrentXP, true, AtLeastZero<std::int32_t>)},
      {"%NextXP%", Plain(&P::NextXP, true)},
      {"%Arme%", Plain(&P::Arme, true)},
      {"%Bouclier%", Plain(&P::Bouclier, true)},
      {"%Casque%", Plain(&P::Casque, true)},
      {"%Armure%", Plain(&P::Armure, true)},
      {"%Groupe%", AssignGroupe},
      {"%KillPlayer%",
       [](Context& c) {
         c.g.KillPlayer = TwiceExpandedValue(c) != 0;
         return Outcome::Local;
       }},
      {"%Timer%",
       [](Context& c) {
         // Keeps the low 32 bits of the twice-expanded value, and is never reported.
         c.g.Timer = Low32(TwiceExpandedValue(c));
         return Outcome::Local;
       }},
      {"%Timer2%",
       [](Context& c) {
         c.g.Timer2 = Low32(TwiceExpandedValue(c));
         return Outcome::Local;
       }},
      {"%Timer3%",
       [](Context& c) {
         c.g.Timer3 = Low32(TwiceExpandedValue(c));
         return Outcome::Local;
       }},
      {"%String1%", [](Context& c) { return AssignString(c, c.P().String1); }},
      {"%String2%", [](Context& c) { return AssignString(c, c.P().String2); }},
      {"%String3%", [](Context& c) { return AssignString(c, c.P().String3); }},
      {"%BloqueChangeSkin%", [](Context& c) { return AssignBlock(c, c.P().BloqueChangeSkin, nullptr); }},
      {"%BloqueAttaque%", [](Context& c) { return AssignBlock(c, c.P().BloqueAttaque, &c.g.BloqueAttaqueLocal); }},
      {"%BloqueDefense%", [](Context& c) { return AssignBlock(c, c.P().BloqueDefense, &c.g.BloqueDefenseLocal); }},
      {"%BloqueMagie%", [](Context& c) { return AssignBlock(c, c.P().BloqueMagie, &c.g.BloqueMagieLocal); }},
      {"%BloqueAttaqueLocal%", [](Context& c) { return AssignLocalBlock(c, c.g.BloqueAttaqueLocal); }},
      {"%BloqueDefenseLocal%", [](Context& c) { return AssignLocalBlock(c, c.g.BloqueDefenseLocal); }},
      {"%BloqueMagieLocal%", [](Context& c) { return AssignLocalBlock(c, c.g.BloqueMagieLocal); }},
      {"%BloqueDialogue%", [](Context& c) { return AssignBlock(c, c.P().BloqueDialogue, nullptr); }},
      {"%BloqueChevauchement%",
       [](Context& c) { return AssignBlock(c, c.P().BloqueChevauchement, &c.g.BloqueChevauchementLocal); }},
  };
  return forms;
}

}  // namespace

PlayerAssignment AssignPlayerVariable(GameState& g, WorldState& w, const std::string& left,
                                      const std::string& right) {
  const auto& forms = Forms();
  const auto form = forms.find(left);
  // Forms such as %Direction% can throw ConversionError, which passes through to the caller.
  if (form == forms.end()) return Outcome::Unknown;
  Context c{g, w, right};
  return form->second(c);
}

void RenewPlayerSprite() {
  TPlayer* old = Player.get();
  // Does nothing when there is no player sprite, so it never brings back a player hidden by
  // %Visible% = 0.
  if (!old || !SpriteEngine) return;
  old->Kill();
  auto* fresh = new TPlayer();
  SpriteEngine->AddSprite(fresh);
  Player = fresh;
}

}  // namespace qm
