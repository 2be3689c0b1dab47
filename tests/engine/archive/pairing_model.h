// The rules by which lines are paired and scripts are written, in their simplest and slowest form.
// Archives depend on these bytes, so the engine must agree with the model whatever it does for
// speed.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace vesk::test {

class pairing_model {
public:
    pairing_model(std::string_view reference, std::string_view target, bool all_passes)
        : old_(split(reference)), new_(split(target)), old_partner_(old_.size(), unpaired),
          new_partner_(new_.size(), unpaired), all_passes_(all_passes)
    {
        // Starts as if a pair lay just behind both ends, so equal last lines are paired even if
        // they occur more than once.
        walk(size(new_) - 1, -1, size(old_), size(old_));
        if (all_passes) {
            // With this limit a last reference line that is repeated is not paired merely for
            // following a pair.
            walk(0, 1, -1, size(old_) - 1);
            pair_nearest();
        }
    }

    // Leaves only pairs whose order is the same in both texts. Where two runs cross, the shorter
    // goes, and in a tie the one at the reference's cursor. If b, c crosses d, e, f, the two lines
    // b and c lose their partners. The next turn steps over the line just unpaired, so the loop
    // ends.
    void adjust_runs()
    {
        for (int left = 0, right = 0; left < size(old_) && right < size(new_);) {
            if (old_partner_[left] == unpaired) {
                ++left;
            } else if (new_partner_[right] == unpaired) {
                ++right;
            } else if (old_partner_[left] == right) {
                ++left, ++right;
            } else if (run(old_partner_, left) <= run(new_partner_, right)) {
                unpair(old_partner_, new_partner_, left);
            } else {
                unpair(new_partner_, old_partner_, right);
            }
        }
    }

    // Without all passes this still makes pairs: it tries the two first lines, and lets a copy run
    // on into lines that are equal and free. Calling it therefore changes the model in that mode.
    std::string script()
    {
        if (!all_passes_)
            try_pair(0, 0);
        std::string bytes;
        for (int first = 0, end = 0; first < size(new_); first = end) {
            // Gathers lines as long as they are all unpaired, or their partners follow one
            // another, so that each group becomes a single insertion or copy.
            const int source = new_partner_[first];
            const auto continues = [&] {
                if (source == unpaired)
                    return new_partner_[end] == unpaired;
                return new_partner_[end] == source + end - first ||
                       (!all_passes_ && try_pair(source + end - first, end));
            };
            for (end = first + 1; end < size(new_) && continues();)
                ++end;
            const std::string text = text_of(new_, first, end);
            if (source == unpaired)
                bytes += command('i', size(text), end - first) + text;
            else
                bytes += command('s', size(text_of(old_, 0, source)), source) +
                         command('c', size(text), end - first);
        }
        return bytes + command('s', size(text_of(old_, 0, size(old_))), size(old_)) + 'e';
    }

private:
    using lines = std::vector<std::string>;
    static constexpr int unpaired = -1;

    // Signed, because walk counts down to -1 and partners may be -1.
    static int size(const auto& sequence) { return static_cast<int>(sequence.size()); }

    static lines split(std::string_view text)
    {
        lines pieces;
        for (const char byte : text) {
            // A lone carriage return ends a line, but one before a line feed does not. The limit
            // of 512 comes first: if the carriage return is byte 512, the line feed becomes a
            // piece of its own.
            if (pieces.empty() || pieces.back().size() == 512 || pieces.back().back() == '\n' ||
                (pieces.back().back() == '\r' && byte != '\n'))
                pieces.emplace_back();
            pieces.back() += byte;
        }
        return pieces;
    }

    static std::string text_of(const lines& text, int first, int end)
    {
        std::string bytes;
        while (first < end)
            bytes += text[first++];
        return bytes;
    }

    static std::string command(char letter, int bytes, int count)
    {
        std::string encoded(1, letter);
        for (const int value : {bytes, count}) {
            // Each number picks its own form: 90,000 is written as 80 01 5F 90, and 4 as 00 04.
            if (value > 0x7FFF)
                encoded += {static_cast<char>(value >> 24 | 0x80), static_cast<char>(value >> 16)};
            encoded += {static_cast<char>(value >> 8), static_cast<char>(value)};
        }
        return encoded;
    }

    // Counts how many lines from start have partners that follow one another. The line at start
    // must be paired.
    static int run(const std::vector<int>& partner, int start)
    {
        int length = 1;
        while (start + length < size(partner) && partner[start + length] == partner[start] + length)
            ++length;
        return length;
    }

    static void unpair(std::vector<int>& own, std::vector<int>& other, int start)
    {
        // own[line] is the index into the other list, so it is cleared last. The length of the run
        // is taken once, before anything is cleared.
        for (int line = start + run(own, start); line-- > start; own[line] = unpaired)
            other[own[line]] = unpaired;
    }

    // Changes nothing unless both lines exist, are free and are equal, which lets callers pass
    // positions outside the texts.
    bool try_pair(int left, int right)
    {
        if (left < 0 || left >= size(old_) || right < 0 || right >= size(new_) ||
            old_partner_[left] != unpaired || new_partner_[right] != unpaired ||
            old_[left] != new_[right])
            return false;
        old_partner_[left] = right;
        new_partner_[right] = left;
        return true;
    }

    // Pairs a line that occurs exactly once in each text wherever it stands. Any other line is
    // tried only against the neighbour of the pair just passed, so an unpaired line closes the
    // window until the next pair.
    void walk(int line, int step, int current, int limit)
    {
        for (bool window = true; line >= 0 && line < size(new_); line += step) {
            const std::string& text = new_[line];
            if (std::count(old_.begin(), old_.end(), text) == 1 &&
                std::count(new_.begin(), new_.end(), text) == 1)
                try_pair(std::find(old_.begin(), old_.end(), text) - old_.begin(), line);
            else if (window && current + step < limit)
                try_pair(current + step, line);
            // A pair left by an earlier walk opens the window as well.
            window = new_partner_[line] != unpaired;
            if (window)
                current = new_partner_[line];
        }
    }

    // Searches outward from the partner of the last paired line, trying the later position first.
    // From anchor 4 the order is 5, 3, 6, 2 and so on; positions outside the target simply fail.
    void pair_nearest()
    {
        for (int line = 0, anchor = -1; line < size(old_); ++line) {
            for (int distance = 1; distance <= size(new_); ++distance)
                if (try_pair(line, anchor + distance) || try_pair(line, anchor - distance))
                    break;
            if (old_partner_[line] != unpaired)
                anchor = old_partner_[line];
        }
    }

    // The texts must stay declared before the partner lists, whose sizes are taken from them
    // during construction.
    lines old_;
    lines new_;
    std::vector<int> old_partner_;
    std::vector<int> new_partner_;
    bool all_passes_;
};

} // namespace vesk::test
