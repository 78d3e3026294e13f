/*
 * Tests three parts that carry properties as bytes. A builder writes each entry as its name, a
 * blank and a big-endian value. A reader walks a list, looks each name up through a callback, and
 * hands over each good entry with its name as written and its byte offset. SetProperties applies a
 * list to an object through the setters its class declares. Two probe classes record every setter
 * call, so the tests can check the order and completeness of what a list applied, and that a bad
 * entry anywhere makes SetProperties raise with no setter run.
 */
#include "framework/properties/property_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/properties/property_list_builder.h"
#include "framework/properties/property_list_reader.h"
#include "framework/run/exceptions.h"

namespace {

using fw::PropertyListBuilder;
using fw::PropertyListFault;
using fw::PropertyType;
using testing::ElementsAre;
using testing::HasSubstr;

// A small class pair standing in for a window or control: the base declares what every control
// has, the derived class a few properties of awkward types and spellings. Each setter records its
// name, so the order in which a list reaches them shows.
class ProbeBase : public fw::Object {
public:
    // Built once as a function-local static. Each Property pairs a name with a setter, and the
    // chain to fw::Object's info lets a lookup on Probe also find Name and Index, as MixedList's
    // last two entries show.
    static const fw::ClassInfo& Class() {
        static const fw::ClassInfo info{"ProbeBase",
                                        &fw::Object::Class(),
                                        {
                                            fw::Property("Name", &ProbeBase::SetName),
                                            fw::Property("Index", &ProbeBase::SetIndex),
                                        }};
        return info;
    }
    const fw::ClassInfo& GetClassInfo() const override { return Class(); }

    void SetName(const fw::String& value) {
        Record("Name");
        name = value;
    }
    void SetIndex(std::int32_t value) {
        Record("Index");
        index = value;
    }

    // Starting values that no list in these tests writes, so a field a list did not set can be
    // told from one it did.
    fw::String name = "unset";
    std::int32_t index = 7;
    // Setter names in call order; staying empty after a SetProperties that raised shows that no
    // setter ran.
    std::vector<std::string> applied;

protected:
    void Record(const char* property) { applied.emplace_back(property); }
};

class Probe : public ProbeBase {
public:
    static const fw::ClassInfo& Class() {
        // These spellings differ in letter case from MixedList's (MacProcID, ScrollbarHorizontal,
        // scrollbarvertical), yet those entries still reach these setters, so the lookup ignores
        // letter case; applied records the spelling passed to Record.
        static const fw::ClassInfo info{
            "Probe",
            &ProbeBase::Class(),
            {
                fw::Property("MacProcId", &Probe::SetMacProcId),
                fw::Property("ScrollBarHorizontal", &Probe::SetScrollBarHorizontal),
                fw::Property("ScrollBarVertical", &Probe::SetScrollBarVertical),
                fw::Property("HelpTag", &Probe::SetHelpTag),
                fw::Property("litcolor", &Probe::SetLitColor),
                fw::Property("deltay", &Probe::SetDeltaY),
            }};
        return info;
    }
    const fw::ClassInfo& GetClassInfo() const override { return Class(); }

    void SetMacProcId(std::int32_t value) {
        Record("MacProcId");
        macProcId = value;
    }
    void SetScrollBarHorizontal(bool value) {
        Record("ScrollBarHorizontal");
        scrollBarHorizontal = value;
    }
    void SetScrollBarVertical(bool value) {
        Record("ScrollBarVertical");
        scrollBarVertical = value;
    }
    void SetHelpTag(const fw::String& value) {
        Record("HelpTag");
        helpTag = value;
    }
    void SetLitColor(fw::Color value) {
        Record("litcolor");
        litColor = value;
    }
    void SetDeltaY(std::int32_t value) {
        Record("deltay");
        deltaY = value;
    }

