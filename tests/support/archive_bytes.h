// Archives put together byte by byte, without any of the engine's writers.
#pragma once

#include "tests/support/scratch.h"

#include <sstream>

namespace vesk::test::bytes {

// High byte first, and only the lower 16 bits count: 0x1234 gives 12 34. The function dword relies
// on this cut when it passes its whole value for the second half.
inline std::string word(std::uint32_t value)
{
    return {static_cast<char>(value >> 8), static_cast<char>(value)};
}

inline std::string dword(std::uint32_t value)
{
    return word(value >> 16) + word(value);
}

// Two bytes below 0x8000, otherwise four with the top bit set, which tells the forms apart: 5
// gives 00 05, and 0x8000 gives 80 00 80 00.
inline std::string length(std::size_t value)
{
    return value < 0x8000 ? word(value) : dword(value | 0x80000000);
}

inline std::string record(char tag, const std::string& body)
{
    return tag + length(body.size()) + body;
}

// Uses the four-byte length even for a short body: 5 bytes are announced as 80 00 00 05.
inline std::string long_record(char tag, const std::string& body)
{
    return tag + dword(body.size() | 0x80000000) + body;
}

// The count includes the closing zero, so "a.c" begins with 4. It has to fit one byte, which
// limits the text to 254 characters.
inline std::string counted(const std::string& text)
{
    return static_cast<char>(text.size() + 1) + text + '\0';
}

// The first byte counts bytes, not components: "1.2" gives 04 00 01 00 02. A component that does
// not begin with a number makes stoul throw.
inline std::string number(const std::string& dotted)
{
    std::string components;
    std::istringstream parts(dotted);
    for (std::string part; std::getline(parts, part, '.');)
        components += word(std::stoul(part));
    return static_cast<char>(components.size()) + components;
}

// A label ('S'), a group ('^') or the first half of a lock ('R').
inline std::string named(char tag, const std::string& name, const std::string& revision)
{
    return record(tag, counted(name) + number(revision));
}

inline std::string lock(const std::string& user, const std::string& revision,
                        const std::string& target)
{
    return named('R', user, revision) + record(']', '\2' + number(target) + '\xFF');
}

inline std::string section(int type, const std::string& records)
{
    // The size covers the records and the three bytes after them; the type and the two dwords add
    // 9 more. The dwords are thus the negated length of the whole section and of its part before
    // the type. For 10 bytes of records they are -22 and -13.
    const auto size = static_cast<std::uint32_t>(records.size() + 3);
    return records + hex("40 00 00") + static_cast<char>(type) + dword(-size - 9) + dword(-size);
}

inline std::string format_section()
{
    return hex("E1 0016 15") + "Quillbar VCS logfile" +
           hex("00  41 0002 00 01  40 0000  01 00000000 FFFFFFDF");
}

// The commands of a script.
inline std::string copy(std::size_t from, std::size_t count)
{
    return 's' + length(from) + word(0) + 'c' + length(count) + word(1);
}

inline std::string insert(const std::string& text)
{
    return 'i' + length(text.size()) + word(1) + text;
}

// Each takes the records that stand between the number and the text.
inline std::string head(const std::string& revision, const std::string& text,
                        const std::string& more = "")
{
    return section(3, record('B', number(revision)) + more + long_record('G', text));
}

inline std::string delta(const std::string& revision, const std::string& commands,
                         const std::string& more = "")
{
    // The closing 'e' is added here, so callers pass the commands without it.
    return section(2, record('B', number(revision)) + more + record('F', commands + 'e'));
}

// For the workfile "a.c".
inline std::string archive(const std::vector<std::string>& revisions,
                           const std::string& more_header = "")
{
    std::string file = format_section();
    for (const std::string& revision : revisions)
        file += revision;
    // The count is taken from the list, so each string in it must hold exactly one revision.
    return file + section(4, record('J', word(revisions.size())) + record('H', counted("a.c")) +
                                 more_header);
}

// The text of each revision is its number; the last one is the head.
inline std::string archive_of(const std::vector<std::string>& numbers,
                              const std::string& more_header = "")
{
    std::vector<std::string> revisions;
    // Compares addresses, not values, so a number equal to the last one still becomes a delta.
    // This needs the loop variable to be a reference. For {"1.0", "1.1"} it makes a delta that
    // inserts "1.0" and a head with the text "1.1".
    for (const std::string& each : numbers)
        revisions.push_back(&each == &numbers.back() ? head(each, each)
                                                     : delta(each, insert(each)));
    return archive(revisions, more_header);
}

} // namespace vesk::test::bytes
