// A small game scene for the generator rows: a controller with its database and money label,
// and a few rows with every handle they reference, on a runtime with a manual clock.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/scrGameManager.h"
#include "engine/runtime.h"
#include "generators/scrDatabase.h"
#include "generators/scrGeneratorItem.h"
#include "hosts/headless/headless_game.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "records/CurrentyConvert.h"
#include "records/bigint.h"
#include "services/scrLeaderboard.h"

namespace kw::testing {

// A record with the balance of the worked price examples: base price 10, income 1, price
// factor 2, a 60-second cycle.
inline Generator TestRecord(int id, int count = 0) {
  Generator g;
  g.id = id;
  g.genName = "gen" + std::to_string(id);
  g.basePrice = 10;
  g.baseIncome = 1;
  g.baseTimer = 60;
  g.currentCount = count;
  g.genPriceMultiplier = 2;
  g.recoinMultiplier = 4;
  g.avatar = "gen/" + std::to_string(id);
  return g;
}

struct RowHandles {
  scrGeneratorItem* row = nullptr;
  UiNode* node = nullptr;
  UiButton* tap = nullptr;
  UiButton* buy = nullptr;
  UiAnimator* buyAnim = nullptr;
  UiNode* closed = nullptr;
  UiButton* closedButton = nullptr;
  UiText* closedPrice = nullptr;
};

// No videos; game services that accept every call and report success.
class GeneratorScene : public HeadlessGame {
 public:
  explicit GeneratorScene(int rows = 3) : HeadlessGame(World()), rowCount_(rows) {
    rt = &Open(1, [this](Runtime& r, int) { Build(r); });
  }
  static HeadlessOptions World() {
    HeadlessOptions w;
    w.ads = false;
    return w;
  }

  // Sets a row up from its record, as the start-up does.
  scrGeneratorItem& SetUp(int i, Generator record) {
    records_[static_cast<size_t>(i)] = record;
    rows[static_cast<size_t>(i)].row->SetUp(records_[static_cast<size_t>(i)]);
    return *rows[static_cast<size_t>(i)].row;
  }
  scrGeneratorItem& Row(int i) const { return *rows[static_cast<size_t>(i)].row; }
  const RowHandles& H(int i) const { return rows[static_cast<size_t>(i)]; }
  void Tick(double dt) { rt->Tick(dt); }
  // Money changes the way the game makes them: every one ends in the money refresh.
  void SetMoney(const BigInt& m) {
    gm->currentMoney = m;
    gm->DisplayCurrentMoney();
  }
  std::string Text(const UiText* t) const { return t ? t->Text() : std::string("<none>"); }

  MemoryPrefStore& store = memory;
  Runtime* rt = nullptr;

  scrGameManager* gm = nullptr;
  // Kept off the tree: its start step is the real start-up, which needs the whole scene.
  scrDatabase db;
  std::vector<RowHandles> rows;
  UiImage* multiplierButton = nullptr;
  UiAnimator* multiplierAnim = nullptr;
  UiSound* clickSound = nullptr;
  UiText* money = nullptr;

