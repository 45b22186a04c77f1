/*
 * Checks how pictures move between their codes, the local cache, the web server and the device's
 * photo and screen. A code starting with 0 names a built-in picture; one starting with 1 carries a
 * digest that names both the cache file and the download address. The tests set the server's reply
 * first, call PCF with a callback that records its answers, and step the driver until one arrives.
 * They then compare the files, the recorded times of use and the requests the server saw. The
 * clock, the root folder and the server come from the base fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/EncryptHelper.h"
#include "foundation/TimeHelper.h"
#include "framework/WWWResouceMannager.h"
#include "player/PlayerData.h"
#include "player/SDKManager.h"
#include "shell/PCF.h"
#include "shell/PcfTestSupport.h"
#include "vantor/core/Component.h"
#include "vantor/core/World.h"
#include "vantor/io/AtomicFile.h"
#include "vantor/net/HttpClient.h"
#include "vantor/platform/SdkPluginStandIn.h"
#include "vantor/ui/Input.h"
#include "vantor/ui/ScreenCapture.h"

namespace {

namespace fs = std::filesystem;
using vantor::Sprite;

// Well formed as a digest, 32 hex characters, but used only as a name: pictures of different sizes
// are served under it, so a download need not hash to its own name.
const std::string kDigest = "0123456789abcdef0123456789abcdef";

std::string Md5(const std::vector<uint8_t>& bytes) {
  return ClientServerLib::EncryptHelper::MD5Bytes(bytes);
}

// Looks only at the two bytes that open a JPEG, FF D8. The size check comes first so that a
// missing or empty file is not indexed.
bool IsJpeg(const std::vector<uint8_t>& bytes) {
  return bytes.size() > 4 && bytes[0] == 0xFF && bytes[1] == 0xD8;
}

class PCFPicturesTest : public pcftest::PcfWebTest {
 protected:
  // Every answer of one LoadHeadPic call.
  struct Loaded {
    int calls = 0;
    std::shared_ptr<Sprite> sprite;
  };
  std::shared_ptr<Loaded> Load(const std::string& code) {
    // The callback shares ownership of the record, so an answer that arrives after this function
    // has returned still has somewhere to go.
    auto got = std::make_shared<Loaded>();
    PCF::LoadHeadPic(
        [got](std::shared_ptr<Sprite> s) {
          ++got->calls;
          got->sprite = std::move(s);
        },
        code);
    return got;
  }
  std::shared_ptr<Loaded> LoadAndWait(const std::string& code) {
    auto got = Load(code);
    EXPECT_TRUE(Until([&] { return got->calls > 0; }));
    // Three more frames after the first answer give a wrongly repeated one time to show up in the
    // count.
    driver().Step(3);
    EXPECT_EQ(got->calls, 1) << "answered exactly once";
    return got;
  }
  std::string PicturePath(const std::string& digest) { return "/download/Pics/" + digest + ".jpg"; }
  int64_t LastUse(const std::string& fileName) { return PCF::GetFileLastAccessTime(fileName).Ticks(); }
  int64_t Now() { return ClientServerLib::TimeHelper::Now().Ticks(); }

  // The platform bridge started, its photo answers on.
  void StartBridge() {
    SDKManager::I();
    // The manager gets a frame in the world before Init is called on it.
    driver().Step(1);
    SDKManager::I()->Init();
  }
  struct Taken {
    int calls = 0;
    bool ok = false;
    std::string code;
  };
  // The callback holds a reference, so the Taken passed in must outlive every answer that may
  // still come.
  PCF::HeadPicCallback Record(Taken& taken) {
    return [&taken](bool ok, const std::string& code) {
      ++taken.calls;
      taken.ok = ok;
      taken.code = code;
    };
  }
};

TEST_F(PCFPicturesTest, BuiltInPictureCodes) {
  // The index is the decimal number after a leading 0, so "012" gives 12. A sign or a space is
  // refused although common number parsers accept them, and 99999999999 is refused because it does
  // not fit an int.
  const std::vector<std::pair<std::string, int>> indices = {
      {"07", 7}, {"012", 12}, {"0x", -1},  {"1abc", -1}, {"0", -1},
      {"", -1},  {"0-5", -1}, {"0+5", -1}, {"0 5", -1},  {"099999999999", -1},
  };
  for (const auto& [code, index] : indices) EXPECT_EQ(PCF::GetHeadPicLocalIndex(code), index) << code;

  struct Case {
    std::string code;
    std::string label;  // "" for none
  };
  // The player's own picture ("01" by default) stands in for the empty code.
  const std::vector<Case> cases = {{"05", "Face 5"}, {"0", ""},  {"2abc", ""},
                                   {"09", ""},       {"0y", ""}, {"", "Face 1"}};
  // A code with no picture is still answered once. "09" is well formed and reads as 9, yet there
  // is no such face to show.
  for (const Case& c : cases) {
    auto got = Load(c.code);
    ASSERT_EQ(got->calls, 1) << c.code << ": built-in pictures answer at once";
    EXPECT_EQ(got->sprite ? got->sprite->label : "", c.label) << c.code;
  }
  PlayerData::w().HeadPic = "03";
  // The empty code is resolved when the call is made, so it follows the change of HeadPic just
  // above.
  EXPECT_EQ(Load("")->sprite->label, "Face 3");
  PCF::LoadHeadPic(nullptr, "05");  // no callback is fine

  ASSERT_NE(PCF::LoadVipIcon(3), nullptr);
  EXPECT_EQ(PCF::LoadVipIcon(3)->label, "VIP 3 Gold badge");
  EXPECT_EQ(PCF::LoadVipIcon(0)->label, "VIP 0 Member badge");
  EXPECT_EQ(PCF::LoadVipIcon(99), nullptr);
  EXPECT_EQ(PCF::LoadLocalHeadPic(8)->label, "Face 8");
  EXPECT_EQ(PCF::LoadLocalHeadPic(-1), nullptr);
}

TEST_F(PCFPicturesTest, UploadedPictureIsDownloadedOnceThenReadFromTheCache) {
  Reply(PicturePath(kDigest), {200, pcftest::PcfPng(4, 2), "image/png"});
  const std::string file = PCF::HeadPicCacheFile(kDigest);
  EXPECT_EQ(file, ProjectDefine::HeadPicLocalCacheDir() + kDigest + ".jpg");

  auto first = LoadAndWait("1" + kDigest);
  ASSERT_NE(first->sprite, nullptr);
  ASSERT_NE(first->sprite->texture, nullptr);
  EXPECT_EQ(first->sprite->texture->width, 4);
  EXPECT_EQ(Hits(PicturePath(kDigest)), 1);
  // The server sent a PNG, so a JPEG header here means that the picture was encoded again before
  // it was stored.
  ASSERT_TRUE(IsJpeg(storagetest::ReadAll(file))) << "kept as JPEG";
  EXPECT_EQ(LastUse(kDigest + ".jpg"), Now());

  // Later uses read the cache, and each records the use.
  nowUtcTicks_ += ClientServerLib::TimeSpan::TicksPerDay;
  auto second = LoadAndWait("1" + kDigest);
  ASSERT_NE(second->sprite, nullptr);
  EXPECT_EQ(second->sprite->texture->width, 4);
  EXPECT_EQ(second->sprite->texture->height, 2);
  EXPECT_EQ(Hits(PicturePath(kDigest)), 1) << "no second download";
  // The clock has moved on by a day since the download, so this matches only if the read from the
  // cache recorded a new time.
  EXPECT_EQ(LastUse(kDigest + ".jpg"), Now());

  // The clean-up of start-up keeps it while it is used.
  PCF::DeleteTimeOutFile(ProjectDefine::HeadPicLocalCacheDir(), ProjectDefine::MonthTimeSpan);
  EXPECT_TRUE(fs::exists(file));
}

TEST_F(PCFPicturesTest, CodesThatAreNoDigestNameNoFileAndNoAddress) {
  // The codes are too short, a path, one character short, one too long, and of the right length
  // but ending in g, which is no hex digit. Each is answered with null at once, before a frame has
  // run.
  for (const std::string& rest :
       {std::string("abc"), std::string("../../../../etc/passwd"), std::string(31, 'a'), std::string(33, 'a'),
        std::string("0123456789abcdef0123456789abcdeg")}) {
    auto got = Load("1" + rest);
    EXPECT_EQ(got->calls, 1) << rest;
    EXPECT_EQ(got->sprite, nullptr);
  }
  // A request sent late would still reach the server within this time and appear in Seen.
  driver().RunFor(0.3);
  EXPECT_TRUE(Seen().empty());
}

TEST_F(PCFPicturesTest, FailedDownloadLeavesTheCacheAlone) {
  Reply(PicturePath(kDigest), {404, "missing"});
  auto got = LoadAndWait("1" + kDigest);
  EXPECT_EQ(got->sprite, nullptr);
  EXPECT_FALSE(fs::exists(PCF::HeadPicCacheFile(kDigest)));
  // The minimum date stands for a file with no recorded use, so a failed download must not leave a
  // record either.
  EXPECT_EQ(LastUse(kDigest + ".jpg"), ClientServerLib::DateTime::MinValue().Ticks());
  // Not a picture either.
  Reply(PicturePath(kDigest), {200, "not a picture"});
  // The status is 200 this time, so the body itself has to be rejected: it must decode as a
  // picture before anything is cached.
  EXPECT_EQ(LoadAndWait("1" + kDigest)->sprite, nullptr);
  EXPECT_FALSE(fs::exists(PCF::HeadPicCacheFile(kDigest)));
}

TEST_F(PCFPicturesTest, ACacheFileThatNoLongerReadsIsFetchedAgain) {
  const std::string file = PCF::HeadPicCacheFile(kDigest);
  // The broken file is put in place directly, so the load finds something in the cache, fails to
  // read it and has to fall back to the server, which the single hit below confirms.
  storagetest::WriteAll(file, {'b', 'r', 'o', 'k', 'e', 'n'});
  Reply(PicturePath(kDigest), {200, pcftest::PcfPng(3, 3), "image/png"});
  auto got = LoadAndWait("1" + kDigest);
  ASSERT_NE(got->sprite, nullptr);
  EXPECT_EQ(got->sprite->texture->width, 3);
  EXPECT_EQ(Hits(PicturePath(kDigest)), 1);
  EXPECT_TRUE(IsJpeg(storagetest::ReadAll(file))) << "the broken file was replaced";
}

TEST_F(PCFPicturesTest, FilesNamedByTheirDigest) {
  const std::vector<uint8_t> data = {1, 2, 3, 4, 5};
  const std::string folder = (root_ / "digests" / "deeper").string() + "/";
  // Neither level of the folder has been made by the test, so the call has to create them. It
  // returns the digest alone, without folder or extension.
  const std::string digest = PCF::WritFileDiskBuyMD5(data, folder, ".bin");
  EXPECT_EQ(digest, Md5(data));
  EXPECT_TRUE(PCF::IsDigest(digest));
  EXPECT_EQ(storagetest::ReadAll(folder + digest + ".bin"), data);
  // An empty string means that nothing was written; no data and no folder both end that way.
  EXPECT_EQ(PCF::WritFileDiskBuyMD5({}, folder, ".bin"), "");
  EXPECT_EQ(PCF::WritFileDiskBuyMD5(data, "", ".bin"), "");
  // A folder that cannot be made: nothing is claimed.
  storagetest::WriteAll(root_ / "plainfile", {1});
  EXPECT_EQ(PCF::WritFileDiskBuyMD5(data, (root_ / "plainfile").string() + "/", ".bin"), "");

  struct Case {
    std::vector<uint8_t> bytes;
    int64_t version;
  };
  // The version is the first eight bytes read as a signed little-endian number, so 8, 7, ... 1
  // gives 0x0102030405060708. Bytes after the eighth are ignored, as the two 9s show, and a file
  // with fewer than eight gives -1. A top byte of 0x80 sets the sign bit and gives INT64_MIN.
  const std::vector<Case> cases = {
      {{1, 2, 3, 4, 5, 6, 7}, -1},
      {{8, 7, 6, 5, 4, 3, 2, 1}, 0x0102030405060708},
      {{1, 0, 0, 0, 0, 0, 0, 0, 9, 9}, 1},
      {{0, 0, 0, 0, 0, 0, 0, 0x80}, INT64_MIN},
      {{}, -1},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const fs::path path = root_ / ("version" + std::to_string(i));
    storagetest::WriteAll(path, cases[i].bytes);
    EXPECT_EQ(PCF::GetFileVersion(path.string()), cases[i].version) << i;
  }
  EXPECT_EQ(PCF::GetFileVersion((root_ / "none").string()), -1);
}

TEST_F(PCFPicturesTest, ScreenCaptureIsWrittenLoadedAndDeleted) {
  // The screen size is shared state, so the old one is kept and set again at the end. The small
  // size chosen here is what the decoded capture must measure.
  const int width = vantor::Screen::width(), height = vantor::Screen::height();
  vantor::Screen::SetSize(64, 48);
  vantor::Node* host = vantor::Node::Create("Host");
  auto* component = host->AddComponent<vantor::Component>();
  const std::string expected = PCF::CaptureName(ClientServerLib::TimeHelper::Now());
  const std::string ticks = std::to_string(ClientServerLib::TimeHelper::Now().Ticks());
  // The name is the first 15 characters of the MD5 of the clock's ticks written as decimal text.
  // It therefore depends on the time of the capture, which is why it is worked out beforehand.
  EXPECT_EQ(expected, Md5(std::vector<uint8_t>(ticks.begin(), ticks.end())).substr(0, 15));

  std::vector<std::string> names;
  PCF::CaptureScreen(component, [&](const std::string& name) { names.push_back(name); });
  PCF::CaptureScreen(nullptr, [&](const std::string& name) { names.push_back("no host " + name); });
  EXPECT_TRUE(names.empty()) << "at the end of the frame";
  driver().Step(2);
  // The call without a host must never answer, or its "no host" entry would stand in this list
  // too.
  ASSERT_EQ(names, std::vector<std::string>{expected});
  const std::string file = ProjectDefine::CapturePath() + expected + ".jpg";
  std::vector<uint8_t> jpeg = storagetest::ReadAll(file);
  ASSERT_TRUE(IsJpeg(jpeg));
  vantor::DecodedImage image;
  ASSERT_TRUE(vantor::DecodeImage(jpeg, image));
  EXPECT_EQ(image.width, 64);
  EXPECT_EQ(image.height, 48);

  std::shared_ptr<Sprite> loaded;
  int calls = 0;
  PCF::LoadCaptureScreenImage(expected, [&](std::shared_ptr<Sprite> s) {
    ++calls;
    loaded = std::move(s);
  });
  ASSERT_TRUE(Until([&] { return calls > 0; }));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->texture->width, 64);

  // Names that would leave the capture folder are refused.
  storagetest::WriteAll(root_ / "outside.jpg", {1});
  const std::string escape = "../../outside";
  PCF::DeleteCaptureScreenImage(escape);
  EXPECT_TRUE(fs::exists(root_ / "outside.jpg"));
  // Starts as a real sprite, so the null found afterwards proves that the callback ran and was
  // handed nothing.
  std::shared_ptr<Sprite> refused = std::make_shared<Sprite>();
  PCF::LoadCaptureScreenImage(escape, [&](std::shared_ptr<Sprite> s) { refused = std::move(s); });
  EXPECT_EQ(refused, nullptr);

  PCF::DeleteCaptureScreenImage(expected);
  EXPECT_FALSE(fs::exists(file));
  PCF::DeleteCaptureScreenImage(expected);  // already gone
  vantor::Screen::SetSize(width, height);
}

TEST_F(PCFPicturesTest, LocalPhotoIsCachedUnderItsOwnDigest) {
  StartBridge();
  Taken taken;
  PCF::LocalCoustomHeadPic(Record(taken));
  ASSERT_TRUE(Until([&] { return taken.calls > 0; }));
  driver().Step(3);
  EXPECT_EQ(taken.calls, 1);
  ASSERT_TRUE(taken.ok);
  // The code is the leading 1 followed by the 32 characters of the digest.
  ASSERT_EQ(taken.code.size(), 33u);
  EXPECT_EQ(taken.code[0], '1');
  const std::string digest = taken.code.substr(1);
  const std::vector<uint8_t> cached = storagetest::ReadAll(PCF::HeadPicCacheFile(digest));
  ASSERT_TRUE(IsJpeg(cached));
  // The digest is taken over the JPEG bytes as stored, not over the photo as the device delivered
  // it, so the file can be checked against its own name.
  EXPECT_EQ(Md5(cached), digest);
  EXPECT_EQ(LastUse(digest + ".jpg"), Now());
  EXPECT_TRUE(Seen().empty()) << "nothing uploaded";
  // The code now shows the picture from the cache.
  auto shown = LoadAndWait(taken.code);
  ASSERT_NE(shown->sprite, nullptr);
  EXPECT_EQ(shown->sprite->texture->width, 2);

  // A photo that is no picture: a failure.
  vantor::SdkPluginStandIn::Get().photo = {'n', 'o', 'p', 'e'};
  Taken bad;
  PCF::LocalCoustomHeadPic(Record(bad));
  // A photo that cannot be decoded still gets an answer, false with an empty code, unlike a
  // cancelled one, which gets none.
  ASSERT_TRUE(Until([&] { return bad.calls > 0; }));
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.code, "");
}

TEST_F(PCFPicturesTest, UploadedPhotoIsCachedUnderTheServersDigest) {
  StartBridge();
  Reply("/uploadpic", {200, kDigest});
  Taken taken;
  int starts = 0;
  // The start action runs before the request is sent. Its exception must not stop the upload,
  // which still has to succeed below.
  PCF::CoustomHeadPic(Record(taken), [&] {
    ++starts;
    EXPECT_EQ(Hits("/uploadpic"), 0) << "before the upload";
    throw std::runtime_error("the caller's action failed");  // caught
  });
  ASSERT_TRUE(Until([&] { return taken.calls > 0; }));
  driver().Step(3);
  EXPECT_EQ(taken.calls, 1);
  EXPECT_EQ(starts, 1);
  ASSERT_TRUE(taken.ok);
  EXPECT_EQ(taken.code, "1" + kDigest);
  const std::vector<uint8_t> cached = storagetest::ReadAll(PCF::HeadPicCacheFile(kDigest));
  ASSERT_TRUE(IsJpeg(cached));
  const auto seen = Seen();
  ASSERT_EQ(seen.size(), 1u);
  ASSERT_EQ(seen[0].files.count("Pic"), 1u);
  // The bytes sent are the very bytes cached, so the server and the cache hold the same picture
  // although the file is named by the server's answer.
  EXPECT_EQ(std::vector<uint8_t>(seen[0].files.at("Pic").begin(), seen[0].files.at("Pic").end()), cached);
  EXPECT_EQ(LastUse(kDigest + ".jpg"), Now());

  // Answers that are no digest, and failed uploads, cache nothing.
  const std::vector<pcftest::PcfReply> failures = {
      {200, "../../../escape"}, {200, ""}, {200, kDigest + "0"}, {500, kDigest}};
  // A good status and a good body are both needed: a digest with one character too many fails
  // under 200, and a correct digest fails under 500.
  for (const auto& reply : failures) {
    SCOPED_TRACE(reply.body);
    Reply("/uploadpic", reply);
    Taken failed;
    PCF::CoustomHeadPic(Record(failed), nullptr);
    ASSERT_TRUE(Until([&] { return failed.calls > 0; }));
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.code, "");
  }
  // The failed uploads must leave the picture cached earlier as it was.
  EXPECT_EQ(storagetest::ReadAll(PCF::HeadPicCacheFile(kDigest)), cached);
  size_t files = 0;
  // Each comparison adds 0 or 1. The walk covers the whole root, so a JPEG stored in a wrong
  // folder below it would raise the count as well.
  for (auto& entry : fs::recursive_directory_iterator(root_)) files += entry.path().extension() == ".jpg";
  EXPECT_EQ(files, 2u) << "the cached picture and the photo itself";
}

TEST_F(PCFPicturesTest, CancelledPhotoAnswersNothing) {
  StartBridge();
  vantor::SdkPluginStandIn::Get().photoCancelled = true;
  Taken taken;
  PCF::LocalCoustomHeadPic(Record(taken));
  // Both calls write to the same record, so one count of zero covers the two of them.
  PCF::CoustomHeadPic(Record(taken), nullptr);
  driver().RunFor(1);
  EXPECT_EQ(taken.calls, 0);
  EXPECT_TRUE(Seen().empty());
}

TEST_F(PCFPicturesTest, AfterTheWebManagerHasGoneEveryAnswerIsAFailure) {
  Reply(PicturePath(kDigest), {200, pcftest::PcfPng(2, 2), "image/png"});
  // From here on the manager's instance is null, so each call below has to notice that and answer
  // at once instead of waiting for a request.
  vantor::DestroyImmediate(CFramework::WWWResouceMannager::I());
  ASSERT_EQ(CFramework::WWWResouceMannager::I(), nullptr);
  auto got = Load("1" + kDigest);
  EXPECT_EQ(got->calls, 1);
  EXPECT_EQ(got->sprite, nullptr);
  int versions = 0;
  // An empty version with nothing new adds 1 and anything else adds 100, so a total of 1 means
  // exactly one answer, and that a failure.
  PCF::CheckVesion(
      [&](const std::string& v, bool hasNew, bool) { versions += v.empty() && !hasNew ? 1 : 100; });
  EXPECT_EQ(versions, 1);
  driver().RunFor(0.3);
  EXPECT_TRUE(Seen().empty());
}

}  // namespace
