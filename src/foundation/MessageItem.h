/*
 * Defines a family of envelope templates in which the empty form holds the shared fields and the
 * factories, and each payload form derives from it and adds its own members. Reflection goes
 * through TwTypeName and TwDescribe, where a payload form describes the base members before its
 * own. The factory templates are defined at the end, after the payload specialisations they fill
 * in.
 */
#pragma once
// The game server's reply envelope: SC (1 is success), EC (error code), EM (error message, null
// when not set), and in the payload forms MessageItem<A> ... MessageItem<A, B, C, D, E> the
// fields A to E. As JSON: {"SC":0,"EC":10000,"EM":"dont connect!"}, payload members after EM.
#include <string>
#include <string_view>
#include <utility>

#include "foundation/Reflection.h"

namespace ClientServerLib {

// Declared but not defined, so only the specialisations below can be instantiated; six payload
// types do not compile.
template <class... Ts>
class MessageItem;

// The plain envelope, and the static constructors of every form.
template <>
class MessageItem<> {
 public:
  // The default 0 means a freshly constructed envelope does not report success until a state is
  // set.
  int SC = 0;
  int EC = 0;
  NullableString EM;

  // Sets the state alone, leaving EC at 0 and EM unset.
  static MessageItem Create(int state) {
    MessageItem item;
    item.SC = state;
    return item;
  }
  static MessageItem CreateError(int state, int errorCode) {
    MessageItem item = Create(state);
    item.EC = errorCode;
    return item;
  }
  // Builds on the shorter overloads: CreateError(0, 10000, "dont connect!") sets SC through
  // Create, then EC, then EM.
  static MessageItem CreateError(int state, int errorCode, NullableString errorMessage) {
    MessageItem item = CreateError(state, errorCode);
    item.EM = std::move(errorMessage);
    return item;
  }
  // Payload types are deduced from the arguments: Create(1, 5) returns MessageItem<int>. A string
  // literal deduces const char*, so pass a std::string when the payload should own its text.
  template <class TA>
  static MessageItem<TA> Create(int state, TA msg1);
  template <class TA, class TB>
  static MessageItem<TA, TB> Create(int state, TA msg1, TB msg2);
  template <class TA, class TB, class TC>
  static MessageItem<TA, TB, TC> Create(int state, TA msg1, TB msg2, TC msg3);
  template <class TA, class TB, class TC, class TD>
  static MessageItem<TA, TB, TC, TD> Create(int state, TA msg1, TB msg2, TC msg3, TD msg4);
  template <class TA, class TB, class TC, class TD, class TE>
  static MessageItem<TA, TB, TC, TD, TE> Create(int state, TA msg1, TB msg2, TC msg3, TD msg4, TE msg5);

  // The listed order puts SC, EC and EM in the description; the payload forms reuse it by calling
  // this class's TwDescribe.
  TW_REFLECT(MessageItem<>, "ClientServerLib.MessageItem", SC, EC, EM)
};

template <class TA>
class MessageItem<TA> : public MessageItem<> {
 public:
  // The braces value-initialise the payload, so an int starts at 0 rather than indeterminate. They
  // also require a default-constructible TA.
  TA A{};

  static std::string_view TwTypeName() {
    // Built once per TA on first use. It must be static, because the returned string_view points
    // into it.
    static const std::string name =
        detail::GenericTypeName("ClientServerLib.MessageItem", {TypeNameOrFallback<TA>()});
    return name;
  }
  template <class TwC>
  static void TwDescribe(ClassBuilder<TwC>& b) {
    // TwC is the class being described and is passed on, so the base fields are registered on the
    // same builder as the payload. Calling this first keeps SC, EC and EM ahead of A.
    MessageItem<>::TwDescribe<TwC>(b);
    // Gives the builder this form's own name after the base members and before the payload field.
    b.Declaring(TwTypeName());
    b.Field("A", &MessageItem::A);
  }
};

// Derives straight from MessageItem<>, not from the one-payload form, so it converts to the plain
// envelope but not to MessageItem<TA>.
template <class TA, class TB>
class MessageItem<TA, TB> : public MessageItem<> {
 public:
  TA A{};
  TB B{};

  static std::string_view TwTypeName() {
    // Each pair of TA and TB has its own cached name, with the type names in parameter order.
    static const std::string name = detail::GenericTypeName(
        "ClientServerLib.MessageItem", {TypeNameOrFallback<TA>(), TypeNameOrFallback<TB>()});
    return name;
  }
  template <class TwC>
  static void TwDescribe(ClassBuilder<TwC>& b) {
    MessageItem<>::TwDescribe<TwC>(b);
    b.Declaring(TwTypeName());
    // Fields are added in payload order, which is the order they take in the JSON text.
    b.Field("A", &MessageItem::A);
    b.Field("B", &MessageItem::B);
  }
};

template <class TA, class TB, class TC>
class MessageItem<TA, TB, TC> : public MessageItem<> {
 public:
  TA A{};
  TB B{};
  TC C{};

