#include "engine/commands/report/report_parts.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/messages.h"
#include "engine/services/dates/time_format.h"

#include <algorithm>

namespace vesk {
namespace {

constexpr message msg_number{743, "Rev %s\n"};
constexpr message msg_locked_by{744, "Locked by:      %s\n"};
constexpr message msg_checked_in{745, "Checked in:     %s\n"};
constexpr message msg_modified{746, "Last modified:  %s\n"};
constexpr message msg_author{749, "Author id: %s     lines deleted/added/moved: %ld/%ld/%ld\n"};
constexpr message msg_branches{750, "Branches:"};

constexpr std::string_view separator_line = "-----------------------------------\n";
constexpr std::size_t indentation_step = 4;

class revision_block {
public:
    revision_block(const report_job& job, rev_node& node)
        : job_(job), node_(node), number_(rev_to_string(node.number)),
          indentation_(job.request.indent_branches ? indentation_step * (node.level() - 1) : 0, ' ')
    {}

    void write() const
    {
        const rev_detail& detail = rev_load_details(job_.archive, node_);
        job_.out.write(separator_line);
        print(msg_number, number_);
        print_lockers();
        print(msg_checked_in, date_text_locale(detail.checkin_time));
        print(msg_modified, date_text_locale(detail.workfile_time));
        print(msg_author, detail.author, detail.lines.deleted, detail.lines.added,
              detail.lines.moved);
        print_branches();
        write_description(job_.out, rev_description(job_.archive, node_), indentation_);
    }

private:
    template <class... Values>
    void print(const message& line, const Values&... values) const
    {
        if (!indentation_.empty())
            job_.out.write(indentation_);
        job_.out.print(line.text(), values...);
    }

    void print_lockers() const
    {
        bool is_first = true;
        for (const lock_rec& lock : job_.archive.locks) {
            if (lock.revision != node_.number)
                continue;
            if (std::exchange(is_first, false))
                print(msg_locked_by, lock.user);
            else
                job_.out.print("                %s\n", lock.user);
        }
    }

    void print_branches() const
    {
        if (node_.branches.empty())
            return;
        print(msg_branches);
        for (const branch_link& branch : node_.branches)
            job_.out.print("  %s.%u", number_, branch.number);
        job_.out.write("\n");
    }

    const report_job& job_;
    rev_node& node_;
    std::string number_;
    std::string indentation_;
};

bool is_locked_by(const arc_header& archive, const rev_num& number, const name_filter& lockers)
{
    return std::any_of(archive.locks.begin(), archive.locks.end(), [&](const lock_rec& lock) {
        return lock.revision == number && user_passes(lock.user, lockers);
    });
}

bool is_selected(const report_job& job, rev_node& node, const rev_range& range)
{
    const report_req& request = job.request;
    if (!rev_in_range(node.number, range) ||
        (request.lockers && !is_locked_by(job.archive, node.number, request.lockers)))
        return false;
    const rev_detail& detail = rev_load_details(job.archive, node);
    return user_passes(detail.author, request.authors) &&
           detail.checkin_time >= request.checked_in.from &&
           detail.checkin_time <= request.checked_in.to;
}

bool reaches_branches_of(const rev_range& range, const rev_num& number)
{
    return range.with_branches ||
           (range.start.size() > number.size() && range.start.starts_with(number));
}

// Goes from a tip to the oldest revision of its line. It recurses only as deep as branches nest.
void report_walk(const report_job& job, const rev_range& range, rev_node* tip,
                 std::vector<rev_node*>& postponed_tips)
{
    for (rev_node* node = tip; node; node = node->older) {
        yield_to_host();
        if (is_selected(job, *node, range))
            revision_block(job, *node).write();
        if (!reaches_branches_of(range, node->number))
            continue;
        for (const branch_link& branch : node->branches) {
            rev_node* branch_tip = job.archive.tree.last_of(node->number.extended(branch.number));
            if (job.request.order == branch_order::after_trunk)
                postponed_tips.push_back(branch_tip);
            else
                report_walk(job, range, branch_tip, postponed_tips);
        }
    }
}

} // namespace

void report_revisions(const report_job& job, const rev_range& range)
{
    log_extend_scope(job.archive, read_scope::everything);
    std::vector<rev_node*> tips{rev_head(job.archive)};
    for (std::size_t index = 0; index < tips.size(); ++index)
        report_walk(job, range, tips[index], tips);
}

} // namespace vesk
