/*
 * Gives archive tests one open archive at a time, made from bytes that the test supplies. A test
 * calls load first and hands the context it returns to the other helpers, which find nodes and
 * read texts back as strings. Scratch files serve for texts outside the archive.
 */
#pragma once

#include "engine/archive/open_archive.h"
#include "engine/archive/storage/regen.h"
#include "engine/framework/abort.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/files/checked.h"
#include "tests/support/archive_bytes.h"

namespace vesk::test {

using ::testing::ElementsAre;

// Works on the archive "a.c_v".
class store_test : public scratch_test {
protected:
    store_test() { VeskInit("vesk"); }

    arc_context& load(const std::string& content, read_scope scope = read_scope::everything,
                      archive_mode mode = archive_mode::read)
    {
        // The previous archive is closed before its file is overwritten under the same name.
        opened.reset();
        write_file("a.c_v", content);
        return opened.emplace("a.c_v", mode, scope).context();
    }

    static rev_num number(std::string_view text) { return rev_from_string(text).value(); }

    static rev_node& node(arc_context& archive, std::string_view text)
    {
        rev_node* found = rev_find_node(archive, number(text));
        // Aborting lets a caller use the reference unchecked, and attempt() can report the code.
        if (!found)
            vcs_abort(VESK_E_NO_REVISION);
        return *found;
    }

    static std::string text_of(arc_context& archive, std::string_view revision)
    {
        return read_range(regen_text(archive, node(archive, revision)).range);
    }

    static block_file scratch_with(std::string_view content)
    {
        block_file file = vcs_make_temp_file("test");
        write_checked(file.get(), content);
        return file;
    }

    static std::string content_of(xio_handle file) { return read_range(whole_file(file)); }

    std::optional<open_archive> opened;
};

} // namespace vesk::test
