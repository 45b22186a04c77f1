/*
 * Loads templates, sprites, text and bundles from a test data folder and compares the results with
 * what those files hold. The fixture points Resources at that folder and registers PanelCtrl
 * before each test, so a template can name the class, its fields and its method as plain strings.
 * Loaded templates become live nodes through Instantiate, and a HeadlessDriver steps the frames
 * that clicks and Destroy need. The generated root and the cache are static and outlast a test, so
 * the fixture resets them. Tests of bad input read the logged errors through LogCapture, because a
 * failed load itself just returns null.
 */
#include "vantor/assets/Resources.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>

#include "EngineTestSupport.h"
#include "UiTestUtil.h"
#include "vantor/assets/AssetBundle.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/assets/Sprite.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/ui/Selectable.h"

namespace vantor {
namespace {

using testing::DataDir;
using testing::LogCapture;

// A panel controller as the game writes them: its references are wired by the template.
class PanelCtrl : public Component {
 public:
  Ref<Button> closeButton;
  Ref<Node> content;
  Ref<Text> title;
  std::vector<Ref<Node>> icons;
  float speed = 0;
  std::string label;
  Color tint;
  Vector3 offset;
  std::shared_ptr<Sprite> badge;
  int closes = 0;
  // Awake records here whether the references were already set; looking at them after Instantiate
  // would not show the order.
  bool wiredAtAwake = false;
  void Awake() override { wiredAtAwake = closeButton && content && title; }
  void OnClose() { ++closes; }
};

// The names given here are the strings that templates and persistent listeners use, so the
// "OnClose" listener in the copy test works only while the name matches. closes and wiredAtAwake
// have no registered name.
void RegisterPanelCtrl() {
  TypeRegistry::Register<PanelCtrl>("PanelCtrl")
      .Field("closeButton", &PanelCtrl::closeButton)
      .Field("content", &PanelCtrl::content)
      .Field("title", &PanelCtrl::title)
      .Field("icons", &PanelCtrl::icons)
      .Field("speed", &PanelCtrl::speed)
      .Field("label", &PanelCtrl::label)
      .Field("tint", &PanelCtrl::tint)
      .Field("offset", &PanelCtrl::offset)
      .Field("badge", &PanelCtrl::badge)
      .Method("OnClose", &PanelCtrl::OnClose);
}

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Resources::SetRoot(DataDir());
    RegisterPanelCtrl();
  }
  void TearDown() override {
    Resources::SetGeneratedRoot({});
    Resources::ClearCache();
  }
};

