#pragma once
// A bag of named values of any type, for data objects that carry extra values besides their
// own fields (the bingo card, a cell, a result, a power's parameters derive from it). It is
// the map itself, so size(), operator[], erase, clear and iteration work as on any map.
//
//   card.AddData("lucky", 7);
//   int lucky = card.GetInt("lucky", 0);          // 7
//   double d = card.GetDouble("lucky", 0);        // throws: stored as an int, not a double
//
// Reads are exact: a value stored as int32 is not an int64, a float is not a double; reading
// with another type is a usage error and throws InvalidCastException. A stored null reads as
// null for nullable types.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "foundation/Reflection.h"

class DataContanerBase : public std::map<std::string, ClientServerLib::Object> {
 public:
  virtual ~DataContanerBase() = default;

  // An empty key: nothing. Otherwise stores data under key, replacing an earlier value.
  template <class T>
  void AddData(const std::string& key, T data) {
    if (key.empty()) return;
    insert_or_assign(key, ClientServerLib::Object(std::move(data)));
  }

  // The key's value as T; when absent dv, which is also stored under key with isAddDefault.
  template <class T>
  T GetData(const std::string& key, T dv, bool isAddDefault) {
    auto it = find(key);
    if (it != end()) return ClientServerLib::Unbox<T>(it->second);
    if (isAddDefault) AddData<T>(key, dv);
    return dv;
  }

  int32_t GetInt(const std::string& key, int32_t dv) { return GetData<int32_t>(key, dv, false); }
  int64_t GetLong(const std::string& key, int64_t dv) { return GetData<int64_t>(key, dv, false); }
  float GetFloat(const std::string& key, float dv) { return GetData<float>(key, dv, false); }
  double GetDouble(const std::string& key, double dv) { return GetData<double>(key, dv, false); }
  // A stored null text reads as null.
  ClientServerLib::NullableString GetString(const std::string& key,
                                            const ClientServerLib::NullableString& dv) {
    return GetData<ClientServerLib::NullableString>(key, dv, false);
  }

 protected:
  DataContanerBase() = default;
  DataContanerBase(const DataContanerBase&) = default;
  DataContanerBase& operator=(const DataContanerBase&) = default;
};
