#pragma once
// Helpers on scene nodes: child visits and look-ups, colour, rectangle overlap, vector
// conversions, an accelerating motion curve, and the panel state that the panel manager and the
// screens share through values attached to the panel's node:
//
//   "isOpen"              bool, set while the panel manager shows the panel
//   "closeCallbacks"      callbacks run when the panel closes
//   "willCloseCallbacks"  callbacks run when a delayed close starts
//   "isAnimation"         bool, set while a show/hide slide runs (always on the node itself)
//   "showPos"/"hiddenPos" world positions of a node that slides between two places
//   "isShow"              bool, which of the two it is at
//
// Every panel-state operation takes an optional host: the node whose DataContaner keeps the
// value (none means the node itself). A null node does nothing and answers false, null or an
// empty list. Callbacks are vantor::Delegate so that RemoveCloseCallback finds them again:
// keep the Delegate made from a lambda to remove it later. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/DataContaner.h"
#include "vantor/core/Delegate.h"
#include "vantor/core/Math.h"
#include "vantor/core/Node.h"

class VantorExtention {
 public:
  using NodeCallback = vantor::Delegate<void(vantor::Node*)>;
  // Stored by reference, so that a list read, changed and stored back stays one list.
  using CallbackList = std::vector<NodeCallback>;
  using CallbackListPtr = std::shared_ptr<CallbackList>;
  using ChildCondition = std::function<bool(vantor::Node*)>;
  using Host = CFramework::AttachHost;

  static inline const std::string kIsOpen = "isOpen";
  static inline const std::string kCloseCallbacks = "closeCallbacks";
  static inline const std::string kWillCloseCallbacks = "willCloseCallbacks";
  static inline const std::string kIsAnimation = "isAnimation";
  static inline const std::string kShowPos = "showPos";
  static inline const std::string kHiddenPos = "hiddenPos";
  static inline const std::string kIsShow = "isShow";

  // --- children ---
  // Destroys every child, last first (at the end of the frame).
  static void DestroyChilds(vantor::Node* node);
  // As above, sparing the children whose sibling index is in the list.
  static void DestroyChilds(vantor::Node* node, const std::vector<int>& exceptIndex);
  // Calls action(position, child) over a snapshot of the children (reversed when isReverse).
  static void OprationChilds(vantor::Node* node, const std::function<void(int, vantor::Node*)>& action,
                             bool isReverse = false);
  // The children for which every condition holds, visited from the last child to the first.
  static std::vector<vantor::Node*> GetChilds(vantor::Node* node,
                                              const std::vector<ChildCondition>& conditions = {});
  // The first child, from the last to the first, that passes every condition; null when none.
  static vantor::Node* GetChild(vantor::Node* node, const std::vector<ChildCondition>& conditions = {});
  static vantor::Node* GetLastChild(vantor::Node* node);

  // --- values and colour ---
  static std::vector<float> ToArray(vantor::Vector3 v);
  // The first three values of the array, missing ones 0.
  static vantor::Vector3 ArrayToVector3(const std::vector<float>* array);
  static vantor::Vector3 ArrayToVector3(const std::vector<float>& array) { return ArrayToVector3(&array); }
  // Colours every active graphic of the subtree, the node's own included.
  static void SetUIColor(vantor::Node* node, vantor::Color color);
  // Whether two rectangles (pivots at their centres) overlap.
  static bool IsIntersect(vantor::Node* a, vantor::Node* b);
  // One-sided test: b's corners against a's rectangle, in a's local space.
  static bool RectIsIntersect(vantor::Node* a, vantor::Node* b);
  // Position on a path whose speed grows linearly from 2/3 to 4/3 of the mean speed.
  static vantor::Vector3 AccelerateMoveLerp(vantor::Vector3 start, vantor::Vector3 end, float useTime,
                                            float now);

  // --- panel state ---
  static bool GetUIIsOpen(vantor::Node* node, Host host = NoHost());
  static void SetUIIsOpen(vantor::Node* node, bool isOpen, Host host = NoHost());

  static void AddCloseCallback(vantor::Node* node, NodeCallback callback, Host host = NoHost());
  // Removes the first occurrence; no callback empties the list.
  static void RemoveCloseCallback(vantor::Node* node, const NodeCallback& callback = nullptr,
                                  Host host = NoHost());
  static void ExecuteCloseCallback(vantor::Node* node, Host host = NoHost());
  static void AddWillCloseCallback(vantor::Node* node, NodeCallback callback, Host host = NoHost());
  static void RemoveWillCloseCallback(vantor::Node* node, const NodeCallback& callback = nullptr,
                                      Host host = NoHost());
  static void ExecuteWillCloseCallback(vantor::Node* node, Host host = NoHost());
  // The stored list (null when none was ever added).
  static CallbackListPtr GetCloseCallbacks(vantor::Node* node, Host host = NoHost());
  static CallbackListPtr GetWillCloseCallbacks(vantor::Node* node, Host host = NoHost());

  static bool IsAnimation(vantor::Node* node, Host host = NoHost());
  static void SetIsAnimation(vantor::Node* node, bool isAnimation, Host host = NoHost());

  // --- show and hide by position ---
  static void RecoderShowHiddenPos(vantor::Node* node, Host host, vantor::Vector3 showPos,
                                   vantor::Vector3 hiddenPos, bool nowIshow);
  static void RecoderShowHiddenPos(vantor::Node* node, vantor::Vector3 showPos, vantor::Vector3 hiddenPos,
                                   bool nowIshow) {
    RecoderShowHiddenPos(node, node, showPos, hiddenPos, nowIshow);
  }
  // Slides the node (world position, ease OutBack) to the shown or hidden position; nothing
  // when it already is (or is going) there.
  static void SwapHiddenAndShowByPos(vantor::Node* node, Host host, bool isShow, float time = 0.5f,
                                     bool isSetActive = true, std::function<void()> callback = nullptr);
  static bool GetIsShowForSwapByPos(vantor::Node* node, Host host = NoHost());
  static void SetShowForSwapByPos(vantor::Node* node, bool isShow, Host host = NoHost());

 private:
  static Host NoHost() { return Host(static_cast<vantor::Node*>(nullptr)); }
  static Host HostOf(vantor::Node* node, const Host& host) { return host.node ? host : Host(node); }
  static void AddCallback(vantor::Node* node, const std::string& key, NodeCallback callback,
                          const Host& host);
  static void RemoveCallback(vantor::Node* node, const std::string& key, const NodeCallback& callback,
                             const Host& host);
  static void RunCallbacks(vantor::Node* node, const std::string& key, const Host& host);
};
