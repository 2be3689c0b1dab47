// The general scope guards. Whatever they run at the end of a scope must not throw.
#pragma once

#include <type_traits>
#include <utility>

namespace vesk {

// Runs an action when the scope is left, however it is left, unless dismissed.
template <class Action>
class [[nodiscard]] scope_exit {
public:
    explicit scope_exit(Action action) : action_(std::move(action)) {}
    scope_exit(const scope_exit&) = delete;
    scope_exit& operator=(const scope_exit&) = delete;
    ~scope_exit()
    {
        if (armed_)
            action_();
    }

    void dismiss() { armed_ = false; }

private:
    Action action_;
    bool armed_ = true;
};

// Puts a variable back to the value that it had when the guard was made.
template <class T>
class [[nodiscard]] scoped_value {
public:
    explicit scoped_value(T& variable) : variable_(variable), saved_(variable) {}
    scoped_value(T& variable, std::type_identity_t<T> value)
        : variable_(variable), saved_(std::exchange(variable, std::move(value)))
    {}
    scoped_value(const scoped_value&) = delete;
    scoped_value& operator=(const scoped_value&) = delete;
    ~scoped_value() { variable_ = std::move(saved_); }

private:
    T& variable_;
    T saved_;
};

// A static value that stays usable while the process ends.
template <class T>
union never_destroyed {
    constexpr never_destroyed() : value() {}
    ~never_destroyed() {} // NOLINT(modernize-use-equals-default): that would be deleted

    T value;
};

} // namespace vesk
