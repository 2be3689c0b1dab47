// The revisions of one archive, linked as they descend from each other. The tree knows nothing of
// files; engine/archive/arc_context.h fills it.
#pragma once

#include "engine/archive/format/layout.h"
#include "engine/services/dates/date.h"

#include <list>
#include <map>
#include <vector>

namespace vesk {

struct rev_node;

struct branch_link {
    std::uint16_t number;
    rev_node* first;
};

// What a revision's section says besides its number and its text.
struct rev_detail {
    std::string author;
    packed_datetime checkin_time = 0;
    packed_datetime workfile_time = 0;
    line_counts lines;
    std::optional<text_range> description;         // the body of its record
    std::optional<text_range> extended_attributes; // likewise
};

struct rev_node {
    rev_num number;

    // The neighbours on the trunk or on the same branch; null at either end.
    rev_node* older = nullptr;
    rev_node* newer = nullptr;

    rev_node* branch_point = nullptr; // where its branch starts; null on the trunk
    std::list<branch_link> branches;  // the highest number first

    file_offset section_start = 0;
    file_offset trailer = 0;
    std::uint16_t sequence = 0; // its place among the revision sections of the file, from 0
    bool whole_text = false;

    std::optional<rev_detail> detail; // see `rev_load_details`

    // 1 on the trunk, 2 on its branches, and so on.
    int level() const { return static_cast<int>(number.size() / 2); }

    // The trunk head, or the last revision of a branch.
    bool is_tip() const { return newer == nullptr; }

    // Away from the head: down the trunk, or up a branch.
    rev_node* next() const { return number.is_trunk() ? older : newer; }

    // Towards the head: the revision whose text this one's delta starts from.
    rev_node* reference() const { return number.is_trunk() ? newer : older ? older : branch_point; }
};

enum class insertion { done, exists, no_parent };

struct inserted_node {
    insertion status;
    rev_node* node = nullptr; // the new node, or the one that has the number already
};

// Nodes stay where they are for as long as the tree lives. Each operation takes logarithmic time.
class rev_tree {
public:
    rev_tree() = default;
    rev_tree(rev_tree&&) = default;
    rev_tree& operator=(rev_tree&&) = default;

    bool empty() const { return nodes_.empty(); }

    // A branch number stands for its revision 0: 1.3.1 is inserted as 1.3.1.0.
    inserted_node insert(const rev_num& number);

    rev_node* head();
    rev_node* find(const rev_num& number);

    // The newest revision of a branch, or of a trunk release such as the 2 of 2.5.
    rev_node* last_of(const rev_num& branch);

    // The newest revision that is older than `number` on its line, else its branch point.
    rev_node* parent_of(const rev_num& number);

    std::vector<rev_node*> in_file_order();

private:
    std::map<rev_num, rev_node> nodes_;
};

} // namespace vesk
