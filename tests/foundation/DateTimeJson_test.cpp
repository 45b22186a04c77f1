/*
 * Checks that a DateTime member keeps its ticks and its kind through JSON, and that values which
 * are not dates are refused. The fixture pins the time zone before each test, because the local
 * form carries the zone's offset.
 */
#include "foundation/DateTimeJson.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "foundation/JsonHelper.h"

namespace ClientServerLib {
namespace {

struct Stamped {
  DateTime When;
  int Count = 0;
  TW_REFLECT(Stamped, "Tests.Stamped", When, Count)
};

// TZ belongs to the whole process, so the old value, or its absence, is restored afterwards. Each
// change needs tzset() to take effect.
class DateTimeJsonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // Copied into a string because the setenv call below may invalidate the pointer from getenv.
    savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
  }
  void TearDown() override {
    if (savedTz_) {
      setenv("TZ", savedTz_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  std::optional<std::string> savedTz_;
};

TEST_F(DateTimeJsonTest, EachKindWritesItsOwnForm) {
  struct Case {
    DateTimeKind kind;
    const char* json;
  };
  const Case cases[] = {
      {DateTimeKind::Utc, R"({"When":"2026-03-04T05:06:07.125Z","Count":1})"},
      {DateTimeKind::Local, R"({"When":"2026-03-04T05:06:07.125+08:00","Count":1})"},
      {DateTimeKind::Unspecified, R"({"When":"2026-03-04T05:06:07.125","Count":1})"},
  };
  for (const Case& c : cases) {
    Stamped s;
    s.When = DateTime(2026, 3, 4, 5, 6, 7, 125, c.kind);
    s.Count = 1;
    EXPECT_EQ(JsonHelper::ToJson(s), c.json);
    auto back = JsonHelper::DecodeJosn<Stamped>(c.json);
    EXPECT_EQ(back.When.Ticks(), s.When.Ticks());
    // Equal ticks alone would not reveal a lost kind.
    EXPECT_EQ(back.When.Kind(), c.kind);
  }
}

TEST_F(DateTimeJsonTest, NonDateTextIsRefused) {
  EXPECT_THROW(JsonHelper::DecodeJosn<Stamped>(R"({"When":"yesterday"})"), JsonException);
  EXPECT_THROW(JsonHelper::DecodeJosn<Stamped>(R"({"When":12})"), JsonException);
}

}  // namespace
}  // namespace ClientServerLib
