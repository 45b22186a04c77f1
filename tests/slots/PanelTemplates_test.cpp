// Lint over every packaged node template: each loads, every component type and field it names
// is registered, every reference, picture and material it names resolves, every sound a field
// names exists, and every panel the product opens through the panel table (the machine panels
// of all level rows included) has its template.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "foundation/tables/ExcelReadCode.h"
#include "slots/quillmoor/SlotsLevelConfig.h"
#include "foundation/tables/TableDataMannager.h"
#include "framework/SoundManager.h"
#include "player/AdsComponentTypes.h"
#include "shell/StartMain.h"
#include "shell/TouristGuideUICtrl.h"
#include "shell/UITypeDefine.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/assets/Resources.h"
#include "vantor/assets/Sprite.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/audio/AudioClip.h"
#include "vantor/front/HeadlessDriver.h"

namespace {

namespace fs = std::filesystem;
using vantor::Node;
using vantor::NodeTemplate;
using vantor::TemplateNode;

// Asset files that are no node templates: pictures, sheets, materials, sounds and the tables.
bool IsAssetFile(const std::string& rel) {
  for (const char* suffix : {".sprite.json", ".sheet.json", ".mat.json", ".audio.json"}) {
    const std::string s(suffix);
    if (rel.size() > s.size() && rel.compare(rel.size() - s.size(), s.size(), s) == 0) return true;
  }
  return rel.rfind("GameData/", 0) == 0;
}

// The resource paths (without ".json") of every template under the resource root.
std::vector<std::string> TemplatePaths(const fs::path& root) {
  std::vector<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    const std::string rel = fs::relative(entry.path(), root).generic_string();
    if (IsAssetFile(rel)) continue;
    out.push_back(rel.substr(0, rel.size() - 5));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Panels of the table that no screen of this product opens (the bingo screens, the update and
// version prompts, the account panels): they ship no template.
const std::set<std::string> kNotShipped = {
    "GameResUpdateUI",    "AppNewVersionTipUI",
    "MoreGameUI",         "AdEarnUI",
    "WelcomeUI",          "HeadPicSelectUI",
    "NewVersionApkTipUi", "RewardMessageBox",
    "PlayerInputNameUI",  "DiscountUI",
    "GameThemeUI",        "LoginUI",
    "BetSelectUI",        "BingoRuler",
    "ProfileUI",          "SummaryUI",
    "NewThemeOpenUI",     "QuestUI",
    "QuestFinihTipUI",    "RankUI",
};

// Where the panel manager loads a panel from: the bundle path's folder and the asset name.
std::string PanelTemplatePath(const CFramework::GameAsset& asset) {
  const size_t slash = asset.abName.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : asset.abName.substr(0, slash + 1);
  return folder + asset.assetName;
}

void CheckNames(const TemplateNode& n, const std::string& where, std::vector<std::string>& problems) {
  for (const auto& c : n.components) {
    const vantor::TypeInfo* info = vantor::TypeRegistry::Find(c.type);
    if (!info || !info->factory) {
      problems.push_back(where + "/" + n.name + ": unknown component type " + c.type);
      continue;
    }
    for (auto it = c.fields.begin(); it != c.fields.end(); ++it) {
      if (!info->FindField(it.key()))
        problems.push_back(where + "/" + n.name + ": " + c.type + " has no field " + it.key());
      // A field naming a sound names a packaged clip.
      const std::string& key = it.key();
      const bool sound = key.size() >= 5 && (key.compare(key.size() - 5, 5, "Sound") == 0 ||
                                             key.compare(key.size() - 5, 5, "sound") == 0);
      if (sound && it.value().is_string() && !it.value().get<std::string>().empty()) {
        const std::string name = it.value().get<std::string>();
        if (!vantor::Resources::TryLoad<vantor::AudioClip>(name) &&
            !vantor::Resources::TryLoad<vantor::AudioClip>("Quillmoor/Sound/" + name))
          problems.push_back(where + "/" + n.name + ": no sound " + name);
      }
    }
  }
  for (const auto& child : n.children) CheckNames(child, where + "/" + n.name, problems);
}

class PanelTemplatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRoot_ = vantor::Resources::Root();
    root_ = fs::path(TARNWICK_SOURCE_DIR) / "resources";
    vantor::Resources::SetRoot(root_);
    StartMain::RegisterTypes();
    RegisterAdsComponentTypes();
    TouristGuideUICtrl::RegisterTypes();
  }
  void TearDown() override { vantor::Resources::SetRoot(savedRoot_); }

  fs::path root_;

 private:
  fs::path savedRoot_;
};

TEST_F(PanelTemplatesTest, EveryTemplateLoadsAndEverythingItNamesResolves) {
  vantor::HeadlessDriver driver;
  CFramework::SoundManager::I();  // the clip loader
  // Instances are made under an inactive holder: fields are read and references resolved, but
  // no controller wakes.
  Node* holder = Node::Create("Lint");
  holder->SetActive(false);
  const std::vector<std::string> paths = TemplatePaths(root_);
  ASSERT_GE(paths.size(), 20u);
  for (const char* machine : {"Quillmoor/Prefab/UI/QuillmoorGameMain", "Quillmoor/Prefab/UI/BigBonusGameMain",
                              "Quillmoor/Prefab/UI/Triplex4GameMain", "Quillmoor/Prefab/UI/PayoutUI"})
    EXPECT_NE(std::find(paths.begin(), paths.end(), machine), paths.end()) << machine;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    vantor::testing::LogCapture log;
    auto tmpl = vantor::Resources::Load<NodeTemplate>(path);
    ASSERT_NE(tmpl, nullptr);
    std::vector<std::string> problems;
    CheckNames(tmpl->root(), "", problems);
    for (const auto& p : problems) ADD_FAILURE() << p;
    Node* instance = vantor::Instantiate(tmpl, holder);
    ASSERT_NE(instance, nullptr);
    for (const auto& e : log.errors) ADD_FAILURE() << e;
    vantor::DestroyImmediate(instance);
  }
}

