// The two windows on a real display: their controls, captions, places and
// tab order; label clicks; Enter in the password box; the class window; the
// refusal of text Latin-1 cannot hold.
#include <gmock/gmock.h>

#include "launcher/core/launcher_texts.h"
#include "launcher/core/text_encoding.h"
#include "shared/handoff_file.h"
#include "launcher/ui/background_pictures.h"
#include "launcher/ui/choose_class_form.h"
#include "launcher/ui/fltk_view.h"
#include "launcher/ui/main_form.h"
#include "tests/launcher/launcher_fixture.h"
#include "tests/launcher/ui/display.h"

namespace qm::launcher::test {
namespace {

using ::testing::ElementsAre;
using ui::TFrm_ChooseClass;
using ui::FltkView;
using ui::TFrm_Principal;

// One expected placement per control. The caption is written in Latin-1 and converted to UTF-8
// before comparison, because the toolkit labels hold UTF-8.
struct Geometry {
  Fl_Widget* widget;
  int x, y, w, h;
  const char* latin1Caption;  // nullptr: not checked
};

void ExpectGeometry(const Geometry& g) {
  // Failures are tagged with the caption, or with nothing for unchecked rows, so the failing row
  // can be found.
  SCOPED_TRACE(g.latin1Caption ? g.latin1Caption : "");
  EXPECT_EQ(g.widget->x(), g.x);
  EXPECT_EQ(g.widget->y(), g.y);
  EXPECT_EQ(g.widget->w(), g.w);
  EXPECT_EQ(g.widget->h(), g.h);
  if (g.latin1Caption) {
    // An ASSERT in this void helper returns only from the helper, so the remaining rows are still
    // checked.
    ASSERT_NE(g.widget->label(), nullptr);
    EXPECT_EQ(std::string(g.widget->label()), Latin1ToUtf8(g.latin1Caption));
  }
}

// A click at a point of the window, through the toolkit's event dispatch.
void Click(Fl_Window& window, int x, int y) {
  // The toolkit's event globals are set by hand. Root coordinates are derived from the window
  // position so that widgets reading either kind see the same point.
  Fl::e_x = x;
  Fl::e_y = y;
  Fl::e_x_root = window.x() + x;
  Fl::e_y_root = window.y() + y;
  Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
  Fl::e_state = FL_BUTTON1;
  Fl::handle(FL_PUSH, &window);
  // The button state is cleared before the release, so the release sees no button held.
  Fl::e_state = 0;
  Fl::handle(FL_RELEASE, &window);
}

// A key press sent to the widget that has the focus.
void Key(Fl_Window& window, int key) {
  Fl::e_keysym = key;
  // With empty text and zero length, the event carries no typed character and only the keysym
  // matters.
  Fl::e_text = const_cast<char*>("");
  Fl::e_length = 0;
  Fl::handle(FL_KEYBOARD, &window);
}

TEST(LauncherForms, MainWindowHasItsControls) {
  QM_NEED_DISPLAY();
  TFrm_Principal form;
  EXPECT_EQ(form.w(), 762);
  EXPECT_EQ(form.h(), 600);
  EXPECT_EQ(std::string(form.label()), "Quellmark");
  const Geometry layout[] = {
      {form.Image1, 0, 0, 762, 600, nullptr},
      {form.Memo1, 8, 8, 744, 210, nullptr},
      {form.Label7, 216, 285, 34, 19, text::kLabelLogin},
      {form.Ed_Login, 304, 285, 271, 29, nullptr},
      {form.Label8, 216, 336, 72, 19, text::kLabelPassword},
      {form.Ed_Password, 304, 336, 271, 32, nullptr},
      {form.CB_FullScreen, 185, 391, 15, 13, nullptr},
      {form.Label1, 216, 392, 64, 19, text::kLabelFullScreen},
      {form.CB_Musique, 366, 392, 15, 13, nullptr},
      {form.Label2, 392, 392, 54, 19, text::kLabelMusic},
      {form.CB_Son, 523, 392, 15, 13, nullptr},
      {form.Label3, 552, 392, 25, 19, text::kLabelSound},
      {form.Label4, 160, 440, 158, 19, "Transparence fen\xEAtre : "},
      {form.Ed_Transparence, 352, 437, 52, 23, nullptr},
      {form.Label5, 506, 440, 61, 19, text::kLabelJoystick},
      {form.CB_Joystick, 584, 438, 104, 22, nullptr},
      {form.Label6, 248, 504, 76, 19, "R\xE9solution :"},
      {form.CB_Zoom, 350, 500, 168, 24, nullptr},
      {form.Bt_Launch, 120, 544, 137, 25, "Lancer"},
      {form.Bt_RedefineKeys, 352, 544, 137, 25, "R\xE9\x64\xE9\x66inir les touches"},
      {form.Bt_SupprPersonnage, 544, 544, 153, 25, "Supprimer le personnage"},
  };
  for (const auto& g : layout) ExpectGeometry(g);
  EXPECT_EQ(form.Bt_Launch->labelfont(), FL_HELVETICA_BOLD);
  EXPECT_EQ(form.Ed_Login->textsize(), 15);

  // Only the picture and the message pane are visible at first.
  EXPECT_TRUE(form.Image1->visible());
  EXPECT_TRUE(form.Memo1->visible());
  // Every child other than the picture and the message pane starts hidden. The index is printed so
  // a failing child can be found.
  for (int i = 0; i < form.children(); ++i) {
    Fl_Widget* c = form.child(i);
    if (c != form.Image1 && c != form.Memo1) {
      EXPECT_FALSE(c->visible()) << i;
    }
  }
  form.ShowControls();
  for (int i = 0; i < form.children(); ++i) EXPECT_TRUE(form.child(i)->visible()) << i;

  // The drop-down lists.
  ASSERT_EQ(form.CB_Joystick->size() - 1, 11);
  EXPECT_EQ(std::string(form.CB_Joystick->menu()[0].label()), "Pas de joystick");
  EXPECT_EQ(std::string(form.CB_Joystick->menu()[1].label()), Latin1ToUtf8("Joystick N\xB0" "1"));
  EXPECT_EQ(std::string(form.CB_Joystick->menu()[9].label()), Latin1ToUtf8("Joystick N\xB0" "9"));
  EXPECT_EQ(std::string(form.CB_Joystick->menu()[10].label()), "");
  ASSERT_EQ(form.CB_Zoom->size() - 1, 5);
  const char* zooms[] = {"Automatique", "320*240", "640*480", "960*720", "1280*960"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(std::string(form.CB_Zoom->menu()[i].label()), zooms[i]);

  // Tab order: the focusable controls come in this order among the children.
  const auto order = form.TabOrder();
  ASSERT_EQ(order.size(), 12u);
  EXPECT_EQ(order[0], form.Ed_Login);
  EXPECT_EQ(order[1], form.Ed_Password);
  EXPECT_EQ(order[8], form.Memo1);
  int last = -1;
  for (Fl_Widget* w : order) {
    const int at = form.find(w);
    EXPECT_GT(at, last);
    last = at;
  }
}

TEST(LauncherForms, LabelClickTogglesItsBox) {
  QM_NEED_DISPLAY();
  TFrm_Principal form;
  form.ShowControls();
  form.show();
  Pump();
  FltkView view(form);
  OptionControls o;
  o.FullScreen = true;
  o.Music = false;
  o.Sound = true;
  o.Zoom = 2;
  o.Joystick = 3;
  o.Transparence = "4\xE9";
  // SetOptions shows each box's state in its label: "x" when checked, and empty or null when not.
  view.SetOptions(o);
  EXPECT_EQ(std::string(form.CB_FullScreen->label()), "x");
  EXPECT_EQ(std::string(form.CB_Musique->label() ? form.CB_Musique->label() : ""), "");

  // The click points are taken from the layout. For example, Label2 spans x 392 to 446, so x 402
  // lands inside it.
  Click(form, 392 + 10, 392 + 9);  // "Musique"
  EXPECT_EQ(form.CB_Musique->value(), 1);
  EXPECT_EQ(std::string(form.CB_Musique->label()), "x");
  Click(form, 216 + 5, 392 + 9);  // "Fullscreen"
  EXPECT_EQ(form.CB_FullScreen->value(), 0);
  EXPECT_EQ(std::string(form.CB_FullScreen->label()), "");
  Click(form, 552 + 5, 392 + 9);  // "Son"
  // Two clicks on the same label bring the box back to checked.
  Click(form, 552 + 5, 392 + 9);
  EXPECT_EQ(form.CB_Son->value(), 1);
  // Clicking the box itself works the same.
  Click(form, 366 + 7, 392 + 6);
  EXPECT_EQ(form.CB_Musique->value(), 0);
  EXPECT_EQ(std::string(form.CB_Musique->label() ? form.CB_Musique->label() : ""), "");

  // Escape does not close the launcher.
  Key(form, FL_Escape);
  EXPECT_TRUE(form.shown());

  // The clicked boxes read back with their new values, while Zoom, Joystick and the Latin-1
  // Transparence bytes round-trip unchanged.
  const OptionControls back = view.Options();
  EXPECT_FALSE(back.FullScreen);
  EXPECT_FALSE(back.Music);
  EXPECT_TRUE(back.Sound);
  EXPECT_EQ(back.Zoom, 2);
  EXPECT_EQ(back.Joystick, 3);
  EXPECT_EQ(back.Transparence, "4\xE9");
  form.hide();
}

TEST(LauncherForms, TextOutsideLatin1IsRefused) {
  QM_NEED_DISPLAY();
  TFrm_Principal form;
  int refused = 0;
  form.OnRefusedInput = [&] { ++refused; };
  form.Ed_Login->value("bob");
  form.Ed_Login->do_callback();
  // Text that Latin-1 cannot hold is refused once, and the box returns to its previous value.
  form.Ed_Login->value("bob\xE2\x82\xAC");  // the euro sign
  form.Ed_Login->do_callback();
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(std::string(form.Ed_Login->value()), "bob");
  // Accented letters that fit in Latin-1 are accepted, and the view hands them back as Latin-1
  // bytes.
  form.Ed_Password->value("\xC3\xA9t\xC3\xA9");  // "été" fits
  form.Ed_Password->do_callback();
  EXPECT_EQ(refused, 1);
  FltkView view(form);
  EXPECT_EQ(view.Password(), "\xE9t\xE9");
  EXPECT_EQ(view.Login(), "bob");
  view.ClearPassword();
  EXPECT_EQ(view.Password(), "");

  // AddLog takes Latin-1 while the pane holds UTF-8. Lines are joined by a newline, with none
  // after the last.
  view.AddLog("V\xE9rifie : a");
  view.AddLog("b");
  EXPECT_EQ(form.MemoText(), "V\xC3\xA9rifie : a\nb");
}

// The whole launch from the window: Enter in the password box checks the
// account with the test server, starts the client and closes the window.
TEST(LauncherForms, EnterInThePasswordBoxLaunches) {
  QM_NEED_DISPLAY();
  qm::test::TempDir dir;
  ::mkdir((dir.Path() + "Client").c_str(), 0755);
  qm::test::WriteFile(dir.Path() + "Client/client", kOldClient);
  TestServer server;
  LauncherWorld world;
  world.Revision = 2;
  world.Files[qm::test::kClientItem] = kOldClient;
  world.Accounts["bob,pw"] = "Bob||0";
  world.News = "Bonne partie";
  server.Run([world](Session& s) { qm::test::ServeLauncher(s, world); });

  TFrm_Principal form;
  FltkView view(form);
  LoopbackNet net(server.Port());
  FakeProcesses processes(dir.Path() + "Client/SDL_Extract.dll");
  qm::test::FakeClock clock;
  Launcher launcher(view, net, processes, clock, {dir.Path(), dir.Path() + "launcher"});
  // The five-second receive timeout turns a stalled exchange into a failure rather than a hang.
  launcher.SetReceiveTimeout(5000);
  form.OnLoginKeyDown = [&](int key) { return launcher.Ed_LoginKeyDown(key); };
  form.OnPasswordKeyDown = [&](int key) { return launcher.Ed_PasswordKeyDown(key); };
  launcher.FormCreate();
  form.show();
  Pump();
  // One timer tick runs the whole start-up. Afterwards the login box is visible, has the focus,
  // and the news is in the pane.
  launcher.Timer1Timer();
  ASSERT_TRUE(form.Ed_Login->visible());
  EXPECT_EQ(Fl::focus(), form.Ed_Login);
  EXPECT_NE(form.MemoText().find("Bonne partie"), std::string::npos);

  form.Ed_Login->value("bob");
  // An ordinary key press starts nothing; only Enter launches.
  Key(form, 'a');  // an ordinary key stays with the box
  EXPECT_TRUE(processes.started.empty());
  Key(form, FL_Tab);
  EXPECT_EQ(Fl::focus(), form.Ed_Password);
  form.Ed_Password->value("pw");
  // Enter in the password box checks the account, starts the client program, hides the window and
  // disables the launch button.
  Key(form, FL_Enter);
  EXPECT_THAT(processes.started, ElementsAre(dir.Path() + "Client/client"));
  EXPECT_FALSE(form.shown());
  EXPECT_FALSE(form.Bt_Launch->active());
  const auto info = LitFichierLancement(dir.Path() + "Client/SDL_Extract.dll", std::time(nullptr));
  ASSERT_TRUE(info);
  // The hand-off file holds the player name as the server returned it ("Bob" from "Bob||0"), not
  // as it was typed. It also holds the screen size in DecalageX and DecalageY.
  EXPECT_EQ(info->PlayerName, "Bob");
  EXPECT_EQ(info->DecalageX, Fl::w());
  EXPECT_EQ(info->DecalageY, Fl::h());
  // FormClose ends the connection, so the server can see its session finish.
  launcher.FormClose();
  EXPECT_TRUE(server.Finish()) << server.Report();
}

TEST(LauncherForms, ClassWindow) {
  QM_NEED_DISPLAY();
  TFrm_ChooseClass form;
  EXPECT_EQ(form.w(), 567);
  EXPECT_EQ(form.h(), 343);
  EXPECT_EQ(std::string(form.label()), Latin1ToUtf8("S\xE9lection classe de personnage"));
  // The panel, list and picture are 569 high, taller than the 343-high window.
  const Geometry layout[] = {
      {form.Panel1, 0, 0, 567, 569, nullptr},
      {form.LB_ChooseClasse, 0, 0, 129, 569, nullptr},
      {form.Image1, 129, 0, 438, 569, nullptr},
      {form.Lbl_ForceIni, 144, 8, 113, 12, "Force Initial : "},
      {form.Lbl_DextIni, 144, 32, 141, 12, "Dexterite Initial : "},
      {form.Lbl_ConstIni, 144, 56, 162, 12, "Constitution Initial : "},
      {form.Lbl_MagieIni, 144, 80, 113, 12, "Magie Initial : "},
      {form.Lbl_lvlMax, 144, 112, 85, 12, "Niveau Max :"},
      {form.Lbl_lvluppoint, 144, 136, 127, 12, "Point par lvl up :"},
      {form.Bt_Launch, 248, 296, 193, 25, "Choisir cette classe"},
  };
  for (const auto& g : layout) ExpectGeometry(g);

  // Fields run: name, maximum level, points per level, force, dexterity, constitution, magic. A
  // value of -1 is shown as "Infinie", so Guerrier's -1 magic and Mage's -1 level both read that
  // way.
  TClasseInfo a{"Guerrier", 50, 3, 10, 5, 8, -1};
  TClasseInfo b{"@Mage \xE9", -1, 5, 2, 4, 3, 12};
  form.Fill({a, b});
  EXPECT_EQ(form.Selected(), 0);
  EXPECT_THAT(form.LabelTexts(), ElementsAre("Force Initial : 10", "Dexterite Initial : 5", "Constition Initial : 8",
                                             "Magie Initial : Infinie", "Niveau Max : 50", "Point par lvl up : 3"));
  form.LB_ChooseClasse->select(2);
  form.LB_ChooseClasse->do_callback();
  EXPECT_EQ(form.Selected(), 1);
  EXPECT_EQ(form.LabelTexts()[4], "Niveau Max : Infinie");
  // A name with "@" is shown as it is, not taken as a format.
  EXPECT_EQ(std::string(form.LB_ChooseClasse->text(2)), "@." + Latin1ToUtf8("@Mage \xE9"));

  // Shown modally; Enter presses the default button, which closes it.
  Fl::add_timeout(0.2, [](void* f) {
    auto* w = static_cast<TFrm_ChooseClass*>(f);
    Key(*w, FL_Enter);
  }, &form);
  form.ShowModal();
  EXPECT_FALSE(form.shown());
  EXPECT_EQ(form.Selected(), 1);

  // An empty list selects nothing and keeps the layout's texts.
  TFrm_ChooseClass empty;
  empty.Fill({});
  EXPECT_EQ(empty.Selected(), -1);
  EXPECT_EQ(empty.LabelTexts()[0], "Force Initial : ");
}

TEST(LauncherForms, BackgroundPictures) {
  // Each picture holds three bytes per pixel, so its size is width times height times 3. This test
  // needs no display.
  EXPECT_EQ(ui::MainBackground().size(), 761u * 600u * 3u);
  EXPECT_EQ(ui::ClassBackground().size(), 436u * 344u * 3u);
  EXPECT_EQ(ui::MainBackground(), ui::MainBackground()) << "the same picture every time";
}

}  // namespace
}  // namespace qm::launcher::test
