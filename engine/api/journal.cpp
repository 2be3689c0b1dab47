// Listing the journal.
#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/commands/journal/journal_listing.h"

using namespace vesk;

int16_t VeskListJournal(const char* journals, const char* dates, const char* archives,
                        const char* users, const char* commands, const char* output_file,
                        VESK_FLAGS options)
{
    const auto list = [&] {
        return list_journals({.journals = text_or_empty(journals),
                              .dates = text_or_empty(dates),
                              .archives = text_or_empty(archives),
                              .users = text_or_empty(users),
                              .commands = text_or_empty(commands),
                              .output_file = text_or_empty(output_file),
                              .append = (options & VESK_JOURNAL_APPEND) != 0,
                              .locks = (options & VESK_JOURNAL_LOCKS) != 0});
    };
    return api_frame("VeskListJournal",
                     {traced::text(journals), traced::text(dates), traced::text(archives),
                      traced::text(users), traced::text(commands), traced::text(output_file),
                      traced::flags(options)},
                     list);
}
