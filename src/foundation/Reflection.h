#pragma once
// Reflection for the game's classes: qualified type names, enumeration tables, member tables,
// method tables with markers, a registry by name and the boxed Object. JSON (JsonHelper), the
// member copy (ObjectHelper::LCBFN), templates and table decoding all walk these tables.
//
// Enumerations (in the enumeration's namespace):
//   enum class SGMTask { UserSpinFnish = 1, WinShow = 2 };
//   TW_ENUM(SGMTask, "SlotsGame.Commom.SGMTask", UserSpinFnish, WinShow)
//   EnumInfoOf<SGMTask>().NameOf(1) == "UserSpinFnish"; ParseExact / ParseIgnoreCase; Ascending()
//
// Classes (at the end of the class body; it leaves the access at public):
//   struct PlayerGD {
//     NullableString Name;                       // std::optional<std::string>: null is not ""
//     int64_t Coins = 0;
//     std::vector<ToolsItem> Powers;
//     std::map<int, int> LevelStars;
//     std::shared_ptr<VipInfo> Vip;              // nullable nested object
//     TW_REFLECT(PlayerGD, "Player.PlayerGD", Name, Coins, Powers, LevelStars, Vip)
//   };
//   struct PlayerGOD : PlayerGD {               // the base's members come first
//     int Extra = 0;
//     TW_REFLECT_DERIVED(PlayerGOD, PlayerGD, "Player.PlayerGOD", Extra)
//   };
//   TW_REGISTER_TYPE(PlayerGD)                   // optional: known by name before first use
//
// Properties, private members or names other than the C++ name: write the table by hand,
//   TW_REFLECT_NAME(Sheet, "ExcelReader.Sheet")
//   template <class TwC> static void TwDescribe(ClientServerLib::ClassBuilder<TwC>& b) {
//     b.Declaring(TwTypeName());
//     b.Field("Rows", &Sheet::rows_, /*isPublic=*/false).Property("Count", &Sheet::Count);
//   }
// A derived hand-written table calls Base::template TwDescribe<TwC>(b) first.
//
// Member types: bool, all integer types, float, double, std::string, std::optional<T>,
// enumerations, std::vector/deque/list/set<T>, std::map<std::string|integer|enum, T>,
// reflected classes, std::shared_ptr<T>, Object and JsonNode; other value types (dates) take a
// JsonValueTraits<T> specialisation.
//
// Use: ClassInfoOf<T>().Members(), GetMember<int>(obj, "Coins"), SetMember(obj, "Coins", 5LL),
// TypeRegistry::Find("Player.PlayerGD")->CreateInstance(); MethodsOf<T>() (see MethodInfo.h).
// Template classes give their name from a static TwTypeName() function (see CTuple.h).
#include <optional>
#include <string>

#include "foundation/reflection/ClassInfo.h"
#include "foundation/reflection/EnumInfo.h"
#include "foundation/reflection/JsonValue.h"
#include "foundation/reflection/Macros.h"
#include "foundation/reflection/MethodInfo.h"
#include "foundation/reflection/Object.h"
#include "foundation/reflection/TypeName.h"
#include "foundation/reflection/TypeRegistry.h"
#include "foundation/reflection/ValueText.h"

namespace ClientServerLib {
// A text that may be null, where null and "" mean different things.
using NullableString = std::optional<std::string>;
}  // namespace ClientServerLib
