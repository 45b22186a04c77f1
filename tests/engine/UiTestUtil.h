#pragma once
// Shared helpers of the engine UI tests.
#include <string>
#include <vector>

#include "vantor/assets/Resources.h"
#include "vantor/core/Debug.h"
#include "vantor/core/Node.h"
#include "vantor/ui/Canvas.h"
#include "vantor/ui/Graphic.h"

namespace vantor::testing {

// Collects the log lines of a kind while alive; mutes stderr.
class LogCapture {
 public:
  LogCapture() {
    Debug::SetEchoToStderr(false);
    token_ = Debug::AddListener([this](const std::string& m, const std::string&, LogType t) {
      if (t == LogType::Error)
        errors.push_back(m);
      else if (t == LogType::Warning)
        warnings.push_back(m);
      else if (t == LogType::Exception)
        exceptions.push_back(m);
    });
  }
  ~LogCapture() {
    Debug::RemoveListener(token_);
    Debug::SetEchoToStderr(true);
  }
  bool AnyErrorContains(const std::string& text) const {
    for (auto& e : errors) {
      if (e.find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> errors, warnings, exceptions;

 private:
  int token_;
};

inline std::string DataDir() {
  return std::string(TARNWICK_SOURCE_DIR) + "/tests/engine/data";
}

// A node with a raycast image of the given size, centred at `pos` in its parent.
inline Node* MakeBox(const std::string& name, Node* parent, Vector2 size, Vector2 pos = {0, 0}) {
  Node* n = Node::Create(name, parent);
  n->SetSizeDelta(size);
  n->SetAnchoredPosition(pos);
  n->AddComponent<Image>();
  return n;
}

}  // namespace vantor::testing
