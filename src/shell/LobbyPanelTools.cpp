/*
 * Stateless helpers that take a null node or a missing child quietly, by doing nothing or
 * returning null, so that panels can use them on templates lacking some parts.
 */
#include "shell/LobbyPanelTools.h"

#include <memory>

#include "player/SDKManager.h"
#include "shell/PCF.h"
#include "framework/ProjectDefine.h"
#include "vantor/anim/Animation.h"
#include "vantor/anim/AnimationClip.h"
#include "vantor/anim/AnimationCurve.h"
#include "vantor/platform/Application.h"

namespace LobbyPanelTools {


void EnsurePopClip(vantor::Node* content) {
  if (!content) return;
  auto* animation = content->GetComponent<vantor::Animation>();
  if (!animation) animation = content->AddComponent<vantor::Animation>();
  // A clip that came with the template wins. This also makes a second call on the same content do
  // nothing.
  if (animation->clip()) return;
  auto clip = std::make_shared<vantor::AnimationClip>("Pop");
  // Width and height share one line from 0.6 to 1, so the content keeps its proportions: halfway,
  // at 0.15 s, both are 0.8.
  clip->SetCurve("", "localScale.x", vantor::AnimationCurve::Linear(0, 0.6f, 0.3f, 1));
  clip->SetCurve("", "localScale.y", vantor::AnimationCurve::Linear(0, 0.6f, 0.3f, 1));
  animation->AddClip(clip, clip->name());
  animation->SetClip(clip);
}

void ShowSwitch(vantor::Node* button, bool on) {
  if (!button) return;
  if (vantor::Node* n = button->Find("On")) n->SetActive(on);
  if (vantor::Node* n = button->Find("Off")) n->SetActive(!on);
}

void SendSupportMail() {
  const std::string& to = ProjectDefine::SupportEmail;
  const std::string title = ProjectDefine::SupportTitle();
  // The phone's mail plug-in; on a desktop (where the plug-ins are only played) the player's
  // own mail program through the opener.
  if (vantor::Application::platform() == vantor::RuntimePlatform::Android && SDKManager::OnDevice()) {
    // Reached only when both conditions hold, so Android with played plug-ins takes the link
    // below. The address and title read above serve that link only.
    PCF::SendFeedback();
    return;
  }
  vantor::Application::OpenURL(SDKManager::MailtoLink(to, title, ""));
}

vantor::Node* NodeAt(vantor::Node* root, const std::string& path) {
  return root ? root->Find(path) : nullptr;
}

// Null has two causes, no node at the path or a node without a Button, and callers can't tell them
// apart.
vantor::Button* ButtonAt(vantor::Node* root, const std::string& path) {
  vantor::Node* n = NodeAt(root, path);
  return n ? n->GetComponent<vantor::Button>() : nullptr;
}

}  // namespace LobbyPanelTools
