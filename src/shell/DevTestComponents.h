#pragma once
// Small components for trying out services during development. Nothing in the game creates
// them; each acts only where a scene or panel template places it.
//
//   CommpressTest    zips <data folder>/_Test/Results into its temp.zip and unzips that into
//                    its TempDir, on its first frame
//   MyMachineTest    uploads its picture as JPEG one second after its first frame;
//                    FlyObjTest() flies 5 coins from startPos to endPos through the tip layer
//   RewardTest, TestCompression   placeholders that do nothing
//   ITestTemp        Test1(sequence) advances a sequence once and logs its current element
//   CameraTest       fits an orthographic camera to a 750 x 1334 portrait: the reference width
//                    always fits the screen
#include <memory>
#include <string>
#include <vector>

#include "shell/TipUIManagerCtrl.h"
#include "vantor/assets/Sprite.h"
#include "vantor/core/Component.h"
#include "vantor/core/Debug.h"
#include "vantor/core/Node.h"

class CommpressTest : public vantor::Component {
 public:
  // <data folder>/_Test/Results
  static std::string ResultsFolder();
  void Start() override;
};

class MyMachineTest : public vantor::Component {
 public:
  // The file field name of the upload: a game id.
  static constexpr const char* kTestGameId = "10001";

  vantor::Ref<vantor::Node> startPos;
  vantor::Ref<vantor::Node> endPos;
  std::shared_ptr<vantor::Sprite> sprite;

  void Start() override;
  // Encodes the picture's pixels and uploads them; the reply is logged.
  void UploadPicture();
  void FlyObjTest();
  // The request FlyObjTest sends; nothing to fly without both ends.
  bool FlyRequest(TipUIManagerCtrl::MultipleFlyData& data) const;

  // JPEG bytes of a picture's pixels (quality 75); empty without pixels.
  static std::vector<uint8_t> EncodeToJPG(const vantor::Texture& texture, int quality = 75);
};

class RewardTest : public vantor::Component {
 public:
  void Start() override {}
  void StartTest() {}
};

class TestCompression : public vantor::Component {
 public:
  void Start() override {}
  void Update() override {}
};

class ITestTemp {
 public:
  // A sequence with MoveNext() -> bool and Current(). Nothing is logged once it has ended.
  template <class Sequence>
  static void Test1(Sequence& sequence) {
    if (!sequence.MoveNext()) return;
    vantor::Debug::Log(ToText(sequence.Current()));
  }

 private:
  static std::string ToText(const std::string& value) { return value; }
  static std::string ToText(const char* value) { return value ? value : ""; }
  template <class T>
  static std::string ToText(const T& value) {
    return std::to_string(value);
  }
};

class CameraTest : public vantor::Component {
 public:
  float m_RefenceWidth = 750;
  float m_RefenceHeight = 1334;

  void Start() override;
  void Update() override;

  // The orthographic size the camera started with.
  float baseSize() const { return baseSize_; }

 private:
  vantor::Ref<vantor::Component> camera_;
  float baseSize_ = 0;
  int width_ = 0;
  int height_ = 0;
};

// The template names of the components above.
void RegisterDevTestTypes();
