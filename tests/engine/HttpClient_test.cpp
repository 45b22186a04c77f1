/*
 * Sends web requests to a real HTTP server on the loopback address and checks what each one
 * reports when it is done. One server, on a free port, serves the whole suite. Replies are
 * delivered on later frames and not inside Send, so a test sends, steps a headless driver until
 * the request is done, and only then reads the result. The client and its settings are shared by
 * the process; the fixture saves the settings before each test and puts them back afterwards.
 * Failures are expected as result values with an error text, not as exceptions.
 */
#include "vantor/net/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <png.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "vantor/core/Component.h"
#include "support/LoopbackWebServer.h"
#include "vantor/front/HeadlessDriver.h"

namespace vantor {
namespace {

// Encodes a picture of 2 by 3 pixels whose 24 bytes are all 0x7F, so that a test can compare both
// the size and the pixels after decoding.
std::string TinyPng() {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 3;
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(2 * 3 * 4, 0x7F);
  png_alloc_size_t size = 0;
  // With a null buffer libpng only works out the size needed. The second call writes the picture,
  // and the resize then trims the string to the bytes really written.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

// A loopback server for the whole suite, bounded by the test's life.
class HttpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new httplib::Server();
    server_->set_keep_alive_max_count(1);  // close after each reply, so stop() need not wait
    server_->Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    server_->Get("/picture.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(TinyPng(), "image/png");
    });
    server_->Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4096, 'x'), "text/plain");
    });
    server_->Post("/form", [](const httplib::Request& req, httplib::Response& res) {
      // Sends back the content type and the raw body, so a test can check exactly what went over
      // the wire.
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    server_->Post("/upload", [](const httplib::Request& req, httplib::Response& res) {
      std::string out;
      // The files are held sorted by field name, so the answer lists them in that order and not in
      // the order sent.
      for (auto& [name, file] : req.files) {
        out += name + "=" + std::to_string(file.content.size()) + ":" + file.filename + ";";
      }
      res.set_content(out, "text/plain");
    });
    // Binding comes before the thread starts, because the port is only known now and the listener
    // needs it.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = new std::thread(webtest::ListenInBackground(*server_, port_));
  }
  static void TearDownTestSuite() {
    // The order matters: stop ends the listening loop, which lets join return, and the server may
    // be deleted only once its thread no longer uses it.
    server_->stop();
    thread_->join();
    delete thread_;
    delete server_;
  }
  void SetUp() override {
    // A full copy, so a test can change a setting, as the one with the body limit does, without
    // affecting the tests after it.
    saved_ = HttpClient::Main().settings();
    HttpClient::Main().settings().pollWaitMs = 5;
    HttpClient::Main().settings().connectTimeoutMs = 5000;
    HttpClient::Main().settings().totalTimeoutMs = 10000;
  }
  void TearDown() override { HttpClient::Main().settings() = saved_; }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Loopback replies arrive within a few polls; the frame budget only bounds a broken run.
  bool Finish(HeadlessDriver& driver, const std::shared_ptr<WebRequest>& r) {
    // False when 600 frames pass without an answer, so callers assert on it before they read the
    // result.
    return driver.RunUntil([&] { return r->isDone(); }, 600);
  }

  static httplib::Server* server_;
  static std::thread* thread_;
  static int port_;
  HttpSettings saved_;
};

httplib::Server* HttpClientTest::server_ = nullptr;
std::thread* HttpClientTest::thread_ = nullptr;
int HttpClientTest::port_ = 0;

TEST_F(HttpClientTest, GetDeliversOnALaterFrame) {
  HeadlessDriver driver;
  auto r = WebRequest::Get(Url("/hello"));
  AsyncOperation op = r->Send();
  EXPECT_FALSE(r->isDone()) << "nothing completes inside Send";
  ASSERT_TRUE(Finish(driver, r));
  // The operation returned by Send finishes together with the request.
  EXPECT_TRUE(op.isDone());
  EXPECT_EQ(r->result(), WebRequest::Result::Success);
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_EQ(r->text(), "hi");
  EXPECT_EQ(r->error(), "");
}