TEST_F(ResourcesTest, TemplateRoundTripWiresFieldsReferencesAndPrefabs) {
  HeadlessDriver driver;
  Node* canvas = Canvas::CreateRoot();
  auto tmpl = Resources::Load<NodeTemplate>("UI/Panel");
  ASSERT_TRUE(tmpl);
  EXPECT_EQ(tmpl->name(), "Panel");
  // Top and Coins come from a prefab yet are counted here, so prefabs are expanded while the
  // template loads, not at Instantiate. That is also why a missing prefab fails the load in the
  // next test.
  EXPECT_EQ(tmpl->nodeCount(), 7u);  // Panel, Content, Title, Close, Hidden, Top, Coins

  Node* panel = Instantiate(tmpl, canvas->Find("UIRoot"));
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->name(), "Panel");  // a loaded template comes back with its own name
  EXPECT_EQ(panel->rectSize(), (Vector2{1080, 1920}));

  auto* ctrl = panel->GetComponent<PanelCtrl>();
  ASSERT_TRUE(ctrl);
  EXPECT_TRUE(ctrl->wiredAtAwake) << "fields must be set before Awake";
  EXPECT_EQ(ctrl->closeButton.Get(), panel->Find("Content/Close")->GetComponent<Button>());
  EXPECT_EQ(ctrl->content.Get(), panel->Find("Content"));
  EXPECT_EQ(ctrl->title.Get(), panel->Find("Content/Title")->GetComponent<Text>());
  ASSERT_EQ(ctrl->icons.size(), 2u);
  EXPECT_EQ(ctrl->icons[1].Get(), panel->Find("Top"));
  EXPECT_FLOAT_EQ(ctrl->speed, 2.5f);
  EXPECT_EQ(ctrl->label, "settings");
  EXPECT_EQ(ctrl->tint, (Color{0.5f, 0.25f, 1, 1}));
  EXPECT_EQ(ctrl->offset, (Vector3{3, 4, 5}));
  ASSERT_TRUE(ctrl->badge);
  EXPECT_EQ(ctrl->badge->label, "Gem");

  auto* bg = panel->GetComponent<Image>();
  ASSERT_TRUE(bg && bg->sprite);
  EXPECT_EQ(bg->sprite->label, "Background");
  // The alpha is checked as a byte over 255: 128 / 255 is about 0.50196, and the tolerance of 1e-6
  // is tight enough to tell it from a plain 0.5.
  EXPECT_NEAR(bg->color.a, 128 / 255.0f, 1e-6);
  auto* title = panel->Find("Content/Title")->GetComponent<Text>();
  EXPECT_EQ(title->text, "Settings");
  EXPECT_EQ(title->fontSize, 32);
  EXPECT_EQ(title->alignment, TextAnchor::MiddleCenter);
  EXPECT_FALSE(title->raycastTarget);
  EXPECT_FALSE(panel->Find("Content/Hidden")->activeSelf());
  EXPECT_FLOAT_EQ(panel->Find("Content")->GetComponent<CanvasGroup>()->alpha, 0.5f);
  EXPECT_EQ(panel->Find("Content")->anchoredPosition(), (Vector2{0, -100}));

  // The prefab child: renamed and moved by the referring template, contents from the prefab.
  Node* top = panel->Find("Top");
  ASSERT_TRUE(top);
  EXPECT_EQ(top->sizeDelta(), (Vector2{1080, 120}));
  EXPECT_EQ(top->anchoredPosition(), (Vector2{0, 900}));
  ASSERT_TRUE(panel->Find("Top/Coins"));
  EXPECT_EQ(panel->Find("Top/Coins")->GetComponent<Text>()->text, "0");

  // The event wired in the template calls the controller through a real click.
  driver.Step(1);
  // The click finds its target by path, so it comes before the second instance: that one is also
  // named Panel under UIRoot and would share this path.
  EXPECT_TRUE(driver.Click("Canvas/UIRoot/Panel/Content/Close"));
  EXPECT_EQ(ctrl->closes, 1);

  // A second instance is separate and wired to itself.
  Node* again = Instantiate(tmpl, canvas->Find("UIRoot"));
  auto* ctrl2 = again->GetComponent<PanelCtrl>();
  EXPECT_NE(again, panel);
  EXPECT_EQ(ctrl2->closeButton.Get(), again->Find("Content/Close")->GetComponent<Button>());
  again->Find("Content/Close")->GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(ctrl2->closes, 1);
  EXPECT_EQ(ctrl->closes, 1);
}

