// tarnwick: plays the game in the terminal, or runs it headless from a script.
#include "vantor/core/Node.h"
#include "vantor/front/FrontMain.h"
#include "vantor/platform/Application.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Graphic.h"
#include "vantor/ui/RectTransform.h"
#include "vantor/ui/Selectable.h"

namespace {

// PLACEHOLDER until the game's start-up exists: one panel saying so, with a button that
// quits. The start-up replaces this function.
void SetUpPlaceholder() {
  using namespace vantor;
  Node* uiRoot = Canvas::CreateRoot()->Find("UIRoot");
  Node* panel = Node::Create("StartUpPlaceholder", uiRoot);
  panel->SetSizeDelta({900, 600});
  panel->AddComponent<Image>();

  Node* message = Node::Create("Message", panel);
  message->SetSizeDelta({800, 200});
  message->SetAnchoredPosition({0, 120});
  auto* text = message->AddComponent<Text>();
  text->text = "The game's start-up is not built yet.";
  text->raycastTarget = false;

  Node* quit = Node::Create("Quit", panel);
  quit->SetSizeDelta({300, 120});
  quit->SetAnchoredPosition({0, -160});
  quit->AddComponent<Image>();
  auto* button = quit->AddComponent<Button>();
  button->onClick.AddListener([] { Application::Quit(0); });
  Node* label = Node::Create("Label", quit);
  RectTransform::Stretch(*label);
  auto* labelText = label->AddComponent<Text>();
  labelText->text = "Quit";
  labelText->raycastTarget = false;
}

}  // namespace

int main(int argc, char** argv) {
  return vantor::RunFront(argc, argv, SetUpPlaceholder);
}
