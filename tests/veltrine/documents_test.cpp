// The X11 program's settings description (veltrine.xml) and manual page (veltrine.6x) against
// the settings table and the program's own command line: option names, ranges in the units
// that veltrine takes, defaults and labels cannot drift from what the program does.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "settings/setting_options.h"
#include "settings/settings_table.h"
#include "veltrine_version.h"
#include "veltrine/options.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Xml() {
    return ReadFile(VELTRINE_SOURCE_DIR "/x11/veltrine.xml");
}

std::string ManPage() {
    return ReadFile(VELTRINE_SOURCE_DIR "/veltrine/veltrine.6x");
}

// What veltrine makes of a command line (without the program name).
struct Parsed {
    bool ok;
    Settings s;
    std::string error;
};

Parsed Parse(const std::vector<std::string>& words) {
    std::vector<const char*> argv = {"veltrine"};
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    Parsed p{false, kDefaultSettings, ""};
    FrontOptions front;
    char error[256] = "";
    p.ok = ParseOptions(static_cast<int>(argv.size()), argv.data(), nullptr, &front, &p.s, error,
                        sizeof error) != 0;
    p.error = error;
    return p;
}

// Whether veltrine takes the option: given alone it is accepted or only lacks its value.
bool ProgramTakes(const std::string& option) {
    const Parsed p = Parse({option});
    return p.ok || p.error.find("missing value after") != std::string::npos;
}

// The option's value range and default in the unit of veltrine's command line.
std::string InOptionUnit(const SettingInfo& s, int32_t fieldValue) {
    return std::to_string(static_cast<long long>(fieldValue) *
                          OptionUnitsPerField(kVeltrineOptionForm, s));
}

// Every element of the XML, from '<' to '>'.
std::vector<std::string> Elements(const std::string& xml) {
    std::vector<std::string> elements;
    for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1))
        elements.push_back(xml.substr(at, xml.find('>', at) - at + 1));
    return elements;
}

// An attribute's value; `found` says whether the element has it.
std::string Attribute(const std::string& element, const std::string& name, bool* found) {
    const std::string key = name + "=\"";
    size_t at = element.find(key);
    while (at != std::string::npos && !std::isspace(static_cast<unsigned char>(element[at - 1])))
        at = element.find(key, at + 1);
    *found = at != std::string::npos;
    if (!*found) return "";
    const size_t start = at + key.size();
    return element.substr(start, element.find('"', start) - start);
}

std::string Attribute(const std::string& element, const std::string& name) {
    bool found = false;
    return Attribute(element, name, &found);
}

bool HasAttribute(const std::string& element, const std::string& name) {
    bool found = false;
    Attribute(element, name, &found);
    return found;
}

// The one element whose attribute has this value; empty when there is none or several.
std::string ElementWith(const std::string& xml, const std::string& name, const std::string& value) {
    std::string match;
    int matches = 0;
    for (const std::string& e : Elements(xml)) {
        bool found = false;
        if (Attribute(e, name, &found) == value && found) {
            match = e;
            ++matches;
        }
    }
    return matches == 1 ? match : "";
}

// The words of an attribute's command-line text, with '%' replaced by `value`.
std::vector<std::string> Words(const std::string& text, const std::string& value) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        words.push_back(w == "%" ? value : w);
    return words;
}

