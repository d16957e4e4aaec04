// The surprise balloon: it floats by now and then; a tap opens an offer of money or Tesla
// coins, paid for a watched video.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/runtime.h"
#include "records/wallet.h"

namespace kw {

class RewardsGame;
class TeslaCoins;
class scrGeneratorItem;
class scrSuprisePanel;

class Surprise {
 public:
  struct Handles {
    UiAnimator* const& suprizeBallon;
    scrSuprisePanel* const& suprisePanel;
  };
  // When the balloon comes again, which the frame step counts down.
  struct Timers {
    float& currentSupriseTimer;
    float& supriseTimer;
    std::int32_t& supriseChange;
  };

  Surprise(const Component& owner, const std::vector<scrGeneratorItem*>& gens, Wallet wallet, Handles ui, Timers timers,
           TeslaCoins& coins, RewardsGame& game)
      : owner_(owner), gens_(gens), wallet_(wallet), ui_(ui), timers_(timers), coins_(coins), game_(game) {}

  void OpenSurprisePanel();
  void CloseSurprisePane();
  void WatchAdForSupriseReward(bool isTc);
  void GetSupriseReward(bool isTc);
  void SendSuprise();

 private:
  const Component& owner_;
  const std::vector<scrGeneratorItem*>& gens_;
  Wallet wallet_;
  Handles ui_;
  Timers timers_;
  TeslaCoins& coins_;
  RewardsGame& game_;
};

}  // namespace kw
