// The device of a host without one (the headless game, the driver, tests): every request the
// game makes is recorded; the back key and a quit are held for the host to act on after the
// frame, as a device's own event loop would.
#pragma once
#include <string>
#include <vector>

#include "platform/os.h"

namespace kw {

class RecordingOs : public OperatingSystem {
 public:
  struct Display {
    bool reduceMotion = false;
    bool highContrast = false;
    int textPercent = 100;
    bool operator==(const Display&) const = default;
  };

  void MoveTaskToBack() override {
    ++movedToBack;
    toBackPending_ = true;
  }
  void Quit() override {
    ++quits;
    quitPending_ = true;
  }
  void OpenUrl(const std::string& url) override { urls.push_back(url); }
  void ShowSaveScreen(const std::string& screen) override { screens.push_back(screen); }
  void Vibrate(int milliseconds) override {
    ++buzzes;
    lastBuzzMilliseconds = milliseconds;
  }
  bool PrefersReducedMotion() override { return prefersReducedMotion; }
  void ApplyDisplay(bool reduceMotion, bool highContrast, int textPercent) override {
    displays.push_back({reduceMotion, highContrast, textPercent});
  }

  // True once for each back key or quit asked since the last take.
  bool TakeMoveToBack() { return Take(toBackPending_); }
  bool TakeQuit() { return Take(quitPending_); }
  bool QuitPending() const { return quitPending_; }

  // What the device answers.
  bool prefersReducedMotion = false;

  // What was asked, in order.
  int movedToBack = 0;
  int quits = 0;
  std::vector<std::string> urls;
  std::vector<std::string> screens;
  // Counted, not listed: an automated player buys millions of times.
  int buzzes = 0;
  int lastBuzzMilliseconds = 0;
  std::vector<Display> displays;

 private:
  static bool Take(bool& flag) {
    const bool was = flag;
    flag = false;
    return was;
  }
  bool toBackPending_ = false;
  bool quitPending_ = false;
};

}  // namespace kw
