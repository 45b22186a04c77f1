#pragma once
// Helpers for callers of the tables: unpacking cell texts ("a|b, c|d", "3:5, 4:20") and reading
// typed entries of vertical sheets; and the type codes of vertical sheet entries.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/JsonHelper.h"
#include "foundation/Reflection.h"
#include "foundation/tables/TableDataMannager.h"

namespace ExcelReader {

class ExcelTools {
 public:
  // 1 "bool", 2 "float", 3 "double", 4 "int", 5 "long", 6 "string", 7 "enum", else "".
  static std::string TypeKeyToType(int code);
  // The reverse, for writers: 0 for a name without a code.
  static int TypeToTypeKey(const std::string& type);
};

class ExcelReaderExtention {
 public:
  using Selecter = std::function<bool(const std::string&)>;

  // All white space removed, split at spilt1 (empty pieces kept); element i is the first piece
  // of part i split at spilt2 (or the first piece the selecter accepts, else ""). An empty text
  // gives no elements.
  static std::vector<std::string> GetArrayString(const std::string& src, const Selecter& selecter,
                                                 char spilt1, char spilt2);

  // As GetArrayString, pair i made of part i's first piece (getKey) and second piece (getValue;
  // "" when the part has none). An absent conversion gives the type's default.
  template <class K, class V>
  static std::vector<std::pair<K, V>> GetKVPairs(const std::string& src,
                                                 const std::function<K(const std::string&)>& getKey,
                                                 const std::function<V(const std::string&)>& getValue,
                                                 char spilt1, char spilt2) {
    std::vector<std::pair<K, V>> pairs;
    for (const std::vector<std::string>& pieces : SplitParts(src, spilt1, spilt2)) {
      K key = getKey ? getKey(pieces[0]) : K{};
      V value = getValue ? getValue(pieces.size() > 1 ? pieces[1] : std::string()) : V{};
      pairs.emplace_back(std::move(key), std::move(value));
    }
    return pairs;
  }

  // The entry under key as T: dv when the table is null, the key empty or not present; T's
  // default when the entry is null. An entry of another type throws InvalidCastException.
  template <class T>
  static T GetSample(const std::shared_ptr<const VertTable>& dic, const std::string& key, T dv = T{}) {
    if (!dic || key.empty()) return dv;
    auto it = dic->find(key);
    if (it == dic->end()) return dv;
    if (it->second.IsNull()) return T{};
    return it->second.Get<T>();
  }

  // The entry under key, a JSON text, decoded as T (JsonHelper; malformed JSON throws
  // JsonException); dv when the table is null, the key empty, or the entry no non-empty text.
  template <class T>
  static T GetMultiple(const std::shared_ptr<const VertTable>& dic, const std::string& key, T dv = T{}) {
    if (!dic || key.empty()) return dv;
    auto it = dic->find(key);
    if (it == dic->end()) return dv;
    const std::string* text = it->second.TryGet<std::string>();
    if (!text || text->empty()) return dv;
    return ClientServerLib::JsonHelper::DecodeJosn<T>(*text);
  }

 private:
  // The parts of the text (white space removed, split at spilt1), each split at spilt2.
  static std::vector<std::vector<std::string>> SplitParts(const std::string& src, char spilt1, char spilt2);
};

}  // namespace ExcelReader
