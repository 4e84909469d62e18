// The connection: frames read from a byte stream (bytes after a terminator
// stay for the next read), errors instead of endless waits, and a real
// loopback exchange with the test server across a table shift.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "shared/byte_order.h"
#include "shared/connection.h"
#include "shared/net_error.h"
#include "shared/transport.h"

#include <SDL_net.h>
#include "tests/server/test_server.h"
#include "tests/tools/fake_clock.h"
#include "tests/tools/memory_transport.h"
#include "tests/tools/temp_dir.h"

namespace qm {
namespace {

using test::FromHex;

// Turns a hex text into the raw bytes it spells.
std::string Bytes(const std::string& hex) {
  const auto v = FromHex(hex);
  return std::string(v.begin(), v.end());
}

// Builds a fixed key table from 255 bytes computed by a formula, so every test and every
// EncodeFrame call agree on it.
KeyTable TestTable() {
  std::uint8_t wire[255];
  for (int i = 0; i < 255; ++i) wire[i] = static_cast<std::uint8_t>((73 * i + 29) % 256);
  KeyTable t;
  FillKeyTable(t, wire);
  return t;
}

// The memory transport hands out at most chunk bytes per read, so small chunks split frames across
// reads.
std::unique_ptr<Connection> FromBytes(const std::string& bytes, test::FakeClock& clock, std::size_t chunk = 65536) {
  auto c = std::make_unique<Connection>(std::make_unique<test::MemoryTransport>(bytes, chunk), clock);
  c->Keys() = TestTable();
  return c;
}

// Each "read" line of wire.txt names a stream, the text its first frame decodes to, and the bytes
// left after that frame. Every vector is tried with 1-, 3- and 65536-byte reads.
TEST(Connection, ReadVectorsLeaveTheRestUnread) {
  std::ifstream in(std::string(QM_TEST_FIXTURES) + "/wire.txt");
  int seen = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream w(line);
    std::string kind, stream, text, rest;
    w >> kind >> stream >> text >> rest;
    if (kind != "read") continue;
    ++seen;
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{65536}}) {
      test::FakeClock clock;
      auto c = FromBytes(Bytes(stream), clock, chunk);
      EXPECT_EQ(c->ReadMsg(), Bytes(text)) << line;
      const std::string expectRest = Bytes(rest);
      std::string got(expectRest.size(), '\0');
      // The rest is read raw, which proves ReadMsg took no byte past the frame's terminator.
      c->ReadExact(got.data(), got.size());
      EXPECT_EQ(got, expectRest) << line;
      EXPECT_THROW(c->ReadInt32(), NetError) << "nothing more: a closed peer is an error";
    }
  }
  // Exactly four read vectors must be found, so a missing or renamed fixture cannot pass silently.
  EXPECT_EQ(seen, 4);
}

TEST(Connection, ReadMsgPausesFiftyMillisecondsPollDoesNot) {
  test::FakeClock clock;
  const KeyTable t = TestTable();
  // The last two arguments of EncodeFrame are the start and step a sender would draw.
  auto c = FromBytes(EncodeFrame(t, "a", 5, 1) + EncodeFrame(t, "b", 6, 2), clock);
  EXPECT_EQ(c->ReadMsg(), "a");
  EXPECT_EQ(clock.TotalDelayed(), 50u);
  std::string text;
  ASSERT_TRUE(c->PollMsg(text));
  EXPECT_EQ(text, "b");
  EXPECT_EQ(clock.TotalDelayed(), 50u);
}

TEST(Connection, ErrorsInsteadOfWaiting) {
  test::FakeClock clock;
  // A peer that closes in the middle of a frame.
  EXPECT_THROW(FromBytes(Bytes("1d4abd40ff"), clock)->ReadMsg(), NetError);
  // A frame that never ends within the size limit.
  EXPECT_THROW(FromBytes(std::string(Connection::kMaxFrame + 10, 'x'), clock)->ReadMsg(), NetError);
  // A short raw read.
  EXPECT_THROW(FromBytes("abc", clock)->ReadInt32(), NetError);
  // A text with 0xFF cannot be framed.
  std::string sent;
  // The transport's third argument collects every byte the connection writes.
  Connection out(std::make_unique<test::MemoryTransport>("", 65536, &sent), clock);
  EXPECT_THROW(out.SendMsg(std::string("a\xFF" "b")), NetError);
  EXPECT_TRUE(sent.empty());
}

