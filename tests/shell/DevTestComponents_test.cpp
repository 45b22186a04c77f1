/*
 * Runs small components one at a time under a headless driver: fitting a camera to the screen,
 * logging a sequence, zipping a folder and unpacking it, uploading a picture, flying coins, and
 * building them from a JSON template. Components do their work as the driver steps, so a test
 * prepares files, fields and settings first, then steps and looks at nodes, files or captured log
 * lines. The upload test talks to a real HTTP server on the loopback address, running on its own
 * thread. Data path, server address and HTTP settings belong to the whole process, so the tests
 * that change them reset them at their end.
 */
#include "shell/DevTestComponents.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "framework/AppConst.h"
#include "shell/TipLayerTestSupport.h"
#include "support/LoopbackWebServer.h"
#include "vantor/assets/NodeTemplate.h"
#include "vantor/core/Node.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/net/HttpClient.h"
#include "vantor/platform/Application.h"
#include "vantor/ui/Camera.h"
#include "vantor/ui/Input.h"

using vantor::Node;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps zero bytes and line ends as given; the temporary stream is closed at the end
// of its statement, so the file is complete on return.
void WriteDevFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, so a comparison with expected content
// fails without throwing.
std::string ReadDevFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A cursor over a list, as a sequence for ITestTemp.
class ListCursor {
 public:
  explicit ListCursor(std::vector<std::string> items) : items_(std::move(items)) {}
  // Current is valid only after this has returned true; the index starts before the first item.
  bool MoveNext() { return ++index_ < static_cast<int>(items_.size()); }
  const std::string& Current() const { return items_[index_]; }

 private:
  std::vector<std::string> items_;
  int index_ = -1;
};

// Keeps the order of logging, so a whole list can be compared at once.
std::vector<std::string> Messages(const vantor::testing::LogCapture& log, vantor::LogType type) {
  std::vector<std::string> out;
  for (auto& line : log.lines) {
    if (line.type == type) out.push_back(line.message);
  }
  return out;
}

}  // namespace

TEST(CameraTestTest, FitsTheReferenceWidth) {
  struct Case {
    int width, height;
    float factor;
  };
  // The factor is 750/1334 = 0.5622 divided by the screen's width over height, and never less than
  // 1. For 720x1600 that is 0.5622 / 0.45 = 1.2494, for 600x1600 it is 1.4993; wider screens such
  // as 2000x1000 keep the size as it is.
  const Case cases[] = {{1080, 1920, 1.0f}, {1536, 2048, 1.0f},   {720, 1600, 1.2494f},
                        {750, 1334, 1.0f},  {600, 1600, 1.4993f}, {2000, 1000, 1.0f}};
  vantor::HeadlessDriver driver;
  Node* n = Node::Create("Main Camera");
  auto* camera = n->AddComponent<vantor::Camera>();
  camera->orthographicSize = 6.4f;
  auto* fit = n->AddComponent<CameraTest>();
  for (const Case& c : cases) {
    vantor::Screen::SetSize(c.width, c.height);
    driver.Step(1);
    // Sizes are scaled from the stored base, not from the last result, so the cases do not build
    // on one another. The tolerance still tells 1.2494 from the 1.25 that a 1080x1920 reference
    // would give.
    EXPECT_NEAR(camera->orthographicSize, 6.4f * c.factor, 1e-3) << c.width << "x" << c.height;
  }
  EXPECT_FLOAT_EQ(fit->baseSize(), 6.4f);

  // Only a change of screen size sets the camera.
  camera->orthographicSize = 1;
  // The screen size is the same as in the last case, so a size set by hand survives these frames.
  driver.Step(2);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 1);
}

TEST(CameraTestTest, WithoutACameraNothingHappens) {
  vantor::HeadlessDriver driver;
  Node* n = Node::Create("NoCamera");
  auto* fit = n->AddComponent<CameraTest>();
  vantor::Screen::SetSize(720, 1600);
  driver.Step(2);
  EXPECT_FLOAT_EQ(fit->baseSize(), 0);
  // A camera added later is not taken: the component looks once, on its first frame.
  auto* late = n->AddComponent<vantor::Camera>();
  vantor::Screen::SetSize(600, 1600);
  driver.Step(2);
  // The late camera still has the size it was created with, although the screen changed after it
  // was added.
  EXPECT_FLOAT_EQ(late->orthographicSize, 5);
}

