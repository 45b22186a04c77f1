/*
 * Defines small generic records with one to six fields, together with a field-less form that holds
 * the functions building them. Create takes the field types from its arguments, while DeBox is
 * told them and fills the fields from a boxed array. Both make a default tuple first and then
 * assign its fields in order, so field types must be default-constructible and assignable. Each
 * record form also supplies a type name and a field description, which is how it presents itself
 * to the reflection code.
 */
#pragma once
// Tuples of one to six public fields A to F. A tuple is a shared object (std::shared_ptr): two
// tuples made from equal values are different objects. As JSON an object with "A", "B", ...
//
//   auto t = CTuple<>::Create(std::string("game"), std::string("uid"));  // CTuple<string, string>
//   auto d = CTuple<>::DeBox<int, std::string>(Object(std::vector<Object>{1, "x"}));
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/Reflection.h"

namespace ClientServerLib {

// Declared without a body on purpose of the specialisations below: only zero to six type arguments
// have a definition, so using a tuple of seven fails to compile.
template <class... Ts>
class CTuple;

// The static side: Create and DeBox.
template <>
class CTuple<> {
 public:
  // The number of arguments selects the overload. decay_t removes references and const, so the
  // tuple holds its own values, and forward copies a named argument but moves a temporary. A bare
  // string literal decays to const char*, giving a field that points at the text; pass a
  // std::string to store a string.
  template <class TA>
  static std::shared_ptr<CTuple<std::decay_t<TA>>> Create(TA&& msg1) {
    auto t = std::make_shared<CTuple<std::decay_t<TA>>>();
    t->A = std::forward<TA>(msg1);
    return t;
  }
  // The return type names a specialisation defined further down. That works because it depends on
  // the template arguments and is needed only when a caller instantiates the function.
  template <class TA, class TB>
  static std::shared_ptr<CTuple<std::decay_t<TA>, std::decay_t<TB>>> Create(TA&& msg1, TB&& msg2) {
    auto t = std::make_shared<CTuple<std::decay_t<TA>, std::decay_t<TB>>>();
    t->A = std::forward<TA>(msg1);
    t->B = std::forward<TB>(msg2);
    return t;
  }
  template <class TA, class TB, class TC>
  static std::shared_ptr<CTuple<std::decay_t<TA>, std::decay_t<TB>, std::decay_t<TC>>> Create(TA&& msg1,
                                                                                              TB&& msg2,
                                                                                              TC&& msg3) {
    auto t = std::make_shared<CTuple<std::decay_t<TA>, std::decay_t<TB>, std::decay_t<TC>>>();
    t->A = std::forward<TA>(msg1);
    t->B = std::forward<TB>(msg2);
    t->C = std::forward<TC>(msg3);
    return t;
  }
  template <class TA, class TB, class TC, class TD>
  static std::shared_ptr<CTuple<std::decay_t<TA>, std::decay_t<TB>, std::decay_t<TC>, std::decay_t<TD>>>
  Create(TA&& msg1, TB&& msg2, TC&& msg3, TD&& msg4) {
    auto t =
        std::make_shared<CTuple<std::decay_t<TA>, std::decay_t<TB>, std::decay_t<TC>, std::decay_t<TD>>>();
    t->A = std::forward<TA>(msg1);
    t->B = std::forward<TB>(msg2);
    t->C = std::forward<TC>(msg3);
    t->D = std::forward<TD>(msg4);
    return t;
  }
  template <class TA, class TB, class TC, class TD, class TE>
  static std::shared_ptr<
      CTuple<std::decay_t<TA>, std::decay_t<TB>, std::decay_t<TC>, std::decay_t<TD>, std::decay_t<TE>>>
  Create(TA&& msg1, TB&& msg2, TC&& msg3, TD&& msg4, TE&& msg5) {
    auto t = std::make_shared<
        CTuple<std::decay_t<TA>, std::decay_t<TB>, std::decay_t<TC>, std::decay_t<TD>, std::decay_t<TE>>>();
    t->A = std::forward<TA>(msg1);
    t->B = std::forward<TB>(msg2);
    t->C = std::forward<TC>(msg3);
    t->D = std::forward<TD>(msg4);
    t->E = std::forward<TE>(msg5);
    return t;
  }
  // Six is the upper limit. A longer form needs its own specialisation as well as new Create and
  // DeBox overloads.
  template <class TA, class TB, class TC, class TD, class TE, class TF>
  static std::shared_ptr<CTuple<std::decay_t<TA>, std::decay_t<TB>, std::decay_t<TC>, std::decay_t<TD>,
                                std::decay_t<TE>, std::decay_t<TF>>>
  Create(TA&& msg1, TB&& msg2, TC&& msg3, TD&& msg4, TE&& msg5, TF&& msg6) {
    auto t = std::make_shared<CTuple<std::decay_t<TA>, std::decay_t<TB>, std::decay_t<TC>, std::decay_t<TD>,
                                     std::decay_t<TE>, std::decay_t<TF>>>();
    t->A = std::forward<TA>(msg1);
    t->B = std::forward<TB>(msg2);
    t->C = std::forward<TC>(msg3);
    t->D = std::forward<TD>(msg4);
    t->E = std::forward<TE>(msg5);
    t->F = std::forward<TF>(msg6);
    return t;
  }

