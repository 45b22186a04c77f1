/*
 * Reveals a text by writing an ever longer prefix of it into the node's text component. Awake or
 * SetInfo supplies the full string and its length in UTF-16 units; Update turns elapsed time into
 * a number of units and cuts the UTF-8 string there. Utf16Length and Utf16Prefix both step through
 * SequenceAt, so length and cut agree even on malformed bytes.
 */
#include "uitoolkit/TextPrint.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "uitoolkit/FrameTime.h"
#include "vantor/assets/TypeRegistry.h"
#include "vantor/core/World.h"

namespace {

// Bytes of the UTF-8 sequence starting with `lead`, and its UTF-16 units; a stray byte
// counts as one byte and one unit (it shows as one replacement character).
void SequenceAt(const std::string& s, size_t i, size_t& bytes, int& units) {
  const auto lead = static_cast<unsigned char>(s[i]);
  size_t n = 1;
  if (lead >= 0xF0 && lead < 0xF8)
    n = 4;
  else if (lead >= 0xE0)
    n = 3;
  else if (lead >= 0xC0)
    n = 2;
  // A lead byte that is out of range, or whose sequence would run past the end of the string,
  // falls back to a single byte, which also keeps the loop below within bounds.
  if (lead >= 0xF8 || i + n > s.size()) n = 1;
  for (size_t k = 1; k < n; ++k) {
    // Setting n to 1 also ends the loop, so a broken sequence advances one byte and the next byte
    // is examined afresh.
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) n = 1;
  }
  bytes = n;
  // Four-byte sequences lie outside the basic plane and take a surrogate pair in UTF-16.
  units = n == 4 ? 2 : 1;
}

}  // namespace

int TextPrint::Utf16Length(const std::string& utf8) {
  int total = 0;
  for (size_t i = 0; i < utf8.size();) {
    size_t bytes;
    int units;
    SequenceAt(utf8, i, bytes, units);
    total += units;
    i += bytes;
  }
  return total;
}

std::string TextPrint::Utf16Prefix(const std::string& utf8, int units) {
  size_t i = 0;
  int taken = 0;
  while (i < utf8.size()) {
    size_t bytes;
    int u;
    SequenceAt(utf8, i, bytes, u);
    // Stops before a character that fits only in part: for "a" followed by an emoji, 2 units give
    // just "a", and 3 give both.
    if (taken + u > units) break;
    taken += u;
    i += bytes;
  }
  return utf8.substr(0, i);
}

void TextPrint::Awake() {
  m_Text = vantor::Ref<vantor::Text>(GetComponent<vantor::Text>());
  if (vantor::Text* t = m_Text.Get()) {
    m_String = t->text;
    m_CharCount = Utf16Length(m_String);
  }
}

void TextPrint::SetInfo(const std::string& text, float time, std::function<void()> callback) {
  m_String = text;
  m_CharCount = Utf16Length(text);
  m_UseTime = time;
  m_Callback = std::move(callback);
}

void TextPrint::TextLerp(vantor::Node* node, const std::string& text, float time,
                         std::function<void()> callback) {
  // Checked before adding the component, which would otherwise have no text to write to.
  if (!node || node->IsDestroyed() || !node->GetComponent<vantor::Text>()) return;
  node->GetOrAddComponent<TextPrint>()->SetInfo(text, time, std::move(callback));
}

void TextPrint::Update() {
  m_StartTime += uitoolkit_time::ScaledFrameSeconds();
  const bool done = uitoolkit_time::Reached(m_StartTime, m_UseTime);
  // A time of 0 or less shows the whole text at once.
  const double fraction = done || m_UseTime <= 0 ? 1.0 : std::clamp(m_StartTime / m_UseTime, 0.0, 1.0);
  // With 10 units over 2 seconds, 0.5 seconds gives 2.5 and shows 2. The tolerance keeps a product
  // just under a whole number from showing one unit too few.
  const int shown =
      static_cast<int>(std::floor(fraction * m_CharCount + uitoolkit_time::kFrameTimeTolerance));
  if (vantor::Text* t = m_Text.Get()) t->text = Utf16Prefix(m_String, shown);
  if (!done) return;
  // The callback may destroy this component, so a reference is taken first and tested before
  // Destroy.
  vantor::Ref<TextPrint> self(this);
  if (m_Callback) {
    // Runs a copy, since a callback that calls SetInfo replaces m_Callback while it is still
    // executing.
    auto callback = m_Callback;
    callback();
  }
  if (self) vantor::Destroy(this);
}

void TextPrint::RegisterType() {
  vantor::TypeRegistry::Register<TextPrint>("TextPrint").Field("m_UseTime", &TextPrint::m_UseTime);
}
