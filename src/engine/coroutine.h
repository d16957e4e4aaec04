// Emscripten's libc++ 13 has only <experimental/coroutine>; everything else has <coroutine>.
#pragma once
#if __has_include(<coroutine>) && !defined(_LIBCPP_VERSION)
#include <coroutine>
namespace kw::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace kw::co
#elif __has_include(<coroutine>) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION >= 14000
#include <coroutine>
namespace kw::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace kw::co
#else
#include <experimental/coroutine>
namespace kw::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace kw::co
#endif
