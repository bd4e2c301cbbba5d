// DOS file names: the 8.3 form, the characters a name may hold, search templates and the
// names of the character devices.
#include <algorithm>

#include "platform/files.h"

namespace platform {

namespace {

// A DOS name holds at most 8 base and 3 extension characters, which makes 12 characters with the
// dot. The search template holds these two fields padded with spaces into 11 bytes.
constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtensionLength = 3;

// This accepts bytes 0x80 and up, ASCII letters and digits, and the listed punctuation. It refuses
// the dot, space, '*', '?' and control bytes, so split handles the dot and search_template handles
// the wildcards.
bool allowed(unsigned char c) {
    if (c >= 0x80) return true;  // code page 437 letters
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= 'a' && c <= 'z') return true;
    if (c >= '0' && c <= '9') return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) !=
           std::string_view::npos;
}

// Only ASCII letters change; bytes 0x80 and up and all non-letters pass through unchanged.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

struct Parts {
    std::string_view base, extension;
    bool dotted = false;
};

// A name may hold at most one dot, so "A.B.C" gives nullopt and so does "..". "README" gives an
// undotted base. "NAME." gives base "NAME", an empty extension and dotted set, which lets
// dos_name_from_host refuse a trailing dot.
std::optional<Parts> split(std::string_view name) {
    std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return Parts{name, {}, false};
    if (name.find('.', dot + 1) != std::string_view::npos) return std::nullopt;
    return Parts{name.substr(0, dot), name.substr(dot + 1), true};
}

bool all_allowed(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return allowed(static_cast<unsigned char>(c)); });
}

// The dot is written only for a non-empty extension, so a typed "name." becomes "NAME".
std::string joined(std::string_view base, std::string_view extension) {
    std::string name;
    for (char c : base)
        name.push_back(upper(c));
    if (!extension.empty()) {
        name.push_back('.');
        for (char c : extension)
            name.push_back(upper(c));
    }
    return name;
}

}  // namespace

// Typed names are cut to fit before they are checked, so "readme.text" becomes "README.TEX". An
// empty base (".txt") or a refused character in the kept part gives nullopt. A character beyond
// the cut is dropped without being checked.
std::optional<std::string> dos_name_from_typed(std::string_view typed) {
    auto parts = split(typed);
    if (!parts || parts->base.empty()) return std::nullopt;
    std::string_view base = parts->base.substr(0, kBaseLength);
    std::string_view extension = parts->extension.substr(0, kExtensionLength);
    if (!all_allowed(base) || !all_allowed(extension)) return std::nullopt;
    return joined(base, extension);
}

// Host names must already fit. "longname1.txt", "a.text" and "a." are refused rather than cut.
std::optional<std::string> dos_name_from_host(std::string_view host) {
    auto parts = split(host);
    if (!parts || parts->base.empty() || parts->base.size() > kBaseLength ||
        parts->extension.size() > kExtensionLength || (parts->dotted && parts->extension.empty()))
        return std::nullopt;
    if (!all_allowed(parts->base) || !all_allowed(parts->extension)) return std::nullopt;
    return joined(parts->base, parts->extension);
}

std::optional<SearchTemplate> search_template(std::string_view pattern) {
    auto parts = split(pattern);
    if (!parts || parts->base.empty()) return std::nullopt;
    SearchTemplate result;
    result.fill(' ');
    auto fill = [&](std::string_view field, std::size_t at, std::size_t length) {
        for (std::size_t i = 0; i < field.size() && i < length; ++i) {
            char c = field[i];
            if (c == '*') {
                std::fill(result.begin() + static_cast<long>(at + i),
                          result.begin() + static_cast<long>(at + length), '?');
                return true;
            }
            // A '?' is kept as it is and later matches any byte, including the padding space.
            if (c != '?' && !allowed(static_cast<unsigned char>(c))) return false;
            result[at + i] = upper(c);
        }
        return true;
    };
    if (!fill(parts->base, 0, kBaseLength) ||
        !fill(parts->extension, kBaseLength, kExtensionLength))
        return std::nullopt;
    return result;
}

// The name is padded into the same 11 bytes and compared byte by byte, and only '?' in the
// template matches anything. "." and ".." are copied whole, because split would refuse ".." and
// give "." an empty base.
bool template_matches(const SearchTemplate& pattern, std::string_view dos_name) {
    SearchTemplate name;
    name.fill(' ');
    if (dos_name == "." || dos_name == "..") {
        std::copy(dos_name.begin(), dos_name.end(), name.begin());
    } else {
        auto parts = split(dos_name);
        if (!parts) return false;
        std::copy_n(parts->base.begin(), std::min(parts->base.size(), kBaseLength), name.begin());
        std::copy_n(parts->extension.begin(), std::min(parts->extension.size(), kExtensionLength),
                    name.begin() + kBaseLength);
    }
    for (std::size_t i = 0; i < name.size(); ++i)
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    return true;
}

// Only the base counts, so "NUL.TXT" names the null device too. LPT1 is a second name for PRN.
std::optional<Device> device_named(std::string_view dos_name) {
    std::string_view base = dos_name.substr(0, dos_name.find('.'));
    if (base == "CON") return Device::Con;
    if (base == "AUX") return Device::Aux;
    if (base == "PRN" || base == "LPT1") return Device::Prn;
    if (base == "NUL") return Device::Nul;
    return std::nullopt;
}

std::string_view device_name(Device device) {
    switch (device) {
        case Device::Con:
            return "CON";
        case Device::Aux:
            return "AUX";
        case Device::Prn:
            return "PRN";
        case Device::Nul:
            return "NUL";
    }
    // This is reached only for a value outside the four enumerators.
    return "NUL";
}

}  // namespace platform
