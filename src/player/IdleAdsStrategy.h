#pragma once
// A strategy that shows nothing: no callback is ever called. Nothing installs it; it stands
// ready for a build without adverts.
#include "player/IAdsStrategy.h"

class IdleAdsStrategy : public IAdsStrategy {
 public:
  void Init() override {}
  bool ForLoadingInster() override { return true; }
  bool InterAdIsLoad() override { return false; }
  void LoadInterAd() override {}
  void ShowInterAd(std::function<void()>) override {}
  bool VideoAdIsLoadOk() override { return false; }
  void LoadVideoAD(std::function<void()>) override {}
  void LoadVideoAddCallback(bool) override {}
  void PlayVideoAD(std::function<void(bool)>) override {}
};
