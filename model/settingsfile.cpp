/*
 * Lists, edits and compares the settings of a configuration text. The offsets that ConfigIn
 * records point into the text it was given, so fileSettings needs the same text that its reading
 * came from. setSettings first puts the new values into a copy of the record, then turns them into
 * edits against the unchanged text and applies them in one pass, so bytes outside an edit stay as
 * they were. diffSettings works on two lists made by fileSettings, whose keys and values have been
 * converted to UTF-8.
 */
#include "settingsfile.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "codepage.h"
#include "writer.h"

// Keys are matched in any case, as the reader matches them.
static std::string folded(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Stops before the line end but keeps blanks after the value, so callers that show it trim it.
static std::string lineValue(const std::string& text, const SettingLine& at) {
    return text.substr(at.value, at.end - at.value);
}

std::vector<FileSetting> fileSettings(const std::string& text, const ConfigReading& reading) {
    std::vector<FileSetting> settings;
    std::vector<std::string> unused;
    for (const SettingLine& at : reading.settings) {
        if (at.line) {
            // The value comes from the record, not from the line, so a number cut to its range
            // shows as it was taken. A second line for a known key is passed over.
            if (at.taken)
                settings.push_back(
                    FileSetting{at.line->key, at.line, cp437ToUtf8(valueText(&reading.record, *at.line))});
            continue;
        }
        // Only the first line of an unknown key is listed: after "Foo = 1", a line "FOO = 2" adds
        // nothing.
        const std::string key = folded(at.key);
        if (std::find(unused.begin(), unused.end(), key) != unused.end()) continue;
        unused.push_back(key);
        settings.push_back(FileSetting{cp437ToUtf8(at.key), nullptr, cp437ToUtf8(trimmed(lineValue(text, at)))});
    }
    return settings;
}

// The result points into settings, so it holds only while that vector lives unchanged.
const FileSetting* findSetting(const std::vector<FileSetting>& settings, const std::string& key) {
    const std::string wanted = folded(key);
    for (const FileSetting& setting : settings)
        if (folded(setting.key) == wanted) return &setting;
    return nullptr;
}

std::string settingMeaning(const FileSetting& setting) {
    return setting.line ? setting.line->meaning : "not a key of this configuration: kept, but not used";
}

// Splits at the first "=": "A=b=c" gives key "A" and value "b=c", and "A=" gives an empty value.
// Nothing is trimmed, and on FALSE the assignment is left untouched.
BOOL splitAssignment(const std::string& text, Assignment* assignment) {
    size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) return FALSE;
    *assignment = Assignment{text.substr(0, equals), text.substr(equals + 1)};
    return TRUE;
}

// A change of the text: the bytes from begin to end replaced by text. Insertions at one place
// stand in the writer's order.
struct Edit {
    // Offsets into the original text, end excluded; both are equal for an insertion.
    size_t begin, end;
    size_t order;
    std::string text;
};

// The line end of the line at, or, for a last line without one, the text's first.
static std::string lineEndOf(const std::string& text, const SettingLine& at) {
    // An empty range between end and next means that the text stops without a line end.
    if (at.next > at.end) return text.substr(at.end, at.next - at.end);
    size_t first = text.find_first_of("\r\n");
    if (first == std::string::npos) return "\r\n";  // the writer's
    return text.compare(first, 2, "\r\n") == 0 ? "\r\n" : text.substr(first, 1);
}

