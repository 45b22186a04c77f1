/*
 * Tests the reflection layer from description to use. The types in ReflTest describe their members
 * through macros or a hand-written TwDescribe; the tests then look those members up by name, read
 * and write them, and create objects from a registered type name. Object is the box that carries
 * values between these steps, and its rules are checked as well: reads need the exact type, and
 * empty wrappers count as null.
 */
#include "foundation/Reflection.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ReflTest {
// Crimson repeats Red's value and Blue is negative, which covers lookup of a shared value and
// ordering by unsigned value.
enum class Color { Red = 1, Green = 2, Blue = -1, Crimson = 1 };
TW_ENUM(Color, "ReflTest.Color", Red, Green, Blue, Crimson)

struct Base {
  int Id = 0;
  ClientServerLib::NullableString Label;
  int Doubled() const { return Id * 2; }
  // Supplies just the name, which leaves the member list to TwDescribe, as needed here for a
  // property computed by a method.
  TW_REFLECT_NAME(Base, "ReflTest.Base")
  template <class TwC>
  static void TwDescribe(ClientServerLib::ClassBuilder<TwC>& b) {
    // A derived class runs this with its own builder type, so the base name has to be set here for
    // Id and Label to be reported as declared in Base and not in Derived.
    b.Declaring(TwTypeName());
    // Registered ahead of the fields on purpose of the order test below: Doubled still comes last
    // in Members().
    b.Property("Doubled", &Base::Doubled);
    b.Field("Id", &Base::Id).Field("Label", &Base::Label);
  }
};

struct Derived : Base {
  std::string Name;
  TW_REFLECT_DERIVED(Derived, Base, "ReflTest.Derived", Name)
};

struct Animal {
  // The virtual destructor makes the type polymorphic, without which a reference to Animal could
  // not reveal a Bird at run time.
  virtual ~Animal() = default;
  int Legs = 4;
  TW_REFLECT(Animal, "ReflTest.Animal", Legs)
};
struct Bird : Animal {
  bool Flies = true;
  TW_REFLECT_DERIVED(Bird, Animal, "ReflTest.Bird", Flies)
};
// Makes the class reachable by its text name, which the TypeRegistry lookup below relies on.
TW_REGISTER_TYPE(Bird)
}  // namespace ReflTest

using namespace ClientServerLib;
using ReflTest::Color;

TEST(EnumInfo, NamesParsingAndOrder) {
  const EnumInfo& info = EnumInfoOf<Color>();
  EXPECT_EQ(info.Name(), "ReflTest.Color");
  EXPECT_EQ(info.NameOf(2), "Green");
  EXPECT_EQ(info.NameOf(1), "Red");  // the first declared of two members sharing a value
  // A value without a member is written as its number.
  EXPECT_EQ(info.NameOf(7), "7");
  EXPECT_EQ(info.NameOf(-1), "Blue");
  EXPECT_EQ(info.ParseExact("green"), std::nullopt);
  EXPECT_EQ(info.ParseIgnoreCase("green"), 2);
  EXPECT_EQ(info.ParseExact("Crimson"), 1);
  // Ascending as unsigned numbers: the negative member comes last.
  std::vector<std::string> order;
  for (const auto* m : info.Ascending()) order.push_back(m->name);
  EXPECT_EQ(order, (std::vector<std::string>{"Red", "Crimson", "Green", "Blue"}));
  EXPECT_EQ(TypeNameOf<Color>(), "ReflTest.Color");
  EXPECT_EQ(TypeNameOf<int>(), "System.Int32");
  EXPECT_EQ(TypeNameOf<std::string>(), "System.String");
  // A shared_ptr takes the name of the type it points to.
  EXPECT_EQ(TypeNameOf<std::shared_ptr<ReflTest::Derived>>(), "ReflTest.Derived");
}

TEST(ClassInfo, MembersInOrderFieldsBeforePropertiesBaseFirst) {
  const ClassInfo& info = ClassInfoOf<ReflTest::Derived>();
  std::vector<std::string> names;
  for (const MemberInfo* m : info.Members()) names.push_back(m->Name() + "@" + m->DeclaringType());
  EXPECT_EQ(names, (std::vector<std::string>{"Id@ReflTest.Base", "Label@ReflTest.Base",
                                             "Name@ReflTest.Derived", "Doubled@ReflTest.Base"}));
  // Doubled was registered with a getter alone.
  EXPECT_FALSE(info.Find("Doubled")->CanWrite());
  EXPECT_EQ(info.Find("name"), nullptr);
  EXPECT_EQ(info.FindIgnoreCase("name")->Name(), "Name");
}

