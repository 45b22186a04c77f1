/*
 * Checks that MyInvoke runs a callback that is set and passes over an empty one, for
 * std::function, vantor delegates and events, and a plain lambda. The callbacks append to one
 * string, so its final value shows who ran and in what order. A second test pins the exact
 * spellings that IsBaseType accepts.
 */
#include "framework/SomeExtend.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/SampleCodeTools.h"
#include "vantor/core/Delegate.h"

namespace CFramework {
namespace {

TEST(SomeExtendTest, CallsOnlyPresentCallbacks) {
  std::string seen;
  std::function<void()> none;
  SomeExtend::MyInvoke(none);
  std::function<void(bool, const std::string&)> result = [&](bool ok, const std::string& text) {
    seen += (ok ? "T" : "F") + text;
  };
  SomeExtend::MyInvoke(result, true, std::string("a"));
  std::function<void(int, int)> emptyPair;
  SomeExtend::MyInvoke(emptyPair, 1, 2);
  vantor::Delegate<void(const std::string&, bool, bool)> version(
      [&](const std::string& v, bool up, bool force) { seen += v + (up ? "u" : "") + (force ? "f" : ""); });
  SomeExtend::MyInvoke(version, std::string("1.2"), true, false);
  vantor::Delegate<void()> emptyDelegate;
  SomeExtend::MyInvoke(emptyDelegate);
  vantor::Event<void(int)> event;
  SomeExtend::MyInvoke(event, 3);  // empty list: nobody
  event.Add([&](int n) { seen += std::to_string(n); });
  SomeExtend::MyInvoke(event, 4);
  SomeExtend::MyInvoke([&] { seen += "!"; });
  // "Ta" comes from result, "1.2u" from version (force is false and adds nothing) and "4" from the
  // event; a "3" would mean the empty event had called somebody.
  EXPECT_EQ(seen, "Ta1.2u4!");
}

TEST(SampleCodeToolsTest, BaseTypeNamesAreCaseSensitive) {
  for (const char* name :
       {"float", "double", "char", "byte", "short", "int", "long", "string", "enum", "bool"}) {
    EXPECT_TRUE(SampleCodeTools::IsBaseType(name)) << name;
  }
  for (const char* name : {"Int", "INT", "", "int ", "uint", "String", "object"}) {
    EXPECT_FALSE(SampleCodeTools::IsBaseType(name)) << name;
  }
}

}  // namespace
}  // namespace CFramework
