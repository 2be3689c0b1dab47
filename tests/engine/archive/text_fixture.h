// Texts in scratch block files, for the code that works on ranges of them.
#pragma once

#include "engine/framework/abort.h"
#include "engine/framework/files/checked.h"
#include "tests/support/engine.h"

namespace vesk::test {

class text_test : public engine_test {
protected:
    text_test()
    {
        EXPECT_EQ(VeskInit("test"), VESK_OK);
        texts_ = vcs_make_temp_file("texts");
    }

    // Every text lies behind others in one file, as texts do in an archive.
    text_range range_of(std::string_view text)
    {
        const file_offset start = xio_size(texts_.get()) + 1;
        EXPECT_TRUE(xio_write_at(texts_.get(), start, text));
        return {texts_.get(), start, std::ssize(text)};
    }

    // What `write` puts between a file's position and where it leaves that; after an abort,
    // "<result 27>" or the like.
    static std::string written_by(function_ref<void(xio_handle)> write)
    {
        const block_file file = vcs_make_temp_file("written");
        write_checked(file.get(), "#");
        if (const result code = attempt([&] { write(file.get()); }))
            return "<result " + std::to_string(code) + ">";
        return read_range({file.get(), 1, xio_tell(file.get()) - 1});
    }

private:
    block_file texts_;
};

} // namespace vesk::test
