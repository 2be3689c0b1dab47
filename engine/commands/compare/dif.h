// Comparing two texts, each a file or a revision. Every failure ends the operation.
#pragma once

#include "engine/commands/compare/difference_report.h"
#include "engine/commands/compare/operands.h"
#include "veskapi.h"

#include <array>

namespace vesk {

// `none` only finds out whether the texts differ.
enum class dif_output { none, report, script, panvalet, librarian, configured };

struct dif_request {
    std::array<operand, 2> operands;
    arc_context* archive = nullptr; // of the host's handle

    std::uint16_t record_length = 0; // 0 is the archive's
    std::string column_mask;         // as the user writes it; empty is the archive's, or the type's
    bool ignore_white = false;

    dif_output output = dif_output::report;
    report_style style;
    bool realign = false; // decks always are
    std::array<extraction, 2> extractions{};

    // Learns of the whole operation's progress, and is VESK_CB_DIFF_PROGRESS afterwards.
    VESK_CALLBACK progress = nullptr;
};

struct dif_outcome {
    bool differ = false;

    // The finished files of the revisions that were to be kept.
    std::array<std::unique_ptr<kept_file>, 2> kept_texts;
};

// Writes nothing for texts that are the same.
dif_outcome vcs_dif(dif_request request, text_sink output);

} // namespace vesk
