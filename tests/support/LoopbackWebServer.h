#pragma once
// A web server on loopback for tests of code that talks to the game's web, resource and
// tracking servers. Replies are scripted per path (unknown paths answer 404) and every
// request is recorded. It serves from its own threads; the scripted replies and the record
// are guarded, so a test may read and change them between frames.
//
//   webtest::LoopbackWebServer web;                       // listening once constructed
//   web.SetReply("/Player/Register", {200, R"({"SC":1})"});
//   CFramework::AppConst::WebServerPort = web.port();
//   ... step frames ...
//   EXPECT_EQ(web.Hits("/Player/Register"), 1);
#include <httplib.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace webtest {

// Runs `server` (already bound to `port`) on a new thread and returns once it accepts
// connections. httplib's stop() does nothing until the listening loop has begun, so a server
// stopped before its thread got going would listen for ever and the join after it would
// hang; waiting here makes every later stop() take. Throws when the bind failed or the loop
// ended without running, instead of waiting for a state that never comes.
inline std::thread ListenInBackground(httplib::Server& server, int port) {
  if (port <= 0) throw std::runtime_error("the loopback web server could not bind a port");
  auto ended = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([&server, ended] {
    server.listen_after_bind();
    ended->store(true);
  });
  while (!server.is_running() && !ended->load()) std::this_thread::yield();
  if (!server.is_running()) {
    thread.join();
    throw std::runtime_error("the loopback web server stopped before it listened");
  }
  return thread;
}

struct Reply {
  int status = 200;
  std::string body;
  std::string type = "text/plain";
};

struct Seen {
  std::string method, path;
  // The query and form fields as "name=value&" each, in the order the server read them.
  std::string query;
  std::string body;
  std::map<std::string, std::string> files;  // multipart field -> content
};

class LoopbackWebServer {
 public:
  LoopbackWebServer() {
    server_.set_keep_alive_max_count(1);  // close after each reply, so stopping need not wait
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      Seen seen{req.method, req.path, "", req.body, {}};
      for (auto& [key, value] : req.params) seen.query += key + "=" + value + "&";
      for (auto& [name, file] : req.files) seen.files[name] = file.content;
      seen_.push_back(std::move(seen));
      auto it = replies_.find(req.path);
      if (it == replies_.end()) {
        res.status = 404;
        return;
      }
      res.status = it->second.status;
      res.set_content(it->second.body, it->second.type);
    };
    server_.Get(".*", handle);
    server_.Post(".*", handle);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = ListenInBackground(server_, port_);
  }
  ~LoopbackWebServer() {
    server_.stop();
    thread_.join();
  }
  LoopbackWebServer(const LoopbackWebServer&) = delete;
  LoopbackWebServer& operator=(const LoopbackWebServer&) = delete;

  int port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  void SetReply(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[path] = std::move(reply);
  }
  std::vector<Seen> SeenRequests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }
  std::vector<Seen> SeenAt(const std::string& path) const {
    std::vector<Seen> out;
    for (auto& s : SeenRequests())
      if (s.path == path) out.push_back(s);
    return out;
  }
  int Hits(const std::string& path) const { return static_cast<int>(SeenAt(path).size()); }
  // Forgets the scripted replies and the record.
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_.clear();
    seen_.clear();
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::vector<Seen> seen_;
};

}  // namespace webtest
