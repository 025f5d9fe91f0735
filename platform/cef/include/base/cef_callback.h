#ifndef INCLUDE_BASE_CEF_CALLBACK_H_
#define INCLUDE_BASE_CEF_CALLBACK_H_

#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace base {

using OnceClosure = std::function<void()>;
using RepeatingClosure = std::function<void()>;

// Binds a callable (or member function and object) with its arguments into a
// closure; arguments are stored by value, move-only ones included.
template <typename F, typename... Args>
OnceClosure BindOnce(F&& f, Args&&... args) {
  auto state = std::make_shared<std::tuple<std::decay_t<F>, std::decay_t<Args>...>>(
      std::forward<F>(f), std::forward<Args>(args)...);
  return [state]() { std::apply([](auto&... a) { std::invoke(a...); }, *state); };
}

template <typename F, typename... Args>
RepeatingClosure BindRepeating(F&& f, Args&&... args) {
  return BindOnce(std::forward<F>(f), std::forward<Args>(args)...);
}

}  // namespace base

#endif  // INCLUDE_BASE_CEF_CALLBACK_H_