TEST(ClassInfo, TypedAndBoxedAccessByName) {
  ReflTest::Derived d;
  SetMember(d, "Id", 21);
  SetMember(d, "Name", std::string("x"));
  SetMember(d, "Label", NullableString("lbl"));
  EXPECT_EQ(d.Id, 21);
  EXPECT_EQ(GetMember<int>(d, "Doubled"), 42);
  EXPECT_EQ(GetMember<std::string>(d, "Name"), "x");
  EXPECT_EQ(GetMember<NullableString>(d, "Label"), "lbl");
  // No numeric conversion takes place: an int member cannot be read as int64_t, nor be set from
  // the text "5".
  EXPECT_THROW(GetMember<int64_t>(d, "Id"), InvalidCastException);
  EXPECT_THROW(SetMember(d, "Id", std::string("5")), InvalidCastException);
  // Three failures are kept apart: a wrong type, a member that cannot be written and a name that
  // does not exist.
  EXPECT_THROW(SetMember(d, "Doubled", 3), std::logic_error);
  EXPECT_THROW(GetMember<int>(d, "Nope"), std::out_of_range);
  // A null label boxes to null.
  d.Label.reset();
  EXPECT_TRUE(ClassInfoOf<ReflTest::Derived>().Find("Label")->GetValue(&d).IsNull());
}

TEST(ClassInfo, RuntimeClassOfPolymorphicObjects) {
  ReflTest::Bird bird;
  // The static type is now Animal, which knows nothing of Flies; finding it below takes the
  // runtime class.
  const ReflTest::Animal& animal = bird;
  ObjectView view = ViewOf(animal);
  EXPECT_EQ(view.type->Name(), "ReflTest.Bird");
  EXPECT_EQ(GetMember<bool>(animal, "Flies"), true);
  const ClassInfo* byName = TypeRegistry::Find("ReflTest.Bird");
  ASSERT_NE(byName, nullptr);
  Object made = byName->CreateInstance();
  ASSERT_TRUE(made.Is<std::shared_ptr<ReflTest::Bird>>());
  // The instance arrives in a shared_ptr, and Legs being 4 shows that the base part was
  // initialised with its default.
  EXPECT_EQ(made.Get<std::shared_ptr<ReflTest::Bird>>()->Legs, 4);
  EXPECT_EQ(TypeRegistry::Find("ReflTest.Nothing"), nullptr);
}

TEST(Object, ExactReadsAndNulls) {
  Object i = 4;
  EXPECT_TRUE(i.Is<int>());
  EXPECT_EQ(i.Get<int>(), 4);
  EXPECT_THROW(i.Get<int64_t>(), InvalidCastException);
  EXPECT_EQ(i.TypeName(), "System.Int32");
  // A literal is stored as std::string, not as a pointer to characters.
  Object s = "abc";
  EXPECT_EQ(s.Get<std::string>(), "abc");
  Object null;
  EXPECT_TRUE(null.IsNull());
  EXPECT_THROW(null.Get<int>(), InvalidCastException);
  // An empty optional, pointer or function boxes to null, so IsNull() needs no knowledge of the
  // wrapper. A filled NullableString is stored as its plain string.
  EXPECT_TRUE(Object(NullableString()).IsNull());
  EXPECT_TRUE(Object(std::shared_ptr<int>()).IsNull());
  EXPECT_EQ(Object(NullableString("v")).Get<std::string>(), "v");
  EXPECT_TRUE(Object(std::function<void()>()).IsNull());
  // Unbox: null gives the default, an optional accepts its content.
  EXPECT_EQ(Unbox<int>(null), 0);
  EXPECT_EQ(Unbox<NullableString>(s), "abc");
  EXPECT_EQ(Unbox<NullableString>(null), std::nullopt);
  // A stored null in a map is distinct from an absent key.
  std::map<std::string, Object> m{{"k", Object()}};
  EXPECT_TRUE(m.count("k") == 1 && m["k"].IsNull());
  EXPECT_EQ(Object(Color::Green).Text(), "Green");
}

TEST(ObjectBox, WrappersOfValuesWithoutJsonFormBoxAndFailOnlyWhenWritten) {
  struct Plain {
    int n = 0;
  };
  // The vector holds one empty function, so writing it has an element to fail on.
  auto callbacks = std::make_shared<std::vector<std::function<void()>>>(1);
  Object boxed(callbacks);
  EXPECT_TRUE(boxed.Is<std::shared_ptr<std::vector<std::function<void()>>>>());
  std::string out;
  // Boxing a type without a JSON form succeeds; the error waits until JSON is asked for, so such
  // values can still be passed around in an Object.
  EXPECT_THROW(boxed.WriteJson(out), JsonException);
  Object plain(std::optional<std::shared_ptr<Plain>>(std::make_shared<Plain>()));
  EXPECT_THROW(plain.WriteJson(out), JsonException);
  // Wrappers of JSON values still write.
  out.clear();
  Object(std::make_shared<std::vector<int>>(std::vector<int>{1, 2})).WriteJson(out);
  EXPECT_EQ(out, "[1,2]");
}
