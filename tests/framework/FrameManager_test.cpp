/*
 * Steps a headless driver at a fixed frame time and checks that the reported frame rate is 0 until
 * the first period ends and then follows the number of frames in each period.
 */
#include "framework/FrameManager.h"

#include <gtest/gtest.h>

#include "vantor/front/HeadlessDriver.h"

namespace CFramework {
namespace {

TEST(FrameManagerTest, SteadyThirtyFramesReadThirtyOrThirtyOne) {
  vantor::HeadlessDriver driver;
  driver.Step(10);  // before the manager: the first period counts these too
  FrameManager* manager = FrameManager::I();
  manager->Init();
  EXPECT_EQ(manager->nowFrameRate(), 0);
  int firstReading = 0;
  uint64_t firstFrame = 0;
  while (firstReading == 0 && driver.frame() < 100) {
    driver.Step();
    firstReading = manager->nowFrameRate();
    firstFrame = driver.frame();
  }
  // The reading equals the driver's whole frame number, so the ten early frames are in it.
  EXPECT_EQ(static_cast<uint64_t>(firstReading), firstFrame);
  EXPECT_GE(firstFrame, 40u);
  EXPECT_LE(firstFrame, 41u);
  for (int s = 0; s < 5; ++s) {
    driver.Step(30);
    EXPECT_GE(manager->nowFrameRate(), 30);
    EXPECT_LE(manager->nowFrameRate(), 31);
  }
}

TEST(FrameManagerTest, SlowFramesGiveLowerRates) {
  vantor::HeadlessDriver driver(0.1);
  FrameManager* manager = FrameManager::I();
  // At 0.1 s a frame this runs 4.5 s, long enough for a full reading.
  driver.Step(45);
  EXPECT_GE(manager->nowFrameRate(), 10);
  EXPECT_LE(manager->nowFrameRate(), 11);
}

}  // namespace
}  // namespace CFramework
