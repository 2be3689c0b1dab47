// Revision numbers. Two components name a trunk revision (1.3), and each level of branching adds
// two more (1.3.1.0). An odd number of components names a branch (1.3.1).
#pragma once

#include <compare>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// A small value; the default one has no components and stands for "none". Numbers are ordered by
// their count of components first, so 1.10 is above 1.9 and below 1.1.1.0.
class rev_num {
public:
    static constexpr std::size_t max_components = 127;

    rev_num() = default;
    rev_num(std::initializer_list<std::uint16_t> components);

    // From the stored form without its count byte; nothing when that is empty or of odd length.
    static std::optional<rev_num> from_bytes(std::string_view bytes);

    // The stored form: a count byte, then each component with its high byte first.
    std::string stored() const;

    bool empty() const { return bytes_.empty(); }
    std::size_t size() const { return bytes_.size() / 2; }
    std::uint16_t operator[](std::size_t index) const;
    std::uint16_t last() const { return (*this)[size() - 1]; }

    bool is_trunk() const { return size() == 2; }
    bool is_branch() const { return size() % 2 == 1; } // names a branch, not a revision on one

    // The first `count` components.
    rev_num prefix(std::size_t count) const;

    // Without the last component: 1.3.1 for 1.3.1.2.
    rev_num branch() const { return prefix(size() - 1); }

    rev_num extended(std::uint16_t component) const;
    bool starts_with(const rev_num& other) const { return bytes_.starts_with(other.bytes_); }

    friend bool operator==(const rev_num&, const rev_num&) = default;
    friend std::strong_ordering operator<=>(const rev_num& left, const rev_num& right)
    {
        return rev_compare(left, right) <=> 0;
    }

    friend int rev_compare(const rev_num& left, const rev_num& right);
    friend int rev_compare_prefix(const rev_num& left, const rev_num& right);

private:
    std::string bytes_;
};

// Negative, 0 or positive; the second looks only at the components that both numbers have.
int rev_compare(const rev_num& left, const rev_num& right);
int rev_compare_prefix(const rev_num& left, const rev_num& right);

// "3" is 3.0 and an empty component is 0. Nothing for any character but digits and dots, for a
// component above 65,535 and for more components than can be stored.
std::optional<rev_num> rev_from_string(std::string_view text);

// Empty for the empty number.
std::string rev_to_string(const rev_num& number);

// Adds 1 to the last component; false, with no change, when that is at its limit.
bool rev_increment(rev_num& number);

} // namespace vesk
