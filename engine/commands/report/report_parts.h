// The pieces of which `report_archive` makes a report.
#pragma once

#include "engine/commands/report/report.h"

namespace vesk {

struct report_job {
    arc_context& archive;
    const report_req& request;
    report_stream& out;
    std::string path; // of the archive, as the host knows it
};

void report_header(const report_job& job);

// The blocks of the revisions that lie in the range and pass the filters.
void report_revisions(const report_job& job, const rev_range& range);

void report_locks(const report_job& job);
void report_groups(const report_job& job);
void report_labels(const report_job& job);
void report_newest(const report_job& job);
result report_latest(const report_job& job);

// ---- What they share

bool user_passes(std::string_view user, const name_filter& filter);

// "ann : 1.2 for 1.3 (DEV)"
std::string lock_text(const lock_rec& lock);

// "1.2", or "1.2.1.*" for a label that floats with a branch.
std::string label_target_text(const rev_num& number);

// Without carriage returns, and with the indentation in front of each line.
void write_description(report_stream& out, std::string_view text, std::string_view indentation);

} // namespace vesk
