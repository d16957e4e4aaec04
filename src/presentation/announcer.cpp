/*
 * Compares a snapshot of the game with the one from the last look and speaks the differences as
 * one text. OnStart takes the first snapshot, so progress already there is not announced; OnFrame
 * then looks again once kEverySeconds have built up.
 */
#include "presentation/announcer.h"

#include "generators/scrGeneratorItem.h"
#include "presentation/game_view.h"
#include "presentation/statistics.h"
#include "records/CurrentyConvert.h"

namespace kw {

namespace {
// Positions in textIds, so both must keep the same order.
enum Word : size_t { kPaid, kMilestone, kCoins, kBoost, kLevel };
}  // namespace

scrAnnouncer::Seen scrAnnouncer::Look() const {
  Seen s;
  const GameView* gm = GameView::Current();
  if (!gm) return s;
  if (gm->statistics) s.earned = gm->statistics->moneyEarned;
  // A missing row still adds a 0, which keeps each index in step with gm->gens.
  for (const scrGeneratorItem* row : gm->gens) s.milestones.push_back(row ? row->nextEvolveVal : 0);
  s.teslaCoin = gm->teslaCoin;
  s.boost = gm->currentBoostDuration;
  s.level = gm->currentLevel;
  return s;
}

std::string scrAnnouncer::Word(size_t i) const {
  const GameView* gm = GameView::Current();
  if (!gm || i >= textIds.size()) return {};
  return gm->Translation(textIds[i]);
}

void scrAnnouncer::OnStart() { seen_ = Look(); }

void scrAnnouncer::OnFrame() {
  since_ += DeltaTime();
  if (since_ < kEverySeconds || !announcer) return;
  since_ = 0;
  const Seen now = Look();
  const GameView* gm = GameView::Current();
  std::string say;
  auto add = [&say](const std::string& part) {
    if (!say.empty()) say += ". ";
    say += part;
  };
  // The level is spoken as its new value, while money and coins are spoken as gains: earned going
  // from 100 to 350 announces 250.
  if (now.level > seen_.level) add(Word(kLevel) + " " + ToDecimal(now.level));
  if (now.earned > seen_.earned) add(Word(kPaid) + " " + CurrentyConvert::FormatBigInt(now.earned - seen_.earned));
  for (size_t i = 0; gm && i < now.milestones.size() && i < seen_.milestones.size(); ++i)
    if (now.milestones[i] > seen_.milestones[i] && gm->gens[i])
      if (const UiNode* name = gm->gens[i]->Node().Tree().Find(gm->gens[i]->Node().Name() + "/name"))
        if (const auto* t = name->Get<UiText>()) add(t->Text() + " " + Word(kMilestone));
  if (now.teslaCoin > seen_.teslaCoin) add("+" + std::to_string(now.teslaCoin - seen_.teslaCoin) + " " + Word(kCoins));
  // A boost bought or won: more time than the last look left, less what has run since.
  if (now.boost > seen_.boost + 1) add(Word(kBoost));
  seen_ = now;
  // The same words again would not be announced: a change is what a live label says.
  if (!say.empty()) announcer->SetText(say);
}

}  // namespace kw