TEST(Connection, SendUsesTheClocksRandomStartAndStep) {
  test::FakeClock clock;
  clock.QueueRandom(221);  // r = 222: the start byte is 0xFF
  clock.QueueRandom(3);
  std::string sent;
  Connection c(std::make_unique<test::MemoryTransport>("", 65536, &sent), clock);
  c.Keys() = TestTable();
  c.SendMsg("OK");
  EXPECT_EQ(sent, EncodeFrame(TestTable(), "OK", 222, 3));
  EXPECT_EQ(static_cast<unsigned char>(sent[0]), 0xFF);
  EXPECT_EQ(sent[1], 'O') << "the byte after a 0xFF start byte travels unscrambled";
}

TEST(Connection, RandomTextsRoundTrip) {
  // Seed 7 makes the random texts, starts and steps the same on every run.
  test::FakeClock clock(7);
  const KeyTable t = TestTable();
  std::string stream, expected[200];
  for (auto& text : expected) {
    const int n = clock.Random(300);
    for (int i = 0; i < n; ++i) text += static_cast<char>(clock.Random(255));  // never 0xFF
    // Starts range from 1 to 252 and steps from 0 to 19.
    stream += EncodeFrame(t, text, 1 + clock.Random(252), clock.Random(20));
  }
  // 7-byte reads split most of the 200 frames across reads.
  auto c = FromBytes(stream, clock, 7);
  for (const auto& text : expected) ASSERT_EQ(c->ReadMsg(), text);
}

TEST(Connection, LoopbackExchangeAcrossATableShift) {
  test::TestServer server;
  server.Run([](test::Session& s) {
    // The server matches the login text against a pattern, so the client's "41,secret" passes.
    s.Expect("clientco:Alice,4.*");
    s.Send("Alice,Warrior");
    // Both sides shift their tables by 'a' at the same point in the exchange; the later frames
    // decode only if the two shifts agree.
    s.Shift('a');
    s.Expect("after shift");
    s.Send("welcome");
    s.Int32(-7);
    s.Send("OK");
  });
  // SDL_net must be initialised before ConnectSdlNet. The inner scope closes the connection before
  // the server is told to finish.
  SDLNet_Init();
  {
    Connection c(ConnectSdlNet("127.0.0.1", server.Port()));
    // The receive timeout keeps a faulty server from hanging the test.
    c.SetReceiveTimeout(5000);
    c.SetReadPause(0);
    c.SendMsg("clientco:Alice,41,secret");
    EXPECT_EQ(c.ReadMsg(), "Alice,Warrior");
    c.ShiftKeyTable('a');
    c.SendMsg("after shift");
    EXPECT_EQ(c.ReadMsg(), "welcome");
    EXPECT_EQ(c.ReadInt32(), -7) << "raw data right after a frame";
    EXPECT_EQ(c.ReadMsg(), "OK");
  }
  EXPECT_TRUE(server.Finish()) << server.Report();
  SDLNet_Quit();
}

TEST(Connection, LoopbackClosedPeerAndTimeout) {
  test::TestServer server;
  server.Run([](test::Session& s) {
    s.Expect("hello");
    s.Raw("\x10\x20");  // half a frame, then the server goes away
  });
  SDLNet_Init();
  Connection c(ConnectSdlNet("127.0.0.1", server.Port()));
  c.SetReceiveTimeout(3000);
  c.SendMsg("hello");
  // Finish waits for the server to end, so the client finds the half frame followed by a closed
  // peer when it reads.
  EXPECT_TRUE(server.Finish()) << server.Report();
  EXPECT_THROW(c.ReadMsg(), NetError);
  EXPECT_TRUE(c.Broken());
  std::string text;
  EXPECT_THROW(c.PollMsg(text), NetError) << "a broken link keeps failing the poll";

  test::TestServer silent;
  // The silent server waits up to 1500 ms for more, longer than the client's 200 ms timeout, so
  // the timeout fires first.
  silent.Run([](test::Session& s) { s.Expect("ping"); std::string t; s.NextWithin(1500, t); });
  Connection d(ConnectSdlNet("127.0.0.1", silent.Port()));
  d.SetReceiveTimeout(200);
  d.SendMsg("ping");
  EXPECT_THROW(d.ReadMsg(), NetError) << "a receive timeout ends the wait";
  EXPECT_TRUE(d.Broken()) << "after a timeout the stream cannot be trusted";
  silent.Finish();
  SDLNet_Quit();
}

}  // namespace
}  // namespace qm
