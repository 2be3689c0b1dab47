/*
 * Turns the calls of the file table into files, buffered host streams and operations on paths.
 * Paths are made native on the way in, and results pass through succeeded(), which keeps the error
 * number of a failure for last_error() to classify. Writes to anything that may raise SIGPIPE go
 * through write_holding_sigpipe(). host_stream writes through the C library instead, so its
 * failures show only in its own answers.
 */
#include "platform/files.h"

#include "platform/broken_pipes.h"
#include "platform/paths.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include <sys/stat.h>

namespace vesk::platform {
namespace {

constexpr std::uint32_t write_bits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr std::size_t read_step = 4096;
constexpr std::size_t host_stream_piece = 64 * 1024;

// The number of the latest failure. Success does not clear it, so it has a meaning only after a
// call that failed, and until the next one fails. Even an open that succeeds may leave EINVAL
// here, from a device that could not be emptied.
int system_error = 0;

bool succeeded(file_table::answer outcome)
{
    if (outcome < 0)
        system_error = static_cast<int>(-outcome);
    return outcome >= 0;
}

// Whoever may overwrite a file cannot share it with anyone who denies writing. Appending disturbs
// no one.
sharing lock_for(const open_options& options)
{
    // With the system's table deny_all is an exclusive lock and the other modes a shared one. Two
    // readers that deny writing therefore coexist, while a writer that asks for a share mode is
    // refused as long as either holds its lock.
    const bool overwrites =
        options.access == access_mode::write || options.access == access_mode::update;
    return overwrites ? sharing::deny_all : options.denied;
}

// Devices and pipes have no share modes, and neither has a file system without locks.
bool share_mode_granted(const file& opened, int descriptor, const open_options& options)
{
    // The system's table does not wait for the lock: one held elsewhere answers EWOULDBLOCK, which
    // becomes a sharing violation. The kind is tested before succeeded(), so a refusal that is
    // ignored leaves no error number behind.
    const file_table::answer outcome = file_calls->lock(descriptor, lock_for(options));
    if (outcome >= 0 || outcome == -ENOLCK || outcome == -EOPNOTSUPP)
        return true;
    return opened.status_when_opened().kind != file_kind::regular || succeeded(outcome);
}

// Only these are known never to raise SIGPIPE, and only they are written without holding it back.
bool may_break(const file_status& status)
{
    return status.kind != file_kind::regular && status.kind != file_kind::directory;
}

std::optional<file_status> query_status(std::string_view path, bool follow_link)
{
    file_status status{};
    if (!succeeded(file_calls->status(native_path(path).c_str(), follow_link, &status)))
        return std::nullopt;
    return status;
}

} // namespace

file_error last_error()
{
    switch (system_error) {
    case 0:
        return file_error::none;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
        return file_error::not_found;
    case EEXIST:
        return file_error::exists;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return file_error::denied;
    case EWOULDBLOCK:
    case EBUSY:
    case ETXTBSY:
        return file_error::sharing_violation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EPIPE: // a pipe whose reader has gone takes no more, as a full disk takes none
        return file_error::disk_full;
    case EMFILE:
    case ENFILE:
        return file_error::no_handles;
    case EXDEV:
        return file_error::other_device;
    case ENXIO:
        return file_error::refused_device;
    default:
        return file_error::other;
    }
}

bool disk_failed()
{
    // A number without a case in last_error(), such as EIO, ends as file_error::other and so
    // counts as a failed disk.
    const file_error error = last_error();
    return error == file_error::other || error == file_error::disk_full ||
           error == file_error::refused_device;
}

int last_system_error()
{
    return system_error;
}

file::~file()
{
    if (*this)
        file_calls->close(descriptor_);
}

file file::open(std::string_view path, const open_options& options)
{
    const std::string native = native_path(path);
    file_status status{};
    const auto descriptor = file_calls->open(native.c_str(), options.access, options.how, &status);
    if (!succeeded(descriptor))
        return {};
    // From here the object owns the descriptor, so each early return below closes it.
    file opened(static_cast<int>(descriptor));
    opened.opened_ = status;
    opened.may_break_ = may_break(status);
    // Leaves before the lock and the emptying, so the host's own output is neither locked nor cut.
    if (is_standard_stream(native))
        return opened;
    // The share mode is settled before the file is emptied, so a file refused here keeps its
    // content.
    if (options.denied != sharing::unrestricted &&
        !share_mode_granted(opened, opened.descriptor_, options)) {
        // This open made the file, so it is removed again; left behind, it would make the next
        // create_new fail with EEXIST.
        if (options.how == creation::create_new)
            discard_native_file(native);
        return {};
    }

    // Devices and pipes cannot be emptied, and need not be.
    if (options.empty && !opened.truncate(0) && system_error != EINVAL)
        return {};
    return opened;
}

// Reads on until the buffer is full or the input ends, so a count below `size` means the end. A
// pipe that yields 1000 bytes and then 3096 fills a request for 4096. An error after some bytes
// still answers -1.
std::int64_t file::read(void* data, std::size_t size, std::int64_t offset) const
{
    std::int64_t done = 0;
    while (static_cast<std::size_t>(done) < size) {
        // at_position is -1 and must be passed unchanged: with 1000 bytes done, adding them would
        // make it the real offset 999.
        const auto count =
            file_calls->read(descriptor_, static_cast<char*>(data) + done, size - done,
                             offset == at_position ? offset : offset + done);
        if (!succeeded(count))
            return -1;
        if (count == 0)
            break;
        done += count;
    }
    return done;
}

bool file::write(std::string_view data, std::int64_t offset) const
{
    if (data.empty())
        return true;
    const auto write_it = [&] { return write_all(data, offset); };
    // write_all() goes through the file table, so its error number is found in system_error, not
    // in errno.
    return may_break_ ? write_holding_sigpipe(write_it, [] { return system_error; }) : write_it();
}

bool file::write_all(std::string_view data, std::int64_t offset) const
{
    while (!data.empty()) {
        const auto count = file_calls->write(descriptor_, data.data(), data.size(), offset);
        // A write that takes nothing is treated as a full disk; otherwise the loop would repeat it
        // without end. When this fails, earlier pieces may already be written.
        if (!succeeded(count == 0 ? -ENOSPC : count))
            return false;
        data.remove_prefix(count);
        if (offset != at_position)
            offset += count;
    }
    return true;
}

bool file::truncate(std::int64_t size) const
{
    return succeeded(file_calls->truncate(descriptor_, size));
}

bool file::sync() const
{
    return succeeded(file_calls->sync(descriptor_));
}

bool file::lock_exclusively() const
{
    // Does not wait with the system's table, and turns a shared lock that this open file already
    // has into an exclusive one.
    return succeeded(file_calls->lock(descriptor_, sharing::deny_all));
}

std::optional<file_status> file::status() const
{
    file_status status{};
    if (!succeeded(file_calls->status_of_file(descriptor_, &status)))
        return std::nullopt;
    return status;
}

bool file::set_mode(std::uint32_t mode) const
{
    return succeeded(file_calls->set_file_mode(descriptor_, mode));
}

bool file::set_group(std::uint32_t group) const
{
    return succeeded(file_calls->set_file_group(descriptor_, group));
}

bool file::set_time(std::int64_t seconds) const
{
    return succeeded(file_calls->set_file_time(descriptor_, seconds));
}

// Reports a failed close, which the destructor ignores. Closing an object that holds no file
// succeeds.
bool file::close()
{
    return !*this || succeeded(file_calls->close(release()));
}

// A stream without a descriptor, as one in memory, is taken for a pipe.
host_stream::host_stream(std::FILE* stream) : stream_(stream)
{
    file_status status{};
    may_break_ = file_calls->status_of_file(fileno(stream), &status) < 0 || may_break(status);
}

bool host_stream::write(std::string_view text)
{
    // The buffer goes out before the new text, which keeps the order. With 60000 bytes held, 10000
    // more would pass 65536, so the 60000 are written and the 10000 start a new buffer.
    if (!failed_ && buffer_.size() + text.size() > host_stream_piece) {
        failed_ = !put(buffer_, false);
        buffer_.clear();
    }
    if (failed_)
        return false;
    // The buffer is empty here: had it held anything, a text this long would have passed the limit
    // above.
    if (text.size() >= host_stream_piece)
        failed_ = !put(text, false);
    else
        buffer_ += text;
    return !failed_;
}

bool host_stream::flush()
{
    // After a failure nothing more is written until this call: the held text is dropped, the
    // failure is answered once, and the exchange lets the next write start afresh.
    if (!failed_)
        failed_ = !put(buffer_, true);
    buffer_.clear();
    return !std::exchange(failed_, false);
}

// What the stream buffers would be written outside the hold, so a stream that may break is flushed
// each time.
bool host_stream::put(std::string_view text, bool flush) const
{
    const auto put_all = [&] {
        return std::fwrite(text.data(), 1, text.size(), stream_) == text.size() &&
               (!(flush || may_break_) || std::fflush(stream_) == 0);
    };
    return may_break_ ? write_holding_sigpipe(put_all, [] { return errno; }) : put_all();
}

std::optional<std::string> read_whole_file(std::string_view path)
{
    const file source = file::open(path);
    if (!source)
        return std::nullopt;
    std::string content;
    std::array<char, read_step> buffer{};
    for (;;) {
        const std::int64_t count = source.read(buffer.data(), buffer.size());
        if (count < 0)
            return std::nullopt;
        content.append(buffer.data(), count);
        // file::read() stops short only at the end. A file of exactly 4096 bytes takes a second
        // read, which gives 0.
        if (static_cast<std::size_t>(count) < buffer.size())
            return content;
    }
}

std::optional<file_status> status_of(std::string_view path)
{
    return query_status(path, true);
}

std::optional<file_status> status_of_link(std::string_view path)
{
    return query_status(path, false);
}

std::uint32_t mode_with_read_only(std::uint32_t mode, bool read_only)
{
    if (read_only)
        return mode & ~write_bits;
    // Any write bit already makes the file writable, so 0464 stays as it is, while 0444 gains the
    // owner's bit and becomes 0644.
    return mode & write_bits ? mode : mode | S_IWUSR;
}

bool set_read_only(std::string_view path, bool read_only)
{
    const auto status = status_of(path);
    if (!status)
        return false;
    const std::uint32_t mode = mode_with_read_only(status->mode, read_only);
    // A mode that already fits is not set again, so this succeeds even where the process may not
    // change it.
    return mode == status->mode || succeeded(file_calls->set_mode(native_path(path).c_str(), mode));
}

bool set_modified(std::string_view path, std::int64_t seconds)
{
    return succeeded(file_calls->set_time(native_path(path).c_str(), seconds));
}

bool rename_file(std::string_view from, std::string_view to, if_exists existing)
{
    return succeeded(file_calls->rename(native_path(from).c_str(), native_path(to).c_str(),
                                        existing == if_exists::replace));
}

bool remove_file(std::string_view path)
{
    return succeeded(file_calls->remove(native_path(path).c_str()));
}

bool remove_native_file(const std::string& native) noexcept
{
    return succeeded(file_calls->remove(native.c_str()));
}

void discard_native_file(const std::string& native) noexcept
{
    // Bypasses succeeded(), so the error that led the caller here is still the one last_error()
    // reports. A failure other than a missing file is tried once more, and that outcome is
    // ignored.
    const file_table::answer outcome = file_calls->remove(native.c_str());
    if (outcome < 0 && outcome != -ENOENT)
        file_calls->remove(native.c_str());
}

bool make_directory(std::string_view path)
{
    return succeeded(file_calls->make_directory(native_path(path).c_str()));
}

// A directory that may be written but not read cannot be synced by anyone.
bool sync_directory(std::string_view path)
{
    const file directory = file::open(path.empty() ? "." : path);
    return directory ? directory.sync() : last_error() == file_error::denied;
}

std::vector<directory_entry> search_directory(std::string_view directory, std::string_view pattern)
{
    std::vector<directory_entry> entries;
    const std::string native = native_path(directory.empty() ? "." : directory);
    // An empty result may mean a failed listing or no match, so an older error must not linger and
    // pass for a failed listing.
    system_error = 0;
    if (!succeeded(file_calls->list_directory(native.c_str(), &entries)))
        return {};
    const bool ignore_case = names_ignore_case(directory);
    std::erase_if(entries, [&](const directory_entry& entry) {
        return !matches_dos_pattern(pattern, entry.name, ignore_case);
    });
    // The system lists names in no fixed order. This one goes by byte value, so "B" comes before
    // "a" even where case is ignored in matching.
    std::sort(entries.begin(), entries.end(),
              [](const auto& left, const auto& right) { return left.name < right.name; });
    return entries;
}

bool read_real_mode_memory(int interrupt, void* data, std::size_t size)
{
    // The system's table answers ENOSYS, which last_error() gives as file_error::other.
    return succeeded(file_calls->read_real_mode(interrupt, data, size));
}

} // namespace vesk::platform
