// An open-addressing set of records with names, in which case is ignored. Hosts are given its names
// in slot order, so the hash, the probing and the growth are all part of the interface.
#pragma once

#include "engine/services/text/text.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vesk {

inline std::uint16_t name_hash(std::string_view name)
{
    std::uint16_t hash = 0;
    for (const char byte : name)
        hash = static_cast<std::uint16_t>(hash * 26 +
                                          static_cast<unsigned char>(nls_toupper(byte)) - 'A');
    return hash;
}

constexpr std::size_t next_odd_prime(std::size_t number)
{
    number |= 1;
    for (std::size_t divisor = 3; divisor * divisor <= number; divisor += 2)
        if (number % divisor == 0)
            return next_odd_prime(number + 2);
    return number;
}

struct name_rec {
    std::string name;
};

// A pointer to a record is valid until the next insertion.
template <class Record = name_rec, std::size_t Size = 3, std::size_t Growth = 3>
class hash_set {
public:
    Record* find(std::string_view name)
    {
        slot* found = slot_of(name);
        return found ? &*found->record : nullptr;
    }
    const Record* find(std::string_view name) const
    {
        return const_cast<hash_set*>(this)->find(name);
    }

    // False when the set has a record of that name.
    bool insert(Record record)
    {
        if (find(record.name))
            return false;
        if (count_ == slots_.size())
            grow();
        place(std::move(record));
        ++count_;
        return true;
    }

    std::optional<Record> remove(std::string_view name)
    {
        slot* found = slot_of(name);
        count_ -= found != nullptr;
        return found ? std::exchange(found->record, std::nullopt) : std::nullopt;
    }

    // False when there is no record of the old name.
    bool rename(std::string_view old_name, std::string_view new_name)
    {
        const Record* old = find(old_name);
        if (!old)
            return false;
        Record renamed = *old;
        renamed.name = new_name;
        insert(std::move(renamed));
        return remove(old_name).has_value();
    }

    bool empty() const { return count_ == 0; }

    std::vector<std::string> names() const
    {
        std::vector<std::string> listed;
        for (const slot& each : slots_)
            if (each.record)
                listed.push_back(each.record->name);
        return listed;
    }

private:
    struct slot {
        std::optional<Record> record;
        bool was_used = false; // a search goes on past it
    };

    slot& probe(std::uint16_t hash, std::size_t attempt)
    {
        return slots_[(hash + attempt * (slots_.size() / 2)) % slots_.size()];
    }

    slot* slot_of(std::string_view name)
    {
        const std::uint16_t hash = name_hash(name);
        for (std::size_t attempt = 0; attempt < slots_.size() && probe(hash, attempt).was_used;
             ++attempt)
            if (slot& each = probe(hash, attempt);
                each.record && same_word(each.record->name, name))
                return &each;
        return nullptr;
    }

    void grow()
    {
        const std::size_t size = next_odd_prime(slots_.empty() ? Size : count_ + Growth);
        for (slot& old : std::exchange(slots_, std::vector<slot>(size)))
            place(std::move(*old.record));
    }

    void place(Record record)
    {
        const std::uint16_t hash = name_hash(record.name);
        std::size_t attempt = 0;
        while (probe(hash, attempt).record)
            ++attempt;
        probe(hash, attempt) = {std::move(record), true};
    }

    // Made at the first insertion, so that constructing a set cannot throw. When that happens in
    // the braces of a record, GCC 12 destroys the sets of a record inside it twice.
    std::vector<slot> slots_;
    std::size_t count_ = 0;
};

} // namespace vesk
