// The X11 program's settings description (veltrine.xml) and manual page (veltrine.6) against
// the settings table: option names, ranges, defaults and labels cannot drift from what the
// program takes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "settings/settings_table.h"

namespace {

// The program's own options besides the settings.
const char* const kFrontOptions[] = {"root", "window-id", "fps", "frames", "help"};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Xml() {
    return ReadFile(VELTRINE_X11_DIR "/veltrine.xml");
}

std::string ManPage() {
    return ReadFile(VELTRINE_X11_DIR "/veltrine.6");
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
    const std::string key = " " + name + "=\"";
    size_t at = element.find(key);
    if (at == std::string::npos) at = element.find("\n" + name + "=\"");
    *found = at != std::string::npos;
    if (!*found) return "";
    const size_t start = element.find('"', at) + 1;
    return element.substr(start, element.find('"', start) - start);
}

std::string Attribute(const std::string& element, const std::string& name) {
    bool found = false;
    return Attribute(element, name, &found);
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
        } else if (line == ".TP") {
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

// Whether `head` names the option, exactly and not as the prefix of a longer one.
bool HeadNames(const std::string& head, const std::string& option) {
    const std::string word = "\\-\\-" + Roff(option);
    for (size_t at = head.find(word); at != std::string::npos; at = head.find(word, at + 1)) {
        const size_t end = at + word.size();
        if (end == head.size() || head[end] == ' ' || head[end] == '"') return true;
    }
    return false;
}

TEST(X11Documents, TheXmlOffersEverySettingAsTheTableDescribesIt) {
    const std::string xml = Xml();
    ASSERT_FALSE(xml.empty());
    for (const SettingInfo& s : kSettingTable) {
        if (!s.option) continue;
        const std::string option = std::string("--") + s.option;
        if (IsSwitchSetting(s)) {
            // The settings GUI passes a switch only when it differs from the default.
            const std::string e =
                s.defaultValue ? ElementWith(xml, "arg-unset", "--no-" + std::string(s.option))
                               : ElementWith(xml, "arg-set", option);
            if (e.rfind("<boolean", 0) != 0) {
                ADD_FAILURE() << s.option << ": no boolean element passes it";
                continue;
            }
            EXPECT_EQ(Attribute(e, "_label"), s.label) << s.option;
        } else {
            const std::string e = ElementWith(xml, "arg", option + " %");
            if (e.rfind("<number", 0) != 0) {
                ADD_FAILURE() << s.option << ": no number element passes it";
                continue;
            }
            EXPECT_EQ(Attribute(e, "low"), std::to_string(s.low)) << s.option;
            EXPECT_EQ(Attribute(e, "high"), std::to_string(s.high)) << s.option;
            EXPECT_EQ(Attribute(e, "default"), std::to_string(s.defaultValue)) << s.option;
            EXPECT_EQ(Attribute(e, "_label"), s.label) << s.option;
        }
    }
}

TEST(X11Documents, TheXmlPassesNoOptionTheProgramDoesNotTake) {
    for (const std::string& e : Elements(Xml())) {
        for (const char* name : {"arg", "arg-set", "arg-unset"}) {
            bool found = false;
            std::string option = Attribute(e, name, &found);
            if (!found) continue;
            ASSERT_EQ(option.rfind("--", 0), 0u) << e;
            option = option.substr(2, option.find(' ') - 2);
            const std::string plain = option.rfind("no-", 0) == 0 ? option.substr(3) : option;
            const SettingInfo* s = FindSettingByOption(plain.c_str());
            bool front = false;
            for (const char* f : kFrontOptions)
                front = front || option == f;
            EXPECT_TRUE(front || (s && (plain == option || IsSwitchSetting(*s)))) << e;
        }
    }
}

TEST(X11Documents, TheManualPageGivesEverySettingsRangeAndDefault) {
    const std::string page = ManPage();
    ASSERT_FALSE(page.empty());
    const std::vector<ManEntry> entries = ManEntries(page);
    const std::string synopsis = page.substr(0, page.find(".SH DESCRIPTION"));
    for (const SettingInfo& s : kSettingTable) {
        if (!s.option) continue;
        const ManEntry* entry = nullptr;
        for (const ManEntry& e : entries)
            if (HeadNames(e.head, s.option)) entry = &e;
        if (!entry) {
            ADD_FAILURE() << s.option << ": no entry under OPTIONS";
            continue;
        }
        if (IsSwitchSetting(s)) {
            EXPECT_NE(synopsis.find("\\-\\-[no\\-]" + Roff(s.option) + "]"), std::string::npos)
                << s.option;
            EXPECT_NE(entry->body.find(s.defaultValue ? "On by default." : "Off by default."),
                      std::string::npos)
                << s.option << ": " << entry->body;
        } else {
            EXPECT_NE(synopsis.find("[\\-\\-" + Roff(s.option) + " "), std::string::npos)
                << s.option;
            const std::string range = std::to_string(s.low) + " to " + std::to_string(s.high) +
                                      "; default " + std::to_string(s.defaultValue) + ".";
            EXPECT_NE(entry->body.find(range), std::string::npos)
                << s.option << ": " << entry->body;
        }
    }
}

TEST(X11Documents, TheManualPageDescribesNoOptionTheProgramDoesNotTake) {
    for (const ManEntry& e : ManEntries(ManPage())) {
        if (e.head.find("\\-\\-") == std::string::npos) continue;
        bool known = false;
        for (const SettingInfo& s : kSettingTable)
            known = known || (s.option && HeadNames(e.head, s.option));
        for (const char* f : kFrontOptions)
            known = known || HeadNames(e.head, f);
        EXPECT_TRUE(known) << e.head;
    }
}

} // namespace
