// All numbers are little-endian. Set and message ids are 16-bit numbers held in 4 bytes, sign
// extended: an id beyond 16 bits names no set or message that the engine asks for, rather than the
// one in its low bits. Both layouts begin with a header of 84 bytes:
//
//     magic 32 32 89 34 | version 1 (4) | sets (2) | layout (2) | reserved (72)
//
// Layout 0, read on demand, goes on with one record for each set:
//
//     set:      id (4) | messages (2) | offset of its message records (4)
//     message:  id (4) | offset of its text, 0 for none (4) | length (2)
//
// Layout 1, an image of less than 64 KB, goes on with each set followed by its messages:
//
//     set:      messages (2) | id (4) | reserved (1036)
//     message:  set (4) | id (4) | length (2) | reserved (12) | text | NUL | padding (1 to 4)
#include "engine/services/locale/catalog.h"

#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"
#include "engine/services/system/environment.h"
#include "engine/services/text/bytes.h"
#include "engine/services/text/text.h"
#include "platform/files.h"

#include <map>
#include <set>

namespace vesk {
namespace {

constexpr std::string_view magic_and_version{"\x32\x32\x89\x34\1\0\0\0", 8};
constexpr std::size_t header_size = 84;
constexpr std::size_t directory_record_size = 10;
constexpr std::size_t image_set_size = 1042;
constexpr std::size_t image_message_size = 22;
constexpr std::int64_t largest_image = 0xFFFF;

using message_key = std::pair<std::int32_t, std::int32_t>;

std::int32_t id_at(std::string_view record, std::size_t offset)
{
    return static_cast<std::int32_t>(get_le32(&record[offset]));
}

// The number of sets; nothing unless this is the header of a catalog with that layout.
std::optional<std::size_t> set_count(std::string_view header, catalog_kind layout)
{
    if (header.size() < header_size || !header.starts_with(magic_and_version) ||
        get_le16(&header[10]) != static_cast<int>(layout))
        return std::nullopt;
    return get_le16(&header[8]);
}

class directory_catalog : public nls_catalog {
public:
    bool open(const std::string& path)
    {
        file_ = platform::file::open(path);
        const auto count = set_count(read(0, header_size).value_or(""), catalog_kind::on_demand);
        const auto records = read(header_size, count.value_or(0) * directory_record_size);
        if (!count || !records)
            return false;
        for (std::string_view rest = *records; !rest.empty();) {
            const std::string_view record = take_bytes(rest, directory_record_size);
            sets_[id_at(record, 0)] = {get_le16(&record[4]), get_le32(&record[6])};
        }
        return true;
    }

    const std::string* find(std::int16_t set, std::int16_t number) override
    {
        const message_key key{set, number};
        if (const auto known = texts_.find(key); known != texts_.end())
            return &known->second;
        const auto text = read_text(set, number);
        return text ? &(texts_[key] = up_to_nul(*text)) : nullptr;
    }

private:
    struct nls_set {
        std::size_t count;
        std::uint32_t offset;
        std::optional<std::string> records; // read when first needed
    };

    std::optional<std::string> read(std::int64_t offset, std::size_t size) const
    {
        std::string bytes(size, '\0');
        if (!file_ || file_.read(bytes.data(), size, offset) != std::ssize(bytes))
            return std::nullopt;
        return bytes;
    }

    std::optional<std::string> read_text(std::int16_t set_id, std::int16_t number)
    {
        const auto found = sets_.find(set_id);
        if (found == sets_.end())
            return std::nullopt;
        nls_set& set = found->second;
        if (!set.records)
            set.records = read(set.offset, set.count * directory_record_size);
        for (std::string_view rest = set.records ? std::string_view(*set.records) : "";
             !rest.empty();) {
            const std::string_view record = take_bytes(rest, directory_record_size);
            if (id_at(record, 0) != number)
                continue;
            const std::uint32_t offset = get_le32(&record[4]);
            auto text = offset ? read(offset, get_le16(&record[8]) + 1) : std::nullopt;
            if (text)
                text->pop_back();
            return text;
        }
        return std::nullopt;
    }

    platform::file file_;
    std::map<std::int32_t, nls_set> sets_;
    std::map<message_key, std::string> texts_;
};

class image_catalog : public nls_catalog {
public:
    explicit image_catalog(std::string path) : unread_path_(std::move(path)) {}

    const std::string* find(std::int16_t set, std::int16_t number) override
    {
        if (const auto image =
                unread_path_ ? platform::read_whole_file(*unread_path_) : std::nullopt) {
            if (!load(*image))
                texts_.clear();
            unread_path_.reset();
        }
        const auto found = texts_.find({set, number});
        return found == texts_.end() ? nullptr : &found->second;
    }

private:
    bool load(std::string_view image)
    {
        const auto count = set_count(take_bytes(image, header_size), catalog_kind::loaded_whole);
        std::set<std::int32_t> seen;
        for (std::size_t index = 0; index < count.value_or(0); ++index) {
            const std::string_view set = take_bytes(image, image_set_size);
            if (set.size() < image_set_size || !seen.insert(id_at(set, 2)).second)
                return false;
            for (int left = get_le16(set.data()); left > 0; --left)
                if (!load_message(image))
                    return false;
        }
        return count.has_value();
    }

    bool load_message(std::string_view& image)
    {
        const std::string_view record = take_bytes(image, image_message_size);
        if (record.size() < image_message_size)
            return false;
        const std::size_t length = get_le16(&record[8]);
        const std::size_t padded = length + 1 + 4 - (length + 1) % 4;
        if (image.size() < padded)
            return false;
        texts_[{id_at(record, 0), id_at(record, 4)}] =
            up_to_nul(take_bytes(image, padded).substr(0, length));
        return true;
    }

    std::optional<std::string> unread_path_;
    std::map<message_key, std::string> texts_;
};

// Replaces "%L" by the language and "%N" by the catalog's name.
std::string filled_in(std::string_view search_path, std::string_view name)
{
    const std::string language = env_get("LANG").value_or("");
    std::string filled;
    for (;;) {
        filled += take_bytes(search_path, mbs_chr(search_path, '%'));
        if (!take_if(search_path, '%'))
            return filled;
        if (take_if(search_path, 'L'))
            filled += language.empty() ? "C" : language;
        else
            filled += take_if(search_path, 'N') ? name : "%";
    }
}

std::unique_ptr<nls_catalog> open_image(std::string_view name)
{
    for (const std::string_view each : {name, path_base(name)}) {
        const auto path = nls_catpath(each);
        if (const auto status = path ? platform::status_of(*path) : std::nullopt)
            return status->size <= largest_image ? std::make_unique<image_catalog>(*path) : nullptr;
    }
    return nullptr;
}

} // namespace

std::optional<std::string> nls_catpath(std::string_view name)
{
    const auto search_path = env_get("NLSPATH");
    if (!search_path || path_is_absolute(name))
        return std::string(name);
    return path_search_dirs(name, filled_in(*search_path, name));
}

std::unique_ptr<nls_catalog> nls_catopen(std::string_view name, catalog_kind kind)
{
    if (name.empty())
        return nullptr;
    if (kind == catalog_kind::loaded_whole)
        return open_image(name);
    const auto path = kind == catalog_kind::on_demand ? nls_catpath(name) : std::nullopt;
    auto catalog = std::make_unique<directory_catalog>();
    return path && catalog->open(*path) ? std::move(catalog) : nullptr;
}

} // namespace vesk
