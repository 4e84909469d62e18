// The joystick through a fake device: buttons and the stick mapped onto the
// client's key-state array, the release of last frame's presses, the menu
// and action buttons, and a walk and a strike driven by the joystick alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/play/joystick.h"
#include "tests/client/controls_test_support.h"

namespace qm::test {
namespace {

class FakeJoystick final : public JoystickDevice {
 public:
  void Update() override { ++updates; }
  int NumButtons() override { return buttons; }
  bool Button(int index) override {
    // A read beyond the device's buttons would be a fault of the mapping.
    EXPECT_GE(index, 0);
    EXPECT_LT(index, buttons);
    return pressed.count(index) > 0;
  }
  int Axis(int index) override { return index == 0 ? ax : index == 1 ? ay : 0; }

  int buttons = 8;
  std::set<int> pressed;
  int ax = 0, ay = 0;
  int updates = 0;
};

class ControlsJoystickTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    joy.OpenMenu = [this] {
      ++menus;
      g->MenuOpen = true;
    };
    joy.DeclencheEvenement = [this](const std::string& kind) { triggers.push_back(kind); };
  }
  // One frame as the frame loop runs it: the key state copied (here: the
  // keyboard holds nothing), the joystick, then the controls.
  void JoyFrames(int n) {
    for (int i = 0; i < n; ++i) {
      g->KeyState.fill(0);
      for (int key : held) SetKey(*g, key, 1);
      GereJoystick(*g, &device, joy);
      GereJoueur(*g, w, engine.get(), *player, services);
      ++frame;
    }
  }
  std::vector<int> HeldKeys() const {
    std::vector<int> keys;
    for (int k = 0; k < static_cast<int>(g->KeyState.size()); ++k)
      if (g->KeyState[static_cast<std::size_t>(k)]) keys.push_back(k);
    return keys;
  }

  FakeJoystick device;
  JoystickServices joy;
  int menus = 0;
};

TEST_F(ControlsJoystickTest, ButtonsPressTheirKeys) {
  const ClientSettings& s = K();
  const std::map<int, int> pairs = {{s.JOYS, s.KS}, {s.JOYD, s.KD}, {s.JOYQ, s.KQ},
                                    {s.JOYA, s.KA}, {s.JOYZ, s.KZ}, {s.JOYE, s.KE}};
  for (auto [button, key] : pairs) {
    g->KeyState.fill(0);
    g->KeyboardUsed = true;
    device.pressed = {button};
    GereJoystick(*g, &device, joy);
    EXPECT_EQ(HeldKeys(), std::vector<int>{key}) << "button " << button;
    EXPECT_FALSE(g->KeyboardUsed);
  }
  EXPECT_GT(device.updates, 0);
}

TEST_F(ControlsJoystickTest, NoDeviceDoesNothing) {
  g->KeyState[static_cast<std::size_t>(K().KS)] = 1;
  g->KeyboardUsed = false;
  GereJoystick(*g, nullptr, joy);
  EXPECT_EQ(HeldKeys(), std::vector<int>{K().KS});
}

TEST_F(ControlsJoystickTest, LastFramesPressesAreReleasedUnlessTheKeyboardWasUsed) {
  // The array as the key-state copy leaves it when SDL still holds the keys
  // the joystick wrote: released only while the keyboard was not used.
  g->KeyState[static_cast<std::size_t>(K().KRIGHT)] = 1;
  g->KeyState[static_cast<std::size_t>(K().KS)] = 1;
  g->KeyState[static_cast<std::size_t>('x')] = 1;  // not a game key
  g->KeyboardUsed = true;
  GereJoystick(*g, &device, joy);
  EXPECT_EQ(HeldKeys(), (std::vector<int>{K().KS, 'x', K().KRIGHT}));
  g->KeyboardUsed = false;
  GereJoystick(*g, &device, joy);
  EXPECT_EQ(HeldKeys(), std::vector<int>{'x'});
}

TEST_F(ControlsJoystickTest, AButtonNumberBeyondTheDevicePressesNothing) {
  device.buttons = 4;
  g->Settings.JOYA = 4;
  g->Settings.JOYZ = 40;
  g->Settings.JOYE = -3;
  device.pressed = {};
  GereJoystick(*g, &device, joy);
  EXPECT_TRUE(HeldKeys().empty());
}

TEST_F(ControlsJoystickTest, KeysOutsideTheArrayAreNeverWritten) {
  g->Settings.KS = 9999;
  g->Settings.KRIGHT = -1;
  device.pressed = {g->Settings.JOYS};
  device.ax = 30000;
  GereJoystick(*g, &device, joy);
  EXPECT_TRUE(HeldKeys().empty());
}

