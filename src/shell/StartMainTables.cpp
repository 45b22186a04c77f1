/*
 * Resolves packaged assets by path, through an installed reader or from disk, and feeds the table
 * manager its definition, workbooks and row types. InitTableDataManager reads the definition and
 * passes LoadWorkbook and LoadTableType on as loaders; workbook reads go through whichever reader
 * is installed when they happen. The reader and the last error are statics shared by these
 * methods, so a replacement reader must be set before initialisation if it is to supply the
 * definition.
 */
#include "shell/StartMainTables.h"

#include <fstream>
#include <iterator>

#include "foundation/FunHelper.h"
#include "foundation/tables/TableDataMannager.h"
#include "shell/GameModule.h"
#include "vantor/core/Debug.h"

namespace {
// Built on the first call, so a reader can be installed even while other files' statics are still
// being initialised.
StartMainTables::PackagedAssetReader& Reader() {
  static StartMainTables::PackagedAssetReader reader;
  return reader;
}
std::string& LastStartError() {
  static std::string error;
  return error;
}
}  // namespace

std::filesystem::path StartMainTables::ResourcesRoot() {
  return std::filesystem::path(TARNWICK_RESOURCES_DIR);
}

std::optional<StartMainTables::Bytes> StartMainTables::ReadResourceFile(const std::filesystem::path& root,
                                                                        const std::string& assetPath) {
  if (assetPath.empty()) return std::nullopt;
  // The order decides between files of the same stem: for "Config", a Config.bytes wins over a
  // Config.xml. The first regular file ends the search, so if it cannot be opened or read the
  // result is none and the later extensions are not tried.
  for (const char* ext : {"", ".bytes", ".xml", ".txt"}) {
    std::filesystem::path file = root / (assetPath + ext);
    // With the error code overload a failed lookup counts as "not a regular file" instead of
    // throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
  }
  return std::nullopt;
}

std::optional<StartMainTables::Bytes> StartMainTables::ReadPackagedAsset(const std::string& assetPath) {
  if (Reader()) return Reader()(assetPath);
  return ReadResourceFile(ResourcesRoot(), assetPath);
}

void StartMainTables::SetPackagedAssetReader(PackagedAssetReader reader) {
  Reader() = std::move(reader);
}

std::optional<StartMainTables::Bytes> StartMainTables::LoadWorkbook(const std::string& excelName) {
  return ReadPackagedAsset(std::string(kTableFolder) + excelName);
}

const ExcelReader::TableType* StartMainTables::LoadTableType(const std::string& typeName) {
  if (typeName.find_first_of(".+") != std::string::npos) return ExcelReader::TableTypes::Find(typeName);
  const std::string full = "ExcelReadCode." + typeName;
  const ExcelReader::TableType* type = ExcelReader::TableTypes::Find(full);
  if (!type) throw ExcelReader::TableConfigException("Could not load type '" + full + "'");
  return type;
}

const std::string& StartMainTables::StartError() {
  return LastStartError();
}

bool StartMainTables::InitTableDataManager() {
  LastStartError().clear();
  std::optional<Bytes> config = ReadPackagedAsset(std::string(kTableFolder) + "Config");
  if (!config) return false;
  auto& tables = ExcelReader::TableDataMannager::I();
  // Keeps the handler to a single registration; without the flag, each repeated initialisation
  // would log every table error once more.
  static bool logging = false;
  if (!logging) {
    // Added before the definition is read, so that a bad definition reaches the log too.
    tables.OnException += [](const std::exception& e) { vantor::Debug::LogException(e.what()); };
    logging = true;
  }
  try {
    tables.InitConfig(std::string(config->begin(), config->end()), &LoadWorkbook, &LoadTableType,
                      std::nullopt);
  } catch (const std::exception& e) {
    // Reported like every table error; start-up reads StartError() and stops there, since a
    // game without its tables would offer a lobby with no machines.
    ClientServerLib::FunHelper::SafeInvoke([&tables](const std::exception& err) { tables.OnException(err); },
                                           e, nullptr);
    tables.DropConfig();
    std::string what = e.what();
    // A blank message gives npos here, which erases the whole text and leads to "cannot be read"
    // below; "\n bad tag" becomes "bad tag".
    what.erase(0, what.find_first_not_of(" \t\r\n"));
    LastStartError() = std::string(kTableFolder) + "Config: " + (what.empty() ? "cannot be read" : what);
    return false;
  }
  if (const auto& ready = GameModule::Get().tablesReady) ready();
  return true;
}
