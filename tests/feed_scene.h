// A small scene tree with one handle of every kind, and the page's feed of it: a row with an
// animator, a count label, a bar and a buy button, a toggle, a drop-down, music and a star.
#pragma once
#include <string>
#include <vector>

#include "engine/ui.h"
#include "hosts/browser/browser_scene_feed.h"

namespace kw::browsertest {

struct FeedScene {
  UiTree tree;
  SceneFeed feed{tree};
  UiNode* row = nullptr;
  UiText* label = nullptr;
  UiImage* bar = nullptr;
  UiAnimator* anim = nullptr;

  FeedScene() {
    UiNode& list = tree.Root().AddChild("genList");
    row = &list.AddChild("gen0");
    anim = &row->Add<UiAnimator>();
    label = &row->AddChild("genCount").Add<UiText>("0");
    bar = &row->AddChild("genProgressBar").Add<UiImage>("");
    auto& buy = row->AddChild("buyButton").Add<UiButton>();
    buy.Bind("BuyGen()", [] {});
    buy.SetInteractable(false);
    tree.Root().AddChild("soundToggle").Add<UiToggle>().SetOn(true);
    tree.Root().AddChild("languageSelector").Add<UiDropdown>(std::vector<std::string>{"English", "Türkçe"}).SetValue(1);
    tree.Root().AddChild("bgMusic").Add<UiSound>("music").Play();
    tree.Root().AddChild("star").Add<UiImage>("star/3").SetColor({1, 0.5f, 0.25f, 1});
    feed.SceneLoaded();
  }
};

}  // namespace kw::browsertest
