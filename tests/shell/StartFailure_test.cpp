// The game program over a resources folder whose configuration table definition cannot be
// read: start-up stops with a message naming the file and the fault, on the screen and on
// standard error, and the program exits with a failure status instead of opening a lobby
// with no machines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/EngineTestSupport.h"
#include "support/GameProcess.h"

namespace {

namespace fs = std::filesystem;

using tarnwick::testing::GameRun;

std::string ReadAll(const fs::path& file) {
  return tarnwick::testing::ReadWholeFile(file);
}

// Runs the game headless on `script`, with its data and resources folders set through the
// environment.
GameRun RunGame(const fs::path& folder, const fs::path& resources, const std::string& script) {
  const fs::path scriptFile = folder / "script.txt";
  std::ofstream(scriptFile) << script;
  return tarnwick::testing::RunGameProgram(
      {"--headless", "--script", scriptFile.string(), "--width", "160"},
      {folder, {{"TARNWICK_DATA_DIR", (folder / "data").string()}, {"TARNWICK_RESOURCES_DIR", resources.string()}}, 20});
}

// The game's resources, with a table folder of its own whose definition is `config`.
void MakeResources(const fs::path& root, const std::string& config) {
  const fs::path real = fs::path(TARNWICK_SOURCE_DIR) / "resources";
  fs::create_directories(root / "GameData");
  for (const auto& entry : fs::directory_iterator(real)) {
    if (entry.path().filename() != "GameData") fs::create_directory_symlink(entry.path(), root / entry.path().filename());
  }
  fs::copy(real / "GameData" / "ExcleTable", root / "GameData" / "ExcleTable", fs::copy_options::recursive);
  std::ofstream(root / "GameData" / "ExcleTable" / "Config.xml", std::ios::trunc) << config;
}

TEST(StartFailure, AnUnreadableTableDefinitionStopsTheGameWithItsReason) {
  const std::string binary = std::string(TARNWICK_BINARY_DIR) + "/tarnwick";
  ASSERT_TRUE(fs::exists(binary)) << "build the tarnwick executable first: " << binary;
  struct Case {
    std::string name;
    std::string config;
    std::string fault;   // part of the reason
    std::string script;  // after the first screen
  };
  const std::string cut = [] {
    std::string text = ReadAll(fs::path(TARNWICK_SOURCE_DIR) / "resources/GameData/ExcleTable/Config.xml");
    return text.substr(0, text.size() / 2);
  }();
  for (const Case& c : {Case{"cut off, quit with the button", cut, "XML", "click TipManagerUI/ErrorTip/Content/Buttons/OK\nwait 1\n"},
                        Case{"a table defined twice, the script ends", R"(<r><table name="A"/><table name="A"/></r>)",
                             "table A", "wait 1\n"}}) {
    SCOPED_TRACE(c.name);
    vantor::testing::TempFolder folder;
    MakeResources(folder.path() / "res", c.config);
    const GameRun run = RunGame(folder.path(), folder.path() / "res", "wait 2\nshow\n" + c.script);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    // On the screen: the message, and no loading panel or lobby behind it.
    EXPECT_NE(run.out.find("The game cannot start"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("GameData/ExcleTable/Config: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.fault), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("┌─ Lobby"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("LoadUI"), std::string::npos) << run.out;
    // On standard error: the same reason as the program's last word.
    const std::string last = "tarnwick: the game cannot start: GameData/ExcleTable/Config: ";
    const size_t at = run.err.rfind(last);
    ASSERT_NE(at, std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.fault, at), std::string::npos) << run.err;
  }

  // The shipped definition starts the game as usual.
  vantor::testing::TempFolder folder;
  MakeResources(folder.path() / "res",
                ReadAll(fs::path(TARNWICK_SOURCE_DIR) / "resources/GameData/ExcleTable/Config.xml"));
  const GameRun run = RunGame(folder.path(), folder.path() / "res", "wait 8\nshow\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find("The game cannot start"), std::string::npos);
  EXPECT_NE(run.out.find("┌─ Welcome"), std::string::npos) << run.out;  // the terms of a first start
  EXPECT_EQ(run.err.find("cannot start"), std::string::npos) << run.err;
}

}  // namespace
