/*
 * Decodes a property list entry by entry with a Cursor that only moves forward. Because the bytes
 * carry no types, the caller is asked for each name's type before the value is read. Every read is
 * first checked with Has, so decoding never runs past the end of the bytes. The first entry that
 * cannot be read ends the walk with a PropertyListError. DescribePropertyListError turns that
 * error into a message, showing the name through Printable.
 */
#include "framework/properties/property_list_reader.h"

#include <cstdint>

namespace fw {

namespace {

class Cursor {
public:
    explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

    std::size_t Position() const { return position_; }
    bool AtEnd() const { return position_ == bytes_.size(); }
    // Compares the bytes left with count, rather than adding count to the position, so a huge
    // count cannot wrap. position_ never passes the size, so the subtraction cannot underflow.
    bool Has(std::size_t count) const { return bytes_.size() - position_ >= count; }

    // Byte and Word do no bounds check; every caller tests Has first.
    std::uint8_t Byte() { return std::uint8_t(bytes_[position_++]); }
    std::uint32_t Word() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            // Reads big-endian: bytes 00 00 01 04 give 260.
            value = (value << 8) | Byte();
        }
        return value;
    }
    std::string_view Take(std::size_t count) {
        std::string_view taken = bytes_.substr(position_, count);
        position_ += count;
        return taken;
    }
    // The bytes up to the next blank, or nothing when no blank follows.
    std::optional<std::string_view> TakeUntilBlank() {
        // A name can hold any byte except a blank. A blank at the current position gives an empty
        // name.
        std::size_t blank = bytes_.find(' ', position_);
        if (blank == std::string_view::npos) {
            return std::nullopt;
        }
        return Take(blank - position_);
    }
    std::string_view Rest() const { return bytes_.substr(position_); }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

std::optional<PropertyValue> ReadValue(Cursor& cursor, PropertyType type) {
    switch (type) {
        case PropertyType::Boolean:
            if (!cursor.Has(1)) {
                return std::nullopt;
            }
            return PropertyValue(cursor.Byte() != 0);
        case PropertyType::Integer:
            if (!cursor.Has(4)) {
                return std::nullopt;
            }
            // The unsigned word is cast to int32, so FF FF FF FF reads as -1.
            return PropertyValue(std::int32_t(cursor.Word()));
        case PropertyType::Color: {
            if (!cursor.Has(3)) {
                return std::nullopt;
            }
            Color colour;
            colour.red = cursor.Byte();
            colour.green = cursor.Byte();
            colour.blue = cursor.Byte();
            return PropertyValue(colour);
        }
        case PropertyType::Text: {
            if (!cursor.Has(4)) {
                return std::nullopt;
            }
            // The length is checked against what is left before anything is allocated, so a
            // corrupt length cannot ask for gigabytes.
            std::uint32_t length = cursor.Word();
            if (!cursor.Has(length)) {
                return std::nullopt;
            }
            return PropertyValue(String(cursor.Take(length)));
        }
    }
    // Reached only for a type value outside the enumerators.
    return std::nullopt;
}

std::string Printable(std::string_view bytes) {
    constexpr std::size_t kShown = 64;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (char c : bytes.substr(0, kShown)) {
        auto byte = std::uint8_t(c);
        // Printable ASCII is kept as it is, except backslash and quote, which are escaped so the
        // quoted name reads unambiguously. A newline shows as \x0A, and anything past 64 bytes is
        // replaced by "...".
        if (byte >= 0x20 && byte < 0x7F && c != '\\' && c != '"') {
            text.push_back(c);
        } else {
            text += "\\x";
            text.push_back(kDigits[byte >> 4]);
            text.push_back(kDigits[byte & 0xF]);
        }
    }
    if (bytes.size() > kShown) {
        text += "...";
    }
    return text;
}

}  // namespace

std::optional<PropertyListError> ReadPropertyList(std::string_view list,
                                                  const PropertyTypeLookup& findType,
                                                  const PropertyEntryHandler& onEntry) {
    Cursor cursor(list);
    while (!cursor.AtEnd()) {
        const std::size_t offset = cursor.Position();
        std::optional<std::string_view> name = cursor.TakeUntilBlank();
        if (!name) {
            return PropertyListError{PropertyListFault::MissingBlank, cursor.Rest(), offset};
        }
        // Steps over the blank that TakeUntilBlank stopped in front of.
        cursor.Take(1);
        std::optional<PropertyType> type = findType(*name);
        if (!type) {
            return PropertyListError{PropertyListFault::UnknownName, *name, offset};
        }
        std::optional<PropertyValue> value = ReadValue(cursor, *type);
        if (!value) {
            return PropertyListError{PropertyListFault::ShortValue, *name, offset};
        }
        // The offset is where the name begins, so both entries and errors point at the entry's
        // first byte.
        onEntry(PropertyListEntry{*name, std::move(*value), offset});
    }
    return std::nullopt;
}

std::string DescribePropertyListError(const PropertyListError& error) {
    const std::string at = " at byte " + std::to_string(error.offset);
    const std::string name = "\"" + Printable(error.name) + "\"";
    switch (error.fault) {
        case PropertyListFault::MissingBlank:
            return "the entry" + at + " has no blank after its name " + name;
        case PropertyListFault::UnknownName:
            return "the entry " + name + at + " names no property of the class";
        case PropertyListFault::ShortValue:
            return "the value of the entry " + name + at + " is cut short by the end of the list";
    }
    // Fallback for a fault value outside the enumerators.
    return "the entry " + name + at + " cannot be read";
}

}  // namespace fw
