#pragma once
// Start-up of the configuration tables: reads the table definition "Config" from the packaged
// folder "GameData/ExcleTable/" and hands TableDataMannager its two loaders (workbooks from the
// same folder, row types by name). Packaged assets are read through one replaceable function so
// that the engine's resource loading can take over from the plain file reader.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/tables/TableType.h"

class StartMainTables {
 public:
  using Bytes = std::vector<uint8_t>;
  // Bytes of a packaged asset by its path without extension ("GameData/ExcleTable/Config").
  using PackagedAssetReader = std::function<std::optional<Bytes>(const std::string& assetPath)>;

  static constexpr const char* kTableFolder = "GameData/ExcleTable/";

  // Loads "Config"; without it the tables stay uninitialised and false comes back. Otherwise the
  // manager gets the definition and both loaders, and its errors go to the engine log as
  // exception entries. A definition that cannot be read is logged the same way, the tables stay
  // uninitialised, false comes back and StartError() says what went wrong: the game must not
  // start without its machines.
  static bool InitTableDataManager();
  // After a definition that could not be read: "GameData/ExcleTable/Config: " and the fault.
  // Empty otherwise (also when there is no definition at all).
  static const std::string& StartError();

  // The workbook loader: the packaged asset of that name in the table folder; none when missing.
  static std::optional<Bytes> LoadWorkbook(const std::string& excelName);
  // The type loader: a name with "." or "+" is a full type name (none when unknown); any other
  // name is "ExcelReadCode." + name and throws TableConfigException when there is no such type.
  static const ExcelReader::TableType* LoadTableType(const std::string& typeName);

  // The packaged asset reader in use; by default ReadResourceFile under ResourcesRoot().
  static std::optional<Bytes> ReadPackagedAsset(const std::string& assetPath);
  // Replaces the reader (an empty function restores the default).
  static void SetPackagedAssetReader(PackagedAssetReader reader);

  // The repository's resources folder, where the packaged assets live on this platform.
  static std::filesystem::path ResourcesRoot();
  // root/assetPath with the first of the extensions "", ".bytes", ".xml", ".txt" that names a
  // regular file; none when there is none or it cannot be read.
  static std::optional<Bytes> ReadResourceFile(const std::filesystem::path& root,
                                               const std::string& assetPath);
};
