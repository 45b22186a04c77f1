// The parts of UISoundCtrl that talk to the scheduler and the panel state.
#include "framework/SchudleManger.h"
#include "uitoolkit/UISoundCtrl.h"
#include "framework/VantorExtention.h"

void UISoundCtrl::ScheduleInit() {
  // No reference object, as the panel expects; the component's own life still guards it.
  vantor::Ref<UISoundCtrl> self(this);
  CFramework::SchudleManger::I()->Schudle(CFramework::SchudleManger::Action([self] {
                                            if (self) self->Init(self->node());
                                          }),
                                          delayInit);
}

void UISoundCtrl::RegisterCloseSound() {
  // The panel manager runs these when a delayed close of the panel starts.
  vantor::Ref<UISoundCtrl> self(this);
  VantorExtention::AddWillCloseCallback(node(), VantorExtention::NodeCallback([self](vantor::Node* n) {
                                          if (self) self->PlayCloseSound(n);
                                        }));
}
