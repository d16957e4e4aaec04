// The game's side of buying generators: the payment and its records, chest grants, the rows'
// buy buttons and the quantity button. It works on the controller's own fields.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "records/bigint.h"

namespace kw {

class RowHost;
class scrDatabase;
class scrGeneratorItem;

class Buying {
 public:
  // Views of the controller's fields, so a scene or a test that sets those sets these.
  struct Fields {
    BigInt& currentMoney;
    const std::vector<scrGeneratorItem*>& gens;
    scrDatabase* const& dataBase;
    UiSound* const& clickSound;
    UiImage* const& multiplierButton;
    const std::vector<Sprite>& multiplierButtonSprites;
    UiText* const& multiplierButtonText;
    std::int32_t& currentMultiplierButtonId;
    bool& isXNextOn;
    const bool& isSoundOn;
    bool& isFirstGeneratorBought;
  };
  // `owner` gives the store, the log and the device; `host` hears what a purchase sets off.
  Buying(const Component& owner, RowHost& host, Fields fields) : owner_(owner), host_(host), f_(fields) {}

  bool BuyGen(int _id, const BigInt& _val, int _count, int _currentCount);
  void BuyGen(int _id, int _count);
  scrGeneratorItem* GetWantedGen(int _id) const;
  void HandleGenBuyButton();
  void MultiplierButton();
  // "mult/x10" reads "x10", "mult/max" "MAX".
  static std::string QuantityName(const Sprite& sprite);

 private:
  const Component& owner_;
  RowHost& host_;
  Fields f_;
};

}  // namespace kw
