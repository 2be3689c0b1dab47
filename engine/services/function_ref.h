/*
 * Passes a callable as two pointers: the address of the caller's object, and a plain function made
 * for its type that casts the address back and calls it.
 */
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace vesk {

template <class Signature>
class function_ref;

// A parameter that takes any lambda. It neither allocates nor owns, so it must not be kept.
template <class Result, class... Args>
class function_ref<Result(Args...)> {
public:
    // The first condition leaves copying to the copy constructor. Without it a non-const
    // `function_ref` would itself be wrapped as a callable, and the copy would point at that
    // object instead of at its target.
    template <class Callable, class = std::enable_if_t<
                                  !std::is_same_v<std::remove_cvref_t<Callable>, function_ref> &&
                                  std::is_invocable_r_v<Result, Callable&, Args...>>>
    function_ref(Callable&& callable)
        : target_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          call_([](void* target, Args... args) -> Result {
              auto& function = *static_cast<std::remove_reference_t<Callable>*>(target);
              return static_cast<Result>(function(std::forward<Args>(args)...));
          })
    {}

    Result operator()(Args... args) const { return call_(target_, std::forward<Args>(args)...); }

private:
    void* target_;
    Result (*call_)(void*, Args...);
};

} // namespace vesk
