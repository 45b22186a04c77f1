/*
 * Resolves a key to a text, fills in arguments when there are any, and writes the result on a text
 * component. Init and GetValue both pass keys through TableKey, so filling and lookup fold case
 * alike. SetText remembers the key and arguments on the component, which is what lets ReShow write
 * them again. Format either returns the complete string or throws, never a partial result.
 */
#include "uitoolkit/MulitText.h"

#include <cctype>
#include <cstdlib>

#include "foundation/StringHelper.h"
#include "vantor/assets/TypeRegistry.h"

std::unordered_map<std::string, std::string> MulitText::keyToValueMap;
bool MulitText::IsStrictMode = false;

std::string MulitText::TableKey(const std::string& key) {
  // The mode is read at filling and at lookup. Switching to strict after Init leaves lower-case
  // entries in the table that a key with capitals no longer finds.
  if (IsStrictMode) return key;
  std::string lower = key;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::string MulitText::GetValue(const std::string& key, bool notFindBackKey) {
  if (key.empty()) return "";
  auto it = keyToValueMap.find(TableKey(key));
  if (it != keyToValueMap.end()) return it->second;
  return notFindBackKey ? key : "";
}

void MulitText::Init(const std::vector<std::pair<std::string, std::string>>& table) {
  keyToValueMap.clear();
  for (const auto& [k, v] : table) keyToValueMap.emplace(TableKey(k), v);
}

std::string MulitText::Format(const std::string& format, const Args& args) {
  using ClientServerLib::FormatException;
  std::string out;
  out.reserve(format.size());
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        out += '}';
        ++i;
        continue;
      }
      throw FormatException("Input string was not in a correct format: a '}' without its '{'");
    }
    if (c != '{') {
      out += c;
      continue;
    }
    // Pairs are consumed from left to right, so "{{0}}" comes out as "{0}" and uses no argument.
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    // {index[,alignment][:format]}
    const size_t close = format.find('}', i);
    if (close == std::string::npos) throw FormatException("Input string was not in a correct format: no '}'");
    const std::string item = format.substr(i + 1, close - i - 1);
    size_t pos = 0;
    while (pos < item.size() && item[pos] == ' ') ++pos;
    size_t digitsEnd = pos;
    while (digitsEnd < item.size() && std::isdigit(static_cast<unsigned char>(item[digitsEnd]))) ++digitsEnd;
    // Only digits count, so "{}" and "{-1}" fail here. The limit of six digits keeps the
    // conversion below from overflowing.
    if (digitsEnd == pos || digitsEnd - pos > 6)
      throw FormatException("Input string was not in a correct format: '{" + item + "}'");
    const size_t index = std::strtoul(item.substr(pos, digitsEnd - pos).c_str(), nullptr, 10);
    if (index >= args.size())
      throw FormatException(
          "Index (zero based) must be greater than or equal to zero and less than the size of "
          "the argument list: '{" +
          item + "}'");
    std::string value = args[index];
    size_t rest = digitsEnd;
    while (rest < item.size() && item[rest] == ' ') ++rest;
    if (rest < item.size() && item[rest] == ',') {
      // Alignment: padded with spaces to the width, on the left when positive.
      char* parsedEnd = nullptr;
      const std::string widthText = item.substr(rest + 1);
      const long width = std::strtol(widthText.c_str(), &parsedEnd, 10);
      // Rejects a missing number and caps the padding; strtol clamps an overflowing width to the
      // limits of long, which this range check catches too.
      if (parsedEnd == widthText.c_str() || width > 10000 || width < -10000)
        throw FormatException("Input string was not in a correct format: '{" + item + "}'");
      rest = rest + 1 + static_cast<size_t>(parsedEnd - widthText.c_str());
      const size_t w = static_cast<size_t>(width < 0 ? -width : width);
      // "{0,5}" with "42" puts three spaces in front, "{0,-5}" puts them behind. The width counts
      // bytes, so a multi-byte UTF-8 character uses up more than one.
      if (value.size() < w) {
        const std::string pad(w - value.size(), ' ');
        value = width < 0 ? value + pad : pad + value;
      }
    }
    while (rest < item.size() && item[rest] == ' ') ++rest;
    // The arguments are texts already: a format part after ':' changes nothing.
    if (rest < item.size() && item[rest] != ':')
      throw FormatException("Input string was not in a correct format: '{" + item + "}'");
    out += value;
    i = close;
  }
  return out;
}

void MulitText::SetText(const std::string& newKey, const Args& value) {
  vantor::Text* t = textComp.Get();
  // Returns before anything is stored: without a text the old key and arguments stay.
  if (!t) return;
  // Stored before formatting, so when Format throws, the component already holds the new key and
  // arguments while the old text is still displayed.
  key = newKey;
  dynaValue = value;
  if (key.empty()) {
    t->text = key;
    return;
  }
  const std::string text = GetValue(key, true);
  // Without arguments the text is not parsed at all, so braces, doubled ones included, appear as
  // written.
  t->text = value.empty() ? text : Format(text, value);
}

void MulitText::ReShow() {
  // The copies keep SetText's reference parameters from aliasing the very members it assigns.
  if (!key.empty()) SetText(std::string(key), Args(dynaValue));
}

void MulitText::Awake() {
  if (!textComp) textComp = vantor::Ref<vantor::Text>(GetComponent<vantor::Text>());
  if (!AwakeSet) return;
  if (key.empty()) {
    if (vantor::Text* t = textComp.Get()) key = t->text;
  }
  // Passes no arguments, so this also empties dynaValue.
  SetText(std::string(key));
}

void MulitText::RegisterType() {
  vantor::TypeRegistry::Register<MulitText>("MulitText")
      .Field("textComp", &MulitText::textComp)
      .Field("key", &MulitText::key)
      .Field("AwakeSet", &MulitText::AwakeSet)
      .Method("ReShow", &MulitText::ReShow);
}

void MulitTextExtent::SetMulitText(vantor::Text* text, const std::string& key, const MulitText::Args& args) {
  if (!text || text->IsDestroyed()) return;
  text->node()->GetOrAddComponent<MulitText>()->SetText(key, args);
}

void MulitTextExtent::ReShowMulitText(vantor::Text* text) {
  if (!text || text->IsDestroyed()) return;
  // A component newly added here has an empty key, so ReShow leaves the text alone.
  text->node()->GetOrAddComponent<MulitText>()->ReShow();
}
