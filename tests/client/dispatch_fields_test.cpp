// Taking a server message apart: numbers, fields in order, the last field
// taking the rest, missing fields; and the character cache with its layer
// conversion.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "client/link/character_cache.h"
#include "client/link/message_fields.h"

namespace qm {
namespace {

// The table pins the accepted form: an optional sign, then decimal digits only, with leading zeros
// allowed. Spaces, hex, "$", decimals and double signs all throw. The int32 bounds are exact, so
// one past either bound throws. The value column is read only for rows marked ok32.
TEST(DispatchNumbers, ValidAndInvalidFields) {
  struct {
    const char* text;
    bool ok32;
    std::int64_t value;
  } cases[] = {
      {"0", true, 0},
      {"42", true, 42},
      {"-7", true, -7},
      {"+7", true, 7},
      {"007", true, 7},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483648LL},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"+", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"1a", false, 0},
      {"0x10", false, 0},
      {"$10", false, 0},
      {"1.5", false, 0},
      {"--1", false, 0},
      {"99999999999999999999999", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.ok32) {
      EXPECT_EQ(ParseInt32(c.text), c.value);
    } else {
      EXPECT_THROW(ParseInt32(c.text), DispatchError);
    }
  }
}

// 5000000000 does not fit in 32 bits, so it proves the wider path. The bounds are exact here too:
// one past min or max throws.
TEST(DispatchNumbers, SixtyFourBitRange) {
  EXPECT_EQ(ParseInt64("5000000000"), 5000000000LL);
  EXPECT_EQ(ParseInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(ParseInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
  EXPECT_THROW(ParseInt64("9223372036854775808"), DispatchError);
  EXPECT_THROW(ParseInt64("-9223372036854775809"), DispatchError);
}

// A 100000-character field still gives an error message under 100 characters, so the message
// quotes the bad field cut short.
TEST(DispatchNumbers, AHugeBadFieldIsQuotedShort) {
  try {
    ParseInt32(std::string(100000, 'x'));
    FAIL();
  } catch (const DispatchError& e) {
    EXPECT_LT(std::string(e.what()).size(), 100u);
  }
}

// Fields are read in order, split at commas. Rest takes everything left, commas included, after
// which the reader is exhausted and any further read throws.
TEST(DispatchFields, InOrderWithTheLastTakingTheRest) {
  MessageFields f("Bob,10,-12,a text, with, commas");
  EXPECT_EQ(f.Text(), "Bob");
  EXPECT_EQ(f.Int32(), 10);
  EXPECT_EQ(f.Int32(), -12);
  EXPECT_EQ(f.Rest(), "a text, with, commas");
  EXPECT_TRUE(f.Exhausted());
  EXPECT_THROW(f.Text(), DispatchError);
}

TEST(DispatchFields, EmptyFieldsAndMissingOnes) {
  // Two commas give two empty fields and then an empty rest, not a failure.
  MessageFields a(",,");
  EXPECT_EQ(a.Text(), "");
  EXPECT_EQ(a.Text(), "");
  EXPECT_EQ(a.Rest(), "");

  // A field that is not there is not an empty one.
  MessageFields b("Bob");
  EXPECT_EQ(b.Text(), "Bob");
  EXPECT_THROW(b.Int32(), DispatchError);
  MessageFields c("Bob");
  EXPECT_EQ(c.Text(), "Bob");
  EXPECT_THROW(c.Rest(), DispatchError);

  // A number that should stand last takes the rest, so a trailing field spoils it.
  MessageFields d("4,5,6");
  EXPECT_EQ(d.Int32(), 4);
  EXPECT_THROW(d.RestInt32(), DispatchError);

  // Even an empty message has a rest, and it is the empty string.
  MessageFields e("");
  EXPECT_EQ(e.Rest(), "");
}

TEST(CharacterCacheTest, ConvertsTheLayer) {
  struct {
    std::int32_t in, out;
  } cases[] = {{-1, 4}, {0, 0}, {1, 3}, {2, 2}, {-5, -5}, {4, 4}};
  for (const auto& c : cases) EXPECT_EQ(ConvertCouche(c.in), c.out) << c.in;
}

TEST(CharacterCacheTest, KeyedByNameWithFieldsThatCannotShift) {
  CharacterCache cache;
  CharacterDescription d;
  d.Groupe = "a,b=c";
  d.Guilde = "=";
  d.Chipset = "Chipset\\x,y.png";
  d.Couche = 3;
  d.Vie = 40;
  // Commas and equals signs inside keys and values are kept whole, and lookup is case-sensitive.
  cache.Put("Bob=1,2", d);
  cache.Put("Bob", CharacterDescription{});
  ASSERT_NE(cache.Find("Bob=1,2"), nullptr);
  EXPECT_EQ(cache.Find("Bob=1,2")->Groupe, "a,b=c");
  EXPECT_EQ(cache.Find("Bob=1,2")->Chipset, "Chipset\\x,y.png");
  EXPECT_EQ(cache.Find("Bob=1,2")->Couche, 3);
  EXPECT_EQ(cache.Find("Bob")->Vie, 0);
  EXPECT_EQ(cache.Find("bob"), nullptr);

  d.Vie = 7;
  cache.Put("Bob=1,2", d);  // replaces
  EXPECT_EQ(cache.Count(), 2u);
  EXPECT_EQ(cache.Find("Bob=1,2")->Vie, 7);
  // Erase reports whether an entry was there, so the second call gives false.
  EXPECT_TRUE(cache.Erase("Bob"));
  EXPECT_FALSE(cache.Erase("Bob"));
  EXPECT_EQ(cache.Count(), 1u);
}

}  // namespace
}  // namespace qm
