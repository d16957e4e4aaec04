// What the game asks of the device's operating system.
#pragma once
#include <string>

namespace kw {

class OperatingSystem {
 public:
  virtual ~OperatingSystem() = default;
  // The back key: the task goes to the background; the host then delivers the pause.
  virtual void MoveTaskToBack() = 0;
  virtual void Quit() = 0;
  virtual void OpenUrl(const std::string& url) = 0;
  // The device's own screens for the save: "backups", "export", "import", "saveFile",
  // "loadFile" or "send". Hosts without them (the headless driver, tests) have nothing to show.
  virtual void ShowSaveScreen(const std::string& /*screen*/) {}
  // A short buzz, where the device has it.
  virtual void Vibrate(int /*milliseconds*/) {}
  // Whether the device asks for reduced motion.
  virtual bool PrefersReducedMotion() { return false; }
  // How the screen is to look: reduced motion, the high-contrast theme, the text size.
  virtual void ApplyDisplay(bool /*reduceMotion*/, bool /*highContrast*/, int /*textPercent*/) {}
};

}  // namespace kw