TEST_F(ResourcesTest, BrokenTemplatesGiveNoneWithALoggedError) {
  HeadlessDriver driver;
  LogCapture log;
  struct Case {
    const char* path;
    const char* error;
  };
  for (const Case& c :
       {Case{"UI/DoesNotExist", "no NodeTemplate at 'UI/DoesNotExist'"}, Case{"UI/Loop", "includes itself"},
        Case{"UI/MissingPrefab", "missing prefab 'UI/NoSuchThing'"}}) {
    log.errors.clear();
    EXPECT_FALSE(Resources::Load<NodeTemplate>(c.path)) << c.path;
    EXPECT_TRUE(log.AnyErrorContains(c.error)) << c.path;
  }
  EXPECT_EQ(Instantiate(std::shared_ptr<NodeTemplate>()), nullptr);

  // Faults inside a template are reported one by one; the rest of the instance is made.
  log.errors.clear();
  Node* n = Instantiate(Resources::Load<NodeTemplate>("UI/Faulty"));
  ASSERT_TRUE(n);
  EXPECT_TRUE(n->GetComponent<Text>());
  EXPECT_TRUE(n->GetComponent<PanelCtrl>());
  EXPECT_TRUE(log.AnyErrorContains("unknown component type 'NoSuchComponent'"));
  EXPECT_TRUE(log.AnyErrorContains("has no field 'noSuchField'"));
  EXPECT_TRUE(log.AnyErrorContains("field 'text' of Text"));
  EXPECT_TRUE(log.AnyErrorContains("field 'closeButton' of PanelCtrl"));  // climbs out of the instance
  // A reference that leads above the instance's root stays empty after its error, so code using it
  // has to test it first.
  EXPECT_FALSE(n->GetComponent<PanelCtrl>()->closeButton);

  // Malformed text.
  log.errors.clear();
  EXPECT_FALSE(NodeTemplate::Parse("{\"name\": 3}", "inline"));
  EXPECT_FALSE(NodeTemplate::Parse("{not json", "inline"));
  EXPECT_FALSE(NodeTemplate::Parse("{\"name\": \"a\", \"components\": [{\"enabled\": true}]}", "inline"));
  // One error each: a name that is a number, text that is not JSON, and a component entry with
  // nothing but its enabled flag.
  EXPECT_EQ(log.errors.size(), 3u);
}

TEST_F(ResourcesTest, SpritesSheetsTextAndLoadAll) {
  LogCapture log;
  auto bg = Resources::Load<Sprite>("Sprites/bg");
  ASSERT_TRUE(bg);
  EXPECT_EQ(bg->size, (Vector2{1080, 1920}));
  EXPECT_EQ(bg, Resources::Load<Sprite>("Sprites/bg")) << "one shared copy";
  // The last part of the path names a sprite inside the sheet "Sprites/icons"; a name the sheet
  // lacks, such as ruby below, gives null.
  auto gem = Resources::Load<Sprite>("Sprites/icons/gem");
  ASSERT_TRUE(gem);
  EXPECT_EQ(gem->size, (Vector2{48, 40}));
  EXPECT_EQ(gem->textureName, "icons");
  EXPECT_EQ(Resources::Load<Sprite>("Sprites/icons")->name, "coin");  // a sheet gives its first sprite
  EXPECT_FALSE(Resources::Load<Sprite>("Sprites/icons/ruby"));
  EXPECT_EQ(Resources::Load<Texture>("Sprites/bg")->width, 1080);

  auto sheet = Resources::LoadAllNamed<Sprite>("Sprites/icons");
  ASSERT_EQ(sheet.size(), 2u);
  EXPECT_EQ(sheet[0].name, "coin");
  EXPECT_EQ(sheet[1].name, "gem");
  std::vector<std::string> names;
  for (auto& s : Resources::LoadAll<Sprite>("Sprites")) names.push_back(s->name);
  // Capital letters sort before small ones in byte order, so "Sub/star" precedes "bg", and the
  // sheet "icons" comes last with its sprites in their own order.
  EXPECT_EQ(names, (std::vector<std::string>{"star", "bg", "coin", "gem"}));  // path order, subfolders too
  EXPECT_TRUE(Resources::LoadAll<Sprite>("NoFolder").empty());
  // A sprite file is no template, though both end in ".json".
  EXPECT_TRUE(Resources::LoadAll<NodeTemplate>("Sprites").empty());
  EXPECT_EQ(Resources::LoadAll<NodeTemplate>("UI").size(),
            3u);  // Faulty, Panel, TopBar (Loop and MissingPrefab fail)

  auto text = Resources::Load<TextAsset>("Text/hello");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "hello engine\n");

  log.errors.clear();
  // Both paths end above the root. The second starts inside it: Text goes one level down, then two
  // steps up leave it one level above.
  EXPECT_FALSE(Resources::Load<TextAsset>("../Resources_test"));
  EXPECT_FALSE(Resources::Load<TextAsset>("Text/../../secret"));
  EXPECT_TRUE(log.AnyErrorContains("refused path"));
  EXPECT_TRUE(Resources::LoadAll<TextAsset>("..").empty());
  // The path is normalised before the cache lookup: the "./" and the doubled slash vanish, and the
  // very same object comes back.
  EXPECT_EQ(Resources::Load<TextAsset>("./Text//hello"), text);
}

