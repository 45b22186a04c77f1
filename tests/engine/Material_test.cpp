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

class MaterialTest : public ::testing::Test {
 protected:
  void SetUp() override { Resources::SetRoot(DataDir()); }
  void TearDown() override { Resources::SetRoot("resources"); }
};

TEST_F(MaterialTest, ParametersAndCopiesAreIndependent) {
  auto shared = std::make_shared<Material>();
  shared->shader = "UI/Sweep";
  EXPECT_FALSE(shared->HasFloat("_Speed"));
  EXPECT_EQ(shared->GetFloat("_Speed"), 0.0f);
  EXPECT_EQ(shared->GetTexture("Mask"), nullptr);
  shared->SetFloat("_Speed", 2);
  auto tex = std::make_shared<Texture>();
  shared->SetTexture("Mask", tex);
  EXPECT_TRUE(shared->HasFloat("_Speed"));
  EXPECT_TRUE(shared->HasTexture("Mask"));

  auto own = Material::Instantiate(shared);
  own->SetFloat("_Speed", 5);
  EXPECT_FLOAT_EQ(shared->GetFloat("_Speed"), 2);
  EXPECT_FLOAT_EQ(own->GetFloat("_Speed"), 5);
  EXPECT_EQ(own->GetTexture("Mask"), tex);
  EXPECT_EQ(own->shader, "UI/Sweep");
}

TEST_F(MaterialTest, LoadsFromResources) {
  LogCapture log;
  auto m = Resources::Load<Material>("Materials/BoxLine");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->name, "BoxLine");
  EXPECT_EQ(m->shader, "UI/BoxLine");
  EXPECT_FLOAT_EQ(m->GetFloat("_ScaleRate"), 1.5f);
  EXPECT_FLOAT_EQ(m->GetFloat("_Width"), 2);
  // One shared copy per path.
  EXPECT_EQ(Resources::Load<Material>("Materials/BoxLine"), m);
  EXPECT_TRUE(log.errors.empty());
}

TEST_F(MaterialTest, ATemplateGivesAGraphicItsMaterial) {
  HeadlessDriver driver;
  LogCapture log;
  auto tmpl = NodeTemplate::Parse(
      R"({"name": "Cell", "components": [{"type": "Image", "material": "Materials/BoxLine"}],
          "children": [{"name": "Plain", "components": [{"type": "Image"}]}]})",
      "Cell");
  ASSERT_TRUE(tmpl);
  Node* cell = Instantiate(tmpl);
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
  auto* image = cell->GetComponent<Image>();
  ASSERT_NE(image->material, nullptr);
  EXPECT_EQ(image->material, Resources::Load<Material>("Materials/BoxLine"));
  EXPECT_EQ(cell->Find("Plain")->GetComponent<Image>()->material, nullptr);
  // A copy of the live node shares the material, as graphics do.
  Node* copy = Instantiate(cell, nullptr, false);
  EXPECT_EQ(copy->GetComponent<Image>()->material, image->material);
}

}  // namespace
}  // namespace vantor
