#include "reader.h"

#include <cstring>
#include <set>

// A key is one word; the keys of the configuration are matched in any case.
static bool isKeyChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

static bool blank(char c) { return c == ' ' || c == '\t'; }

// The four comment lines that the writer puts at the top of every file it writes: which of them
// line is (0 to 3), or -1. The writer writes them afresh, so they are not kept as comments.
static int headerLine(const std::string& line) {
    static const char* const starts[] = {"; **** Filename was ", "; * * *  Created with ", ";argv[0] = "};
    for (int i = 0; i < 3; ++i)
        if (line.compare(0, strlen(starts[i]), starts[i]) == 0) return i;
    return line == "; " + std::string(51, '=') ? 3 : -1;
}

static void problem(ConfigReading* reading, LONG line, const std::string& key, const std::string& value,
                    const std::string& why) {
    if (reading->problems.size() < MAXPROBLEMS) reading->problems.push_back(ConfigProblem{line, key, value, why});
    ++reading->problemCount;
}

// What a setting holds when its value could not be taken: that of a new configuration.
static std::string fallback(const KeyLine& line) {
    if (line.kind == KEY_FLAG) return "taken as NO";
    if (line.kind == KEY_NUMBER) return line.valueSlot >= 0 ? "left without a value" : "taken as 0";
    return "left empty";
}

// The reading of one file, line by line.
struct LineReader {
    ConfigReading* reading;
    std::vector<std::string> pending;  // the lines since the last key line
    std::set<const KeyLine*> seen;
    ULONG known = 0, strays = 0;

    void stray(LONG number, const std::string& raw, const std::string& why) {
        problem(reading, number, std::string(), trimmed(raw), why);
        pending.push_back(raw);
    }

    void take(LONG number, const std::string& raw, size_t offset, size_t next) {
        std::string text = trimmed(raw);
        if (text.empty() || text[0] == ';') {
            pending.push_back(raw);
            return;
        }
        size_t equals = raw.find('=');
        std::string key = equals == std::string::npos ? std::string() : trimmed(raw.substr(0, equals));
        bool word = !key.empty();
        for (char c : key) word = word && isKeyChar(c);
        if (!word) {
            ++strays;
            stray(number, raw, "not a KEY = VALUE line: kept as it stands");
            return;
        }
        size_t start = equals + 1;
        while (start < raw.size() && blank(raw[start])) ++start;
        std::string value = raw.substr(start);

        // A key that the program does not know, and a second line for a key, are kept after the
        // program's lines: there they can never be read before the line that is taken.
        const KeyLine* line = findKey(key);
        if (line) ++known;
        const bool first = line && seen.insert(line).second;
        const BOOL taken = first ? TRUE : FALSE;
        reading->settings.push_back(SettingLine{key, line, taken, offset, offset + start, offset + raw.size(), next});
        if (!first) {
            problem(reading, number, key, trimmed(value),
                    line ? "a second line for this key: the first one is taken, this one kept, but not used"
                         : "not a key of this configuration: kept, but not used");
            reading->kept.unknown.insert(reading->kept.unknown.end(), pending.begin(), pending.end());
            reading->kept.unknown.push_back(raw);
            pending.clear();
            return;
        }
        reading->kept.before[line->key].swap(pending);
        pending.clear();
        reading->kept.values[line->key] = value;
        std::string why;
        ValueFit fit = putValue(&reading->record, *line, value, &why);
        if (fit == FIT_NONE) why += ": " + fallback(*line);
        if (fit != FIT_EXACT) problem(reading, number, key, trimmed(value), why);
    }
};

// The end of the line that begins at p: its first CR or LF, or end.
static const char* lineEnd(const char* p, const char* end) {
    while (p < end && *p != '\r' && *p != '\n') ++p;
    return p;
}

BOOL ConfigIn(const char* text, size_t size, ConfigReading* reading) {
    memset(&reading->record, 0, sizeof reading->record);
    reading->kept = KeptLines();
    reading->problems.clear();
    reading->problemCount = 0;
    reading->isConfig = FALSE;
    reading->settings.clear();

    const char* end = static_cast<const char*>(memchr(text, 0x1A, size));
    if (!end) end = text + size;
    reading->kept.trailer.assign(end, text + size);
    const char* p = text;
    if (end - p >= 3 && memcmp(p, "\xEF\xBB\xBF", 3) == 0) {
        reading->kept.byteOrderMark = true;  // an editor's; it is written back
        p += 3;
    }

    LineReader reader;
    reader.reading = reading;
    bool header = true;    // in the comments at the top of the file
    bool dropped[4] = {};  // which of the writer's header lines were found there
    for (LONG number = 1; p < end; ++number) {
        const char* eol = lineEnd(p, end);
        std::string raw(p, eol);
        const size_t offset = p - text;
        p = eol;
        if (p < end && *p == '\r') ++p;  // CR LF, or a CR alone
        if (p < end && *p == '\n') ++p;
        header = header && !raw.empty() && raw[0] == ';';
        int which = header ? headerLine(raw) : -1;
        if (which >= 0 && !dropped[which])
            dropped[which] = true;
        else
            reader.take(number, raw, offset, p - text);
    }
    reading->kept.end.swap(reader.pending);
    reading->isConfig = reader.strays < reader.known ? TRUE : FALSE;
    return reading->isConfig;
}

// A text from the file as one line of a message: no control characters, and not too long.
static std::string shown(const std::string& text, size_t most) {
    std::string result;
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        result += (byte < 0x20 || byte == 0x7F) ? '?' : c;
    }
    if (result.size() > most) {
        size_t cut = most;
        while (cut > 0 && (static_cast<unsigned char>(result[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
        result = result.substr(0, cut) + "...";
    }
    return result;
}

std::string describeProblem(const ConfigProblem& p) {
    std::string text = "Line " + std::to_string(p.line) + ": ";
    text += p.key.empty() ? shown(p.value, 60) : shown(p.key, 40) + " = " + shown(p.value, 40);
    return text + " (" + p.why + ")";
}

std::string problemsHeading(const char* filename) {
    return "The settings of " + shown(filename, 200) + " were read; these lines were not taken as they stand:";
}
