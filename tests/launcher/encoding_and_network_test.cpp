// The Latin-1 edge of the window layer, and the network start's guard
// against a closed connection ending the launcher.
#include <signal.h>

#include <gtest/gtest.h>

#include "launcher/core/net_starter.h"
#include "launcher/core/text_encoding.h"

namespace qm::launcher::test {
namespace {

TEST(TextEncoding, Latin1RoundTripsThroughUtf8) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  const std::string utf8 = Latin1ToUtf8(all);
  EXPECT_EQ(Latin1ToUtf8("R\xE9solution"), "R\xC3\xA9solution");
  EXPECT_EQ(Latin1ToUtf8("N\xB0"), "N\xC2\xB0");
  ASSERT_TRUE(Utf8ToLatin1(utf8));
  EXPECT_EQ(*Utf8ToLatin1(utf8), all);
}

TEST(TextEncoding, TextOutsideLatin1IsRefused) {
  const char* refused[] = {
      "\xE2\x82\xAC",      // euro sign
      "\xC5\x93",          // oe ligature
      "\xF0\x9F\x98\x80",  // emoji
      "\xC3",              // cut short
      "\xC3\x28",          // bad continuation
      "\xE9",              // Latin-1 given as UTF-8
      "\xC0\x80",          // overlong NUL
  };
  for (const char* t : refused) EXPECT_FALSE(Utf8ToLatin1(t)) << t;
  EXPECT_EQ(Utf8ToLatin1(""), std::string());
}

TEST(NetStarter, StartingTheNetworkIgnoresBrokenPipes) {
  struct sigaction old {};
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  ::sigaction(SIGPIPE, &dfl, &old);
  auto net = MakeSdlNetStarter();
  ASSERT_TRUE(net->InitSdl());
  ASSERT_TRUE(net->InitNet());
  struct sigaction now {};
  ::sigaction(SIGPIPE, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
  net->QuitNet();
  net->QuitSdl();
  ::sigaction(SIGPIPE, &old, nullptr);
}

}  // namespace
}  // namespace qm::launcher::test