  // From an array of objects (std::vector<Object>): elements 0..N-1 become the fields (null
  // gives the field's default; any other element must be exactly the field's type, else
  // InvalidCastException); fewer elements throw out_of_range. Not an array (or null): null.
  template <class TA, class TB>
  static std::shared_ptr<CTuple<TA, TB>> DeBox(const Object& obj) {
    const auto* items = obj.TryGet<std::vector<Object>>();
    // A wrong kind of object is reported by a null pointer, but a short array by an exception, so
    // callers have to handle both.
    if (!items) return nullptr;
    // Tested before any element is read, because operator[] on a vector does no checking. Extra
    // elements are ignored: an array of three passes here and its third element is not looked at.
    if (items->size() < 2) throw std::out_of_range("Index was outside the bounds of the array.");
    auto t = std::make_shared<CTuple<TA, TB>>();
    // If an Unbox call throws, t releases the partly filled tuple and the caller receives nothing.
    t->A = Unbox<TA>((*items)[0]);
    t->B = Unbox<TB>((*items)[1]);
    return t;
  }
  // The field types cannot be deduced from obj, so the caller writes them out, and their number
  // selects the overload: DeBox<int, int, int> lands here and needs at least three elements.
  template <class TA, class TB, class TC>
  static std::shared_ptr<CTuple<TA, TB, TC>> DeBox(const Object& obj) {
    const auto* items = obj.TryGet<std::vector<Object>>();
    if (!items) return nullptr;
    if (items->size() < 3) throw std::out_of_range("Index was outside the bounds of the array.");
    auto t = std::make_shared<CTuple<TA, TB, TC>>();
    t->A = Unbox<TA>((*items)[0]);
    t->B = Unbox<TB>((*items)[1]);
    t->C = Unbox<TC>((*items)[2]);
    return t;
  }
  template <class TA, class TB, class TC, class TD>
  static std::shared_ptr<CTuple<TA, TB, TC, TD>> DeBox(const Object& obj) {
    const auto* items = obj.TryGet<std::vector<Object>>();
    if (!items) return nullptr;
    if (items->size() < 4) throw std::out_of_range("Index was outside the bounds of the array.");
    auto t = std::make_shared<CTuple<TA, TB, TC, TD>>();
    t->A = Unbox<TA>((*items)[0]);
    t->B = Unbox<TB>((*items)[1]);
    t->C = Unbox<TC>((*items)[2]);
    t->D = Unbox<TD>((*items)[3]);
    return t;
  }
  template <class TA, class TB, class TC, class TD, class TE>
  static std::shared_ptr<CTuple<TA, TB, TC, TD, TE>> DeBox(const Object& obj) {
    const auto* items = obj.TryGet<std::vector<Object>>();
    if (!items) return nullptr;
    if (items->size() < 5) throw std::out_of_range("Index was outside the bounds of the array.");
    auto t = std::make_shared<CTuple<TA, TB, TC, TD, TE>>();
    t->A = Unbox<TA>((*items)[0]);
    t->B = Unbox<TB>((*items)[1]);
    t->C = Unbox<TC>((*items)[2]);
    t->D = Unbox<TD>((*items)[3]);
    t->E = Unbox<TE>((*items)[4]);
    return t;
  }
  template <class TA, class TB, class TC, class TD, class TE, class TF>
  static std::shared_ptr<CTuple<TA, TB, TC, TD, TE, TF>> DeBox(const Object& obj) {
    const auto* items = obj.TryGet<std::vector<Object>>();
    if (!items) return nullptr;
    // The bound must match the highest index read below, here 5, so it changes together with the
    // number of fields.
    if (items->size() < 6) throw std::out_of_range("Index was outside the bounds of the array.");
    auto t = std::make_shared<CTuple<TA, TB, TC, TD, TE, TF>>();
    t->A = Unbox<TA>((*items)[0]);
    t->B = Unbox<TB>((*items)[1]);
    t->C = Unbox<TC>((*items)[2]);
    t->D = Unbox<TD>((*items)[3]);
    t->E = Unbox<TE>((*items)[4]);
    t->F = Unbox<TF>((*items)[5]);
    return t;
  }
};

// The one-field form can be made with Create but has no DeBox overload, since those start at two
// types.
template <class TA>
class CTuple<TA> {
 public:
  // The braces value-initialise the field, so an int starts at 0 and a pointer at null instead of
  // being indeterminate.
  TA A{};

