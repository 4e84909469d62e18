/*
 * Writes time-stamped log lines to a file named after the program, through one process-wide
 * TLogger that StartLog creates and StopLog frees. The free LogError forwards to that logger only
 * while it exists. Each entry is built as one string, written in one call and flushed at once.
 */
#include "shared/logger.h"

#include <ctime>
#include <stdexcept>

namespace qm {

TLogger* Log = nullptr;

TLogger::TLogger(const std::string& programPath) {
  // The path is split at its last '/': "/opt/q/client.bin" gives the folder "/opt/q/" and the name
  // "client.bin". A path without '/' gives "./" and the whole path as the name.
  const auto slash = programPath.rfind('/');
  applicationPath_ = slash == std::string::npos ? std::string("./") : programPath.substr(0, slash + 1);
  applicationName_ = slash == std::string::npos ? programPath : programPath.substr(slash + 1);
  std::string base = applicationName_;
  // Only the text after the last dot is dropped, so "client.bin" logs to "client.log", while
  // "a.b.c" logs to "a.b.log".
  const auto dot = base.rfind('.');
  if (dot != std::string::npos) base.erase(dot);
  filePath_ = applicationPath_ + base + ".log";
  file_ = std::fopen(filePath_.c_str(), "wb");
  if (!file_) throw std::runtime_error("cannot create " + filePath_);
}

TLogger::~TLogger() {
  if (file_) std::fclose(file_);
}

void TLogger::Write(std::string_view prefix, std::string_view message, std::string_view area) {
  if (!file_) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char hhmm[8];
  // The eight-byte buffer holds "HH:MM" plus its terminator.
  std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", local.tm_hour, local.tm_min);
  std::string line;
  // The 24 extra bytes cover the time and the fixed separators, so the appends below do not
  // reallocate.
  line.reserve(prefix.size() + message.size() + area.size() + 24);
  line.append(prefix).append(hhmm).append(" MSG : ").append(message).append(" IN : ").append(area).append("\r\n");
  // A failed write must not take the program down with it.
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fflush(file_);
}

void TLogger::LogError(std::string_view message, std::string_view area) { Write("*** ERROR *** : @ ", message, area); }
void TLogger::LogStatus(std::string_view message, std::string_view area) { Write("STATUS INFO : @ ", message, area); }
void TLogger::LogWarning(std::string_view message, std::string_view area) {
  Write("=== WARNING === : @ ", message, area);
}

void StartLog(const std::string& programPath) {
  // A second StartLog first writes the closing line to the previous file and frees that logger.
  StopLog();
  // If the constructor throws, Log stays null, because StopLog has already cleared it.
  Log = new TLogger(programPath);
  Log->LogStatus("Starting Application", "Initialization");
}

void StopLog() {
  if (!Log) return;
  Log->LogStatus("Terminating Application", "Finalization");
  delete Log;
  Log = nullptr;
}

void LogError(std::string_view message, std::string_view area) {
  if (Log) Log->LogError(message, area);
}

}  // namespace qm
