// The client's log file: one line per entry, written and flushed at once, so
// the file is complete even after an abrupt end. Never give it a password or
// the login line.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace qm {

class TLogger {
 public:
  // Logs to <program folder>/<program name>.log ("client" gives "client.log"),
  // emptied at creation. Throws std::runtime_error when it cannot be created.
  explicit TLogger(const std::string& programPath);
  ~TLogger();
  TLogger(const TLogger&) = delete;
  TLogger& operator=(const TLogger&) = delete;

  void LogError(std::string_view message, std::string_view area);
  void LogStatus(std::string_view message, std::string_view area);
  void LogWarning(std::string_view message, std::string_view area);

  const std::string& ApplicationName() const { return applicationName_; }
  const std::string& ApplicationPath() const { return applicationPath_; }
  const std::string& FilePath() const { return filePath_; }

 private:
  void Write(std::string_view prefix, std::string_view message, std::string_view area);

  std::string applicationName_;
  std::string applicationPath_;
  std::string filePath_;
  FILE* file_ = nullptr;
};

// The one logger of the process; null before StartLog and after StopLog.
extern TLogger* Log;

// Module start and end: create the logger with "Starting Application", and
// write "Terminating Application" then free it.
void StartLog(const std::string& programPath);
void StopLog();

// Shorthands that do nothing when no logger exists (tests, the launcher).
void LogError(std::string_view message, std::string_view area);

}  // namespace qm