TEST_F(HttpClientTest, FormPostUrlEncodesTheText) {
  HeadlessDriver driver;
  auto r = WebRequest::PostForm(Url("/form"), R"({"a":"b c&d"})");
  r->Send();
  ASSERT_TRUE(Finish(driver, r));
  // The whole text is encoded as one piece without a field name, so even its & turns into %26, and
  // a space turns into %20 and not into a plus sign.
  EXPECT_EQ(r->text(), "application/x-www-form-urlencoded|%7B%22a%22%3A%22b%20c%26d%22%7D");
}

TEST_F(HttpClientTest, FormFieldsAreEncodedOneByOne) {
  HeadlessDriver driver;
  auto r = WebRequest::PostFormFields(Url("/form"), {{"msgId", "12"}, {"json", R"({"a":"b&c=d"})"}});
  r->Send();
  ASSERT_TRUE(Finish(driver, r));
  // Names and values are encoded, but the = and & that join the fields stay plain. Inside the
  // value they become %3D and %26, so the receiver can still split the fields.
  EXPECT_EQ(r->text(), "application/x-www-form-urlencoded|msgId=12&json=%7B%22a%22%3A%22b%26c%3Dd%22%7D");

  // With no fields there are no parts to send, so the post goes out as an empty URL-encoded form.
  auto empty = WebRequest::PostMultipart(Url("/form"), {});
  empty->Send();
  ASSERT_TRUE(Finish(driver, empty));
  EXPECT_EQ(empty->result(), WebRequest::Result::Success);
  EXPECT_EQ(empty->text(), "application/x-www-form-urlencoded|");
}

TEST_F(HttpClientTest, MultipartCarriesBinaryFields) {
  HeadlessDriver driver;
  auto r = WebRequest::PostMultipart(Url("/upload"), {HttpField::Binary("Pic", std::vector<uint8_t>(300, 1), "head.jpg"),
                                                      HttpField::Text("GameName", "Tarnwick")});
  r->Send();
  ASSERT_TRUE(Finish(driver, r));
  // Each entry is name=size:file name. The text field has 8 bytes and no file name, and it comes
  // first only because of the sorting on the server.
  EXPECT_EQ(r->text(), "GameName=8:;Pic=300:head.jpg;");
}

TEST_F(HttpClientTest, FailuresAreReportedNotThrown) {
  HeadlessDriver driver;
  auto missing = WebRequest::Get(Url("/missing"));
  missing->Send();
  ASSERT_TRUE(Finish(driver, missing));
  // The server did answer here, so this counts as a protocol error and the status code is still
  // available.
  EXPECT_EQ(missing->result(), WebRequest::Result::ProtocolError);
  EXPECT_EQ(missing->responseCode(), 404);
  EXPECT_EQ(missing->error(), "HTTP/1.1 404");

  // Below the 4096 bytes that /big sends, so the reply must be cut off. That is reported as a
  // connection error although the connection itself worked.
  HttpClient::Main().settings().maxBodyBytes = 1000;
  auto big = WebRequest::Get(Url("/big"));
  big->Send();
  ASSERT_TRUE(Finish(driver, big));
  EXPECT_EQ(big->result(), WebRequest::Result::ConnectionError);
  EXPECT_EQ(big->error(), "Reply larger than the allowed size");

  // The transfer succeeds, but "hi" cannot be decoded as a picture, which has a result value of
  // its own.
  auto notPicture = WebRequest::GetTexture(Url("/hello"));
  notPicture->Send();
  ASSERT_TRUE(Finish(driver, notPicture));
  EXPECT_EQ(notPicture->result(), WebRequest::Result::DataProcessingError);
  EXPECT_EQ(notPicture->image(), nullptr);

  auto scheme = WebRequest::Get("gopher://127.0.0.1/");
  scheme->Send();
  ASSERT_TRUE(Finish(driver, scheme));
  EXPECT_EQ(scheme->result(), WebRequest::Result::ConnectionError) << "only http, https and file are spoken";
}

