// A chained hash table keyed by texts, which are compared exactly.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

constexpr std::uint16_t keytab_hash(std::string_view key)
{
    std::uint16_t hash = 0;
    for (const char byte : key)
        hash = static_cast<std::uint16_t>(static_cast<signed char>(byte) ^ hash << 1);
    return hash;
}

template <class Payload>
class keytab {
public:
    struct entry {
        std::string key;
        Payload payload{};
    };

    // The table doubles when its chains are longer than `load_limit` on average; 0 never grows.
    keytab(std::size_t buckets, std::size_t load_limit)
        : chains_(std::bit_ceil(buckets)), load_limit_(load_limit)
    {}

    std::size_t count() const { return count_; }
    std::size_t buckets() const { return chains_.size(); }

    const Payload* find(std::string_view key) const
    {
        for (const entry& each : chains_[bucket_of(key)])
            if (each.key == key)
                return &each.payload;
        return nullptr;
    }

    // Makes the entry when it is missing. A payload stays where it is until it is removed.
    Payload& get(std::string_view key)
    {
        if (const Payload* found = find(key))
            return const_cast<Payload&>(*found);
        entry& made = chains_[bucket_of(key)].emplace_back(entry{std::string(key)});
        ++count_;
        if (load_limit_ > 0 && count_ / buckets() > load_limit_ && buckets() < most_buckets)
            grow();
        return made.payload;
    }

    bool remove(std::string_view key)
    {
        const auto removed =
            chains_[bucket_of(key)].remove_if([&](const entry& each) { return each.key == key; });
        count_ -= removed;
        return removed != 0;
    }

    // Shows every entry to the predicate, in bucket order, and removes those that it accepts.
    template <class Predicate>
    void purge(Predicate unwanted)
    {
        for (auto& chain : chains_)
            count_ -= chain.remove_if(unwanted);
    }

private:
    static constexpr std::size_t most_buckets = 8192;

    std::size_t bucket_of(std::string_view key) const { return keytab_hash(key) & (buckets() - 1); }

    void grow()
    {
        std::vector<std::list<entry>> old(2 * buckets());
        old.swap(chains_);
        for (auto& chain : old)
            while (!chain.empty()) {
                auto& home = chains_[bucket_of(chain.front().key)];
                home.splice(home.end(), chain, chain.begin());
            }
    }

    std::vector<std::list<entry>> chains_;
    std::size_t load_limit_;
    std::size_t count_ = 0;
};

} // namespace vesk
