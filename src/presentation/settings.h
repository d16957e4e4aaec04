// The pop-up panels and tab pages with their button highlights, and the settings: sound,
// music, notifications, language and notation, saved as they change.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/runtime.h"

namespace kw {

class scrLanguageDatabase;

class Panels {
 public:
  struct Handles {
    UiSound* const& clickSound;
    // The bottom bar's highlights of the menu, the market and the boost panel.
    UiImage* const& MenuButtonBack;
    UiImage* const& MarketButtonBack;
    UiImage* const& BoostButtonBack;
  };

  Panels(Handles ui, UiNode*& currentOpenPanel, UiNode*& currentOpenTab)
      : ui_(ui), currentOpenPanel_(currentOpenPanel), currentOpenTab_(currentOpenTab) {}

  void PanelToggle(UiNode* _panel);
  void TabToggle(UiNode* _tab);

 private:
  Handles ui_;
  UiNode*& currentOpenPanel_;
  UiNode*& currentOpenTab_;
};

// The settings' one request of the game in play: every amount on screen again, in the
// notation just chosen.
class NotationChange {
 public:
  virtual void NotationChanged() = 0;

 protected:
  ~NotationChange() = default;
};

class Settings {
 public:
  struct Handles {
    UiSound* const& clickSound;
    UiSound* const& bgMusic;
    UiToggle* const& soundToggle;
    UiToggle* const& musicToggle;
    UiToggle* const& notificationToggle;
    UiDropdown* const& languageSelector;
    UiDropdown* const& notationSelector;
    const std::vector<int>& notationTextIds;  // the notations' names, in Notation order
    scrLanguageDatabase* const& languageDatabase;
  };
  // The choices, as the game keeps them.
  struct Flags {
    bool& isSoundOn;
    bool& isMusicOn;
    bool& isNotificationOn;
    std::int32_t& languageId;
  };

  Settings(const Component& owner, Handles ui, Flags flags, NotationChange& game)
      : owner_(owner), ui_(ui), flags_(flags), game_(game) {}

  void SelectLanguage(int lang);
  void SaveSettings();
  void HandleSettings();
  void ShowNotationOptions();
  void RateUs();

 private:
  const Component& owner_;
  Handles ui_;
  Flags flags_;
  NotationChange& game_;
};

}  // namespace kw
