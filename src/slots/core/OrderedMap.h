#pragma once
// A small map that keeps its entries in the order they were first added: the engine runs its
// matchers, and walks its pay lines, in that order. Replacing a value keeps its place. Made for
// the few entries of one machine (look-ups are linear).
#include <algorithm>
#include <utility>
#include <vector>

namespace SlotsGame::Core {

template <class K, class V>
class OrderedMap {
 public:
  using value_type = std::pair<K, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }

  bool ContainsKey(const K& key) const { return Find(key) != entries_.end(); }
  // Adds a new key; false (nothing changes) when the key is present.
  bool TryAdd(K key, V value) {
    if (ContainsKey(key)) return false;
    entries_.emplace_back(std::move(key), std::move(value));
    return true;
  }
  // Adds or replaces in place.
  void Set(K key, V value) {
    auto it = Find(key);
    if (it != entries_.end()) {
      it->second = std::move(value);
    } else {
      entries_.emplace_back(std::move(key), std::move(value));
    }
  }
  bool Remove(const K& key) {
    auto it = Find(key);
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
  }
  // The value under key, or null.
  const V* TryGet(const K& key) const {
    auto it = Find(key);
    return it == entries_.end() ? nullptr : &it->second;
  }
  V* TryGet(const K& key) {
    auto it = Find(key);
    return it == entries_.end() ? nullptr : &it->second;
  }

 private:
  const_iterator Find(const K& key) const {
    return std::find_if(entries_.begin(), entries_.end(),
                        [&](const value_type& e) { return e.first == key; });
  }
  iterator Find(const K& key) {
    return std::find_if(entries_.begin(), entries_.end(),
                        [&](const value_type& e) { return e.first == key; });
  }

  std::vector<value_type> entries_;
};

}  // namespace SlotsGame::Core
