/*
 * Turns the text of a configuration file into a CONFIGREADING, and that into a message for the
 * operator. ConfigIn cuts the text into lines and hands each one that is neither blank nor a
 * comment to takeline, which finds the key in the table shared with the writer and stores the
 * value by the key's kind. A line of the wrong form ends the reading at once, whereas a value that
 * cannot be taken is only noted as a problem and reading goes on. Everything lands in the caller's
 * CONFIGREADING; test and keptvalues are not touched here.
 */
#include "reader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

// A key is one word; the keys of the configuration are matched in any case.
static bool iskeychar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

static std::string upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

static bool blank(char c)
{
    return c == ' ' || c == '\t';
}

static std::string trim(const char* begin, const char* end)
{
    while (begin < end && blank(*begin))
        ++begin;
    while (end > begin && blank(end[-1]))
        --end;
    return std::string(begin, end);
}

// Built on the first call. It holds pointers into the vector of configkeys(), so that vector must
// stay unchanged afterwards. Names are stored in capitals, so a lookup has to pass its key through
// upper() first.
static const std::map<std::string, const KEYLINE*>& keysbyname(void)
{
    static const std::map<std::string, const KEYLINE*> byname = [] {
        std::map<std::string, const KEYLINE*> m;
        for (const KEYLINE& line : configkeys())
            m[upper(line.key)] = &line;
        return m;
    }();
    return byname;
}

// A 32-bit signed decimal: an optional sign and digits, nothing else.
static bool parsenumber(const std::string& text, LONG* value)
{
    size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    if (i == text.size())
        return false;
    // strtoll alone would skip leading white space and stop quietly at the first odd character,
    // taking "12x" as 12.
    for (size_t j = i; j < text.size(); ++j)
        if (text[j] < '0' || text[j] > '9')
            return false;
    // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE would
    // reject a good number.
    errno = 0;
    long long parsed = strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    *value = static_cast<LONG>(parsed);
    return true;
}

static void problem(CONFIGREADING* reading, LONG line, const std::string& key, const std::string& value,
                    const char* why)
{
    if (reading->problems.size() < MAXPROBLEMS)
        reading->problems.push_back(CONFIGPROBLEM{line, key, value, why});
    ++reading->problemcount;
}

static void settext(kiv_struct* record, const KEYLINE& line, const std::string& value)
{
    char* field = reinterpret_cast<char*>(record) + line.textoffset;
    memset(field, 0, line.textsize);
    // The terminator needs a byte too: a field of 10 takes at most 9 characters. A longer value
    // leaves the field empty rather than cut.
    if (value.size() < line.textsize && value.find('\0') == std::string::npos)
        memcpy(field, value.data(), value.size());
}

// Takes one KEY = VALUE line; false when the line is not of that form.
static bool takeline(CONFIGREADING* reading, LONG number, const std::string& text, std::set<const KEYLINE*>* seen,
                     bool* known)
{
    // Only the first "=" divides the line, so "A = B=C" gives the value "B=C".
    size_t equals = text.find('=');
    if (equals == std::string::npos)
        return false;
    std::string key = trim(text.data(), text.data() + equals);
    std::string value = trim(text.data() + equals + 1, text.data() + text.size());
    if (key.empty())
        return false;
    for (char c : key)
        if (!iskeychar(c))
            return false;

    const std::map<std::string, const KEYLINE*>& byname = keysbyname();
    std::map<std::string, const KEYLINE*>::const_iterator found = byname.find(upper(key));
    if (found == byname.end()) {
        problem(reading, number, key, value, "not a key of this configuration: not kept");
        return true;
    }
    *known = true;
    const KEYLINE& line = *found->second;
    // The key counts as seen before its value is checked, so a line with a bad value still makes a
    // later one for that key a second line.
    if (!seen->insert(&line).second) {
        problem(reading, number, key, value, "a second line for this key: the first one is taken");
        return true;
    }
    switch (line.kind) {
    case KEY_FLAG: {
        std::string yesno = upper(value);
        if (yesno == "YES" || yesno == "NO")
            reading->record.*line.flag = yesno == "YES" ? 1 : 0;
        else
            problem(reading, number, key, value, "not YES or NO");
        break;
    }
    case KEY_NUMBER:
        if (!parsenumber(value, &(reading->record.*line.number)))
            problem(reading, number, key, value, "not a whole number from -2147483648 to 2147483647");
        break;
    case KEY_EMPTY:
        // Stored under the table's spelling, because the writer looks it up by exactly that, and
        // whole even when it is too long for the record's field.
        if (!value.empty())
            reading->kept[line.key] = value;
        if (line.textsize)
            settext(&reading->record, line, value);
        break;
    }
    return true;
}

BOOL ConfigIn(const char* text, size_t size, const kiv_struct* base, CONFIGREADING* reading)
{
    memcpy(&reading->record, base, sizeof reading->record);
    reading->kept.clear();
    reading->problems.clear();
    reading->problemcount = 0;
    reading->isconfig = FALSE;

    // A text setting that the file does not name is empty, as the writer would write it.
    for (const KEYLINE& line : configkeys())
        if (line.textsize)
            settext(&reading->record, line, std::string());

    const char* end = static_cast<const char*>(memchr(text, 0x1A, size));
    if (!end)
        end = text + size;
    const char* p = text;
    // Left in place, these bytes would become part of the first line, which would then not start
    // with ";" and could fail the whole file.
    if (end - p >= 3 && memcmp(p, "\xEF\xBB\xBF", 3) == 0)
        p += 3;  // a byte-order mark from an editor

    std::set<const KEYLINE*> seen;
    bool known = false;
    for (LONG number = 1; p < end; ++number) {
        const char* eol = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* next = eol ? eol + 1 : end;
        if (!eol)
            eol = end;
        if (eol > p && eol[-1] == '\r')
            --eol;
        std::string line = trim(p, eol);
        // Must come before the continue below, or a blank line would be read for ever.
        p = next;
        if (line.empty() || line[0] == ';')
            continue;
        if (!takeline(reading, number, line, &seen, &known))
            return FALSE;
    }
    reading->isconfig = known ? TRUE : FALSE;
    return reading->isconfig;
}

// A text from the file as one line of a message: no control characters, and not too long.
static std::string shown(const std::string& text, size_t most)
{
    std::string result;
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        result += (byte < 0x20 || byte == 0x7F) ? '?' : c;
    }
    if (result.size() > most) {
        size_t cut = most;
        // UTF-8 continuation bytes have the form 10xxxxxx. If byte 40 is the second of a two-byte
        // character, the cut moves back to 39.
        while (cut > 0 && (static_cast<unsigned char>(result[cut]) & 0xC0) == 0x80)
            --cut;  // not inside a character
        result = result.substr(0, cut) + "...";
    }
    return result;
}

std::string describeproblems(const CONFIGREADING* reading, const char* filename, size_t maxlines)
{
    std::string text = "The settings of " + shown(filename, 200) + " were read, but these lines were not taken:";
    size_t listed = 0;
    for (const CONFIGPROBLEM& p : reading->problems) {
        if (listed == maxlines)
            break;
        text += "\nLine " + std::to_string(p.line) + ": " + shown(p.key, 40) + " = " + shown(p.value, 40) + " (" +
                p.why + ")";
        ++listed;
    }
    // Counts from problemcount, not the capped list: 250 problems with 10 listed give "and 240
    // more."
    if (reading->problemcount > listed)
        text += "\nand " + std::to_string(reading->problemcount - listed) + " more.";
    return text;
}
