// A graphic's material as panel templates set it.
#include "vantor/assets/Material.h"

#include <gtest/gtest.h>

#include "UiTestUtil.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/assets/Resources.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Graphic.h"

namespace vantor {
namespace {

using testing::DataDir;
using testing::LogCapture;

TEST(GraphicMaterialTest, ATemplateGivesAGraphicItsSharedMaterial) {
  const auto oldRoot = Resources::Root();
  Resources::SetRoot(DataDir());
  {
    HeadlessDriver driver;
    LogCapture log;
    auto tmpl = NodeTemplate::Parse(
        R"({"name": "Cell", "components": [{"type": "Image", "material": "Materials/BoxLine"}],
            "children": [{"name": "Plain", "components": [{"type": "Image"}]},
                         {"name": "Missing", "components": [{"type": "Text", "material": "Materials/None"}]}]})",
        "Cell");
    ASSERT_TRUE(tmpl);
    Node* cell = Instantiate(tmpl);
    ASSERT_NE(cell, nullptr);
    auto* image = cell->GetComponent<Image>();
    ASSERT_NE(image->material, nullptr);
    EXPECT_EQ(image->material, Resources::Load<Material>("Materials/BoxLine"));
    EXPECT_EQ(image->material->shader, "UI/BoxLine");
    EXPECT_FLOAT_EQ(image->material->GetFloat("_ScaleRate"), 1.5f);
    EXPECT_EQ(cell->Find("Plain")->GetComponent<Image>()->material, nullptr);
    // A material that is not there is an error of the template, and the text keeps the default.
    EXPECT_EQ(cell->Find("Missing")->GetComponent<Text>()->material, nullptr);
    EXPECT_FALSE(log.errors.empty());
    // A copy of the live node shares the material, as graphics do.
    Node* copy = Instantiate(cell, nullptr, false);
    EXPECT_EQ(copy->GetComponent<Image>()->material, image->material);
  }
  Resources::SetRoot(oldRoot);
}

}  // namespace
}  // namespace vantor
