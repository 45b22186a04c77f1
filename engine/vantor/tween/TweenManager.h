#pragma once
// The tween pass of one world: every running top-level tween, advanced once per frame in the
// world's AfterRoutines stage. Made on first use for a world and gone with it (the world's
// system list owns it); a world that goes takes its tweens with it, silently.
#include <functional>
#include <memory>
#include <vector>

#include "vantor/tween/TweenCore.h"

namespace vantor {

class World;

class TweenManager {
 public:
  explicit TweenManager(World* world);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The manager of `world`, made (and its pass registered) on first use.
  static TweenManager* For(World* world);
  // The manager of `world` when it has one.
  static TweenManager* Find(World* world);

  // Joins the next pass (tweens made during a pass wait for the next frame's).
  void Add(std::shared_ptr<tween_detail::TweenCore> core);
  void Pass();

  // Visits the live top-level tweens (waiting ones too), in creation order. The visitor may
  // kill or complete them.
  void ForEach(const std::function<void(const std::shared_ptr<tween_detail::TweenCore>&)>& visit);
  size_t ActiveCount() const;
  size_t PlayingCount() const;

 private:
  World* world_;
  std::vector<std::shared_ptr<tween_detail::TweenCore>> active_;
  std::vector<std::shared_ptr<tween_detail::TweenCore>> waiting_;
};

}  // namespace vantor
