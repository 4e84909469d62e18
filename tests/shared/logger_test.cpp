/*
 * Starts the global logger from a program path and checks the derived log name and folder. It
 * checks the line format for errors, warnings and the start and stop lines, and that a second
 * start truncates the file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "shared/logger.h"
#include "tests/tools/temp_dir.h"

namespace qm {
namespace {

TEST(Logger, LinesAndRestart) {
  test::TempDir dir;
  StartLog(dir / "client");
  ASSERT_NE(Log, nullptr);
  EXPECT_EQ(Log->FilePath(), dir / "client.log");
  EXPECT_EQ(Log->ApplicationName(), "client");
  EXPECT_EQ(Log->ApplicationPath(), dir.Path());
  LogError("Erreur initialisation SDL", "Initialisation");
  Log->LogWarning("two\nlines", "Test");
  StopLog();
  EXPECT_EQ(Log, nullptr);
  // StopLog has cleared the global, so this call must add nothing; a fifth line would fail the
  // regex below.
  LogError("no logger: ignored", "x");

  const std::string text = test::ReadFile(dir / "client.log");
  const std::regex expected(
      "STATUS INFO : @ \\d\\d:\\d\\d MSG : Starting Application IN : Initialization\r\n"
      "\\*\\*\\* ERROR \\*\\*\\* : @ \\d\\d:\\d\\d MSG : Erreur initialisation SDL IN : Initialisation\r\n"
      "=== WARNING === : @ \\d\\d:\\d\\d MSG : two\nlines IN : Test\r\n"
      "STATUS INFO : @ \\d\\d:\\d\\d MSG : Terminating Application IN : Finalization\r\n");
  EXPECT_TRUE(std::regex_match(text, expected)) << text;

  StartLog(dir / "client");
  StopLog();
  const std::string second = test::ReadFile(dir / "client.log");
  EXPECT_EQ(std::count(second.begin(), second.end(), '\n'), 2) << "a new start empties the file";
  TLogger other(dir / "prog.bin");
  // The log name replaces the program path's extension with .log, in the same folder.
  EXPECT_EQ(other.FilePath(), dir / "prog.log");
  EXPECT_THROW(TLogger(dir / "missing/client"), std::runtime_error);
}

}  // namespace
}  // namespace qm