TEST_F(ControlsJoystickTest, TheStickWithDirectionButtonsOff) {
  struct Case {
    int ax, ay;
    std::vector<int> keys;
    bool moved;  // the stick left the centre
  } cases[] = {
      {0, 0, {}, false},
      {-1, -1, {}, false},  // -1 counts as centred too
      {20000, 0, {K().KRIGHT}, true},
      {-20000, 0, {K().KLEFT}, true},
      {0, 20000, {K().KDOWN}, true},
      {0, -32768, {K().KUP}, true},
      {16384, 0, {}, true},  // moved, but not beyond half its travel
      {32767, 32767, {K().KDOWN, K().KRIGHT}, true},
  };
  for (const Case& c : cases) {
    g->KeyState.fill(0);
    g->KeyboardUsed = true;
    device.ax = c.ax;
    device.ay = c.ay;
    GereJoystick(*g, &device, joy);
    std::vector<int> keys = c.keys;
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(HeldKeys(), keys) << c.ax << "," << c.ay;
    EXPECT_EQ(g->KeyboardUsed, !c.moved) << c.ax << "," << c.ay;
  }
}

TEST_F(ControlsJoystickTest, DirectionButtonsReplaceTheStick) {
  g->Settings.JOYUP = 4;
  g->Settings.JOYDOWN = 5;
  g->Settings.JOYLEFT = 6;
  g->Settings.JOYRIGHT = 7;
  g->Settings.JOYA = 9;
  g->Settings.JOYZ = 10;
  g->Settings.JOYE = 11;
  g->Settings.JOYQ = 12;
  device.ax = 30000;  // ignored
  for (auto [button, key] : {std::pair{4, K().KUP}, std::pair{5, K().KDOWN}, std::pair{6, K().KLEFT},
                             std::pair{7, K().KRIGHT}}) {
    g->KeyState.fill(0);
    device.pressed = {button};
    GereJoystick(*g, &device, joy);
    EXPECT_EQ(HeldKeys(), std::vector<int>{key});
  }
}

TEST_F(ControlsJoystickTest, MenuButton) {
  device.pressed = {K().JOYESCAPE};
  GereJoystick(*g, &device, joy);
  EXPECT_EQ(menus, 1);
  EXPECT_TRUE(g->MenuOpen);
  EXPECT_EQ(clock.TotalDelayed(), 100u);
  // Pressed again while the menu is open: it closes.
  GereJoystick(*g, &device, joy);
  EXPECT_EQ(menus, 1);
  EXPECT_FALSE(g->MenuOpen);
  // With the chat line open: the chat line closes, no menu.
  g->ChatInputOpen = true;
  GereJoystick(*g, &device, joy);
  EXPECT_FALSE(g->ChatInputOpen);
  EXPECT_EQ(menus, 1);
  // The keyboard pressed Escape: not the joystick's, nothing happens.
  device.pressed = {};
  g->KeyboardUsed = true;
  g->KeyState[static_cast<std::size_t>(K().KESCAPE)] = 1;
  GereJoystick(*g, &device, joy);
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(clock.TotalDelayed(), 300u);
}

TEST_F(ControlsJoystickTest, ActionButton) {
  device.pressed = {K().JOYSPACE};
  GereJoystick(*g, &device, joy);
  EXPECT_EQ(triggers, std::vector<std::string>{"Appuie sur bouton"});
  EXPECT_EQ(clock.TotalDelayed(), 100u);
  for (bool* flag : {&g->ChatInputOpen, &g->InputMode, &g->MenuOpen, &g->EchangeOpen, &g->InDialogue,
                     &g->CoffreOpen, &g->SelectionActive, &g->PlayerDead}) {
    *flag = true;
    GereJoystick(*g, &device, joy);
    *flag = false;
  }
  EXPECT_EQ(triggers.size(), 1u);
}

TEST_F(ControlsJoystickTest, WalkAndStrikeWithTheJoystickAlone) {
  server.Run(ExpectMessages({Plain("16:Arthur,3,0,7,6,1"), WithToken("5:Arthur,3,7,6,1,1,", TokenKind::Attack),
                             Plain("3:Arthur,3,7,6,1,0")}));
  Connect();
  device.ax = 25000;
  JoyFrames(8);
  EXPECT_EQ(g->Joueur.CaseX, 7);
  device.ax = 0;
  device.pressed = {K().JOYS};
  JoyFrames(1);
  EXPECT_EQ(player->EtatAnim, kAnimAttack);
  device.pressed = {};
  JoyFrames(43);
  EXPECT_EQ(player->EtatAnim, kAnimNormal);
  Finish();
}

}  // namespace
}  // namespace qm::test
