// Command-line options for the settings: the words read the same way in every program, the
// names and ranges from the settings table.
#include "settings/setting_options.h"

#include <cstdio>
#include <cstring>

#include "settings/settings_table.h"

static int Refuse(OptionError* e, const char* what, const char* detail) {
    *e = OptionError{what, detail};
    return 0;
}

void ShowableWord(const char* word, char* out, size_t size) {
    if (size == 0) return;
    size_t n = 0;
    for (; word[n] && n + 1 < size; ++n) {
        const unsigned char c = static_cast<unsigned char>(word[n]);
        out[n] = (c < 0x20 || c == 0x7f) ? '?' : word[n];
    }
    out[n] = '\0';
}

ArgumentCursor StartArguments(int argc, const char* const* argv) {
    return ArgumentCursor{argc, argv, 1};
}

int ArgumentsLeft(const ArgumentCursor& c) {
    return c.next < c.argc;
}

int ReadOptionWord(ArgumentCursor* c, OptionWord* w, OptionError* e) {
    const char* arg = c->argv[c->next++];
    if (arg[0] != '-' || arg[1] == '\0') return Refuse(e, "unknown argument", arg);
    const char* name = arg + (arg[1] == '-' ? 2 : 1);
    const char* equals = std::strchr(name, '=');
    const size_t length = equals ? static_cast<size_t>(equals - name) : std::strlen(name);
    if (length == 0 || length >= sizeof w->name) return Refuse(e, "unknown option", arg);
    w->text = arg;
    std::memcpy(w->name, name, length);
    w->name[length] = '\0';
    w->inlineValue = equals ? equals + 1 : nullptr;
    return 1;
}

int ReadOptionValue(ArgumentCursor* c, const OptionWord& w, const char** value, OptionError* e) {
    if (w.inlineValue) {
        *value = w.inlineValue;
        return 1;
    }
    if (!ArgumentsLeft(*c)) return Refuse(e, "missing value after", w.text);
    *value = c->argv[c->next++];
    return 1;
}

int RefuseOptionValue(const OptionWord& w, OptionError* e) {
    if (w.inlineValue) return Refuse(e, "option takes no value", w.text);
    return 1;
}

int32_t OptionUnitsPerField(const SettingOptionForm& form, const SettingInfo& setting) {
    for (size_t k = 0; k < form.unitCount; ++k)
        if (form.units[k].field == setting.field) return form.units[k].perField;
    return 1;
}

SettingOptionResult TakeSettingOption(ArgumentCursor* c, const OptionWord& w, Settings* s,
                                      OptionError* e) {
    return TakeSettingOption(kPlainOptionForm, c, w, s, e);
}

SettingOptionResult TakeSettingOption(const SettingOptionForm& form, ArgumentCursor* c,
                                      const OptionWord& w, Settings* s, OptionError* e) {
    const int negated = std::strncmp(w.name, "no-", 3) == 0;
    const SettingInfo* sw = FindSettingByOption(negated ? w.name + 3 : w.name);
    if (sw && IsSwitchSetting(*sw)) {
        if (!RefuseOptionValue(w, e)) return SettingOptionResult::kRefused;
        s->*sw->field = negated ? 0 : 1;
        return SettingOptionResult::kTaken;
    }
    const SettingInfo* number = FindSettingByOption(w.name);
    if (!number) return SettingOptionResult::kNotASetting;
    const char* value = nullptr;
    if (!ReadOptionValue(c, w, &value, e)) return SettingOptionResult::kRefused;
    if (!StoreSettingTextInUnit(*number, value, OptionUnitsPerField(form, *number), s)) {
        Refuse(e, "not a number:", value);
        return SettingOptionResult::kRefused;
    }
    return SettingOptionResult::kTaken;
}

void FormatSettingUsage(char* text, size_t size) {
    FormatSettingUsage(kPlainOptionForm, text, size);
}

void FormatSettingUsage(const SettingOptionForm& form, char* text, size_t size) {
    size_t used = 0;
    text[0] = '\0';
    for (const SettingInfo& s : kSettingTable) {
        if (!s.option || used >= size) continue;
        const char* gap = used ? " " : "";
        const long long perField = OptionUnitsPerField(form, s);
        const int n =
            IsSwitchSetting(s)
                ? std::snprintf(text + used, size - used, "%s[%s[no-]%s]", gap, form.dashes,
                                s.option)
                : std::snprintf(text + used, size - used, "%s[%s%s %lld..%lld]", gap, form.dashes,
                                s.option, s.low * perField, s.high * perField);
        if (n > 0) used += static_cast<size_t>(n);
    }
}
