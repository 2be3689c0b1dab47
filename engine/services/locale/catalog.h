// Message catalogs: files of numbered texts in numbered sets. An outside tool makes them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

enum class catalog_kind { on_demand = 0, loaded_whole = 1 };

// Where a catalog lies: as named when the name is absolute or NLSPATH is unset, else along NLSPATH.
std::optional<std::string> nls_catpath(std::string_view name);

class nls_catalog {
public:
    virtual ~nls_catalog() = default;

    // Null when the message is missing or cannot be read. The text lives as long as the catalog.
    virtual const std::string* find(std::int16_t set, std::int16_t number) = 0;
};

// Null when there is no usable catalog of that kind.
std::unique_ptr<nls_catalog> nls_catopen(std::string_view name, catalog_kind kind);

} // namespace vesk