 private:
  void Build(Runtime& r) {
    UiNode& root = r.Tree().Root();
    UiNode& controller = root.AddChild("GameManager");
    gm = &controller.Add<scrGameManager>();
    controller.Add<CurrentyConvert>();
    money = &controller.AddChild("currentMoneyDisplayer").Add<UiText>();
    controller.FindChild("currentMoneyDisplayer")->Add<UiAnimator>();
    gm->currentMoneyDisplayer = money;
    gm->levelDisplayer = &controller.AddChild("levelDisplayer").Add<UiText>();
    gm->minCumRecoinRequiredDisplayer = &controller.AddChild("minCumRecoinRequiredDisplayer").Add<UiText>();
    gm->currentCumulatedRecoinDisplayer = &controller.AddChild("currentCumulatedRecoinDisplayer").Add<UiText>();
    clickSound = &controller.AddChild("clickSound").Add<UiSound>("click");
    gm->clickSound = clickSound;
    UiNode& mb = controller.AddChild("multiplierButton");
    multiplierButton = &mb.Add<UiImage>("mult/1");
    multiplierAnim = &mb.Add<UiAnimator>();
    mb.Add<UiButton>().Bind("MultiplierButton()", [this] { gm->MultiplierButton(); });
    gm->multiplierButton = multiplierButton;
    gm->multiplierButtonSprites = {"mult/1", "mult/10", "mult/100", "mult/max"};
    gm->leaderBoardScript = &controller.AddChild("leaderboard").Add<scrLeaderboard>();
    // The balloon never rolls here.
    gm->currentSupriseTimer = 1e9f;

    for (int i = 0; i < 9; ++i) db.startList.push_back("star/" + std::to_string(i));
    for (int i = 0; i < rowCount_; ++i) db.dbGens.push_back(TestRecord(i));
    db.playerGenLevels = &db.dbGens;
    gm->dataBase = &db;
    records_.assign(static_cast<size_t>(rowCount_), Generator{});

    UiNode& list = root.AddChild("genList");
    for (int i = 0; i < rowCount_; ++i) {
      RowHandles h;
      UiNode& n = list.AddChild("gen" + std::to_string(i));
      h.node = &n;
      auto& row = n.Add<scrGeneratorItem>();
      h.row = &row;
      row.anim = &n.Add<UiAnimator>();
      h.tap = &n.AddChild("genAnim").Add<UiButton>();
      h.tap->Bind("Click()", [&row] { row.Click(); });
      UiNode& buy = n.AddChild("buyButton");
      h.buy = &buy.Add<UiButton>();
      h.buyAnim = &buy.Add<UiAnimator>();
      h.buy->Bind("BuyGen()", [&row] { row.BuyGen(); });
      row.buyButton = h.buy;
      row.genPriceText = &buy.AddChild("genPriceText").Add<UiText>();
      row.genCount = &n.AddChild("genCount").Add<UiText>();
      row.genProgressBar = &n.AddChild("genProgressBar").Add<UiImage>();
      row.genTickValueText = &n.AddChild("genTickValueText").Add<UiText>();
      row.genTimerText = &n.AddChild("genTimerText").Add<UiText>();
      row.genEvolveProgressBar = &n.AddChild("genEvolveProgressBar").Add<UiImage>();
      row.genEvolveStar = &n.AddChild("genEvolveStar").Add<UiImage>();
      UiNode& closed = n.AddChild("closedGenPanel");
      h.closed = &closed;
      UiNode& cb = closed.AddChild("closedBuyButton");
      h.closedButton = &cb.Add<UiButton>();
      h.closedButton->Bind("BuyGen()", [&row] { row.BuyGen(); });
      h.closedPrice = &cb.AddChild("price").Add<UiText>();
      row.closedGenPanel = &closed;
      gm->gens.push_back(&row);
      rows.push_back(h);
    }
  }

  int rowCount_;
  std::vector<Generator> records_;
};

// The price of units k = start .. start + n - 1 at the row's present state, summed unit by unit
// from the defining formula, with the unit index in 64 bits.
inline BigInt DefiningPrice(const scrGeneratorItem& g, long long n, long long start) {
  BigInt sum = 0;
  const BigInt income = g.currentIncome();
  for (long long k = start; k < start + n; ++k) {
    const long long step = k / 10 + 1;
    sum += g.genBasePrice * (k + 1) * g.genBuyHandicap + g.genBasePrice * step;
    if (k >= 26) sum += income * g.genPriceMultiplier * step;
  }
  return sum;
}

// The price of the next n units.
inline BigInt DefiningPrice(const scrGeneratorItem& g, long long n) { return DefiningPrice(g, n, g.currentGenCount); }

}  // namespace kw::testing