TEST_F(PanelTemplatesTest, EveryPanelTheProductOpensHasItsTemplate) {
  for (const auto& asset : UITypeDefine::All()) {
    if (asset == UITypeDefine::GameMain || kNotShipped.count(asset->assetName)) continue;
    const std::string path = PanelTemplatePath(*asset);
    EXPECT_NE(vantor::Resources::TryLoad<NodeTemplate>(path), nullptr) << path;
  }
  // The game entry is pointed at each level row's machine panel before it opens.
  ASSERT_TRUE(StartMain::InitTableDataManager());
  auto rows = ExcelReader::TableDataMannager::I().GetTableRowDatas<ExcelReadCode::SlotsLevelConfig>();
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 14u);
  CFramework::GameAsset entry(*UITypeDefine::GameMain);
  for (const auto& row : *rows) {
    const size_t slash = row->GMPP.rfind('/');
    entry.abName = row->GMPP;
    entry.assetName = slash == std::string::npos ? row->GMPP : row->GMPP.substr(slash + 1);
    const std::string path = PanelTemplatePath(entry);
    auto tmpl = vantor::Resources::TryLoad<NodeTemplate>(path);
    ASSERT_NE(tmpl, nullptr) << row->MachineId << ": " << path;
    // Its content component is the one the machine's kind needs.
    std::set<std::string> types;
    for (const auto& c : tmpl->root().components) types.insert(c.type);
    const bool four = row->MachineId == "triplex4";
    EXPECT_EQ(types.count(four ? "Triplex4GameContentCtrl" : "QuillmoorGameContent"), 1u) << row->MachineId;
    EXPECT_EQ(types.count("BigBounsGameContentCtrl"), row->MachineId == "bigbonus" ? 1u : 0u)
        << row->MachineId;
    // Every symbol of the machine has its picture, with the background and the pay table.
    for (const char* picture : {"map_bg", "map_payouts"}) {
      EXPECT_TRUE(vantor::Resources::TryLoad<vantor::Sprite>("Quillmoor/Sprite/Level/" + row->MachineId +
                                                             "/" + picture))
          << row->MachineId << " " << picture;
    }
  }
}

}  // namespace
