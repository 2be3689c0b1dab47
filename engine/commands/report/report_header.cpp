#include "engine/commands/report/report_parts.h"
#include "engine/framework/common_messages.h"
#include "engine/framework/text/scanning.h"
#include "engine/services/dates/time_format.h"

namespace vesk {
namespace {

constexpr message msg_unknown{751, "<unknown>"};
constexpr message msg_archive{752, "Archive:          %s\n"};
constexpr message msg_workfile{753, "Workfile:         %s\n"};
constexpr message msg_created{754, "Archive created:  %s\n"};
constexpr message msg_owner{755, "Owner:            %s\n"};
constexpr message msg_access{756, "Access list:      %s\n"};
constexpr message msg_head{757, "Last trunk rev:   %s\n"};
constexpr message msg_locks{758, "Locks:            "};
constexpr message msg_revision_count{759, "Rev count:        %d\n"};
constexpr message msg_attributes{761, "Attributes:\n"};
constexpr message msg_off{762, "NO"};
constexpr message msg_labels{764, "Version labels:\n"};
constexpr message msg_description{765, "Description:\n"};
constexpr message msg_groups{857, "Groups:           "};

constexpr std::string_view next_list_line = "\n                  ";

struct attribute_line {
    std::string_view name;
    arc_flags flag;
    bool on_when_set;
};

constexpr attribute_line attribute_lines[] = {
    {"WRITEPROTECT", arc_flag::write_protect, true},
    {"CHECKLOCK", arc_flag::check_lock, true},
    {"EXCLUSIVELOCK", arc_flag::exclusive_lock, true},
    {"EXPANDKEYWORDS", arc_flag::no_expand_keywords, false},
    {"TRANSLATE", arc_flag::no_translate, false},
    {"COMPRESSDELTA", arc_flag::compress_delta, true},
    {"COMPRESSWORKIMAGE", arc_flag::compress_work_image, true},
    {"GENERATEDELTA", arc_flag::no_generate_delta, false},
};

std::string_view workfile_name(const arc_header& archive)
{
    return archive.workfile.empty() ? msg_unknown.text() : archive.workfile;
}

void print_identity(const report_job& job)
{
    arc_context& archive = job.archive;
    job.out.print(msg_archive.text(), job.path);
    job.out.print(msg_workfile.text(), workfile_name(archive));
    if (archive.created != 0)
        job.out.print(msg_created.text(), date_text_locale(archive.created));
    if (archive.owner)
        job.out.print(msg_owner.text(), *archive.owner);
    if (archive.access_list)
        job.out.print(msg_access.text(), *archive.access_list);
    const rev_node* head = rev_head(archive);
    job.out.print(msg_head.text(),
                  head ? rev_to_string(head->number) : std::string(msg_none.text()));
}

template <class Item, class Describe>
void print_list(report_stream& out, const message& title, const std::vector<Item>& items,
                Describe describe)
{
    out.print(title.text());
    for (const Item& item : items)
        out.print("%s%s", &item == items.data() ? "" : next_list_line, describe(item));
    out.write("\n");
}

std::string assignment_text(const group_assign& group)
{
    return group.name + " : " + rev_to_string(group.revision);
}

void print_attributes(report_stream& out, const arc_header& archive)
{
    out.print(msg_attributes.text());
    for (const auto& [name, flag, on_when_set] : attribute_lines)
        out.print("   %s%s\n", archive.has(flag) == on_when_set ? "" : msg_off.text(), name);
    out.print("   COMMENTPREFIX = \"%s\"\n", with_escapes(archive.comment_prefix.value_or("")));
    out.print("   NEWLINE = \"%s\"\n", with_escapes(archive.newline_or_default()));
    if (archive.record_length != 0)
        out.print("   RECORDLENGTH = %d\n", archive.record_length);
    if (archive.column_mask && archive.column_mask != "0")
        out.print("   COLUMNMASK = \"%s\"\n", *archive.column_mask);
    if (const renumber_rec& rule = archive.renumbering; rule.is_set())
        out.print("   RENUMBER %u-%u From %ld by %ld\n", rule.first_column, rule.last_column,
                  rule.start, rule.step);
}

void print_full_header(const report_job& job)
{
    const arc_context& archive = job.archive;
    report_stream& out = job.out;
    print_identity(job);
    print_list(out, msg_locks, archive.locks, lock_text);
    print_list(out, msg_groups, archive.groups, assignment_text);
    out.print(msg_revision_count.text(), archive.revision_count);
    print_attributes(out, archive);
    out.print(msg_labels.text());
    for (const auto& [label, revision] : archive.versions)
        out.print("   \"%s\" = %s\n", label, label_target_text(revision));
    out.print(msg_description.text());
    write_description(out, archive_description(archive), "");
}

} // namespace

void report_header(const report_job& job)
{
    if (job.request.kind == report_kind::brief)
        job.out.print("%s(%s)", job.path, workfile_name(job.archive));
    else
        print_full_header(job);
    job.out.write("\n");
}

} // namespace vesk
