#pragma once

#include <optional>
#include <utility>

namespace vesk {

// 0 for success; otherwise a result code or a general error.
using result = int;

// The reason why there is no value: `return failure{VESK_E_NO_REVISION};`.
struct failure {
    result code;
};

// A value, or the code that says why there is none.
template <class T>
class [[nodiscard]] outcome {
public:
    outcome(const T& value) : value_(value) {}
    outcome(T&& value) : value_(std::move(value)) {}
    outcome(failure reason) : error_(reason.code) {}

    explicit operator bool() const { return value_.has_value(); }
    result error() const { return error_; }

    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

private:
    std::optional<T> value_;
    result error_ = 0;
};

} // namespace vesk
