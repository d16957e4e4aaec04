// Tells a screen reader what the game did, through one polite live label: the money paid,
// milestones passed, Tesla coins, boost and level won, gathered and said at most once every
// few seconds so that a running empire does not talk without end.
#pragma once
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "engine/ui.h"
#include "records/bigint.h"

namespace kw {

class scrAnnouncer : public Component {
 public:
  static constexpr double kEverySeconds = 5;
  UiText* announcer = nullptr;
  // The words, by text id: paid, milestone, coins, boost, level.
  std::vector<int> textIds;

  void OnStart() override;
  void OnFrame() override;

 private:
  struct Seen {
    BigInt earned = 0;
    std::vector<std::int32_t> milestones;  // each row's next milestone
    std::int32_t teslaCoin = 0;
    float boost = 0;
    BigInt level = 0;
  };
  Seen Look() const;
  std::string Word(size_t i) const;
  Seen seen_;
  double since_ = 0;
};

}  // namespace kw
