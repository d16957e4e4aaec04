// Plain log lines at three levels. The exact lines are part of the game's behaviour.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kw {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  virtual ~Log() = default;
  virtual void Write(LogLevel level, std::string_view line) = 0;
  void Info(std::string_view line) { Write(LogLevel::Info, line); }
  void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
  void Error(std::string_view line) { Write(LogLevel::Error, line); }
};

struct LogLine {
  LogLevel level;
  std::string text;
};

// Keeps every line (tests read them; front ends drain them).
class CapturingLog : public Log {
 public:
  void Write(LogLevel level, std::string_view line) override { lines_.push_back({level, std::string(line)}); }
  const std::vector<LogLine>& Lines() const { return lines_; }
  std::vector<LogLine> Take() { return std::exchange(lines_, {}); }
  bool Contains(std::string_view text) const {
    for (auto& l : lines_)
      if (l.text == text) return true;
    return false;
  }
  int Count(std::string_view text) const {
    int n = 0;
    for (auto& l : lines_) n += l.text == text;
    return n;
  }
  void Clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
};

}  // namespace kw
