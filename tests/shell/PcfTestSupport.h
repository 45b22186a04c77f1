#pragma once
// The world of the project-function tests: the storage fixture (fresh data folder, pinned
// clock, "Guest" open), the packaged resources, a canvas, a headless run and one loopback web
// server that plays the game's web, resource and tracking servers. Replies are scripted per
// path; every request is recorded.
#include <gtest/gtest.h>
#include <httplib.h>
#include <png.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/AppConst.h"
#include "framework/Util.h"
#include "player/AccountDataManager.h"
#include "player/StorageTestSupport.h"
#include "shell/ProjectDefine.h"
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
  std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4), shade);
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

struct PcfReply {
  int status = 200;
  std::string body;
  std::string type = "text/plain";
};

struct PcfSeen {
  std::string method, path, query;
  std::map<std::string, std::string> files;  // multipart field -> content
};

// The server's state, shared with its worker threads.
struct PcfServerState {
  std::mutex mutex;
  std::map<std::string, PcfReply> replies;  // by path; unknown paths answer 404
  std::vector<PcfSeen> seen;
};

class PcfWebTest : public storagetest::StorageTest {
 protected:
  static void SetUpTestSuite() {
    state_ = new PcfServerState();
    server_ = new httplib::Server();
    server_->set_keep_alive_max_count(1);
    auto handle = [](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(state_->mutex);
      PcfSeen seen{req.method, req.path, "", {}};
      for (auto& [key, value] : req.params) seen.query += key + "=" + value + "&";
      for (auto& [name, file] : req.files) seen.files[name] = file.content;
      state_->seen.push_back(seen);
      auto it = state_->replies.find(req.path);
      if (it == state_->replies.end()) {
        res.status = 404;
        return;
      }
      res.status = it->second.status;
      res.set_content(it->second.body, it->second.type);
    };
    server_->Get(".*", handle);
    server_->Post(".*", handle);
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = new std::thread([] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::yield();
  }
  static void TearDownTestSuite() {
    server_->stop();
    thread_->join();
    delete thread_;
    delete server_;
    delete state_;
  }

  void SetUp() override {
    StorageTest::SetUp();
    CFramework::AppConst::ResetDefaults();
    ProjectDefine::ResetSettings();
    CFramework::Util::LogLevel() = CFramework::MyLogLevel::Log;
    vantor::PlayerPrefs::ResetForTests();
    vantor::PluginHost::Reset();
    savedHttp_ = vantor::HttpClient::Main().settings();
    vantor::HttpClient::Main().settings().pollWaitMs = 5;
    vantor::HttpClient::Main().settings().connectTimeoutMs = 2000;
    vantor::HttpClient::Main().settings().totalTimeoutMs = 5000;
    savedRoot_ = vantor::Resources::Root();
    vantor::Resources::SetRoot(std::string(TARNWICK_SOURCE_DIR) + "/resources");
    CFramework::AppConst::ServerIp = CFramework::AppConst::WebServerIp = CFramework::AppConst::ResServerIp =
        "127.0.0.1";
    CFramework::AppConst::WebServerPort = CFramework::AppConst::ResServerPort = port_;
    ProjectDefine::InstallTrackHost = "http://127.0.0.1:" + std::to_string(port_);
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      state_->replies.clear();
      state_->seen.clear();
    }
    driver_ = std::make_unique<vantor::HeadlessDriver>();
    vantor::Canvas::CreateRoot();
    CFramework::AccountDataManager::Init("Guest");
  }
  void TearDown() override {
    driver_.reset();
    vantor::Resources::SetRoot(savedRoot_);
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

  static void Reply(const std::string& path, PcfReply reply) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->replies[path] = std::move(reply);
  }
  static std::vector<PcfSeen> Seen() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->seen;
  }
  static int Hits(const std::string& path) {
    int n = 0;
    for (const auto& s : Seen()) n += s.path == path ? 1 : 0;
    return n;
  }
  static int port() { return port_; }

  storagetest::Logs logs_;

 private:
  static inline httplib::Server* server_ = nullptr;
  static inline std::thread* thread_ = nullptr;
  static inline PcfServerState* state_ = nullptr;
  static inline int port_ = 0;
  std::unique_ptr<vantor::HeadlessDriver> driver_;
  vantor::HttpSettings savedHttp_;
  std::filesystem::path savedRoot_;
};

}  // namespace pcftest
