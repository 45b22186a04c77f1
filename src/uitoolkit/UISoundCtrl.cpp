/*
 * Gives a panel its sounds. Start wires click and toggle listeners through the node tree, at once
 * or by way of ScheduleInit, then plays the opening sound and arranges the closing one. The
 * listeners and sound methods go through PlaySound, which adds the folder to the name. Background
 * music is separate: Start does not begin it, AutoPlayerBackground has to be called, while
 * OnDestroy stops it through AutoStopBackGround.
 */
#include "uitoolkit/UISoundCtrl.h"

#include <algorithm>

#include "framework/SoundManager.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/World.h"
#include "vantor/ui/Controls.h"
#include "vantor/ui/Selectable.h"

namespace {

// The sound manager, only when it already exists: a panel going away must not bring one up
// (the world may be shutting down), and without one no music plays.
CFramework::SoundManager* ExistingSoundManager() {
  vantor::World* world = vantor::World::Current();
  if (!world || CFramework::SoundManager::ManagerDestroyed()) return nullptr;
  return world->FindObjectOfType<CFramework::SoundManager>();
}

}  // namespace

// Compares by identity and passes over references that no longer resolve, so a destroyed exception
// matches nothing.
bool UISoundCtrl::CheckIsExceptObj(const vantor::Node* node) const {
  return std::any_of(exceptObjs.begin(), exceptObjs.end(),
                     [node](const vantor::Ref<vantor::Node>& n) { return n && n.Get() == node; });
}

// Walks the tree depth first, parents before children. No record is kept of wired nodes, so
// calling it twice on the same target adds the listeners twice.
void UISoundCtrl::Init(vantor::Node* target) {
  if (target == nullptr || target->IsDestroyed()) return;
  // A nested node with its own UISoundCtrl is left to that component along with everything below
  // it, which keeps one click from sounding twice. The starting node is exempt, as it normally
  // carries this very component.
  if (target != node() && target->GetComponent<UISoundCtrl>() != nullptr) return;
  // Returning here leaves out the whole subtree of an excepted node, not just the node.
  if (CheckIsExceptObj(target)) return;
  if (auto* button = target->GetComponent<vantor::Button>()) {
    button->onClick.AddListener([this] { OnClickButton(); }, this);
  }
  if (auto* toggle = target->GetComponent<vantor::Toggle>()) {
    toggle->onValueChanged.AddListener([this](bool isOn) { OnToggleValueChange(isOn); }, this);
  }
  // A snapshot: a listener may not change the tree now, but a nested wiring could.
  std::vector<vantor::Ref<vantor::Node>> children;
  for (vantor::Node* child : target->children()) children.emplace_back(child);
  for (auto& child : children) {
    if (child) Init(child.Get());
  }
}

void UISoundCtrl::OnClickButton() {
  PlaySound(buttonSound);
}

void UISoundCtrl::OnToggleValueChange(bool isOn) {
  // With toggleIsOnlyOn set, switching off is silent; otherwise both changes sound.
  if (isOn || !toggleIsOnlyOn) PlaySound(toggleSound);
}

void UISoundCtrl::PlayCloseSound(vantor::Node* /*node*/) {
  PlaySound(closeSound);
}

void UISoundCtrl::AutoPlayerBackground() {
  // An empty name means the panel has no music of its own, so music already playing is left alone.
  if (backgroundSound.empty() || !isAutoPlayBackGroundSound) return;
  CFramework::SoundManager::I()->OprationMusics(false, true);
  PlaySound(backgroundSound, true, false);
}

void UISoundCtrl::AutoStopBackGround() {
  if (backgroundSound.empty() || !isAutoStopBackGroundSound) return;
  // Looks the manager up instead of calling I(), because this also runs from OnDestroy.
  if (CFramework::SoundManager* manager = ExistingSoundManager()) {
    // The name is built exactly as PlaySound builds it, so the stop request names the same track
    // that was started.
    manager->PlaySound(kSoundFolder + backgroundSound, true, true);
  }
}

void UISoundCtrl::PlaySound(const std::string& name, bool isLoop, bool isStop) {
  if (CFramework::SoundManager* manager = CFramework::SoundManager::I()) {
    manager->PlaySound(kSoundFolder + name, isLoop, isStop);
  }
}

void UISoundCtrl::Start() {
  if (isAutoInit) {
    // A delay of 0 or less wires the tree inside Start, so children added afterwards get no sounds
    // unless Init is called for them.
    if (delayInit <= 0) {
      Init(node());
    } else {
      ScheduleInit();
    }
  }
  // The open and close sounds do not depend on isAutoInit, so a panel wired by hand still has
  // them.
  if (playOpenSound) PlaySound(openSound);
  if (playCloseSound) RegisterCloseSound();
}

void UISoundCtrl::OnDestroy() {
  AutoStopBackGround();
}

void UISoundCtrl::RegisterType() {
  // Templates refer to these fields and methods by the quoted names, so renaming a member must
  // leave its string unchanged.
  vantor::TypeRegistry::Register<UISoundCtrl>("UISoundCtrl")
      .Field("exceptObjs", &UISoundCtrl::exceptObjs)
      .Field("backgroundSound", &UISoundCtrl::backgroundSound)
      .Field("isAutoPlayBackGroundSound", &UISoundCtrl::isAutoPlayBackGroundSound)
      .Field("isAutoStopBackGroundSound", &UISoundCtrl::isAutoStopBackGroundSound)
      .Field("buttonSound", &UISoundCtrl::buttonSound)
      .Field("toggleSound", &UISoundCtrl::toggleSound)
      .Field("toggleIsOnlyOn", &UISoundCtrl::toggleIsOnlyOn)
      .Field("isAutoInit", &UISoundCtrl::isAutoInit)
      .Field("delayInit", &UISoundCtrl::delayInit)
      .Field("openSound", &UISoundCtrl::openSound)
      .Field("closeSound", &UISoundCtrl::closeSound)
      .Field("playOpenSound", &UISoundCtrl::playOpenSound)
      .Field("playCloseSound", &UISoundCtrl::playCloseSound)
      .Method("AutoPlayerBackground", &UISoundCtrl::AutoPlayerBackground)
      .Method("AutoStopBackGround", &UISoundCtrl::AutoStopBackGround)
      .Method("OnClickButton", &UISoundCtrl::OnClickButton);
}
