/*
 * Runs small trials of zipping, picture upload, the flying-coin effect and camera fitting, and
 * registers the components that hold them under string names. Start begins the zip trial,
 * schedules the upload and records the camera's size; after that CameraTest reacts to screen
 * changes in Update. FlyObjTest is registered as a method, so it can be reached by name as well as
 * called directly.
 */
#include "shell/DevTestComponents.h"

#include <cstdio>
#include <exception>
#include <filesystem>

#include "foundation/CompressHelper.h"
#include "framework/SchudleManger.h"
#include "framework/WWWResouceMannager.h"
#include "framework/ProjectDefine.h"
#include "vantor/assets/ImageEncode.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/platform/Application.h"
#include "vantor/ui/Camera.h"
#include "vantor/ui/Input.h"

// ---- CommpressTest ---------------------------------------------------------------------------

std::string CommpressTest::ResultsFolder() {
  return vantor::Application::dataPath() + "/_Test/Results";
}

void CommpressTest::Start() {
  const std::string folder = ResultsFolder();
  try {
    // The order matters, since the second call reads the archive the first one writes. If zipping
    // throws, unzipping is skipped and the failure ends in the log instead of leaving Start.
    ClientServerLib::CompressHelper::ZipCommpressFile(folder, folder + "/temp.zip", "", -1);
    ClientServerLib::CompressHelper::ZipDeCommpressFile(folder + "/temp.zip", folder + "/TempDir", "");
  } catch (const std::exception& e) {
    vantor::Debug::LogError(std::string("compress test: ") + e.what());
  }
}

// ---- MyMachineTest ---------------------------------------------------------------------------

std::vector<uint8_t> MyMachineTest::EncodeToJPG(const vantor::Texture& texture, int quality) {
  return vantor::EncodeToJPG(texture, quality);
}

void MyMachineTest::Start() {
  CFramework::SchudleManger::I()->Schudle(
      CFramework::SchudleManger::Action(this, &MyMachineTest::UploadPicture), 1.0f, this);
}

void MyMachineTest::UploadPicture() {
  std::vector<uint8_t> bytes;
  // Without a sprite or texture the byte list stays empty, and the upload call below is still made
  // with it.
  if (sprite && sprite->texture) bytes = EncodeToJPG(*sprite->texture);
  // The reply handler captures nothing from the component, so it does not depend on this object
  // still existing when the reply comes.
  CFramework::WWWResouceMannager::I()->UpLoadFile(ProjectDefine::UploadGameFileUrl(), bytes, kTestGameId,
                                                  [](bool ok, const std::string& text) {
                                                    if (ok) {
                                                      vantor::Debug::Log("upload success! info:" + text);
                                                    } else {
                                                      vantor::Debug::Log("upload error! info:" + text);
                                                    }
                                                  });
}

// Both ends are checked before data is touched, so on false the caller's request is unchanged. On
// true, positions are those of the nodes at the time of the call; later movement is not followed.
bool MyMachineTest::FlyRequest(TipUIManagerCtrl::MultipleFlyData& data) const {
  if (!startPos || !endPos) return false;
  // Resets whatever the caller passed in, so fields not set below hold their defaults.
  data = TipUIManagerCtrl::MultipleFlyData{};
  data.objType = TipUIManagerCtrl::FlyObjType::Coin;
  data.count = 5;
  data.moveType = TipUIManagerCtrl::FlyMoveType::Bezier;
  data.startPos = startPos->position();
  data.endPos = endPos->position();
  return true;
}

void MyMachineTest::FlyObjTest() {
  TipUIManagerCtrl::MultipleFlyData data;
  if (!FlyRequest(data)) {
    vantor::Debug::LogWarning("fly test: startPos and endPos must both be set");
    return;
  }
  TipUIManagerCtrl::I()->MultipleFlyObj(data);
}

// ---- CameraTest ------------------------------------------------------------------------------

void CameraTest::Start() {
  auto* camera = node()->GetComponent<vantor::Camera>();
  camera_ = camera;
  // Taken before Update first changes the size. Update scales from this value, not from the
  // current size, so repeated resizes do not compound.
  if (camera) baseSize_ = camera->orthographicSize;
}

void CameraTest::Update() {
  auto* camera = static_cast<vantor::Camera*>(camera_.Get());
  if (!camera) return;
  const int width = vantor::Screen::width();
  const int height = vantor::Screen::height();
  // The stored size starts at 0 x 0, so the first frame with a real screen gets past this. While
  // the screen keeps its size the camera is left alone.
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  // A screen without an area has no aspect to fit.
  if (width <= 0 || height <= 0 || m_RefenceWidth <= 0 || m_RefenceHeight <= 0) return;
  const float reference = m_RefenceWidth / m_RefenceHeight;
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  // Half the visible height is the orthographic size, and width is height times aspect. A narrower
  // screen therefore needs a larger size to keep the reference width: 1080 x 2340 has aspect 0.462
  // against 0.562 for 750 x 1334, so the size grows by about 1.22. A wider screen keeps the base
  // size and shows more at the sides.
  camera->orthographicSize = aspect > reference ? baseSize_ : baseSize_ * reference / aspect;
}

// ---- registration ----------------------------------------------------------------------------

void RegisterDevTestTypes() {
  // The initialiser of a static local runs once, so repeated calls do not register the types
  // again.
  [[maybe_unused]] static const bool registered = [] {
    vantor::Camera::RegisterType();
    vantor::TypeRegistry::Register<CommpressTest>("CommpressTest");
    vantor::TypeRegistry::Register<MyMachineTest>("MyMachineTest")
        .Field("startPos", &MyMachineTest::startPos)
        .Field("endPos", &MyMachineTest::endPos)
        .Field("sprite", &MyMachineTest::sprite)
        .Method("FlyObjTest", &MyMachineTest::FlyObjTest);
    vantor::TypeRegistry::Register<RewardTest>("RewardTest").Method("StartTest", &RewardTest::StartTest);
    vantor::TypeRegistry::Register<TestCompression>("TestCompression");
    vantor::TypeRegistry::Register<CameraTest>("CameraTest")
        .Field("m_RefenceWidth", &CameraTest::m_RefenceWidth)
        .Field("m_RefenceHeight", &CameraTest::m_RefenceHeight);
    return true;
  }();
}
