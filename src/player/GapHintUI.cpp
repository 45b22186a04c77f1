/*
 * Plays a short pop-in on a node made from a template and reports its progress through two stored
 * callbacks. The static factory makes the node and stores the callbacks; Start builds a sequence
 * whose two timed calls lead to the handlers, the later of which also destroys the node.
 */
#include "player/GapHintUI.h"

#include <algorithm>

#include "framework/Util.h"
#include "player/AdsComponentTypes.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/assets/Resources.h"
#include "vantor/core/World.h"
#include "vantor/tween/DOTween.h"
#include "vantor/tween/TweenShortcuts.h"

GapHintUI* GapHintUI::ShowRestAdsUICtrl(vantor::Node* tfParent, std::function<void()> willOverShow,
                                        std::function<void()> overShow) {
  RegisterAdsComponentTypes();
  auto tmpl = vantor::Resources::Load<vantor::NodeTemplate>(resPath);
  vantor::Node* node = tmpl ? vantor::Instantiate(tmpl, tfParent) : nullptr;
  if (!node) {
    CFramework::Util::LogError("GapHintUI: the template '" + resPath + "' could not be made");
    return nullptr;
  }
  GapHintUI* hint = node->GetComponent<GapHintUI>();
  if (!hint) hint = node->AddComponent<GapHintUI>();
  hint->onWillOverShow = std::move(willOverShow);
  hint->onOverShow = std::move(overShow);
  return hint;
}

void GapHintUI::Start() {
  // A negative length becomes 0, which keeps the clamp's upper bound from falling below its lower
  // one. With the default 1.5 and 0.3 the calls come at 1.2 s and 1.5 s; a lead of 2 would put the
  // first at 0.
  const float length = std::max(animLength, 0.0f);
  const float willEnd = std::clamp(length - willEndLead, 0.0f, length);
  vantor::Sequence animation = vantor::DOTween::Sequence();
  if (vantor::Node* content = node()->Find("Content")) {
    content->SetLocalScale({0.6f, 0.6f, 1});
    animation.Append(vantor::DOScale(content, 1.0f, std::min(0.3f, length)).SetEase(vantor::Ease::OutBack));
  }
  vantor::Ref<GapHintUI> self(this);
  animation.InsertCallback(willEnd, [self] {
    if (self) self->OnAnimWillEnd();
  });
  animation.InsertCallback(length, [self] {
    if (self) self->OnAnimEnd();
  });
  animation.SetLink(node());
}

void GapHintUI::OnAnimWillEnd() {
  // Calling a copy keeps the function alive even if it replaces the member while it runs.
  if (auto callback = onWillOverShow) callback();
}

void GapHintUI::OnAnimEnd() {
  if (auto callback = onOverShow) callback();
  vantor::Destroy(node());
}