  static std::string_view TwTypeName() {
    // Every payload type contributes to the name, so forms with different types can be told apart.
    static const std::string name = detail::GenericTypeName(
        "ClientServerLib.MessageItem",
        {TypeNameOrFallback<TA>(), TypeNameOrFallback<TB>(), TypeNameOrFallback<TC>()});
    return name;
  }
  template <class TwC>
  static void TwDescribe(ClassBuilder<TwC>& b) {
    // A field added to the plain envelope's description reaches this form through this call, with
    // no change here.
    MessageItem<>::TwDescribe<TwC>(b);
    b.Declaring(TwTypeName());
    b.Field("A", &MessageItem::A);
    b.Field("B", &MessageItem::B);
    b.Field("C", &MessageItem::C);
  }
};

// A payload member added to this form needs three matching edits: the field, its type in
// TwTypeName and its entry in TwDescribe.
template <class TA, class TB, class TC, class TD>
class MessageItem<TA, TB, TC, TD> : public MessageItem<> {
 public:
  TA A{};
  TB B{};
  TC C{};
  TD D{};

  static std::string_view TwTypeName() {
    static const std::string name = detail::GenericTypeName(
        "ClientServerLib.MessageItem", {TypeNameOrFallback<TA>(), TypeNameOrFallback<TB>(),
                                        TypeNameOrFallback<TC>(), TypeNameOrFallback<TD>()});
    return name;
  }
  template <class TwC>
  static void TwDescribe(ClassBuilder<TwC>& b) {
    MessageItem<>::TwDescribe<TwC>(b);
    b.Declaring(TwTypeName());
    b.Field("A", &MessageItem::A);
    b.Field("B", &MessageItem::B);
    b.Field("C", &MessageItem::C);
    b.Field("D", &MessageItem::D);
  }
};

// The largest form; a sixth payload would need another specialisation and another Create overload.
template <class TA, class TB, class TC, class TD, class TE>
class MessageItem<TA, TB, TC, TD, TE> : public MessageItem<> {
 public:
  TA A{};
  TB B{};
  TC C{};
  TD D{};
  TE E{};

  static std::string_view TwTypeName() {
    static const std::string name =
        detail::GenericTypeName("ClientServerLib.MessageItem",
                                {TypeNameOrFallback<TA>(), TypeNameOrFallback<TB>(), TypeNameOrFallback<TC>(),
                                 TypeNameOrFallback<TD>(), TypeNameOrFallback<TE>()});
    return name;
  }
  template <class TwC>
  static void TwDescribe(ClassBuilder<TwC>& b) {
    MessageItem<>::TwDescribe<TwC>(b);
    b.Declaring(TwTypeName());
    // The text name is given separately from the member pointer, so renaming a member does not
    // rename it in the description.
    b.Field("A", &MessageItem::A);
    b.Field("B", &MessageItem::B);
    b.Field("C", &MessageItem::C);
    b.Field("D", &MessageItem::D);
    b.Field("E", &MessageItem::E);
  }
};

// The payload comes by value and is moved in: an lvalue argument is copied once, a temporary is
// not, and move-only types work. TA must be default-constructible and assignable, since item
// exists before A is set.
template <class TA>
MessageItem<TA> MessageItem<>::Create(int state, TA msg1) {
  MessageItem<TA> item;
  item.SC = state;
  item.A = std::move(msg1);
  return item;
}

template <class TA, class TB>
MessageItem<TA, TB> MessageItem<>::Create(int state, TA msg1, TB msg2) {
  MessageItem<TA, TB> item;
  item.SC = state;
  item.A = std::move(msg1);
  item.B = std::move(msg2);
  return item;
}

// Create(1, 7, 2.5, true) returns a MessageItem<int, double, bool> with SC 1, A 7, B 2.5 and C
// true; EC stays 0 and EM unset.
template <class TA, class TB, class TC>
MessageItem<TA, TB, TC> MessageItem<>::Create(int state, TA msg1, TB msg2, TC msg3) {
  MessageItem<TA, TB, TC> item;
  item.SC = state;
  item.A = std::move(msg1);
  item.B = std::move(msg2);
  item.C = std::move(msg3);
  return item;
}

template <class TA, class TB, class TC, class TD>
MessageItem<TA, TB, TC, TD> MessageItem<>::Create(int state, TA msg1, TB msg2, TC msg3, TD msg4) {
  MessageItem<TA, TB, TC, TD> item;
  item.SC = state;
  item.A = std::move(msg1);
  item.B = std::move(msg2);
  item.C = std::move(msg3);
  item.D = std::move(msg4);
  return item;
}

// Takes no error code or message; a caller that needs them with a payload sets EC and EM on the
// returned item.
template <class TA, class TB, class TC, class TD, class TE>
MessageItem<TA, TB, TC, TD, TE> MessageItem<>::Create(int state, TA msg1, TB msg2, TC msg3, TD msg4,
                                                      TE msg5) {
  MessageItem<TA, TB, TC, TD, TE> item;
  item.SC = state;
  item.A = std::move(msg1);
  item.B = std::move(msg2);
  item.C = std::move(msg3);
  item.D = std::move(msg4);
  item.E = std::move(msg5);
  return item;
}

}  // namespace ClientServerLib
