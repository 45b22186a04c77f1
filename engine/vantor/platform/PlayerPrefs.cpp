#include "vantor/platform/PlayerPrefs.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>
#include <vector>

#include "vantor/core/Debug.h"
#include "vantor/core/MainThreadInbox.h"
#include "vantor/io/AtomicFile.h"
#include "vantor/io/SaveWriter.h"
#include "vantor/platform/Application.h"

namespace vantor {
namespace {

using Value = std::variant<int, float, std::string>;
using Json = nlohmann::json;

// File layout: {"version": 1, "entries": {"<key>": {"type": "int"|"float"|"string", "value": ...}}}.
// Floats that JSON cannot hold are written as the strings "NaN", "Infinity", "-Infinity".
constexpr int kFormatVersion = 1;

struct Store {
  std::mutex mutex;
  bool loaded = false;
  std::string path;
  std::map<std::string, Value> values;
  // The file could not be read and could not be moved aside: never write over it.
  bool blocked = false;
  // A save a moment after a change is on its way; changes meanwhile ride along with it.
  bool autosaveQueued = false;
  // Bumped whenever the values are dropped, so a queued save of older values does nothing.
  uint64_t generation = 0;
};

Store& TheStore() {
  static Store store;
  return store;
}

// Errors are logged after the store's lock is released, so a log listener may use the store.
struct PendingLogs {
  std::vector<std::string> errors;
  ~PendingLogs() {
    for (const std::string& message : errors) Debug::LogError(message);
  }
};

bool IsValidUtf8(const std::string& text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t extra;
    uint32_t code;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      code = c & 0x07;
    } else {
      return false;
    }
    if (i + extra >= n) return false;
    for (size_t k = 1; k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (code < kMin[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

Json EncodeValue(const Value& value) {
  if (const int* i = std::get_if<int>(&value)) return Json{{"type", "int"}, {"value", *i}};
  if (const float* f = std::get_if<float>(&value)) {
    Json number;
    if (std::isnan(*f)) {
      number = "NaN";
    } else if (std::isinf(*f)) {
      number = *f > 0 ? "Infinity" : "-Infinity";
    } else {
      number = static_cast<double>(*f);
    }
    return Json{{"type", "float"}, {"value", number}};
  }
  return Json{{"type", "string"}, {"value", std::get<std::string>(value)}};
}

std::optional<Value> DecodeValue(const Json& entry) {
  if (!entry.is_object()) return std::nullopt;
  auto type = entry.find("type");
  auto value = entry.find("value");
  if (type == entry.end() || value == entry.end() || !type->is_string()) return std::nullopt;
  const std::string& kind = type->get_ref<const std::string&>();
  if (kind == "int") {
    if (value->is_number_integer()) {
      int64_t v = value->get<int64_t>();
      if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return Value(int(v));
    }
    return std::nullopt;
  }
  if (kind == "float") {
    if (value->is_number()) return Value(static_cast<float>(value->get<double>()));
    if (value->is_string()) {
      const std::string& text = value->get_ref<const std::string&>();
      if (text == "NaN") return Value(std::numeric_limits<float>::quiet_NaN());
      if (text == "Infinity") return Value(std::numeric_limits<float>::infinity());
      if (text == "-Infinity") return Value(-std::numeric_limits<float>::infinity());
    }
    return std::nullopt;
  }
  if (kind == "string" && value->is_string()) return Value(value->get<std::string>());
  return std::nullopt;
}

// Moves a file that could not be read out of the way, or blocks writes over it.
void SetAside(Store& store, const std::string& why, PendingLogs& logs) {
  std::filesystem::path moved = SetAsideDamaged(store.path);
  if (moved.empty()) {
    store.blocked = true;
    logs.errors.push_back("PlayerPrefs: " + why + " in " + store.path +
                          "; it could not be set aside, so preferences will not be saved over it");
  } else {
    store.blocked = false;
    logs.errors.push_back("PlayerPrefs: " + why + " in " + store.path + "; set aside as " + moved.string());
  }
}

void Load(Store& store, PendingLogs& logs) {
  store.loaded = true;
  store.values.clear();
  store.blocked = false;
  store.path = Application::persistentDataPath() + PlayerPrefs::kFileName;

  ReadError error = ReadError::None;
  std::optional<std::vector<uint8_t>> bytes = ReadFile(store.path, &error);
  if (!bytes) {
    if (error == ReadError::Missing) return;  // first start: nothing saved yet
    SetAside(store, "the file could not be read", logs);
    return;
  }
  Json root = Json::parse(bytes->begin(), bytes->end(), nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded() || !root.is_object()) {
    SetAside(store, "the file is not a JSON object", logs);
    return;
  }
  auto version = root.find("version");
  auto entries = root.find("entries");
  if (version == root.end() || !version->is_number_integer() || version->get<int64_t>() != kFormatVersion ||
      entries == root.end() || !entries->is_object()) {
    SetAside(store, "the file has an unknown layout", logs);
    return;
  }
  size_t broken = 0;
  for (auto it = entries->begin(); it != entries->end(); ++it) {
    std::optional<Value> value = DecodeValue(it.value());
    if (value) {
      store.values.emplace(it.key(), std::move(*value));
    } else {
      ++broken;
    }
  }
  // Keep what could be read; the whole original goes aside so the broken entries are not lost.
  if (broken > 0) SetAside(store, std::to_string(broken) + " entries could not be read", logs);
}

// Runs `f` on the loaded store under its lock.
template <class F>
auto WithStore(F&& f) {
  PendingLogs logs;  // declared first: its destructor logs after the lock is released
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  if (!store.loaded) Load(store, logs);
  return f(store, logs);
}

template <class T>
T GetTyped(const std::string& key, const T& defaultValue) {
  return WithStore([&](Store& store, PendingLogs&) {
    auto it = store.values.find(key);
    if (it == store.values.end()) return defaultValue;
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
  });
}

// The file's text of the values, or false (logged) when the store must not be written now.
bool Encode(Store& store, std::string& text, PendingLogs& logs) {
  if (store.blocked) {
    SetAside(store, "the file could not be read earlier", logs);
    if (store.blocked) return false;
  }
  Json entries = Json::object();
  for (const auto& [key, value] : store.values) entries[key] = EncodeValue(value);
  Json root = {{"version", kFormatVersion}, {"entries", std::move(entries)}};
  try {
    text = root.dump(1, '\t');
  } catch (const Json::exception& e) {
    logs.errors.push_back(std::string("PlayerPrefs.Save failed: ") + e.what());
    return false;
  }
  text.push_back('\n');
  return true;
}

std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

void SaveSoon(uint64_t generation) {
  WithStore([&](Store& store, PendingLogs& logs) {
    if (store.generation != generation || !store.autosaveQueued) return;
    store.autosaveQueued = false;
    std::string text;
    if (!Encode(store, text, logs)) return;
    const std::string path = store.path;
    SaveWriter::Submit(path, Bytes(text), {}, [path](WriteResult result) {
      if (result != WriteResult::Ok) {
        Debug::LogError(std::string("PlayerPrefs.Save failed (") + WriteResultName(result) + ") for " + path);
      }
    });
  });
}

// After a change: the values are handed to the writer thread a frame later, with every change
// made until then (the writer paces the file's writes).
void QueueAutosave(Store& store) {
  if (store.autosaveQueued) return;
  store.autosaveQueued = true;
  const uint64_t generation = store.generation;
  MainThreadInbox::Main().Post([generation] { SaveSoon(generation); });
}

void SetValue(const std::string& key, Value value) {
  WithStore([&](Store& store, PendingLogs& logs) {
    const std::string* text = std::get_if<std::string>(&value);
    if (!IsValidUtf8(key) || (text && !IsValidUtf8(*text))) {
      logs.errors.push_back("PlayerPrefs: refused a key or value that is not valid UTF-8");
      return;
    }
    store.values.insert_or_assign(key, std::move(value));
    QueueAutosave(store);
  });
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  return GetTyped<int>(key, defaultValue);
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
  SetValue(key, value);
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  return GetTyped<float>(key, defaultValue);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
  SetValue(key, value);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return GetTyped<std::string>(key, defaultValue);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  SetValue(key, value);
}

bool PlayerPrefs::HasKey(const std::string& key) {
  return WithStore([&](Store& store, PendingLogs&) { return store.values.count(key) > 0; });
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  WithStore([&](Store& store, PendingLogs&) {
    if (store.values.erase(key) > 0) QueueAutosave(store);
  });
}

void PlayerPrefs::DeleteAll() {
  WithStore([&](Store& store, PendingLogs&) {
    store.values.clear();
    QueueAutosave(store);
  });
}

bool PlayerPrefs::Save() {
  return WithStore([&](Store& store, PendingLogs& logs) {
    std::string text;
    if (!Encode(store, text, logs)) return false;
    store.autosaveQueued = false;
    // Through the writer, after any save of these preferences already handed to it.
    WriteResult result = SaveWriter::WriteNow(store.path, Bytes(text), {});
    if (result != WriteResult::Ok) {
      logs.errors.push_back(std::string("PlayerPrefs.Save failed (") + WriteResultName(result) + ") for " +
                            store.path);
      return false;
    }
    return true;
  });
}

void PlayerPrefs::Reload() {
  PendingLogs logs;
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  ++store.generation;
  store.autosaveQueued = false;
  Load(store, logs);
}

void PlayerPrefs::ResetForTests() {
  SaveWriter::WaitIdle();
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  store.loaded = false;
  store.blocked = false;
  store.values.clear();
  store.path.clear();
  ++store.generation;
  store.autosaveQueued = false;
}

std::string PlayerPrefs::FilePath() {
  return WithStore([](Store& store, PendingLogs&) { return store.path; });
}

}  // namespace vantor
