// What the game services tell the game in play; the controller answers.
#pragma once

namespace kw {

class ServicesGame {
 public:
  // The game in play; none before its controller is created.
  static ServicesGame* Current() { return current; }

  // A sign-in was answered.
  virtual void SignInAnswered(bool success) = 0;
  // The player is told how it went.
  virtual void ShowSignIn(bool success) = 0;

 protected:
  ~ServicesGame() = default;
  static inline ServicesGame* current = nullptr;
};

}  // namespace kw