// The pictures made at build time live under the generated root, mirroring the resource
// tree: a sheet's sprites in a folder named after the sheet, a single sprite beside it.
TEST_F(ResourcesTest, SpritesFindTheirGeneratedPictures) {
  testing::TempFolder generated;
  auto touch = [&](const std::string& rel) {
    std::filesystem::create_directories((generated.path() / rel).parent_path());
    // The content is no real picture; a file merely has to exist for a sprite to get its path.
    std::ofstream(generated.path() / rel) << "png";
  };
  touch("Sprites/icons/coin.png");
  touch("Sprites/bg.png");
  touch("Sprites/Sub/star/star.png");  // a single sprite's picture is not in a folder of its own

  // This load puts the sprite in the cache with an empty path. The next one finds the picture only
  // because SetGeneratedRoot drops the cache.
  EXPECT_EQ(Resources::Load<Sprite>("Sprites/icons/coin")->picturePath, "") << "no generated root yet";
  Resources::SetGeneratedRoot(generated.path());
  EXPECT_EQ(Resources::Load<Sprite>("Sprites/icons/coin")->picturePath,
            (generated.path() / "Sprites/icons/coin.png").string());
  EXPECT_EQ(Resources::Load<Sprite>("Sprites/bg")->picturePath, (generated.path() / "Sprites/bg.png").string());
  EXPECT_EQ(Resources::Load<Sprite>("Sprites/icons/gem")->picturePath, "") << "no picture was made for it";
  EXPECT_EQ(Resources::Load<Sprite>("Sprites/Sub/star")->picturePath, "");

  // A bundle's sprites are not part of the resource tree the pictures mirror.
  auto bundle = AssetBundle::LoadFromFile(DataDir() + "/Bundles/ui");
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->LoadAsset<Sprite>("sprite/frame")->picturePath, "");
  bundle->Unload(true);

  Resources::SetGeneratedRoot({});
  EXPECT_EQ(Resources::Load<Sprite>("Sprites/bg")->picturePath, "") << "setting the root dropped the cache";
}

TEST_F(ResourcesTest, UnloadUnusedAssetsDropsOnlyWhatNothingHolds) {
  Resources::ClearCache();
  auto held = Resources::Load<Sprite>("Sprites/bg");
  Resources::Load<Sprite>("Sprites/Sub/star");
  {
    auto gem = Resources::Load<Sprite>("Sprites/icons/gem");  // the whole sheet is cached
  }
  Resources::Load<TextAsset>("Text/hello");
  // A sheet counts once per sprite: bg, star, coin, gem and hello make 5, though just four loads
  // were made.
  EXPECT_EQ(Resources::LoadedCount(), 5u);
  EXPECT_EQ(Resources::UnloadUnusedAssets(), 4);  // star, coin+gem, hello
  EXPECT_EQ(Resources::LoadedCount(), 1u);
  EXPECT_EQ(Resources::Load<Sprite>("Sprites/bg"), held) << "a held asset stays cached";

  // An image holding a sprite keeps it; destroying the image's node releases it.
  HeadlessDriver driver;
  Node* n = Node::Create("Holder");
  // star was dropped above, so this loads it again; the cache then holds bg and star, and only
  // star has an outside holder once held is reset.
  n->AddComponent<Image>()->sprite = Resources::Load<Sprite>("Sprites/Sub/star");
  held.reset();
  EXPECT_EQ(Resources::UnloadUnusedAssets(), 1);  // bg, no longer held
  EXPECT_EQ(Resources::LoadedCount(), 1u);
  Destroy(n);
  // Destroy takes effect while a frame is stepped, so without this the image would still hold star
  // and nothing would be unloaded.
  driver.Step(1);
  EXPECT_EQ(Resources::UnloadUnusedAssets(), 1);
  EXPECT_EQ(Resources::LoadedCount(), 0u);
}