TEST_F(HttpClientTest, RefusedConnectionIsAConnectionError) {
  // A port we bound and closed again without listening: nobody answers there.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in addr is still zero, so the kernel picks a free one, and getsockname then tells
  // which.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  int port = ntohs(addr.sin_port);
  ::close(fd);
  HeadlessDriver driver;
  auto r = WebRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/");
  r->Send();
  ASSERT_TRUE(Finish(driver, r));
  EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
  EXPECT_FALSE(r->error().empty());
}

struct Fetcher : Component {};

// The url is taken by value because the routine outlives the call that starts it. The image
// belongs to the request, so the request is stored through keep to stay alive after the routine
// ends; both pointers must stay valid until then.
Routine FetchPicture(std::string url, const DecodedImage** out, std::shared_ptr<WebRequest>* keep) {
  *keep = WebRequest::GetTexture(std::move(url));
  // The routine is suspended here until the request is done, so a non-null image tells the test
  // that it has finished.
  co_await (*keep)->Send();
  *out = (*keep)->image();
}

TEST_F(HttpClientTest, RoutineAwaitsAPicture) {
  HeadlessDriver driver;
  const DecodedImage* image = nullptr;
  std::shared_ptr<WebRequest> keep;
  Node::Create("F")->AddComponent<Fetcher>()->StartCoroutine(FetchPicture(Url("/picture.png"), &image, &keep));
  ASSERT_TRUE(driver.RunUntil([&] { return image != nullptr; }, 600));
  EXPECT_EQ(image->width, 2);
  EXPECT_EQ(image->height, 3);
  // 2 * 3 pixels with 4 bytes each.
  EXPECT_EQ(image->rgba.size(), 24u);
}

TEST_F(HttpClientTest, DownloadedPictureBecomesATextureAndSprite) {
  HeadlessDriver driver;
  auto r = WebRequest::GetTexture(Url("/picture.png"));
  EXPECT_EQ(r->texture(), nullptr) << "nothing before the reply";
  r->Send();
  ASSERT_TRUE(Finish(driver, r));
  std::shared_ptr<Texture> texture = r->texture("picture.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->name, "picture.png");
  EXPECT_EQ(texture->width, 2);
  EXPECT_EQ(texture->height, 3);
  EXPECT_EQ(texture->rgba, std::vector<uint8_t>(24, 0x7F));

  // Made without a pivot or a scale, so the checks below fix the defaults: centred, and 100 pixels
  // per unit. The name comes from the texture.
  auto sprite = Sprite::Create(texture, {0, 0}, {2, 3});
  EXPECT_EQ(sprite->texture, texture);
  EXPECT_EQ(sprite->name, "picture.png");
  EXPECT_FLOAT_EQ(sprite->size.x, 2);
  EXPECT_FLOAT_EQ(sprite->size.y, 3);
  EXPECT_FLOAT_EQ(sprite->pivot.x, 0.5f);
  EXPECT_FLOAT_EQ(sprite->pivot.y, 0.5f);
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 100);

  // The same picture through a plain Get: the bytes arrive, but no texture is made from them.
  auto plain = WebRequest::Get(Url("/picture.png"));
  plain->Send();
  ASSERT_TRUE(Finish(driver, plain));
  EXPECT_EQ(plain->texture(), nullptr) << "only texture requests decode";
}

TEST(UrlEncodeTest, KeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(UrlEncode("aZ09-_.~"), "aZ09-_.~");
  // Encoding works byte by byte, so a character of two UTF-8 bytes becomes two escapes.
  EXPECT_EQ(UrlEncode("a b/\xC3\xA9"), "a%20b%2F%C3%A9");
}

}  // namespace
}  // namespace vantor
