#pragma once

#include "engine/archive/diff/comparison.h"

#include <bit>
#include <cstring>

namespace vesk {

// A set of distinct lines with a fixed capacity: once it is full it takes no new ones.
//
// Entries lie one after another, each followed by its bytes. A slot of the hash table holds an
// entry's place and some bits of its hash, so that a probe seldom looks at the wrong entry.
class line_dictionary {
public:
    struct entry {
        line_number first_line;
        std::uint16_t length;
        std::uint8_t in_reference; // counted up to `several`
        std::uint8_t in_target;
    };
    static constexpr std::uint8_t several = 2;

    // Room for that many lines with that many bytes in all, as far as the memory bound allows.
    line_dictionary(std::size_t lines, std::size_t bytes)
        : lines_left_(std::min(lines, line_limit)), slots_(lines_left_ + lines_left_ / 2 + 1),
          capacity_(std::min(1 + 2 * lines_left_ + bytes / sizeof(entry), place_limit)),
          entries_(std::make_unique_for_overwrite<entry[]>(capacity_))
    {}

    static std::uint64_t line_hash(std::string_view line)
    {
        constexpr std::size_t step = 16;
        const char* const bytes = line.data();
        const std::size_t size = line.size();
        std::uint64_t hash = size * first_factor;
        if (size >= 8) {
            for (std::size_t at = 0; at + step < size; at += step)
                hash = mix(hash ^ load<std::uint64_t>(bytes + at),
                           load<std::uint64_t>(bytes + at + 8));
            hash = mix(hash ^ load<std::uint64_t>(bytes + std::max(size, step) - step),
                       load<std::uint64_t>(bytes + size - 8));
        } else if (size >= 4) {
            hash = mix(hash ^ load<std::uint32_t>(bytes), load<std::uint32_t>(bytes + size - 4));
        } else if (size > 0) {
            hash = mix(hash ^ load<std::uint8_t>(bytes), load<std::uint8_t>(bytes + size / 2) << 8 |
                                                             load<std::uint8_t>(bytes + size - 1));
        }
        return (hash ^ hash >> 32) * second_factor;
    }

    // Hides the wait for memory when it is called some lines ahead of the look-up.
    void prefetch(std::uint64_t hash) const { __builtin_prefetch(&slots_[home_of(hash)]); }

    entry* find(std::string_view line, std::uint64_t hash)
    {
        const std::uint32_t slot = slot_of(line, hash);
        return slot != 0 ? &entries_[slot % place_limit] : nullptr;
    }

    // Null for a new line for which there is no room.
    entry* find_or_add(std::string_view line, std::uint64_t hash, line_number number)
    {
        std::uint32_t& slot = slot_of(line, hash);
        if (slot == 0) {
            if (lines_left_ == 0 || used_ + places_for(line.size()) > capacity_)
                return nullptr;
            --lines_left_;
            slot = tag_of(hash) * place_limit + used_;
            entries_[used_] = {number, static_cast<std::uint16_t>(line.size())};
            std::memcpy(&entries_[used_] + 1, line.data(), line.size());
            used_ += places_for(line.size());
        }
        return &entries_[slot % place_limit];
    }

    // In the order in which they were added.
    template <class Visit>
    void for_each(Visit visit) const
    {
        for (std::size_t place = 1; place < used_; place += places_for(entries_[place].length))
            visit(entries_[place]);
    }

private:
    static constexpr int place_bits = 23; // 64 MB of entries
    static constexpr std::size_t place_limit = std::size_t{1} << place_bits;
    static constexpr std::size_t line_limit = 3'000'000; // 18 MB of slots
    static constexpr std::uint64_t first_factor = 0x9E3779B97F4A7C15;
    static constexpr std::uint64_t second_factor = 0xD1342543DE82EF95;

    template <class Word>
    static Word load(const char* bytes)
    {
        Word word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }

    static std::uint64_t mix(std::uint64_t first, std::uint64_t second)
    {
        return std::rotl(first * first_factor, 29) ^ std::rotl(second * second_factor, 41);
    }

    static std::size_t places_for(std::size_t length)
    {
        return 1 + (length + sizeof(entry) - 1) / sizeof(entry);
    }

    static std::uint32_t tag_of(std::uint64_t hash)
    {
        return static_cast<std::uint32_t>(hash) >> place_bits;
    }
    std::size_t home_of(std::uint64_t hash) const { return (hash >> 32) * slots_.size() >> 32; }

    // The slot that holds the line, or the empty one where it belongs.
    std::uint32_t& slot_of(std::string_view line, std::uint64_t hash)
    {
        for (std::size_t at = home_of(hash);; at = at + 1 < slots_.size() ? at + 1 : 0) {
            std::uint32_t& slot = slots_[at];
            if (slot == 0 ||
                (slot / place_limit == tag_of(hash) && text_at(slot % place_limit) == line))
                return slot;
        }
    }

    std::string_view text_at(std::size_t place) const
    {
        return {reinterpret_cast<const char*>(&entries_[place] + 1), entries_[place].length};
    }

    std::size_t lines_left_;
    std::vector<std::uint32_t> slots_; // 0 is an empty one, so place 0 is never used
    std::size_t capacity_;
    std::unique_ptr<entry[]> entries_;
    std::size_t used_ = 1;
};

} // namespace vesk
