// The player-info read over loopback: the big-endian status word, the eight
// text fields, the 1,838 raw bytes with their shared words, 64-bit gold, the
// block flags, and the table shift by the low byte of Gold.
#include <gtest/gtest.h>

#include "client/link/player_info.h"
#include "shared/net_error.h"
#include "tests/client/link_test_support.h"

namespace qm::test {
namespace {

// Fixture whose server script is built from `world`: fields set on `world` before Start are what
// the loopback server sends back for the player-info read.
class PlayerInfoTest : public LinkTest {
 protected:
  std::shared_ptr<LinkWorld> world = std::make_shared<LinkWorld>();
  // The server script is started before Connect, because Connect needs it running; PlayerName is
  // set after connecting and shows up in the request as "playerinfo:Arthur,0".
  void Start() {
    server.Run(ServeLink(world));
    Connect();
    g->PlayerName = "Arthur";
  }
};

// One status word to serve and whether ReadPlayerInfo should take the record that follows it.
struct StatusCase {
  std::int16_t status;
  bool accepted;
};

class PlayerInfoStatusTest : public PlayerInfoTest, public ::testing::WithParamInterface<StatusCase> {};

// An accepted status copies the served Lvl 7 into Joueur; a refused one sets Quitter, logs the
// failure and leaves the preset Lvl 3 as it was.
TEST_P(PlayerInfoStatusTest, OnlyAPositiveBigEndianStatusIsAccepted) {
  world->PlayerStatus = GetParam().status;
  world->Player.Lvl = 7;
  world->PollAnswers = {"apres|"};
  Start();
  g->Joueur.Lvl = 3;
  ReadPlayerInfo(*g);
  EXPECT_EQ(g->Quitter, !GetParam().accepted);
  EXPECT_EQ(g->Joueur.Lvl, GetParam().accepted ? 7 : 3);
  EXPECT_EQ(Logged("Impossible de lire les infos player"), !GetParam().accepted);
  // The tables of both sides still agree: a frame each way reads.
  g->Link->SendMsg("66:2");
  EXPECT_EQ(g->Link->ReadMsg(), "apres|");
  Finish();
  // The request goes out whether or not the status is accepted, so it is always the first frame
  // the server received.
  EXPECT_EQ(server.Received()[0], "playerinfo:Arthur,0");
}

// -1 is the word 0xFFFF, which is negative as a signed 16-bit value, so it is refused like zero;
// 0x0100 is 256, which is positive.
INSTANTIATE_TEST_SUITE_P(Words, PlayerInfoStatusTest,
                         ::testing::Values(StatusCase{0x0000, false}, StatusCase{-1 /* 0xFFFF */, false},
                                           StatusCase{0x0001, true}, StatusCase{0x0100, true}));

// The fixture writes Inventaire, Variable, SortsConnus, Coffre and then the stats in order. The
// last slot of each array shares its word with the first slot of the next, so the later write
// wins: Inventaire[100] reads -1 (Variable[0]), Variable[500] reads 2000, SortsConnus[100] reads
// 3000, and Coffre[50] reads 11 (Force).
TEST_F(PlayerInfoTest, OverlappingArraysShareTheirWords) {
  PlayerInfoFixture& p = world->Player;
  for (int i = 0; i <= 100; ++i) p.Inventaire[i] = static_cast<std::int16_t>(1000 + i);
  for (int i = 0; i <= 500; ++i) p.Variable[i] = static_cast<std::int16_t>(-i - 1);
  for (int i = 0; i <= 100; ++i) p.SortsConnus[i] = static_cast<std::int16_t>(2000 + i);
  for (int i = 0; i <= 50; ++i) p.Coffre[i] = static_cast<std::int16_t>(3000 + i);
  for (int i = 0; i < 251; ++i) p.Bool[i] = static_cast<std::uint8_t>(i);
  p.Position = 0xAB;
  p.Force = 11, p.Dext = 12, p.Constit = 13, p.Magie = 14, p.Attaque = 15, p.Defense = 16, p.Arme = 17,
  p.Bouclier = 18, p.Armure = 19, p.Casque = 20, p.Alignement = -21, p.Lvl = 22, p.LvlPoint = 23, p.CaseX = 24,
  p.CaseY = 25, p.ClassId = 26, p.CentreX = 27, p.CentreY = -28;
  p.Reputation = -5, p.Vie = 100, p.VieMax = 120, p.CurrentMag = 30, p.MagMax = 40, p.LevelXP = 1, p.CurrentXP = 2,
  p.NextXP = 3;
  p.Banque = -2;
  g->Joueur.MapNumber = -1;  // sent as 0
  Start();
  ReadPlayerInfo(*g);
  ASSERT_FALSE(g->Quitter);
  const PlayerRecord& r = g->Joueur;
  EXPECT_EQ(r.Bool[0], 0);
  EXPECT_EQ(r.Bool[250], 250);
  EXPECT_EQ(r.Position, 0xAB);
  EXPECT_EQ(r.Inventaire[0], 1000);
  EXPECT_EQ(r.Inventaire[99], 1099);
  // Each later array wrote the shared word last.
  EXPECT_EQ(r.Inventaire[100], -1);
  EXPECT_EQ(r.Variable[0], -1);
  EXPECT_EQ(r.Variable[499], -500);
  EXPECT_EQ(r.Variable[500], 2000);
  EXPECT_EQ(r.SortsConnus[0], 2000);
  EXPECT_EQ(r.SortsConnus[100], 3000);
  EXPECT_EQ(r.Coffre[0], 3000);
  EXPECT_EQ(r.Coffre[49], 3049);
  EXPECT_EQ(r.Coffre[50], 11);
  EXPECT_EQ(r.Force, 11);
  EXPECT_EQ(r.Dext, 12);
  EXPECT_EQ(r.Casque, 20);
  EXPECT_EQ(r.Alignement, -21);
  EXPECT_EQ(r.ClassId, 26);
  EXPECT_EQ(r.CentreY, -28);
  EXPECT_EQ(r.Reputation, -5);
  EXPECT_EQ(r.Banque, -2);
  EXPECT_EQ(r.VieMax, 120);
  EXPECT_EQ(r.NextXP, 3);
  EXPECT_EQ(r.MapName, "Depart");
  EXPECT_EQ(r.Skin, "Chipset\\heros.png");
  Finish();
  EXPECT_EQ(server.Received()[0], "playerinfo:Arthur,0");
}

// Runs without the server: the block is built and parsed directly. The cases set bits in both
// 32-bit halves and the sign bit. Banque is ~gold, so every bit of the two fields differs, and
// swapping or truncating either field would show.
TEST(PlayerInfoBlock, GoldAndBanqueAreSixtyFourBit) {
  const std::int64_t cases[] = {0xFFFFFFFFLL, 0x0000000180008000LL, 0x7FFFFFFF00000001LL, -1, 0x8000, 0};
  for (const std::int64_t gold : cases) {
    PlayerInfoFixture f;
    f.Gold = gold;
    f.Banque = ~gold;
    const std::string block = PlayerInfoBlock(f);
    PlayerRecord r;
    StorePlayerInfoBlock(r, reinterpret_cast<const std::uint8_t*>(block.data()));
    EXPECT_EQ(r.Gold, gold);
    EXPECT_EQ(r.Banque, ~gold);
  }
}

// 0xFFFFFFFF has a low byte of 0xFF, so both sides shift their tables by 0xFF. BloqueBits 0x21 has
// two bits set, and exactly two flags come out true. BloqueMagie, preset true, stays true, which
// shows the flags are only ever set here.
TEST_F(PlayerInfoTest, FlagsOnlySetAndGoldAboveThirtyOneBits) {
  world->Player.Gold = 0xFFFFFFFFLL;  // D1 all 0xFF, D2 0
  world->Player.BloqueBits = 0x21;
  world->Player.BloqueHigh = 0xFF;  // never read
  world->PollAnswers = {"suite|"};
  Start();
  g->Joueur.BloqueMagie = true;
  ReadPlayerInfo(*g);
  const PlayerRecord& r = g->Joueur;
  EXPECT_EQ(r.Gold, 4294967295LL);
  EXPECT_EQ(r.BloqueBits, 0x21);
  EXPECT_TRUE(r.BloqueChangeSkin);
  EXPECT_TRUE(r.BloqueChevauchement);
  EXPECT_TRUE(r.BloqueMagie);  // a 0 bit leaves the flag as it was
  EXPECT_FALSE(r.BloqueAttaque);
  EXPECT_FALSE(r.BloqueDialogue);
  EXPECT_FALSE(r.BloqueDefense);
  // Shifted by 0xFF on both sides.
  g->Link->SendMsg("66:2");
  EXPECT_EQ(g->Link->ReadMsg(), "suite|");
  Finish();
}

// The status is accepted and all the text arrives, but only 900 bytes of the raw block come before
// the close. The read throws NetError, and the text fields stay unstored too: MapName keeps
// "Avant" and Lvl keeps 9.
TEST_F(PlayerInfoTest, ABlockCutShortRaisesAndKeepsTheRecord) {
  server.Run([](Session& s) {
    s.Expect("playerinfo:.*");
    s.StatusWord(1);
    s.Send("Carte|x|||||s|t");
    s.Raw(PlayerInfoBlock(PlayerInfoFixture{}).substr(0, 900));
    s.Conn().Close();
  });
  Connect();
  g->PlayerName = "Arthur";
  g->Joueur.Lvl = 9;
  g->Joueur.MapName = "Avant";
  EXPECT_THROW(ReadPlayerInfo(*g), NetError);
  EXPECT_EQ(g->Joueur.Lvl, 9);
  EXPECT_EQ(g->Joueur.MapName, "Avant");
  Finish();
}

// With only two parts, "a" goes to MapName and "b" to String3, and the fields in between,
// including Skin's "old", are emptied. With more parts, MapName is cut to 50 characters. After the
// first seven parts, String3 takes the rest, bars included, cut to 255.
TEST(PlayerInfoText, FieldsAndTheirLimits) {
  PlayerRecord p;
  p.Skin = "old";
  StorePlayerInfoText(p, "a|b");
  EXPECT_EQ(p.MapName, "a");
  EXPECT_EQ(p.Skin, "");
  EXPECT_EQ(p.SonConcentration, "");
  EXPECT_EQ(p.String2, "");
  EXPECT_EQ(p.String3, "b");
  StorePlayerInfoText(p, std::string(60, 'm') + "|s|1|2|3|x|y|z|with|bars|" + std::string(300, 'q'));
  EXPECT_EQ(p.MapName, std::string(50, 'm'));
  EXPECT_EQ(p.String2, "y");
  EXPECT_EQ(p.String3.size(), 255u);
  EXPECT_EQ(p.String3.substr(0, 15), "z|with|bars|qqq");
  // The status is read big-endian and signed: {0x01,0x00} is 256, and a high bit of 0x80 makes it
  // negative.
  const std::uint8_t up[2] = {0x01, 0x00}, neg[2] = {0x80, 0x00};
  EXPECT_EQ(PlayerInfoStatus(up), 256);
  EXPECT_LT(PlayerInfoStatus(neg), 0);
}

}  // namespace
}  // namespace qm::test
