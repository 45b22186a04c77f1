#pragma once
// A typewriter: reveals the text of its node character by character over m_UseTime seconds
// of scaled time, then calls back and removes itself, leaving the full text shown.
//
// Lengths count 16-bit units, as the platform's strings do (a character outside the basic
// plane counts two). A cut never splits such a character: it shows once both its units are
// due. SetInfo keeps the elapsed time, so a typewriter already running goes on from there.
// Main thread only.
#include <functional>
#include <string>

#include "vantor/core/Component.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Graphic.h"

class TextPrint : public vantor::Component {
 public:
  vantor::Ref<vantor::Text> m_Text;
  std::string m_String;
  int m_CharCount = 0;
  float m_UseTime = 2;
  double m_StartTime = 0;
  std::function<void()> m_Callback;

  void SetInfo(const std::string& text, float time, std::function<void()> callback = {});
  // When the node has a text: takes or adds its TextPrint and SetInfo.
  static void TextLerp(vantor::Node* node, const std::string& text, float time,
                       std::function<void()> callback = {});

  // The UTF-16 length of UTF-8 text, and its longest prefix of at most `units` units.
  static int Utf16Length(const std::string& utf8);
  static std::string Utf16Prefix(const std::string& utf8, int units);

  // Takes the node's text and its current content.
  void Awake() override;
  void Update() override;

  // Registers the component for panel templates (the reveal time is theirs to set).
  static void RegisterType();
};