TEST(ITestTempTest, LogsOneElementPerCall) {
  vantor::testing::LogCapture log;
  ListCursor cursor({"first", "second"});
  // The cursor keeps its position between calls, which is why the second call logs the next
  // element.
  ITestTemp::Test1(cursor);
  ITestTemp::Test1(cursor);
  ITestTemp::Test1(cursor);  // the sequence has ended
  EXPECT_EQ(Messages(log, vantor::LogType::Log), (std::vector<std::string>{"first", "second"}));
}

TEST(CommpressTestTest, ZipsTheResultsFolderAndUnzipsItAgain) {
  vantor::testing::TempFolder data;
  vantor::Application::SetDataPath(data.path().string());
  const fs::path results = data.path() / "_Test" / "Results";
  WriteDevFile(results / "a.txt", "alpha");
  // The explicit length is needed: the text begins with a zero byte and would otherwise be taken
  // as empty.
  WriteDevFile(results / "sub" / "b.bin", std::string("\x00\x01\x02", 3));
  {
    vantor::HeadlessDriver driver;
    Node::Create("Compress")->AddComponent<CommpressTest>();
    // One frame is enough for both zipping and unzipping; the driver is gone before the files are
    // checked.
    driver.Step(1);
  }
  EXPECT_TRUE(fs::is_regular_file(results / "temp.zip"));
  EXPECT_EQ(ReadDevFile(results / "TempDir" / "a.txt"), "alpha");
  EXPECT_EQ(ReadDevFile(results / "TempDir" / "sub" / "b.bin"), std::string("\x00\x01\x02", 3));
  EXPECT_FALSE(fs::exists(results / "TempDir" / "temp.zip"));  // never the archive itself
  vantor::Application::SetDataPath("");
}

TEST(CommpressTestTest, AMissingFolderIsReportedNotThrown) {
  vantor::testing::TempFolder data;
  vantor::Application::SetDataPath(data.path().string());
  vantor::testing::LogCapture log;
  {
    vantor::HeadlessDriver driver;
    Node::Create("Compress")->AddComponent<CommpressTest>();
    driver.Step(1);
  }
  EXPECT_TRUE(log.AnyErrorContains("compress test:"));
  EXPECT_TRUE(log.exceptions.empty());
  // The failed run must not create the missing folder on its way.
  EXPECT_FALSE(fs::exists(data.path() / "_Test"));
  vantor::Application::SetDataPath("");
}

TEST(MyMachineTestTest, EncodesPixelsAsJpeg) {
  auto texture = std::make_shared<vantor::Texture>();
  texture->width = 3;
  texture->height = 2;
  // Four bytes per pixel, 24 in all, the only length that fits 3x2.
  texture->rgba.assign(3 * 2 * 4, 200);
  std::vector<uint8_t> jpg = MyMachineTest::EncodeToJPG(*texture);
  ASSERT_GT(jpg.size(), 4u);
  // FF D8 is the marker that opens every JPEG stream.
  EXPECT_EQ(jpg[0], 0xFF);
  EXPECT_EQ(jpg[1], 0xD8);
  vantor::DecodedImage decoded;
  ASSERT_TRUE(vantor::DecodeImage(jpg, decoded));
  EXPECT_EQ(decoded.width, 3);
  EXPECT_EQ(decoded.height, 2);
  // JPEG is lossy, so the grey may come back a few steps off.
  EXPECT_NEAR(decoded.rgba[0], 200, 4);

  vantor::Texture packaged;  // a size but no pixels
  packaged.width = 64;
  packaged.height = 64;
  EXPECT_TRUE(MyMachineTest::EncodeToJPG(packaged).empty());
  // 23 bytes are left where 24 are needed; encoding them would read past the end.
  texture->rgba.pop_back();  // pixels that do not match the size
  EXPECT_TRUE(MyMachineTest::EncodeToJPG(*texture).empty());
}