TEST_F(ResourcesTest, InstantiatingALiveNodeCopiesAndRemapsReferences) {
  HeadlessDriver driver;
  Node* outside = Node::Create("Outside");
  Node* item = Node::Create("Item");
  item->SetSizeDelta({120, 60});
  item->SetLocalPosition({5, 6, 0});
  Node* label = Node::Create("Label", item);
  label->AddComponent<Text>()->text = "row";
  Node* off = Node::Create("Off", item);
  off->SetActive(false);
  auto* ctrl = item->AddComponent<PanelCtrl>();
  ctrl->content = Ref<Node>(label);
  // One icon lies outside the copied tree and one inside, to cover both rules: a reference into
  // the tree moves to the copy, any other stays as it is.
  ctrl->icons = {Ref<Node>(outside), Ref<Node>(off)};
  ctrl->label = "x";
  auto* button = item->AddComponent<Button>();
  // The listener names its target as node, component type and method. Its node is item itself, so
  // the copy must get a listener that targets the copy, or its event would count on the original.
  button->onClick.persistent.push_back({Ref<Node>(item), "PanelCtrl", "OnClose", {}});
  button->SetInteractable(false);

  Node* parent = Node::Create("List");
  // The offset tells local placement from world placement: keeping the world position under this
  // parent would give a local x of 5 - 1000 = -995.
  parent->SetLocalPosition({1000, 0, 0});
  Node* copy = Instantiate(item, parent);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name(), "Item(Clone)");
  EXPECT_EQ(copy->parent(), parent);
  EXPECT_EQ(copy->localPosition(), (Vector3{5, 6, 0}));  // local placement kept
  EXPECT_EQ(copy->sizeDelta(), (Vector2{120, 60}));
  EXPECT_EQ(copy->Find("Label")->GetComponent<Text>()->text, "row");
  EXPECT_FALSE(copy->Find("Off")->activeSelf());
  auto* c2 = copy->GetComponent<PanelCtrl>();
  EXPECT_EQ(c2->content.Get(), copy->Find("Label")) << "inner reference points into the copy";
  EXPECT_EQ(c2->icons[0].Get(), outside) << "outer reference is kept";
  EXPECT_EQ(c2->icons[1].Get(), copy->Find("Off"));
  EXPECT_EQ(c2->label, "x");
  auto* b2 = copy->GetComponent<Button>();
  EXPECT_FALSE(b2->interactable());
  b2->onClick.Invoke();
  EXPECT_EQ(c2->closes, 1);
  EXPECT_EQ(ctrl->closes, 0);

  // Copying a node into its own subtree copies the original tree once.
  Node* inner = Instantiate(item, item);
  // item already had Label and Off, and the copy becomes a third child. A walk that picked up the
  // copy as it went would give inner more than 2 children.
  EXPECT_EQ(inner->childCount(), 2u);
}

// Writes the name and content pairs into a new archive at path. libzip takes the buffers without
// copying them and reads them in zip_close, so files must stay alive until then. The function
// returns void because gtest's ASSERT macros leave the function they stand in with a plain return.
void WriteZip(const std::filesystem::path& path,
              const std::vector<std::pair<std::string, std::string>>& files) {
  int err = 0;
  zip_t* z = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_TRUE(z);
  for (auto& [name, content] : files) {
    zip_source_t* s = zip_source_buffer(z, content.data(), content.size(), 0);
    ASSERT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE), 0);
  }
  ASSERT_EQ(zip_close(z), 0);
}