    std::int32_t macProcId = 99;
    bool scrollBarHorizontal = true;
    bool scrollBarVertical = false;
    fw::String helpTag = "tip";
    fw::Color litColor;
    std::int32_t deltaY = 0;
};

// The type lookup SetProperties uses, for driving the reader directly.
std::optional<PropertyType> ProbeType(std::string_view name) {
    // A name the class does not declare gives nullptr, mapped to nullopt, which the reader reports
    // as UnknownName at that entry's offset.
    const fw::PropertyDecl* property = Probe::Class().FindProperty(name);
    if (property == nullptr) {
        return std::nullopt;
    }
    return property->type;
}

// Returns nullopt when the whole list reads well; entries, when given, collects what the callback
// received, including the entries before a faulty one.
std::optional<fw::PropertyListError> Read(std::string_view list,
                                          std::vector<fw::PropertyListEntry>* entries = nullptr) {
    return fw::ReadPropertyList(list, ProbeType, [&](fw::PropertyListEntry entry) {
        if (entries != nullptr) {
            entries->push_back(entry);
        }
    });
}

// Every value type, with the system's own awkward cases: names in another letter case, negative
// numbers, the lit colour, an empty text, a text holding a blank, and properties of the base.
const fw::String& MixedList() {
    // Built once. The leading empty text makes the second entry start at 12: the 8 bytes of
    // HelpTag and its blank, plus a 4-byte zero length.
    static const fw::String list = PropertyListBuilder()
                                       .Text("HelpTag", "")
                                       .Integer("MacProcID", -1)
                                       .Boolean("ScrollbarHorizontal", false)
                                       .Boolean("scrollbarvertical", true)
                                       .Colour("litcolor", fw::RGB(0x80, 0xFF, 0x80))
                                       .Integer("deltay", -5)
                                       .Text("Name", "Power On/Off")
                                       .Integer("Index", INT32_MIN)
                                       .Build();
    return list;
}

struct Encoding {
    const char* what;
    fw::String built;
    fw::String bytes;
};

// Integers take four bytes in two's complement, so -5 ends in FB. A colour is three bytes, red
// first. Text is a four-byte length followed by its bytes, with no terminator.
TEST(PropertyListBuilder, EncodesEachTypeBigEndianAfterNameAndBlank) {
    using namespace std::string_literals;
    const Encoding cases[] = {
        {"260", PropertyListBuilder().Integer("Width", 260).Build(), "Width \x00\x00\x01\x04"s},
        {"-1", PropertyListBuilder().Integer("HeadingIndex", -1).Build(),
         "HeadingIndex \xFF\xFF\xFF\xFF"s},
        {"-5", PropertyListBuilder().Integer("deltay", -5).Build(), "deltay \xFF\xFF\xFF\xFB"s},
        {"no array", PropertyListBuilder().Integer("Index", INT32_MIN).Build(),
         "Index \x80\x00\x00\x00"s},
        {"true", PropertyListBuilder().Boolean("Visible", true).Build(), "Visible \x01"s},
        {"false", PropertyListBuilder().Boolean("Bold", false).Build(), "Bold \x00"s},
        {"colour red first", PropertyListBuilder().Colour("c", fw::RGB(1, 2, 3)).Build(),
         "c \x01\x02\x03"s},
        {"text", PropertyListBuilder().Text("TextFont", "System").Build(),
         "TextFont \x00\x00\x00\x06System"s},
        {"empty text", PropertyListBuilder().Text("HelpTag", "").Build(),
         "HelpTag \x00\x00\x00\x00"s},
        {"entries follow each other",
         PropertyListBuilder().Boolean("A", true).Integer("B", 1).Build(),
         "A \x01"
         "B \x00\x00\x00\x01"s},
    };
    for (const Encoding& encoding : cases) {
        EXPECT_EQ(encoding.built, encoding.bytes) << encoding.what;
    }
}

TEST(SetProperties, SetsEveryNamedPropertyInListOrder) {
    Probe probe;
    // Name and Index come last in applied although the base declares them, so setters run in the
    // list's order, not the class's.
    fw::SetProperties(&probe, MixedList());

    EXPECT_THAT(probe.applied,
                ElementsAre("HelpTag", "MacProcId", "ScrollBarHorizontal", "ScrollBarVertical",
                            "litcolor", "deltay", "Name", "Index"));
    EXPECT_EQ(probe.helpTag, "");
    EXPECT_EQ(probe.macProcId, -1);
    EXPECT_FALSE(probe.scrollBarHorizontal);
    EXPECT_TRUE(probe.scrollBarVertical);
    EXPECT_EQ(probe.litColor, fw::RGB(0x80, 0xFF, 0x80));
    EXPECT_EQ(probe.deltaY, -5);
    EXPECT_EQ(probe.name, "Power On/Off");
    EXPECT_EQ(probe.index, INT32_MIN);
}

TEST(SetProperties, LeavesPropertiesTheListDoesNotName) {
    Probe probe;
    fw::SetProperties(&probe, PropertyListBuilder().Integer("deltay", 3).Build());
    EXPECT_THAT(probe.applied, ElementsAre("deltay"));
    EXPECT_EQ(probe.helpTag, "tip");
    EXPECT_EQ(probe.index, 7);

    // An empty list is valid and runs no setter, leaving the one call already recorded.
    fw::SetProperties(&probe, "");
    EXPECT_EQ(probe.applied.size(), 1u);
}

TEST(ReadPropertyList, HandsOverNamesAsWrittenWithTheirOffsets) {
    std::vector<fw::PropertyListEntry> entries;
    ASSERT_FALSE(Read(MixedList(), &entries));
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[1].name, "MacProcID");
    EXPECT_EQ(entries[1].offset, 12u);  // after "HelpTag " and an empty text
    EXPECT_EQ(entries[2].name, "ScrollbarHorizontal");
    // 26 is 12, plus the 10 bytes of MacProcID and its blank, plus four integer bytes.
    EXPECT_EQ(entries[2].offset, 26u);
    // 47 is 26, plus ScrollbarHorizontal's 19 letters, its blank and one boolean byte.
    EXPECT_EQ(entries[3].offset, 47u);
}