TEST(MyMachineTestTest, UploadsThePictureOneSecondAfterItsFirstFrame) {
  httplib::Server server;
  // Atomic because the handler counts on the server's thread while the test reads it here.
  std::atomic<int> hits{0};
  // One request per connection, so no idle connection is left open to hold up the server's stop.
  server.set_keep_alive_max_count(1);
  // Replies with each part's name and size, and marks content that starts as a JPEG: a 700-byte
  // picture sent as "p" gives "p=700jpg;". The component logs this reply, so the test can see what
  // arrived.
  server.Post("/upLoadGameFile", [&](const httplib::Request& req, httplib::Response& res) {
    ++hits;
    std::string out;
    for (auto& [name, file] : req.files) {
      out += name + "=" + std::to_string(file.content.size()) +
             (file.content.rfind("\xFF\xD8", 0) == 0 ? "jpg" : "") + ";";
    }
    res.set_content(out, "text/plain");
  });
  // The system picks a free port, so parallel runs do not collide.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread = webtest::ListenInBackground(server, port);
  // Stops the server however the test leaves, a failed assertion included.
  struct StopServer {
    httplib::Server& server;
    std::thread& thread;
    // The stop must come first, as join would otherwise wait on a server that never ends. Declared
    // after the server and the thread, this object is destroyed before them; a thread destroyed
    // unjoined would end the program.
    ~StopServer() {
      server.stop();
      thread.join();
    }
  } stopServer{server, thread};

  const std::string savedIp = CFramework::AppConst::ResServerIp;
  const int savedPort = CFramework::AppConst::ResServerPort;
  CFramework::AppConst::ResServerIp = "127.0.0.1";
  CFramework::AppConst::ResServerPort = port;
  vantor::Application::SetProductName("Tarnwick");
  // Each frame waits a little for the loopback reply, so the bounded run sees it.
  const auto savedHttp = vantor::HttpClient::Main().settings();
  vantor::HttpClient::Main().settings().pollWaitMs = 5;
  vantor::HttpClient::Main().settings().connectTimeoutMs = 2000;
  vantor::HttpClient::Main().settings().totalTimeoutMs = 5000;
  {
    vantor::testing::LogCapture log;
    vantor::HeadlessDriver driver;
    auto texture = std::make_shared<vantor::Texture>();
    texture->width = 2;
    texture->height = 2;
    texture->rgba.assign(16, 90);
    auto* test = Node::Create("Machine")->AddComponent<MyMachineTest>();
    test->sprite = vantor::Sprite::Create(texture, {0, 0}, {2, 2});
    // Just short of the one-second delay, so no request may have arrived.
    driver.RunFor(0.9);
    EXPECT_EQ(hits.load(), 0);
    // Matches success and failure alike, so a failed upload ends the wait at once and shows up in
    // the success check.
    auto reported = [&] {
      for (auto& m : Messages(log, vantor::LogType::Log)) {
        if (m.rfind("upload ", 0) == 0) return true;
      }
      return false;
    };
    ASSERT_TRUE(driver.RunUntil(reported, 10));
    EXPECT_EQ(hits.load(), 1);
    bool success = false;
    for (auto& m : Messages(log, vantor::LogType::Log)) {
      if (m.rfind("upload success! info:", 0) == 0) {
        success = true;
        EXPECT_NE(m.find("GameName="), std::string::npos) << m;
        EXPECT_NE(m.find(std::string(MyMachineTest::kTestGameId) + "="), std::string::npos) << m;
        EXPECT_NE(m.find("jpg;"), std::string::npos) << m;
      }
    }
    EXPECT_TRUE(success);
  }
  {
    // Without pixels there is nothing to send: an error, and no request.
    vantor::testing::LogCapture log;
    vantor::HeadlessDriver driver;
    Node::Create("Machine")->AddComponent<MyMachineTest>();
    driver.RunFor(1.2);
    // The exact list also proves that nothing else was logged; no text follows the colon, as no
    // request was made.
    EXPECT_EQ(Messages(log, vantor::LogType::Log), (std::vector<std::string>{"upload error! info:"}));
    // Still the one hit from the first block, since the server is shared by both.
    EXPECT_EQ(hits.load(), 1);
  }
  vantor::HttpClient::Main().settings() = savedHttp;
  CFramework::AppConst::ResServerIp = savedIp;
  CFramework::AppConst::ResServerPort = savedPort;
}