// An option as the manual page writes it: every '-' as "\-".
std::string Roff(const std::string& text) {
    std::string out;
    for (const char c : text)
        out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

// The manual page's entries: the line after each ".TP" and the text up to the next request
// that starts a paragraph or section.
struct ManEntry {
    std::string head, body;
};

std::vector<ManEntry> ManEntries(const std::string& page) {
    std::vector<ManEntry> entries;
    std::istringstream lines(page);
    std::string line;
    ManEntry* open = nullptr;
    bool headNext = false;
    while (std::getline(lines, line)) {
        if (headNext) {
            entries.back().head = line;
            open = &entries.back();
            headNext = false;
        } else if (line.rfind(".TP", 0) == 0) {
            entries.push_back(ManEntry{});
            headNext = true;
            open = nullptr;
        } else if (line.rfind(".PP", 0) == 0 || line.rfind(".SH", 0) == 0) {
            open = nullptr;
        } else if (open) {
            open->body += line + "\n";
        }
    }
    return entries;
}

// The options that an entry's head names, as the command line writes them ("-delay",
// "--help"): its words that start with a dash.
std::vector<std::string> HeadOptions(const std::string& head) {
    std::string plain;
    for (size_t k = 0; k < head.size(); ++k) {
        if (head.compare(k, 2, "\\-") == 0) {
            plain += '-';
            ++k;
        } else {
            plain += head[k] == '"' ? ' ' : head[k];
        }
    }
    std::vector<std::string> options;
    std::istringstream words(plain);
    for (std::string w; words >> w;)
        if (w[0] == '-') options.push_back(w);
    return options;
}

// The option without its dashes.
std::string Bare(const std::string& option) {
    return option.substr(option.find_first_not_of('-'));
}

// The entry whose head names the option (without dashes); null for none.
const ManEntry* EntryOf(const std::vector<ManEntry>& entries, const std::string& name) {
    for (const ManEntry& e : entries)
        for (const std::string& o : HeadOptions(e.head))
            if (Bare(o) == name) return &e;
    return nullptr;
}

// The delay, given in microseconds, is offered as the collection offers speed: a frame-rate
// slider that runs the other way, over the collection's range of 0 (as fast as it goes) to
// a tenth of a second, with the default inside its travel. The command line still takes the
// table's whole range.
bool IsFrameRate(const SettingInfo& s) {
    return s.field == &Settings::delay;
}
constexpr const char* kFrameRateLow = "0";
constexpr const char* kFrameRateHigh = "100000";

TEST(X11Documents, TheXmlOffersEverySettingAsTheTableDescribesIt) {
    const std::string xml = Xml();
    ASSERT_FALSE(xml.empty());
    for (const SettingInfo& s : kSettingTable) {
        if (!s.option) continue;
        const std::string option = std::string("-") + s.option;
        if (IsSwitchSetting(s)) {
            // The settings GUI passes a switch only when it differs from the default.
            const std::string e =
                s.defaultValue ? ElementWith(xml, "arg-unset", "-no-" + std::string(s.option))
                               : ElementWith(xml, "arg-set", option);
            if (e.rfind("<boolean", 0) != 0) {
                ADD_FAILURE() << s.option << ": no boolean element passes it";
                continue;
            }
            EXPECT_EQ(Attribute(e, "_label"), s.label) << s.option;
            continue;
        }
        const std::string e = ElementWith(xml, "arg", option + " %");
        if (e.rfind("<number", 0) != 0) {
            ADD_FAILURE() << s.option << ": no number element passes it";
            continue;
        }
        EXPECT_EQ(Attribute(e, "type"), "slider") << s.option;
        EXPECT_TRUE(HasAttribute(e, "_low-label") && HasAttribute(e, "_high-label")) << e;
        EXPECT_EQ(Attribute(e, "default"), InOptionUnit(s, s.defaultValue)) << s.option;
        if (IsFrameRate(s)) {
            EXPECT_EQ(Attribute(e, "low"), kFrameRateLow) << e;
            EXPECT_EQ(Attribute(e, "high"), kFrameRateHigh) << e;
            EXPECT_EQ(Attribute(e, "convert"), "invert") << e;
            EXPECT_EQ(Attribute(e, "_label"), "Frame rate") << e;
        } else {
            EXPECT_EQ(Attribute(e, "low"), InOptionUnit(s, s.low)) << s.option;
            EXPECT_EQ(Attribute(e, "high"), InOptionUnit(s, s.high)) << s.option;
            EXPECT_FALSE(HasAttribute(e, "convert")) << e;
            EXPECT_EQ(Attribute(e, "_label"), s.label) << s.option;
        }
        // The default lies inside the slider's travel, away from both ends.
        const long long low = std::stoll(Attribute(e, "low"));
        const long long high = std::stoll(Attribute(e, "high"));
        const long long byDefault = std::stoll(Attribute(e, "default"));
        EXPECT_TRUE(low < byDefault && byDefault < high) << e;
        // The program reads the slider's ends and default as settings inside the table's
        // range: the ends of the table, or for the frame rate its fastest pace and the
        // slider's slowest.
        const int32_t highField = IsFrameRate(s) ? static_cast<int32_t>(high / 1000) : s.high;
        const std::pair<const char*, int32_t> ends[] = {
            {"low", s.low}, {"high", highField}, {"default", s.defaultValue}};
        for (const auto& [name, expected] : ends) {
            const Parsed p = Parse(Words(Attribute(e, "arg"), Attribute(e, name)));
            ASSERT_TRUE(p.ok) << e << ": " << p.error;
            EXPECT_EQ(p.s.*s.field, expected) << s.option << " " << name;
        }
    }
}

TEST(X11Documents, TheXmlPassesOnlyWhatTheProgramTakes) {
    const std::string xml = Xml();
    int passed = 0;
    for (const std::string& e : Elements(xml)) {
        for (const char* name : {"arg", "arg-set", "arg-unset"}) {
            bool found = false;
            const std::string text = Attribute(e, name, &found);
            if (!found) continue;
            ++passed;
            const Parsed p = Parse(Words(text, Attribute(e, "default")));
            EXPECT_TRUE(p.ok) << e << ": " << p.error;
        }
    }
    EXPECT_GT(passed, 0);
    EXPECT_EQ(ElementWith(xml, "arg", "-root").rfind("<command", 0), 0u);
    EXPECT_EQ(ElementWith(xml, "arg-set", "-fps").rfind("<boolean", 0), 0u);
}

// README, the manual page, --help and the XML write options with one dash, as the
// collection's command lines do; two dashes appear only for --help and --version, where the
// manual page shows that two work as well, and in cmake's own options.
TEST(X11Documents, EveryDocumentWritesOptionsWithOneDash) {
    const std::string xml = Xml();
    for (const std::string& e : Elements(xml))
        for (const char* name : {"arg", "arg-set", "arg-unset"})
            for (const std::string& w : Words(Attribute(e, name), "0"))
                EXPECT_TRUE(w[0] != '-' || w[1] != '-') << e;
    const std::string page = ManPage();
    const std::string example = "(\\fB\\-count 40\\fP or\n\\fB\\-\\-count 40\\fP)";
    ASSERT_NE(page.find(example), std::string::npos);
    std::string rest = page;
    rest.erase(rest.find(example), example.size());
    for (size_t at = rest.find("\\-\\-"); at != std::string::npos;
         at = rest.find("\\-\\-", at + 1)) {
        const std::string name = rest.substr(
            at + 4, rest.find_first_not_of("abcdefghijklmnopqrstuvwxyz", at + 4) - at - 4);
        const bool cmake = at >= 6 && rest.compare(at - 6, 6, "cmake ") == 0;
        EXPECT_TRUE(name == "help" || name == "version" || cmake)
            << "the manual page writes --" << name;
    }
    char usage[2048];
    FormatUsage(usage, sizeof usage);
    std::istringstream words(usage);
    for (std::string w; words >> w;) {
        const size_t dash = w.find_first_not_of("[|");
        if (dash == std::string::npos || w.compare(dash, 2, "--") != 0) continue;
        EXPECT_TRUE(w.compare(dash, 6, "--help") == 0 || w.compare(dash, 9, "--version") == 0)
            << "--help writes " << w;
    }
    const std::string readme = ReadFile(VELTRINE_SOURCE_DIR "/README.md");
    ASSERT_FALSE(readme.empty());
    EXPECT_NE(readme.find("GL: veltrine -root"), std::string::npos);
    EXPECT_EQ(readme.find("veltrine --"), std::string::npos);
}

TEST(X11Documents, TheXmlDescriptionEndsWithItsAuthorsAndYear) {
    const std::string xml = Xml();
    const size_t start = xml.find("<_description>");
    const size_t end = xml.find("</_description>");
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    std::istringstream lines(xml.substr(start, end - start));
    std::string last;
    for (std::string line; std::getline(lines, line);)
        if (line.find_first_not_of(" \t") != std::string::npos) last = line;
    // "Written by NAMES; YEAR."
    const size_t semicolon = last.find("; ");
    ASSERT_EQ(last.rfind("Written by ", 0), 0u) << last;
    ASSERT_NE(semicolon, std::string::npos) << last;
    const std::string year = last.substr(semicolon + 2);
    EXPECT_TRUE(year.size() == 5 && year.back() == '.' && year.find_first_not_of("0123456789") == 4)
        << last;
}

// The collection's section and header, with the program's version.
TEST(X11Documents, TheManualPageHasTheCollectionsHeader) {
    const std::string page = ManPage();
    EXPECT_EQ(page.substr(0, page.find('\n')),
              ".TH veltrine 6x \"" VELTRINE_VERSION "\" \"X Version 11\" \"XScreenSaver manual\"");
}

TEST(X11Documents, TheManualPageGivesEverySettingsRangeAndDefault) {
    const std::string page = ManPage();
    ASSERT_FALSE(page.empty());
    const std::vector<ManEntry> entries = ManEntries(page);
    const std::string synopsis = page.substr(0, page.find(".SH DESCRIPTION"));
    for (const SettingInfo& s : kSettingTable) {
        if (!s.option) continue;
        const ManEntry* entry = EntryOf(entries, s.option);
        if (!entry) {
            ADD_FAILURE() << s.option << ": no entry under OPTIONS";
            continue;
        }
        if (IsSwitchSetting(s)) {
            EXPECT_NE(synopsis.find("[\\-[no\\-]" + Roff(s.option) + "]"), std::string::npos)
                << s.option;
            EXPECT_NE(entry->body.find(s.defaultValue ? "On by default." : "Off by default."),
                      std::string::npos)
                << s.option << ": " << entry->body;
        } else {
            EXPECT_NE(synopsis.find("[\\-" + Roff(s.option) + " "), std::string::npos) << s.option;
            const std::string range = InOptionUnit(s, s.low) + " to " + InOptionUnit(s, s.high) +
                                      "; default " + InOptionUnit(s, s.defaultValue) + ".";
            EXPECT_NE(entry->body.find(range), std::string::npos)
                << s.option << ": " << entry->body;
        }
    }
}

TEST(X11Documents, TheManualPageDescribesExactlyTheOptionsOfTheUsage) {
    const std::vector<ManEntry> entries = ManEntries(ManPage());
    for (const ManEntry& e : entries)
        for (const std::string& option : HeadOptions(e.head))
            EXPECT_TRUE(ProgramTakes(option)) << e.head;
    char usage[2048];
    FormatUsage(usage, sizeof usage);
    const std::string text = usage;
    // Its options: the words that start with a dash, after any '[' or '|', without a
    // "[no-]" and what follows the name.
    std::set<std::string> names;
    std::istringstream words(text);
    for (std::string w; words >> w;) {
        const size_t dash = w.find_first_not_of("[|");
        if (dash == std::string::npos || w[dash] != '-') continue;
        const size_t name = w.find_first_not_of('-', dash);
        if (name == std::string::npos) continue;
        w = w.substr(name);
        if (w.rfind("[no-]", 0) == 0) w = w.substr(5);
        const size_t end = w.find_first_not_of("abcdefghijklmnopqrstuvwxyz-");
        if (end != 0) names.insert(w.substr(0, end));
    }
    for (const SettingInfo& s : kSettingTable) {
        if (!s.option) continue;
        EXPECT_EQ(names.count(s.option), 1u) << s.option << ": not in " << text;
    }
    for (const std::string& name : names) {
        EXPECT_TRUE(ProgramTakes("-" + name)) << name;
        EXPECT_NE(EntryOf(entries, name), nullptr) << name << ": no entry under OPTIONS";
    }
}

} // namespace
