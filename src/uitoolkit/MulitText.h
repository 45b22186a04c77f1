#pragma once
// Texts looked up by key in one process-wide key-to-text table, optionally used as a format
// with arguments ("{0}", "{1}", ...; "{{" and "}}" stand for braces). Keys compare in lower
// case unless IsStrictMode. A key that is not in the table shows itself.
//
// A format with a placeholder beyond its arguments, or a stray brace, throws
// ClientServerLib::FormatException from SetText (the text is left as it was).
// Main thread only.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vantor/core/Component.h"
#include "vantor/ui/Graphic.h"

class MulitText : public vantor::Component {
 public:
  using Args = std::vector<std::string>;

  vantor::Ref<vantor::Text> textComp;
  std::string key;
  bool AwakeSet = false;
  Args dynaValue;

  static std::unordered_map<std::string, std::string> keyToValueMap;
  static bool IsStrictMode;

  void SetText(const std::string& key, const Args& value = {});
  // With a key: SetText(key, dynaValue) again (the table may have changed).
  void ReShow();

  // Empty key: "". Else the table's text, or the key itself (notFindBackKey) or "".
  static std::string GetValue(const std::string& key, bool notFindBackKey = true);
  // Empties the table and fills it from the pairs in order; of keys that become equal the
  // first stays.
  static void Init(const std::vector<std::pair<std::string, std::string>>& table);
  // The format with its placeholders filled in; FormatException on a bad format.
  static std::string Format(const std::string& format, const Args& args);

  // Takes its node's text when none is set; with AwakeSet shows the key, or the text's own
  // content taken as the key.
  void Awake() override;

  static void RegisterType();

 private:
  static std::string TableKey(const std::string& key);
};

class MulitTextExtent {
 public:
  // Null text: nothing. Else takes or adds the MulitText of the text's node and SetText.
  static void SetMulitText(vantor::Text* text, const std::string& key, const MulitText::Args& args = {});
  static void ReShowMulitText(vantor::Text* text);
};