// Cutting a list anywhere but between two entries must be noticed: inside a name the blank is
// missing, after the blank the value is short. Either way the error points at the cut entry.
TEST(ReadPropertyList, ReportsAListCutAtAnyByte) {
    const fw::String& list = MixedList();
    std::vector<fw::PropertyListEntry> entries;
    ASSERT_FALSE(Read(list, &entries));
    // 0 and the full size count as boundaries too, since a cut there leaves an empty list or the
    // whole one, and both are valid.
    std::set<std::size_t> boundaries{0, list.size()};
    for (const auto& entry : entries) {
        boundaries.insert(entry.offset);
    }

    for (std::size_t cut = 0; cut <= list.size(); ++cut) {
        std::vector<fw::PropertyListEntry> read;
        std::optional<fw::PropertyListError> error =
            Read(std::string_view(list).substr(0, cut), &read);
        if (boundaries.count(cut) != 0) {
            EXPECT_FALSE(error) << "cut at " << cut;
            continue;
        }
        ASSERT_TRUE(error) << "cut at " << cut;
        // The entry the cut falls in starts at the last boundary at or below the cut; for cut 15
        // that is 12, the MacProcID entry.
        const std::size_t start = *std::prev(boundaries.upper_bound(cut));
        EXPECT_EQ(error->offset, start) << "cut at " << cut;
        // A boundary's position in the set equals the number of entries before it, because 0 comes
        // first. Start 12 is second, so one entry, HelpTag, was handed over.
        EXPECT_EQ(read.size(),
                  std::size_t(std::distance(boundaries.begin(), boundaries.find(start))))
            << "entries before the cut are still handed over, cut at " << cut;
        const auto& entry = *std::find_if(entries.begin(), entries.end(),
                                          [&](const auto& e) { return e.offset == start; });
        // A cut through the name, or right after it, lacks the blank. MacProcID ends at byte 20,
        // so cut 21 gives MissingBlank, while cut 22 keeps the blank and gives ShortValue.
        const bool inName = cut <= start + entry.name.size();
        EXPECT_EQ(error->fault,
                  inName ? PropertyListFault::MissingBlank : PropertyListFault::ShortValue)
            << "cut at " << cut;
    }
}