TEST(MyMachineTestTest, FliesFiveCoinsBetweenItsEnds) {
  shell_testing::TipLayerWorld world;
  Node* a = Node::Create("From");
  Node* b = Node::Create("To");
  a->SetPosition({10, 20, 0});
  b->SetPosition({300, 500, 0});
  auto* test = Node::Create("Machine")->AddComponent<MyMachineTest>();

  vantor::testing::LogCapture log;
  // With neither end set it warns and returns without flying anything.
  test->FlyObjTest();  // no ends yet
  EXPECT_EQ(log.warnings.size(), 1u);

  test->startPos = a;
  test->endPos = b;
  TipUIManagerCtrl::MultipleFlyData data;
  ASSERT_TRUE(test->FlyRequest(data));
  EXPECT_EQ(data.objType, TipUIManagerCtrl::FlyObjType::Coin);
  EXPECT_EQ(data.moveType, TipUIManagerCtrl::FlyMoveType::Bezier);
  EXPECT_EQ(data.startPos, (vantor::Vector3{10, 20, 0}));
  EXPECT_EQ(data.endPos, (vantor::Vector3{300, 500, 0}));

  Node* temp = world.tip->_tempObj.Get();
  ASSERT_NE(temp, nullptr);
  // Flying coins are children of this node, so its child count, compared with the count before,
  // shows how many are in the air.
  const size_t before = temp->children().size();
  test->FlyObjTest();
  world.driver.RunFor(0.9);  // five starts 0.2 s apart, none landed yet
  EXPECT_EQ(temp->children().size(), before + 5);
  // 2.4 s after the first start all five have landed and been removed.
  world.driver.RunFor(1.5);
  EXPECT_EQ(temp->children().size(), before);
}

TEST(DevTestComponentsTest, TemplatesCanPlaceThem) {
  // The template finds component types by name, so they must be registered before it is parsed.
  RegisterDevTestTypes();
  vantor::HeadlessDriver driver;
  // Node fields are given as paths from the component's own node: "A" is the child, "." the node
  // itself.
  const char* json = R"({"name": "Dev", "components": [
      {"type": "Camera", "orthographicSize": 8}, {"type": "CameraTest", "m_RefenceWidth": 1080, "m_RefenceHeight": 1920},
      {"type": "RewardTest"}, {"type": "TestCompression"}, {"type": "MyMachineTest", "startPos": "A", "endPos": "."}],
    "children": [{"name": "A"}]})";
  vantor::testing::LogCapture log;
  auto tmpl = vantor::NodeTemplate::Parse(json, "test/Dev");
  ASSERT_TRUE(tmpl);
  Node* dev = vantor::Instantiate(tmpl);
  ASSERT_NE(dev, nullptr);
  EXPECT_TRUE(log.errors.empty()) << (log.errors.empty() ? "" : log.errors.front());
  auto* fit = dev->GetComponent<CameraTest>();
  ASSERT_NE(fit, nullptr);
  EXPECT_FLOAT_EQ(fit->m_RefenceWidth, 1080);
  auto* machine = dev->GetComponent<MyMachineTest>();
  ASSERT_NE(machine, nullptr);
  EXPECT_EQ(machine->startPos.Get(), dev->Find("A"));
  EXPECT_EQ(machine->endPos.Get(), dev);
  vantor::Screen::SetSize(720, 1600);
  driver.Step(1);
  // The template's 1080x1920 replaces the default reference: 0.5625 / 0.45 = 1.25, and 8 x 1.25 =
  // 10.
  EXPECT_NEAR(dev->GetComponent<vantor::Camera>()->orthographicSize, 8 * (1080.0f / 1920) / 0.45f, 1e-3);
}
