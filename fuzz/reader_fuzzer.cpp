// The configuration reader on arbitrary text. Its problems stay within their bounds and in the
// order of the file; the record's text fields hold the kept value of their line where it fits,
// ended within the field, and are empty otherwise; and whatever a file it takes as a
// configuration gives, the writer writes back so that reading that file gives the same record and
// kept values again, without a problem.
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

LONG lineCount(const std::string& text) {
    LONG n = 1;
    for (char c : text) n += c == '\n';
    return n;
}

void checkProblems(const CONFIGREADING& r, const std::string& text) {
    if (r.problems.size() > MAXPROBLEMS) fail("more problems listed than allowed");
    if (r.problemcount < r.problems.size()) fail("fewer problems counted than listed");
    if (r.problemcount > r.problems.size() && r.problems.size() != MAXPROBLEMS)
        fail("problems counted but not listed while there was room");
    LONG last = 0;
    for (const CONFIGPROBLEM& p : r.problems) {
        if (p.line < 1 || p.line > lineCount(text)) fail("a problem on a line the text does not have");
        if (p.line < last) fail("problems out of the file's order");
        if (p.why.empty()) fail("a problem without a reason");
        last = p.line;
    }
}

void checkTextFields(const CONFIGREADING& r) {
    for (const KEYLINE& line : configkeys()) {
        if (line.kind != KEY_EMPTY || line.textsize == 0) continue;
        const char* field = reinterpret_cast<const char*>(&r.record) + line.textoffset;
        const size_t length = strnlen(field, line.textsize);
        if (length == line.textsize) fail("a text field without its end:", line.key);
        const auto kept = r.kept.find(line.key);
        std::string expected = kept == r.kept.end() ? std::string() : kept->second;
        if (expected.size() >= line.textsize || expected.find('\0') != std::string::npos) expected.clear();
        if (std::string(field, length) != expected) fail("a text field that is not its line's value:", line.key);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = makeTempFolder("reader");
    path = folder + "/rez-configuration";
    std::atexit([] { removetree(folder); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    kiv_struct base;
    std::memset(&base, 0, sizeof base);

    static CONFIGREADING first, second;  // large records: kept off the stack
    if (!ConfigIn(text.data(), text.size(), &base, &first)) return 0;
    checkProblems(first, text);
    checkTextFields(first);

    keptvalues = first.kept;
    static char program[] = "/usr/local/bin/kivconfig";
    static char* argv[] = {program, nullptr};
    char reason[CCHMAXREASON] = "";
    if (!ConfigOut(&first.record, path.c_str(), argv, reason)) fail("cannot write what it read:", reason);
    keptvalues.clear();
    const std::string written = readfile(path);

    if (!ConfigIn(written.data(), written.size(), &base, &second)) fail("its own file is not a configuration");
    if (second.problemcount != 0)
        fail("problems in its own file:", describeproblems(&second, "rez-configuration", 3));
    if (std::memcmp(&first.record, &second.record, sizeof first.record) != 0) fail("the record changed on the way back");
    if (first.kept != second.kept) fail("the kept values changed on the way back");
    return 0;
}
