// Panel templates place and configure the toolkit's components by type name.
#include <gtest/gtest.h>

#include "engine/EngineTestSupport.h"
#include "uitoolkit/HoldEventListener.h"
#include "uitoolkit/IconValueCtrl.h"
#include "uitoolkit/UISoundCtrl.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/front/HeadlessDriver.h"

namespace {

// Buy has a child called Value as well as Price, but valueTexts lists just Price. A count of one
// later therefore shows that the lookup by name did not add to a list the template had filled.
constexpr const char* kPanel = R"({
  "name": "ShopUI",
  "components": [{"type": "UISoundCtrl", "delayInit": 0, "buttonSound": "buy", "playOpenSound": true,
                  "exceptObjs": ["Spin"]}],
  "children": [
    {"name": "Spin", "components": [{"type": "Image"},
                                    {"type": "HoldEventListener", "holdTimes": 1.5, "interactable": false}]},
    {"name": "Buy", "components": [{"type": "IconValueCtrl", "valueTexts": ["Price"]}],
     "children": [{"name": "Price", "components": [{"type": "Text"}]},
                  {"name": "Value", "components": [{"type": "Text"}]},
                  {"name": "Icon", "components": [{"type": "Image"}]}]}
  ]
})";

TEST(UiToolkitTypesTest, TemplatesSetTheComponentsFields) {
  // The template refers to components by type string, so the three types are registered before the
  // template is parsed and instantiated.
  UISoundCtrl::RegisterType();
  HoldEventListener::RegisterType();
  IconValueCtrl::RegisterType();
  vantor::HeadlessDriver driver;
  // Capturing starts before Parse, so errors from parsing and from instantiating both end up in
  // log.errors.
  vantor::testing::LogCapture log;
  auto tmpl = vantor::NodeTemplate::Parse(kPanel, "ShopUI");
  ASSERT_TRUE(tmpl);
  vantor::Node* panel = vantor::Instantiate(tmpl);
  ASSERT_NE(panel, nullptr);
  // The streamed message is evaluated just when the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();

  auto* sound = panel->GetComponent<UISoundCtrl>();
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->delayInit, 0.0f);
  EXPECT_EQ(sound->buttonSound, "buy");
  EXPECT_TRUE(sound->playOpenSound);
  EXPECT_EQ(sound->toggleSound, "click");  // left at its default
  ASSERT_EQ(sound->exceptObjs.size(), 1u);
  // The string "Spin" has become a reference to the child of this very instance, which is why the
  // node pointers are compared and not the names.
  EXPECT_EQ(sound->exceptObjs[0].Get(), panel->Find("Spin"));

  auto* spin = panel->Find("Spin")->GetComponent<HoldEventListener>();
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->holdTimes, 1.5f);
  EXPECT_FALSE(spin->interactable());

  // A list the template fills is kept; the empty one is filled by name.
  auto* buy = panel->Find("Buy")->GetComponent<IconValueCtrl>();
  ASSERT_NE(buy, nullptr);
  ASSERT_EQ(buy->valueTexts.size(), 1u);
  EXPECT_EQ(buy->valueTexts[0]->node()->name(), "Price");
  EXPECT_EQ(buy->iconImages.size(), 1u);
}

}  // namespace