TEST_F(ResourcesTest, AssetBundlesFromFoldersAndArchives) {
  HeadlessDriver driver;
  LogCapture log;
  auto folder = AssetBundle::LoadFromFile(DataDir() + "/Bundles/ui");
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->name(), "commonassets_ui");
  EXPECT_EQ(folder->dependencies(), (std::vector<std::string>{"commonassets_sprite"}));
  // Names match without regard to case, as Popup is found either way. Further down, "hello" finds
  // "a/Hello.txt", so folder and extension can be left out too.
  EXPECT_TRUE(folder->Contains("popup"));
  auto popup = folder->LoadAsset<NodeTemplate>("Popup");
  ASSERT_TRUE(popup);
  Node* n = Instantiate(popup);
  EXPECT_TRUE(n->Find("Ok")->GetComponent<Button>());
  EXPECT_EQ(n->GetComponent<Image>()->sprite->label, "Background");  // through Resources
  EXPECT_EQ(folder->LoadAsset<Sprite>("sprite/frame")->size, (Vector2{200, 100}));
  EXPECT_EQ(folder->LoadAsset<Sprite>("atlas/b")->size, (Vector2{3, 4}));
  EXPECT_EQ(folder->LoadAllAssets<Sprite>().size(), 3u);
  EXPECT_FALSE(folder->LoadAsset<Sprite>("Popup"));
  folder->Unload(false);
  EXPECT_FALSE(folder->LoadAsset<NodeTemplate>("Popup"));

  auto dir = std::filesystem::temp_directory_path() / ("vantor_bundle_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  WriteZip(dir / "ui.zip",
           {{"manifest.json", R"({"name": "zipped", "assets": ["a/Hello.txt", "Frame.sprite.json"]})"},
            {"a/Hello.txt", "zipped text"},
            {"Frame.sprite.json", R"({"label": "Z", "size": [7, 8]})"}});
  auto zipped = AssetBundle::LoadFromFile(dir / "ui.zip");
  ASSERT_TRUE(zipped);
  EXPECT_EQ(zipped->LoadAsset<TextAsset>("hello")->text(), "zipped text");
  EXPECT_EQ(zipped->LoadAsset<Sprite>("Frame")->label, "Z");
  std::ifstream in(dir / "ui.zip", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto fromMemory = AssetBundle::LoadFromMemory(bytes);
  ASSERT_TRUE(fromMemory);
  EXPECT_EQ(fromMemory->name(), "zipped");

  log.errors.clear();
  WriteZip(dir / "evil.zip", {{"manifest.json", R"({"assets": ["../../etc/passwd"]})"}});
  EXPECT_FALSE(AssetBundle::LoadFromFile(dir / "evil.zip"));
  EXPECT_TRUE(log.AnyErrorContains("refused asset path"));
  EXPECT_FALSE(AssetBundle::LoadFromFile(dir / "missing.zip"));
  EXPECT_FALSE(AssetBundle::LoadFromMemory("not a zip"));
  std::filesystem::remove_all(dir);

  auto manifest =
      AssetBundleManifest::Parse(R"({"bundles": {"a": ["b", "c"], "b": ["c", "d"], "c": [], "d": ["a"]}})");
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->GetAllAssetBundles(), (std::vector<std::string>{"a", "b", "c", "d"}));
  // From a the walk reaches b and c, then d through b. d leads back to a, which is not listed as
  // its own dependency, and c appears once though both a and b name it.
  EXPECT_EQ(manifest->GetAllDependencies("a"), (std::vector<std::string>{"b", "c", "d"}));  // a cycle ends
  EXPECT_TRUE(manifest->GetDirectDependencies("zzz").empty());
}

}  // namespace
}  // namespace vantor
