#include "shell/LobbyPanelTools.h"

#include <cstdio>
#include <memory>
#include <string_view>

#include "player/SDKManager.h"
#include "shell/ProjectDefine.h"
#include "vantor/anim/Animation.h"
#include "vantor/anim/AnimationClip.h"
#include "vantor/anim/AnimationCurve.h"
#include "vantor/platform/Application.h"

namespace LobbyPanelTools {

namespace {

std::string PercentEncode(std::string_view text, std::string_view keep = "") {
  std::string out;
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved || (c != 0 && keep.find(static_cast<char>(c)) != std::string_view::npos)) {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

void EnsurePopClip(vantor::Node* content) {
  if (!content) return;
  auto* animation = content->GetComponent<vantor::Animation>();
  if (!animation) animation = content->AddComponent<vantor::Animation>();
  if (animation->clip()) return;
  auto clip = std::make_shared<vantor::AnimationClip>("Pop");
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
    SDKManager::I()->SendEmail(to, title, "");
    return;
  }
  vantor::Application::OpenURL("mailto:" + PercentEncode(to, "@") + "?subject=" + PercentEncode(title) +
                               "&body=");
}

vantor::Node* NodeAt(vantor::Node* root, const std::string& path) {
  return root ? root->Find(path) : nullptr;
}

vantor::Button* ButtonAt(vantor::Node* root, const std::string& path) {
  vantor::Node* n = NodeAt(root, path);
  return n ? n->GetComponent<vantor::Button>() : nullptr;
}

}  // namespace LobbyPanelTools
