#pragma once
// Preprocessor helpers for the declaration macros of the reflection tables: TW_FOR_EACH applies a
// macro to each of up to 256 arguments (C++20 __VA_OPT__ recursion).

#define TW_PARENS ()
#define TW_EXPAND(...) TW_EXPAND4(TW_EXPAND4(TW_EXPAND4(TW_EXPAND4(__VA_ARGS__))))
#define TW_EXPAND4(...) TW_EXPAND3(TW_EXPAND3(TW_EXPAND3(TW_EXPAND3(__VA_ARGS__))))
#define TW_EXPAND3(...) TW_EXPAND2(TW_EXPAND2(TW_EXPAND2(TW_EXPAND2(__VA_ARGS__))))
#define TW_EXPAND2(...) TW_EXPAND1(TW_EXPAND1(TW_EXPAND1(TW_EXPAND1(__VA_ARGS__))))
#define TW_EXPAND1(...) __VA_ARGS__

// TW_FOR_EACH(m, ctx, a, b, c) expands to m(ctx, a) m(ctx, b) m(ctx, c)
#define TW_FOR_EACH(macro, ctx, ...) __VA_OPT__(TW_EXPAND(TW_FOR_EACH_HELPER(macro, ctx, __VA_ARGS__)))
#define TW_FOR_EACH_HELPER(macro, ctx, a1, ...) \
  macro(ctx, a1) __VA_OPT__(TW_FOR_EACH_AGAIN TW_PARENS(macro, ctx, __VA_ARGS__))
#define TW_FOR_EACH_AGAIN() TW_FOR_EACH_HELPER

#define TW_CONCAT_INNER(a, b) a##b
#define TW_CONCAT(a, b) TW_CONCAT_INNER(a, b)
