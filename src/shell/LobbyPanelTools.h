#pragma once
// Small pieces the lobby's panels share: a default pop clip for a panel's content, the on/off
// look of a switch button, the support mail, and node look-ups by path.
#include <string>

#include "vantor/core/Node.h"
#include "vantor/ui/Selectable.h"

namespace LobbyPanelTools {

// Gives `content` an Animation whose default clip grows it in (0.3 s) when the template brings
// none, so that opening plays it forward and closing backward.
void EnsurePopClip(vantor::Node* content);
// The child "On" active exactly when on, the child "Off" exactly when not.
void ShowSwitch(vantor::Node* button, bool on);
// Opens a support mail to ProjectDefine::SupportEmail with ProjectDefine::SupportTitle and an
// empty body: on the phone through its mail plug-in, elsewhere as a mailto link handed to the
// desktop's opener (one argv entry, never a shell; each part percent-encoded).
void SendSupportMail();
// The node at `path` below `root`, or null.
vantor::Node* NodeAt(vantor::Node* root, const std::string& path);
// The button on the node at `path` below `root`, or null.
vantor::Button* ButtonAt(vantor::Node* root, const std::string& path);

}  // namespace LobbyPanelTools