  static std::string_view TwTypeName() {
    // The static string is built on the first call, once for each set of type arguments, and lives
    // until the program ends. The returned view depends on that; a view of an ordinary local
    // string would dangle.
    static const std::string name =
        detail::GenericTypeName("ClientServerLib.CTuple", {TypeNameOrFallback<TA>()});
    return name;
  }
  template <class TwC>
  static void TwDescribe(ClassBuilder<TwC>& b) {
    // The builder is given the tuple's own name before its fields. TwC is a separate parameter, so
    // the name comes from this class and not from the builder's type.
    b.Declaring(TwTypeName());
    b.Field("A", &CTuple::A);
  }
};

template <class TA, class TB>
class CTuple<TA, TB> {
 public:
  TA A{};
  TB B{};

  static std::string_view TwTypeName() {
    static const std::string name = detail::GenericTypeName(
        "ClientServerLib.CTuple", {TypeNameOrFallback<TA>(), TypeNameOrFallback<TB>()});
    return name;
  }
  template <class TwC>
  static void TwDescribe(ClassBuilder<TwC>& b) {
    b.Declaring(TwTypeName());
    // The text is the name handed to the builder and the member pointer says where the value
    // lives. They are not tied together by the compiler, so a renamed or added field has to be
    // changed in both.
    b.Field("A", &CTuple::A);
    b.Field("B", &CTuple::B);
  }
};

template <class TA, class TB, class TC>
class CTuple<TA, TB, TC> {
 public:
  TA A{};
  TB B{};
  TC C{};

  static std::string_view TwTypeName() {
    // The argument names are listed in field order, so tuples with the same types in a different
    // order pass different lists.
    static const std::string name = detail::GenericTypeName(
        "ClientServerLib.CTuple",
        {TypeNameOrFallback<TA>(), TypeNameOrFallback<TB>(), TypeNameOrFallback<TC>()});
    return name;
  }
  template <class TwC>
  static void TwDescribe(ClassBuilder<TwC>& b) {
    b.Declaring(TwTypeName());
    b.Field("A", &CTuple::A);
    b.Field("B", &CTuple::B);
    b.Field("C", &CTuple::C);
  }
};

template <class TA, class TB, class TC, class TD>
class CTuple<TA, TB, TC, TD> {
 public:
  TA A{};
  TB B{};
  TC C{};
  TD D{};

  static std::string_view TwTypeName() {
    static const std::string name = detail::GenericTypeName(
        "ClientServerLib.CTuple", {TypeNameOrFallback<TA>(), TypeNameOrFallback<TB>(),
                                   TypeNameOrFallback<TC>(), TypeNameOrFallback<TD>()});
    return name;
  }
  template <class TwC>
  static void TwDescribe(ClassBuilder<TwC>& b) {
    b.Declaring(TwTypeName());
    // Inside the class, CTuple means this very specialisation, so the pointers refer to the
    // four-field form without repeating its arguments.
    b.Field("A", &CTuple::A);
    b.Field("B", &CTuple::B);
    b.Field("C", &CTuple::C);
    b.Field("D", &CTuple::D);
  }
};

template <class TA, class TB, class TC, class TD, class TE>
class CTuple<TA, TB, TC, TD, TE> {
 public:
  TA A{};
  TB B{};
  TC C{};
  TD D{};
  TE E{};

  static std::string_view TwTypeName() {
    static const std::string name =
        detail::GenericTypeName("ClientServerLib.CTuple",
                                {TypeNameOrFallback<TA>(), TypeNameOrFallback<TB>(), TypeNameOrFallback<TC>(),
                                 TypeNameOrFallback<TD>(), TypeNameOrFallback<TE>()});
    return name;
  }
  template <class TwC>
  static void TwDescribe(ClassBuilder<TwC>& b) {
    b.Declaring(TwTypeName());
    b.Field("A", &CTuple::A);
    b.Field("B", &CTuple::B);
    b.Field("C", &CTuple::C);
    b.Field("D", &CTuple::D);
    b.Field("E", &CTuple::E);
  }
};

// Follows the same pattern as the shorter forms. The forms share no base class, so a change to the
// naming or description scheme has to be repeated in each of them.
template <class TA, class TB, class TC, class TD, class TE, class TF>
class CTuple<TA, TB, TC, TD, TE, TF> {
 public:
  TA A{};
  TB B{};
  TC C{};
  TD D{};
  TE E{};
  TF F{};

  static std::string_view TwTypeName() {
    static const std::string name = detail::GenericTypeName(
        "ClientServerLib.CTuple",
        {TypeNameOrFallback<TA>(), TypeNameOrFallback<TB>(), TypeNameOrFallback<TC>(),
         TypeNameOrFallback<TD>(), TypeNameOrFallback<TE>(), TypeNameOrFallback<TF>()});
    return name;
  }
  template <class TwC>
  static void TwDescribe(ClassBuilder<TwC>& b) {
    b.Declaring(TwTypeName());
    // Fields are registered from A to F, in the order of their declaration and of the DeBox
    // elements.
    b.Field("A", &CTuple::A);
    b.Field("B", &CTuple::B);
    b.Field("C", &CTuple::C);
    b.Field("D", &CTuple::D);
    b.Field("E", &CTuple::E);
    b.Field("F", &CTuple::F);
  }
};

}  // namespace ClientServerLib
