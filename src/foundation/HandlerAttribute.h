#pragma once
// Method markers for message handlers. A class lists its handlers in its method table
// (see reflection/MethodInfo.h), and ObjectHelper::OprationMethsAttribute finds them:
//
//   t.PrivateMethod("OnCoins", &TopBar::OnCoins, LocalMsgHanderAttribute(MsgCode::CoinCountChange, 20));
//   t.PrivateMethod("OnLogin", &Login::OnLogin, NetMsgHandlerAttribute(100, 103));  // 100..103
//   t.PrivateMethod("OnSync", &Login::OnSync, NetMsgHandlerAttribute{7, 9});          // 7 and 9
#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/Reflection.h"
#include "foundation/StringHelper.h"

namespace ClientServerLib {

class HandlerAttribute : public Attribute {
 public:
  ~HandlerAttribute() override = 0;
};

// Handler of local messages; Keys are the object keys of the codes, nulls skipped, in order.
class LocalMsgHanderAttribute : public HandlerAttribute {
 public:
  template <class... Codes>
  explicit LocalMsgHanderAttribute(const Codes&... codes) {
    (Add(codes), ...);
  }
  explicit LocalMsgHanderAttribute(const std::vector<Object>& codes) {
    for (const Object& code : codes) Add(code);
  }
  ~LocalMsgHanderAttribute() override;

  const std::vector<std::string>& Keys() const { return keys_; }

 private:
  template <class T>
  void Add(const T& code) {
    if (IsNullCode(code)) return;
    keys_.push_back(StringHelper::GetObjectKey(code));
  }
  template <class T>
  static bool IsNullCode(const T& code) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, std::nullptr_t>) {
      return true;
    } else if constexpr (std::is_same_v<D, Object>) {
      return code.IsNull();
    } else if constexpr (detail::IsOptional<D>::value || detail::IsSharedPtr<D>::value ||
                         std::is_pointer_v<D>) {
      return !code;
    } else {
      return false;
    }
  }

  std::vector<std::string> keys_;
};

// Handler of network messages; Keys are message codes.
class NetMsgHandlerAttribute : public HandlerAttribute {
 public:
  // The codes in the order given.
  NetMsgHandlerAttribute(std::initializer_list<int> codes) : keys_(codes) {}
  explicit NetMsgHandlerAttribute(std::vector<int> codes) : keys_(std::move(codes)) {}
  explicit NetMsgHandlerAttribute(int code) : keys_{code} {}
  // Every code from min to max inclusive, ascending; none when min > max.
  NetMsgHandlerAttribute(int min, int max);
  ~NetMsgHandlerAttribute() override;

  const std::vector<int>& Keys() const { return keys_; }

 private:
  std::vector<int> keys_;
};

}  // namespace ClientServerLib