TEST(SetProperties, RaisesOnACutListAndSetsNothing) {
    const fw::String& list = MixedList();
    // The full size is left out and the loop skips 0, so every cut tried here makes a faulty list.
    std::set<std::size_t> boundaries{0};
    std::vector<fw::PropertyListEntry> entries;
    ASSERT_FALSE(Read(list, &entries));
    for (const auto& entry : entries) {
        boundaries.insert(entry.offset);
    }
    for (std::size_t cut = 1; cut < list.size(); ++cut) {
        if (boundaries.count(cut) != 0) {
            continue;
        }
        Probe probe;
        EXPECT_THROW(fw::SetProperties(&probe, std::string_view(list).substr(0, cut)),
                     fw::PropertyListException)
            << "cut at " << cut;
        // Even entries wholly before the cut stay unapplied, which the test requires of every cut.
        EXPECT_TRUE(probe.applied.empty()) << "cut at " << cut;
    }
}

struct Malformed {
    const char* what;
    fw::String list;
    PropertyListFault fault;
    std::size_t offset;
    std::string_view name;
};

TEST(ReadPropertyList, ReportsMalformedEntries) {
    using namespace std::string_literals;
    // Offset 11 is the 7 bytes of deltay and its blank plus its four value bytes. A blank at byte
    // 0 gives an empty name, reported as unknown rather than as a missing blank. A text length far
    // past the list's end is reported like one a byte too long: ShortValue at the entry's start.
    const Malformed cases[] = {
        {"undeclared name after a good entry",
         "deltay \x00\x00\x00\x01"
         "Bogus \x01"s,
         PropertyListFault::UnknownName, 11, "Bogus"},
        {"a name the class lacks", "Caption \x00\x00\x00\x00"s, PropertyListFault::UnknownName, 0,
         "Caption"},
        {"empty name", " \x01"s, PropertyListFault::UnknownName, 0, ""},
        {"text longer than the list",
         "HelpTag \xFF\xFF\xFF\xFF"
         "abc"s,
         PropertyListFault::ShortValue, 0, "HelpTag"},
        {"text one byte short",
         "HelpTag \x00\x00\x00\x04"
         "abc"s,
         PropertyListFault::ShortValue, 0, "HelpTag"},
        {"no blank at all", "deltay"s, PropertyListFault::MissingBlank, 0, "deltay"},
    };
    for (const Malformed& c : cases) {
        std::optional<fw::PropertyListError> error = Read(c.list);
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->fault, c.fault) << c.what;
        EXPECT_EQ(error->offset, c.offset) << c.what;
        EXPECT_EQ(error->name, c.name) << c.what;
    }
}

TEST(SetProperties, UnknownNameRaisesNamingClassEntryAndOffset) {
    using namespace std::string_literals;
    Probe probe;
    try {
        fw::SetProperties(&probe,
                          "deltay \x00\x00\x00\x01"
                          "Bogus \x01"s);
        FAIL() << "no exception";
    } catch (const fw::PropertyListException& e) {
        EXPECT_THAT(e.what(), HasSubstr("Probe"));
        EXPECT_THAT(e.what(), HasSubstr("\"Bogus\""));
        EXPECT_THAT(e.what(), HasSubstr("byte 11"));
    }
    EXPECT_EQ(probe.deltaY, 0) << "the good entry before it is not applied either";
}

TEST(SetProperties, MessageShowsStrayBytesAsHex) {
    using namespace std::string_literals;
    Probe probe;
    try {
        fw::SetProperties(&probe,
                          "\x01\xFF"
                          "a \x00"s);
        FAIL() << "no exception";
    } catch (const fw::PropertyListException& e) {
        // The name is every byte before the blank; bytes that do not print appear inside the
        // quotes as backslash-x escapes in upper-case hex.
        EXPECT_THAT(e.what(), HasSubstr("\"\\x01\\xFFa\""));
    }
}

TEST(SetProperties, NoObjectRaises) {
    // A null object raises even with an empty list, which would otherwise set nothing.
    EXPECT_THROW(fw::SetProperties(nullptr, MixedList()), fw::PropertyListException);
    EXPECT_THROW(fw::SetProperties(nullptr, ""), fw::PropertyListException);
}

}  // namespace