SetOutcome setSettings(const std::string& text, const std::vector<Assignment>& assignments, std::string* out,
                       std::string* why) {
    ConfigReading reading;
    if (!ConfigIn(text.data(), text.size(), &reading)) {
        *why = "not a configuration file";
        return SET_NOT_CONFIG;
    }
    // A failed assignment returns before out is touched, so either all the assignments reach the
    // text or none does.
    kiv_struct record;
    memcpy(&record, &reading.record, sizeof record);
    std::map<const KeyLine*, bool> assigned;
    for (const Assignment& assignment : assignments) {
        const KeyLine* line = findKey(assignment.key);
        if (!line) {
            *why = assignment.key + " is not a key of this configuration";
            return SET_UNKNOWN_KEY;
        }
        if (!takeSettingText(assignment.value, &record, *line, line->key.c_str(), why)) return SET_BAD_VALUE;
        assigned[line] = true;
    }

    const std::vector<KeyLine>& keys = configKeys();
    std::map<const KeyLine*, const SettingLine*> lineOf;
    for (const SettingLine& at : reading.settings)
        if (at.taken) lineOf[at.line] = &at;
    std::vector<Edit> edits;
    // Going by configKeys rather than by the assignments gives one edit at most per key, and puts
    // new lines that share an anchor in key order.
    for (size_t k = 0; k < keys.size(); ++k) {
        const KeyLine* line = &keys[k];
        if (!assigned.count(line)) continue;
        std::map<const KeyLine*, const SettingLine*>::const_iterator held = lineOf.find(line);
        if (held != lineOf.end()) {
            const SettingLine& at = *held->second;
            if (!valueReadsAs(&record, *line, lineValue(text, at)))
                edits.push_back(Edit{at.value, at.end, k, valueText(&record, *line)});
            continue;
        }
        // No line yet: after the nearest key before it that the text holds, else before the first.
        const SettingLine* anchor = nullptr;
        // For k = 3 the body sees 2, 1 and 0; for k = 0 it does not run, so the wrapped index is
        // not used.
        for (size_t before = k; before-- > 0 && !anchor;) {
            std::map<const KeyLine*, const SettingLine*>::const_iterator found = lineOf.find(&keys[before]);
            if (found != lineOf.end()) anchor = found->second;
        }
        const std::string newLine = ConfigKeyLine(line->key, valueText(&record, *line));
        if (anchor) {
            // After a last line without a line end, the line end goes in front of the new line,
            // and the text still ends without one.
            const std::string eol = lineEndOf(text, *anchor);
            if (anchor->next > anchor->end)
                edits.push_back(Edit{anchor->next, anchor->next, k, newLine + eol});
            else
                edits.push_back(Edit{anchor->end, anchor->end, k, eol + newLine});
        } else {
            const SettingLine* first = nullptr;
            for (const SettingLine& at : reading.settings)
                if (at.taken) {
                    first = &at;
                    break;
                }
            // A configuration file has a key line of the configuration: more of them than strays.
            edits.push_back(Edit{first->begin, first->begin, k, newLine + lineEndOf(text, *first)});
        }
    }
    // Stability matters where edits begin at one offset. If the last line is "KEY=" without a line
    // end, its new value and a line added after it both begin there; the value was pushed first
    // and must stay first.
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& x, const Edit& y) { return x.begin < y.begin; });
    std::string result;
    // The first byte of text not yet copied. The edits must be sorted and must not overlap, or
    // edit.begin - done would wrap.
    size_t done = 0;
    for (const Edit& edit : edits) {
        result.append(text, done, edit.begin - done);
        result += edit.text;
        done = edit.end;
    }
    result.append(text, done, std::string::npos);
    out->swap(result);
    return SET_DONE;
}

std::vector<std::string> problemReport(const ConfigReading& reading, const char* filename) {
    std::vector<std::string> report;
    if (!reading.problemCount) return report;
    report.push_back(problemsHeading(filename));
    for (const ConfigProblem& problem : reading.problems) report.push_back(cp437ToUtf8(describeProblem(problem)));
    // The list stops at MAXPROBLEMS while the count goes on: 250 problems give 200 lines and "and
    // 50 more."
    if (reading.problemCount > reading.problems.size())
        report.push_back("and " + std::to_string(reading.problemCount - reading.problems.size()) + " more.");
    return report;
}

std::vector<SettingDifference> diffSettings(const std::vector<FileSetting>& a, const std::vector<FileSetting>& b) {
    // The configuration's own keys come first, in their order, then the unknown ones of a and of
    // b; repeats are dropped below in any case.
    std::vector<std::string> keys;
    for (const KeyLine& line : configKeys()) keys.push_back(line.key);
    for (const std::vector<FileSetting>* file : {&a, &b})
        for (const FileSetting& setting : *file)
            if (!setting.line) keys.push_back(setting.key);
    std::vector<SettingDifference> differences;
    std::vector<std::string> seen;
    for (const std::string& key : keys) {
        if (std::find(seen.begin(), seen.end(), folded(key)) != seen.end()) continue;
        seen.push_back(folded(key));
        const FileSetting* inA = findSetting(a, key);
        const FileSetting* inB = findSetting(b, key);
        if (!inA && !inB) continue;
        // Values are compared byte for byte. A key without a line differs from one whose value is
        // empty.
        if (inA && inB && inA->value == inB->value) continue;
        differences.push_back(SettingDifference{inA ? inA->key : inB->key, inA, inB});
    }
    return differences;
}

std::string describeDifference(const SettingDifference& difference) {
    static const char NOLINE[] = "(no line)";
    return difference.key + ": " + (difference.a ? difference.a->value : NOLINE) + " -> " +
           (difference.b ? difference.b->value : NOLINE);
}
