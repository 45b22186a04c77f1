/*
 * Runs picture loads, downloads, posts and form uploads against an HTTP server on the loopback
 * address, served from a background thread for the whole suite. The server counts each request by
 * path, which lets tests tell shared requests, cache answers and refusals from real traffic. On
 * the test side answers come in while the driver is stepped, so tests start their calls, step
 * until the callbacks have run and then compare results, hits and logs. The counts and the flag
 * that frees hanging handlers are shared between threads and are touched under one mutex.
 */
#include "framework/WWWResouceMannager.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <png.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "engine/EngineTestSupport.h"
#include "framework/Util.h"
#include "support/LoopbackWebServer.h"
#include "vantor/front/HeadlessDriver.h"
#include "vantor/platform/Application.h"

namespace CFramework {
namespace {

using vantor::Sprite;
using vantor::testing::LogCapture;
using vantor::testing::TempFolder;

// Encodes a plain RGBA picture, 4 bytes a pixel, so 4 by 2 needs 32 bytes of input. The first
// write gets a null buffer and only reports the size needed; the second fills the buffer, which is
// then cut to the size really written.
std::string WebPicturePng(int width, int height) {
  png_image image;
  // Clearing the struct also nulls libpng's internal pointer, which the simplified API requires
  // before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4), 0x40);
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

void WriteWebFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream closes at the end of the statement, so the file is complete when the
  // function returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

// What the loopback server saw, shared with its worker threads.
struct WebServerLog {
  // Guards hits and releaseHung, which handlers on worker threads and the test thread both use.
  std::mutex mutex;
  std::condition_variable released;
  std::map<std::string, int> hits;
  bool releaseHung = false;
};

// The server, its thread and its log are static and live for the whole suite. Settings, folders
// and log capture belong to one test, and SetUp resets the shared counts so that no test sees
// another's requests.
class WWWResouceMannagerTest : public ::testing::Test {
 protected:
  // The order matters: the log exists before handlers can use it, the routes are registered before
  // listening begins, and the port is bound before the thread starts so that its number is known.
  static void SetUpTestSuite() {
    log_ = new WebServerLog();
    server_ = new httplib::Server();
    server_->set_keep_alive_max_count(1);  // close after each reply, so stop() need not wait
    // Every request is counted before it is routed, so a reply seen means a hit counted.
    server_->set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
      std::lock_guard<std::mutex> lock(log_->mutex);
      // The path carries no query, so "/pic/a.png?v=1" is counted under "/pic/a.png". Requests
      // without a route are counted too, which makes hits of missing addresses testable.
      ++log_->hits[req.path];
      return httplib::Server::HandlerResponse::Unhandled;
    });
    server_->Get("/pic/a.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(WebPicturePng(4, 2), "image/png");
    });
    server_->Get("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("not a picture", "text/plain");
    });
    server_->Get("/file.bin", [](const httplib::Request&, httplib::Response& res) {
      // The explicit length keeps the zero byte inside; without it the text would end after two
      // bytes.
      res.set_content(std::string("\x01\x02\x00\x03", 4), "application/octet-stream");
    });
    server_->Get("/cut.bin", [](const httplib::Request&, httplib::Response& res) {
      // Promises 100 bytes, sends 10 and drops the connection.
      res.set_content_provider(100, "application/octet-stream", [](size_t, size_t, httplib::DataSink& sink) {
        sink.write("0123456789", 10);
        return false;
      });
    });
    auto hang = [](const httplib::Request&, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(log_->mutex);
      // The wait gives up the mutex, so other requests can still be counted meanwhile. If the flag
      // is already set the handler answers at once, and the ten seconds bound the stay if nobody
      // sets it.
      log_->released.wait_for(lock, std::chrono::seconds(10), [] { return log_->releaseHung; });
      res.set_content("late", "text/plain");
    };
    server_->Get("/hang", hang);
    server_->Post("/hang", hang);
    server_->Post("/post", [](const httplib::Request& req, httplib::Response& res) {
      // Echoes the content type and the raw body, so a test can see how the client encoded its
      // data.
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    server_->Post("/upload", [](const httplib::Request& req, httplib::Response& res) {
      std::string out;
      // Fields come out sorted by name, not in the order sent. A part with a file name is written
      // as name[filename]=content; and a plain one as name=content;.
      for (auto& [name, file] : req.files) {
        out += name + (file.filename.empty() ? "=" : "[" + file.filename + "]=") + file.content + ";";
      }
      res.set_content(out, "text/plain");
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = new std::thread(webtest::ListenInBackground(*server_, port_));
  }
  // Hanging handlers are freed first because the server's shutdown waits for its workers. The
  // thread is joined before the server is deleted, and the log goes last because handlers use it.
  static void TearDownTestSuite() {
    ReleaseHung();
    server_->stop();
    thread_->join();
    delete thread_;
    delete server_;
    delete log_;
  }
  void SetUp() override {
    // A copy of the shared client's settings, given back in TearDown, so a test may shorten a
    // timeout without affecting the next one.
    saved_ = vantor::HttpClient::Main().settings();
    vantor::HttpClient::Main().settings().pollWaitMs = 5;
    vantor::HttpClient::Main().settings().connectTimeoutMs = 2000;
    vantor::HttpClient::Main().settings().totalTimeoutMs = 5000;
    savedLevel_ = Util::LogLevel();
    // The captured warnings are part of what tests check, and a higher level would filter them
    // out.
    Util::LogLevel() = MyLogLevel::Log;
    vantor::Application::SetPersistentDataPath(data_.str());
    vantor::Application::SetDataPath(resources_.str());
    std::lock_guard<std::mutex> lock(log_->mutex);
    log_->hits.clear();
    // The previous TearDown left this set, and with it set the hang route would answer at once.
    log_->releaseHung = false;
  }
  void TearDown() override {
    ReleaseHung();
    vantor::HttpClient::Main().settings() = saved_;
    Util::LogLevel() = savedLevel_;
    vantor::Application::SetPersistentDataPath("");
    vantor::Application::SetDataPath("");
  }

  // The flag is changed under the mutex so that a handler between its check and its wait cannot
  // miss the wake-up. Calling it more than once is harmless.
  static void ReleaseHung() {
    {
      std::lock_guard<std::mutex> lock(log_->mutex);
      log_->releaseHung = true;
    }
    log_->released.notify_all();
  }
  // Asking for a path that was never requested creates an entry of 0, so a test can expect zero
  // hits without a special case.
  static int Hits(const std::string& path) {
    std::lock_guard<std::mutex> lock(log_->mutex);
    return log_->hits[path];
  }
  static std::string Url(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Loopback replies arrive within a few frames; the budget only bounds a broken run.
  static bool Until(vantor::HeadlessDriver& driver, const std::function<bool()>& done) {
    // The result is false when the budget runs out first, so callers assert it before they read
    // what the callbacks stored.
    return driver.RunUntil(done, 60);
  }

  static httplib::Server* server_;
  static std::thread* thread_;
  static int port_;
  static WebServerLog* log_;
  // Declared before any driver a test makes, so they outlive its tear-down.
  LogCapture logs_;
  TempFolder data_;
  TempFolder resources_;
  vantor::HttpSettings saved_;
  MyLogLevel savedLevel_ = MyLogLevel::Exception;
};

// Filled by SetUpTestSuite; until then there is no server and no valid port.
httplib::Server* WWWResouceMannagerTest::server_ = nullptr;
std::thread* WWWResouceMannagerTest::thread_ = nullptr;
int WWWResouceMannagerTest::port_ = 0;
WebServerLog* WWWResouceMannagerTest::log_ = nullptr;

TEST_F(WWWResouceMannagerTest, LoadsOfOneAddressShareOneRequestAndTheCache) {
  vantor::HeadlessDriver driver;
  auto* www = WWWResouceMannager::I();
  const std::string url = Url("/pic/a.png");
  std::vector<std::pair<int, std::shared_ptr<Sprite>>> got;
  int calls = 0;
  // All three calls are made before the driver is stepped, so they meet while the first request is
  // still under way and join it.
  for (int i = 0; i < 3; ++i) {
    www->LoadSprite(url, [&got, &calls, i](std::shared_ptr<Sprite> s) {
      ++calls;
      got.emplace_back(i, std::move(s));
    });
  }
  www->LoadSprite(url, nullptr);  // an absent callback is skipped, not called
  EXPECT_TRUE(www->IsLoading(url));
  EXPECT_EQ(www->RequestsInFlight(), 1u);
  ASSERT_TRUE(Until(driver, [&] { return calls == 3; }));
  EXPECT_EQ(Hits("/pic/a.png"), 1);
  ASSERT_EQ(got.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(got[i].first, i) << "callbacks in call order";
    EXPECT_EQ(got[i].second, got[0].second) << "one picture for all";
  }
  std::shared_ptr<Sprite> picture = got[0].second;
  ASSERT_NE(picture, nullptr);
  // The name is the last part of the address path.
  EXPECT_EQ(picture->name, "a.png");
  ASSERT_NE(picture->texture, nullptr);
  EXPECT_EQ(picture->texture->width, 4);
  EXPECT_EQ(picture->texture->height, 2);
  EXPECT_FLOAT_EQ(picture->rectPosition.x, 0);
  EXPECT_FLOAT_EQ(picture->rectPosition.y, 0);
  EXPECT_FLOAT_EQ(picture->size.x, 4);
  EXPECT_FLOAT_EQ(picture->size.y, 2);
  EXPECT_FLOAT_EQ(picture->pivot.x, 0.5f);
  EXPECT_FLOAT_EQ(picture->pivot.y, 0.5f);
  EXPECT_FLOAT_EQ(picture->pixelsPerUnit, 100);
  EXPECT_FALSE(www->IsLoading(url));
  EXPECT_EQ(www->RequestsInFlight(), 0u) << "the request is released";

  // Cached: answered inside the call, no request.
  std::shared_ptr<Sprite> cached;
  // The callback runs before LoadSprite returns, so code after the call may already see its
  // effects.
  www->LoadSprite(url, [&](std::shared_ptr<Sprite> s) { cached = std::move(s); });
  EXPECT_EQ(cached, picture);
  EXPECT_FALSE(www->IsLoading(url));
  // Another spelling of the address is another entry.
  www->LoadSprite(url + "?v=1", nullptr);
  EXPECT_TRUE(www->IsLoading(url + "?v=1"));
  ASSERT_TRUE(Until(driver, [&] { return !www->IsLoading(url + "?v=1"); }));
  // The server counts both spellings under one path, so the second hit proves that the address
  // with the query was fetched separately.
  EXPECT_EQ(Hits("/pic/a.png"), 2);

  // After RemoveCache the next load fetches again and caches a new picture.
  www->RemoveCache(url);
  EXPECT_EQ(www->AllLoaedSprite().count(url), 0u);
  std::shared_ptr<Sprite> fresh;
  www->LoadSprite(url, [&](std::shared_ptr<Sprite> s) { fresh = std::move(s); });
  // Still null right after the call: the answer now has to come from the network, in a later step.
  EXPECT_EQ(fresh, nullptr) << "not cached any more";
  ASSERT_TRUE(Until(driver, [&] { return fresh != nullptr; }));
  EXPECT_EQ(Hits("/pic/a.png"), 3);
  // The test still holds the old picture, so its memory cannot be reused and unequal pointers
  // really mean a new object.
  EXPECT_NE(fresh, picture);
  EXPECT_EQ(www->AllLoaedSprite().at(url), fresh);
}

TEST_F(WWWResouceMannagerTest, FailedPictureLoadsCacheNothingAndAreTriedAgain) {
  struct Case {
    std::string path;
    std::string log;
  };
  // Two kinds of failure: an error status, and a reply with status 200 whose body is no picture.
  // Only the start of the warning is compared.
  const std::vector<Case> cases = {
      {"/missing.png", "LoadSprite error,code:404 request error : HTTP/1.1 404"},
      {"/text", "LoadSprite error,code:200 request error : Failed to decode the picture"},
  };
  vantor::HeadlessDriver driver;
  auto* www = WWWResouceMannager::I();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string url = Url(c.path);
    int calls = 0;
    bool anyPicture = false;
    auto callBack = [&](std::shared_ptr<Sprite> s) {
      ++calls;
      anyPicture = anyPicture || s != nullptr;
    };
    www->LoadSprite(url, callBack);
    www->LoadSprite(url, callBack);
    // Both calls share the failed request, so each callback gets null after a single hit. The
    // third call below must raise the count to 2.
    ASSERT_TRUE(Until(driver, [&] { return calls == 2; }));
    EXPECT_FALSE(anyPicture);
    EXPECT_EQ(www->AllLoaedSprite().count(url), 0u);
    EXPECT_FALSE(www->IsLoading(url));
    EXPECT_EQ(Hits(c.path), 1);
    bool logged = false;
    for (auto& w : logs_.warnings) logged = logged || w.rfind(c.log, 0) == 0;
    EXPECT_TRUE(logged) << c.log;

    www->LoadSprite(url, callBack);
    ASSERT_TRUE(Until(driver, [&] { return calls == 3; }));
    EXPECT_EQ(Hits(c.path), 2) << "a failure is not remembered";
  }
}

TEST_F(WWWResouceMannagerTest, AThrowingCallbackDoesNotStopTheOthers) {
  vantor::HeadlessDriver driver;
  auto* www = WWWResouceMannager::I();
  const std::string url = Url("/pic/a.png");
  std::vector<std::string> order;
  std::shared_ptr<Sprite> again;
  www->LoadSprite(url, [&](std::shared_ptr<Sprite>) {
    order.push_back("first");
    // The exception is caught for this callback alone and logged with the address, so the second
    // one still gets its picture.
    throw std::runtime_error("boom");
  });
  www->LoadSprite(url, [&](std::shared_ptr<Sprite>) {
    // The picture must be in the cache before the callbacks run; otherwise this nested load would
    // start a second request and the hit count below would not stay at 1.
    order.push_back("second");
    // Re-entry from a callback: the picture is already cached.
    www->LoadSprite(url, [&](std::shared_ptr<Sprite> s) { again = std::move(s); });
  });
  ASSERT_TRUE(Until(driver, [&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(Hits("/pic/a.png"), 1);
  ASSERT_EQ(logs_.exceptions.size(), 1u);
  EXPECT_EQ(logs_.exceptions[0], "Execute LoadSprite Error url:" + url + " ----->>>: boom");
}

TEST_F(WWWResouceMannagerTest, SetIconPutsThePictureOnAnImageThatStillExists) {
  vantor::HeadlessDriver driver;
  auto* www = WWWResouceMannager::I();
  const std::string url = Url("/pic/a.png");
  auto* kept = vantor::Node::Create("Kept")->AddComponent<vantor::Image>();
  auto* gone = vantor::Node::Create("Gone")->AddComponent<vantor::Image>();
  www->SetIcon(url, kept);
  www->SetIcon(url, gone);
  // An empty address and a null image are both accepted and ignored.
  www->SetIcon("", kept);
  www->SetIcon(url, nullptr);
  // Destroyed while the load is pending. The answer must notice that the image is gone and still
  // reach the other one.
  vantor::DestroyImmediate(gone->node());
  ASSERT_TRUE(Until(driver, [&] { return kept->sprite != nullptr; }));
  EXPECT_EQ(kept->sprite, www->AllLoaedSprite().at(url));
  EXPECT_EQ(Hits("/pic/a.png"), 1);
}

TEST_F(WWWResouceMannagerTest, DownloadsOfOneAddressShareOneRequest) {
  vantor::HeadlessDriver driver;
  auto* www = WWWResouceMannager::I();
  const std::string url = Url("/file.bin");
  std::vector<std::pair<bool, std::vector<uint8_t>>> got;
  auto onFinish = [&](bool ok, const std::vector<uint8_t>& bytes) { got.emplace_back(ok, bytes); };
  www->RequestWebServer(url, onFinish);
  www->RequestWebServer(url, onFinish);
  EXPECT_TRUE(www->IsDownloading(url));
  ASSERT_TRUE(Until(driver, [&] { return got.size() == 2; }));
  // Extra frames after the expected answers give a repeated callback the chance to show up.
  driver.Step(3);
  ASSERT_EQ(got.size(), 2u) << "each callback once";
  EXPECT_EQ(Hits("/file.bin"), 1);
  for (auto& [ok, bytes] : got) {
    EXPECT_TRUE(ok);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 0, 3}));
  }
  EXPECT_FALSE(www->IsDownloading(url));
  // The capture files this line under warnings, so it is looked for there.
  EXPECT_TRUE(std::find(logs_.warnings.begin(), logs_.warnings.end(), "start DownloadFile ---> " + url) !=
              logs_.warnings.end());

  // Downloads are never cached.
  www->RequestWebServer(url, onFinish);
  ASSERT_TRUE(Until(driver, [&] { return got.size() == 3; }));
  EXPECT_EQ(Hits("/file.bin"), 2);
}

TEST_F(WWWResouceMannagerTest, CutOrMissingDownloadsFailWithNoBytes) {
  vantor::HeadlessDriver driver;
  auto* www = WWWResouceMannager::I();
  for (const std::string path : {"/cut.bin", "/missing.bin"}) {
    SCOPED_TRACE(path);
    std::vector<std::pair<bool, size_t>> got;
    auto onFinish = [&](bool ok, const std::vector<uint8_t>& bytes) { got.emplace_back(ok, bytes.size()); };
    www->RequestWebServer(Url(path), onFinish);
    // The second call joins the first request, and both hear of the failure.
    www->RequestWebServer(Url(path), onFinish);
    ASSERT_TRUE(Until(driver, [&] { return got.size() == 2; }));
    for (auto& [ok, size] : got) {
      EXPECT_FALSE(ok);
      // Of the promised 100 bytes 10 did arrive for the cut file, but a failed download hands over
      // none of them.
      EXPECT_EQ(size, 0u);
    }
    EXPECT_FALSE(www->IsDownloading(Url(path)));
  }
}

TEST_F(WWWResouceMannagerTest, TimedOutRequestsFail) {
  // Far below the ten seconds the handler may hang, so the client gives up first. TearDown
  // restores the old limit.
  vantor::HttpClient::Main().settings().totalTimeoutMs = 200;
  vantor::HeadlessDriver driver;
  auto* www = WWWResouceMannager::I();
  const std::string url = Url("/hang");
  // Starts as a real object so that null can only come from the callback; an initial null would
  // end the wait too early.
  std::shared_ptr<Sprite> picture = std::make_shared<Sprite>();
  std::optional<std::pair<bool, size_t>> download;
  std::optional<std::pair<bool, std::string>> post;
  www->LoadSprite(url, [&](std::shared_ptr<Sprite> s) { picture = std::move(s); });
  www->RequestWebServer(url, [&](bool ok, const std::vector<uint8_t>& b) { download.emplace(ok, b.size()); });
  www->PostRequest(url, "{}", [&](bool ok, const std::string& t) { post.emplace(ok, t); });
  ASSERT_TRUE(Until(driver, [&] { return picture == nullptr && download && post; }));
  // The client has given up, but the server's workers are still waiting and are let go here.
  ReleaseHung();
  EXPECT_FALSE(download->first);
  EXPECT_EQ(download->second, 0u);
  EXPECT_FALSE(post->first);
  // Leaving out the first letter accepts both "Timeout" and "timeout".
  EXPECT_NE(post->second.find("imeout"), std::string::npos) << post->second;
  EXPECT_EQ(www->AllLoaedSprite().count(url), 0u);
  EXPECT_EQ(www->RequestsInFlight(), 0u);
}

TEST_F(WWWResouceMannagerTest, PostsAreOwnRequestsAndLogLengthsNotBodies) {
  vantor::HeadlessDriver driver;
  auto* www = WWWResouceMannager::I();
  const std::string url = Url("/post");
  const std::string data = R"({"token":"secret a&b"})";
  std::vector<std::pair<bool, std::string>> got;
  auto onFinish = [&](bool ok, const std::string& text) { got.emplace_back(ok, text); };
  www->PostRequest(url, data, onFinish);
  www->PostRequest(url, data, onFinish);
  ASSERT_TRUE(Until(driver, [&] { return got.size() == 2; }));
  EXPECT_EQ(Hits("/post"), 2) << "posts are not merged";
  // The whole JSON text is escaped as one value: quotes, braces and the colon, the space as %20
  // and the ampersand as %26. The 22 characters of data become 40 in the body.
  const std::string reply = "application/x-www-form-urlencoded|%7B%22token%22%3A%22secret%20a%26b%22%7D";
  for (auto& [ok, text] : got) {
    EXPECT_TRUE(ok);
    EXPECT_EQ(text, reply);
  }
  // The logged length is that of the text as passed in, 22, not that of the escaped body.
  EXPECT_EQ(
      std::count(logs_.warnings.begin(), logs_.warnings.end(),
                 "PostRequestServer ---> url:" + url + "    data length:" + std::to_string(data.size())),
      2);
  EXPECT_EQ(std::count(logs_.warnings.begin(), logs_.warnings.end(),
                       "PostRequestServer <--- reply length:" + std::to_string(reply.size())),
            2);
  // The server echoes the body, so the word is in both the request and the reply, and neither may
  // appear in a log line.
  for (auto& line : logs_.lines) EXPECT_EQ(line.message.find("secret"), std::string::npos) << line.message;

  // An HTTP error arrives as a failure with the client's error text.
  std::optional<std::pair<bool, std::string>> missing;
  www->PostRequest(Url("/nothing"), data, [&](bool ok, const std::string& t) { missing.emplace(ok, t); });
  ASSERT_TRUE(Until(driver, [&] { return missing.has_value(); }));
  EXPECT_FALSE(missing->first);
  EXPECT_EQ(missing->second, "HTTP/1.1 404");
}

TEST_F(WWWResouceMannagerTest, FormUploadsCarryTheirFields) {
  // Set before the uploads because the file upload sends the product name as its GameName field.
  vantor::Application::SetProductName("Tarnwick");
  vantor::HeadlessDriver driver;
  auto* www = WWWResouceMannager::I();
  const std::string url = Url("/upload");
  std::map<std::string, std::pair<bool, std::string>> got;
  // Makes a callback that stores its result under a key. The key is copied since the lambda
  // outlives this call; the map is held by reference and must outlive the requests.
  auto into = [&](const std::string& key) {
    return [&got, key](bool ok, const std::string& text) { got[key] = {ok, text}; };
  };
  www->UpLoadPic(url, {'J', 'P', 'G'}, into("pic"));
  www->UpLoadFile(url, {'p', 'r', 'o', 'g'}, "bingo_7.dat", into("file"));
  www->PostServerForm(url, WWWResouceMannager::WWWForm{vantor::HttpField::Text("k", "v")}, into("form"));
  ASSERT_TRUE(Until(driver, [&] { return got.size() == 3; }));
  EXPECT_EQ(got["pic"], std::make_pair(true, std::string("Pic[file.dat]=JPG;")));
  // The name passed in becomes the field name, while the file name sent is "file.dat". GameName
  // comes first because capital letters sort before small ones in the server's list.
  EXPECT_EQ(got["file"], std::make_pair(true, std::string("GameName=Tarnwick;bingo_7.dat[file.dat]=prog;")));
  EXPECT_EQ(got["form"], std::make_pair(true, std::string("k=v;")));
  EXPECT_EQ(Hits("/upload"), 3);
  EXPECT_EQ(std::count(logs_.warnings.begin(), logs_.warnings.end(), "RequstServerHaveForm ---> " + url), 3);

  // Nothing to send: a failure inside the call, no request.
  got.clear();
  www->UpLoadPic(url, {}, into("pic"));
  www->UpLoadFile(url, {}, "x.dat", into("file"));
  www->PostServerForm(url, std::nullopt, into("form"));
  // All three are answered without a driver step, each with false and an empty text.
  EXPECT_EQ(got.size(), 3u);
  for (auto& [key, result] : got) EXPECT_EQ(result, std::make_pair(false, std::string())) << key;
  EXPECT_EQ(www->RequestsInFlight(), 0u);
  // Steps on before counting, so a request started by mistake would have time to reach the server.
  driver.Step(3);
  EXPECT_EQ(Hits("/upload"), 3);
}

TEST_F(WWWResouceMannagerTest, FileAddressesOnlyInsideTheGameFolders) {
  namespace fs = std::filesystem;
  TempFolder outside;
  // Temporary folders may themselves lie behind links, so the resolved paths are used to build the
  // expected addresses.
  const fs::path data = fs::canonical(data_.path());
  const fs::path resources = fs::canonical(resources_.path());
  WriteWebFile(data / "Cache" / "head 1.png", WebPicturePng(3, 3));
  WriteWebFile(resources / "Shots" / "s.png", WebPicturePng(2, 2));
  WriteWebFile(outside.path() / "secret.png", WebPicturePng(1, 1));
  // A folder whose name only starts like the data folder's.
  const fs::path sibling = data.string() + "x";
  WriteWebFile(sibling / "p.png", WebPicturePng(1, 1));
  // The link's own path lies inside the data folder but its target does not, so comparing path
  // texts is not enough: the address has to be resolved first.
  fs::create_directory_symlink(outside.path(), data / "link");

  const std::string d = "file://" + data.string();
  // An absent address means that the request is refused.
  struct Case {
    std::string url;
    std::optional<std::string> address;
  };
  const std::vector<Case> cases = {
      {d + "/Cache/head%201.png", d + "/Cache/head%201.png"},
      {d + "/Cache/head 1.png", d + "/Cache/head%201.png"},
      {"FILE://localhost" + data.string() + "/Cache/./head%201.png", d + "/Cache/head%201.png"},
      {"file://" + resources.string() + "/Shots/s.png", "file://" + resources.string() + "/Shots/s.png"},
      {"file://" + (outside.path() / "secret.png").string(), std::nullopt},
      {d + "/../" + outside.path().filename().string() + "/secret.png", std::nullopt},
      {d + "/%2e%2e/" + outside.path().filename().string() + "/secret.png", std::nullopt},
      {d + "/link/secret.png", std::nullopt},
      {"file://" + sibling.string() + "/p.png", std::nullopt},
      {"file://evil.example" + data.string() + "/Cache/head%201.png", std::nullopt},
      {d + "/Cache/head%201.png?x=1", std::nullopt},
      {d + "/Cache/head%001.png", std::nullopt},
      {d + "/Cache/head%2.png", std::nullopt},
      {"file:" + data.string() + "/Cache/head%201.png", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"http://127.0.0.1/a?b=file://x", "http://127.0.0.1/a?b=file://x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WWWResouceMannager::RequestAddress(c.url), c.address) << c.url;
  }

  vantor::HeadlessDriver driver;
  auto* www = WWWResouceMannager::I();
  std::shared_ptr<Sprite> local;
  // The escaped space must be decoded again when the file is opened; the width of 3 identifies the
  // right picture.
  www->LoadSprite(d + "/Cache/head%201.png", [&](std::shared_ptr<Sprite> s) { local = std::move(s); });
  ASSERT_TRUE(Until(driver, [&] { return local != nullptr; }));
  EXPECT_EQ(local->texture->width, 3);

  // Refused: a failure inside the call, no request started.
  int refused = 0;
  const std::string secret = "file://" + (outside.path() / "secret.png").string();
  // Each callback adds 1 only if it got the failure form of its call, so 4 means that all four
  // entry points refused before returning.
  www->LoadSprite(secret, [&](std::shared_ptr<Sprite> s) { refused += s == nullptr; });
  www->RequestWebServer(secret, [&](bool ok, const std::vector<uint8_t>& b) { refused += !ok && b.empty(); });
  www->PostRequest(secret, "", [&](bool ok, const std::string&) { refused += !ok; });
  www->UpLoadPic(secret, {1}, [&](bool ok, const std::string&) { refused += !ok; });
  EXPECT_EQ(refused, 4);
  EXPECT_EQ(www->RequestsInFlight(), 0u);
  EXPECT_FALSE(www->IsLoading(secret));
  EXPECT_FALSE(www->IsDownloading(secret));
}

TEST_F(WWWResouceMannagerTest, DestroyingTheManagerAbortsItsRequests) {
  bool called = false;
  {
    // The inner block ends the driver before the final check, so callbacks made during its
    // shutdown would be noticed as well. The flag lives outside because the callbacks refer to it.
    vantor::HeadlessDriver driver;
    auto* www = WWWResouceMannager::I();
    www->LoadSprite(Url("/hang"), [&](std::shared_ptr<Sprite>) { called = true; });
    www->RequestWebServer(Url("/hang"), [&](bool, const std::vector<uint8_t>&) { called = true; });
    driver.Step(2);
    // One load and one download of the same address are separate requests; sharing works only
    // within each kind.
    EXPECT_EQ(www->RequestsInFlight(), 2u);
    EXPECT_EQ(vantor::HttpClient::Main().activeCount(), 2u);
    vantor::DestroyImmediate(www);
    // Checked without a step in between: the requests are aborted by the destruction itself,
    // although the server is still holding both.
    EXPECT_EQ(vantor::HttpClient::Main().activeCount(), 0u);
    driver.Step(3);
  }
  EXPECT_FALSE(called) << "nobody is left to answer";
}

}  // namespace
}  // namespace CFramework
