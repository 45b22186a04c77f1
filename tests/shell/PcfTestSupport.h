/*
 * Runs each test against real HTTP answers from one server shared by the whole suite, with the
 * global settings pointed at it. SetUp saves the HTTP settings and resource roots before changing
 * them, and TearDown puts them back and resets the other global state, so a test does not inherit
 * the former one's values. A test registers answers with Reply, advances frames through driver()
 * or Until, then reads what the server received through Seen and Hits. PcfPng supplies picture
 * bytes for tests that need a real image.
 */
#pragma once
// The world of the project-function tests: the storage fixture (fresh data folder, pinned
// clock, "Guest" open), the packaged resources, a canvas, a headless run and one loopback web
// server that plays the game's web, resource and tracking servers.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/AppConst.h"
#include "framework/Util.h"
#include "player/AccountDataManager.h"
#include "player/StorageTestSupport.h"
#include "framework/ProjectDefine.h"
#include "support/LoopbackWebServer.h"
#include "vantor/assets/Resources.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/net/HttpClient.h"
#include "vantor/platform/Application.h"
#include "vantor/platform/PlayerPrefs.h"
#include "vantor/platform/PluginBridge.h"
#include "vantor/ui/Canvas.h"

namespace pcftest {

// A PNG picture of one colour.
inline std::string PcfPng(int width, int height, uint8_t shade = 0x40) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  // Every byte gets `shade`, alpha included, so the default 0x40 gives a part-transparent grey,
  // not an opaque one.
  std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4), shade);
  png_alloc_size_t size = 0;
  // Without a buffer this call only stores the needed length in `size`. The second call writes
  // into a string of that length, and the resize cuts it to the bytes written.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

using PcfReply = webtest::Reply;
using PcfSeen = webtest::Seen;

class PcfWebTest : public storagetest::StorageTest {
 protected:
  static void SetUpTestSuite() { web_ = new webtest::LoopbackWebServer(); }
  static void TearDownTestSuite() {
    delete web_;
    web_ = nullptr;
  }

  void SetUp() override {
    StorageTest::SetUp();
    // The resets come before the addresses are set further down; run later, they would wipe them.
    CFramework::AppConst::ResetDefaults();
    ProjectDefine::ResetSettings();
    CFramework::Util::LogLevel() = CFramework::MyLogLevel::Log;
    vantor::PlayerPrefs::ResetForTests();
    vantor::PluginHost::Reset();
    // A copy, taken before the next lines change the shared client's settings in place.
    savedHttp_ = vantor::HttpClient::Main().settings();
    vantor::HttpClient::Main().settings().pollWaitMs = 5;
    vantor::HttpClient::Main().settings().connectTimeoutMs = 2000;
    vantor::HttpClient::Main().settings().totalTimeoutMs = 5000;
    savedRoot_ = vantor::Resources::Root();
    savedGenerated_ = vantor::Resources::GeneratedRoot();
    vantor::Resources::SetRoot(std::string(TARNWICK_SOURCE_DIR) + "/resources");
    vantor::Resources::SetGeneratedRoot(TARNWICK_GENERATED_DIR);
    CFramework::AppConst::ServerIp = CFramework::AppConst::WebServerIp = CFramework::AppConst::ResServerIp =
        "127.0.0.1";
    // Web and resource requests reach the same port, so a test tells them apart by path alone.
    CFramework::AppConst::WebServerPort = CFramework::AppConst::ResServerPort = port();
    ProjectDefine::InstallTrackHost = web_->Url("");
    // The server outlives the single test, so what the former test left on it is cleared here.
    web_->Clear();
    driver_ = std::make_unique<vantor::HeadlessDriver>();
    vantor::Canvas::CreateRoot();
    CFramework::AccountDataManager::Init("Guest");
  }
  void TearDown() override {
    // The driver goes first, while the roots and HTTP settings it ran under are still in place.
    driver_.reset();
    vantor::Resources::SetRoot(savedRoot_);
    vantor::Resources::SetGeneratedRoot(savedGenerated_);
    vantor::HttpClient::Main().settings() = savedHttp_;
    vantor::PluginHost::Reset();
    vantor::PlayerPrefs::ResetForTests();
    ProjectDefine::ResetSettings();
    CFramework::AppConst::ResetDefaults();
    vantor::Application::SetPlatform(vantor::RuntimePlatform::LinuxPlayer);
    StorageTest::TearDown();
  }

  vantor::HeadlessDriver& driver() { return *driver_; }
  // Loopback replies come within a few frames; the bound only ends a broken run.
  bool Until(const std::function<bool()>& done) { return driver().RunUntil(done, 60); }

  static void Reply(const std::string& path, PcfReply reply) { web_->SetReply(path, std::move(reply)); }
  static std::vector<PcfSeen> Seen() { return web_->SeenRequests(); }
  static int Hits(const std::string& path) { return web_->Hits(path); }
  static int port() { return web_->port(); }

  storagetest::Logs logs_;

 private:
  // Set only between SetUpTestSuite and TearDownTestSuite; the static helpers above dereference it
  // and must not be called outside that span.
  static inline webtest::LoopbackWebServer* web_ = nullptr;
  std::unique_ptr<vantor::HeadlessDriver> driver_;
  vantor::HttpSettings savedHttp_;
  std::filesystem::path savedRoot_;
  std::filesystem::path savedGenerated_;
};

}  // namespace pcftest
