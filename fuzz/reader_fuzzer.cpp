// The configuration reader on arbitrary text. Its problems stay within their bounds and in the
// order of the file; the record's text fields hold their line's value as far as it fits, ended
// within the field; and whatever a file it takes as a configuration gives, the writer writes so
// that reading that file gives the same record again, with no problem but the lines it keeps as
// they stood, and writing what was read then gives the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/tempfolder.h"
#include "model/keys.h"
#include "model/reader.h"
#include "model/writer.h"
#include "tests/model/scratch.h"

namespace {

std::string folder, path;

[[noreturn]] void fail(const char* what, const std::string& detail = std::string()) {
    std::fprintf(stderr, "reader: %s %s\n", what, detail.c_str());
    std::abort();
}

// Lines end at LF, CR LF or a CR alone.
LONG lineCount(const std::string& text) {
    LONG n = 1;
    for (size_t i = 0; i < text.size(); ++i)
        n += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
    return n;
}

void checkProblems(const ConfigReading& r, const std::string& text) {
    if (r.problems.size() > MAXPROBLEMS) fail("more problems listed than allowed");
    if (r.problemCount < r.problems.size()) fail("fewer problems counted than listed");
    if (r.problemCount > r.problems.size() && r.problems.size() != MAXPROBLEMS)
        fail("problems counted but not listed while there was room");
    LONG last = 0;
    for (const ConfigProblem& p : r.problems) {
        if (p.line < 1 || p.line > lineCount(text)) fail("a problem on a line the text does not have");
        if (p.line < last) fail("problems out of the file's order");
        if (p.why.empty()) fail("a problem without a reason");
        last = p.line;
    }
}

void checkTextFields(const ConfigReading& r) {
    for (const KeyLine& line : configKeys()) {
        if (line.kind != KEY_TEXT) continue;
        const char* field = reinterpret_cast<const char*>(&r.record) + line.textOffset;
        const size_t length = strnlen(field, line.textSize);
        if (length == line.textSize) fail("a text field without its end:", line.key);
        const auto kept = r.kept.values.find(line.key);
        std::string expected = kept == r.kept.values.end() ? std::string() : kept->second;
        if (expected.find('\0') != std::string::npos) expected.clear();
        expected = expected.substr(0, line.textSize - 1);
        if (std::string(field, length) != expected) fail("a text field that is not its line's value:", line.key);
    }
}

std::string writeFrom(const ConfigReading& r) {
    keptLines = r.kept;
    static char program[] = "/usr/local/bin/kivconfig";
    static char* argv[] = {program, nullptr};
    char reason[CCHMAXREASON] = "";
    if (!ConfigOut(&r.record, path.c_str(), argv, reason)) fail("cannot write what it read:", reason);
    keptLines = KeptLines();
    return readFile(path);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = makeTempFolder("reader");
    path = folder + "/rez-configuration";
    std::atexit([] { removeTree(folder); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    static ConfigReading first, second;  // large records: kept off the stack
    if (!ConfigIn(text.data(), text.size(), &first)) return 0;
    checkProblems(first, text);
    checkTextFields(first);

    const std::string written = writeFrom(first);
    if (!ConfigIn(written.data(), written.size(), &second)) fail("its own file is not a configuration");
    for (const ConfigProblem& p : second.problems)
        if (p.why.find("kept") == std::string::npos) fail("a value of its own file not taken:", describeProblem(p));
    if (std::memcmp(&first.record, &second.record, sizeof first.record) != 0)
        fail("the record changed on the way back");
    if (writeFrom(second) != written) fail("written again, the file changed");
    return 0;
}
