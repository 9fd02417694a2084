#include "writer.h"
#include "keys.h"
#include "replacefile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>

char stats[4];

// The key and its padding fill columns 1 to 35; "=" stands in column 36.
static const size_t KEYWIDTH = 35;

void cvtbool(ULONG tmp, char* flag)
{
    const char* text = tmp == 1 ? "YES" : tmp == 0 ? "NO" : "ERR";
    memset(flag, 0, sizeof stats);
    memcpy(flag, text, strlen(text));
}

// The path and the program path come from outside; a control character in them (Linux allows a
// line break in a file name) would break the file's fixed lines or the one-line failure report.
static std::string printable(const char* text)
{
    std::string result = text ? text : "";
    for (char& c : result) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = '?';
    }
    return result;
}

static void keyline(std::string* out, const std::string& key, const std::string& value)
{
    out->append(key);
    out->append(KEYWIDTH - key.size(), ' ');
    out->append("=");
    out->append(value);
    out->append("\r\n");
}

static void flagline(std::string* out, const std::string& key, ULONG flag)
{
    cvtbool(flag, stats);
    keyline(out, key, stats);
}

static void numberline(std::string* out, const std::string& key, LONG number)
{
    keyline(out, key, std::to_string(number));
}

// A line without a value of the writer's own carries what the file that was read held there.
static void emptyline(std::string* out, const std::string& key)
{
    KEPTVALUES::const_iterator kept = keptvalues.find(key);
    keyline(out, key, kept == keptvalues.end() ? std::string() : kept->second);
}

static void writeheader(std::string* out, const char* path, const char* program)
{
    out->append("; **** Filename was " + printable(path) + " \r\n");
    out->append("; * * *  Created with DE Vavezezirivu!  " REVISION_NUMBER " * * *\r\n");
    out->append(";argv[0] = " + printable(program) + "\r\n");
    out->append("; " + std::string(51, '=') + "\r\n");
}

static void writekeys(std::string* out, const kiv_struct* c)
{
    for (const KEYLINE& line : configkeys()) {
        switch (line.kind) {
        case KEY_FLAG:
            flagline(out, line.key, c->*line.flag);
            break;
        case KEY_NUMBER:
            numberline(out, line.key, c->*line.number);
            break;
        case KEY_EMPTY:
            emptyline(out, line.key);
            break;
        }
    }
}

// The system's reason, said plainly where its own words would puzzle the operator.
static const char* reasonof(const char* filename, int error)
{
    struct stat info;
    if (error == ENXIO && stat(filename, &info) == 0 && S_ISFIFO(info.st_mode))
        return "nothing is reading from it";
    return strerror(error);
}

BOOL ConfigOut(const kiv_struct* Config, const char* filename, char** argv, char* szReason)
{
    std::string text;
    writeheader(&text, filename, argv ? argv[0] : nullptr);
    writekeys(&text, Config);

    bool oldlost = false;
    int error = replacefile(filename, text.data(), text.size(), &oldlost);
    if (szReason) {
        if (error)
            snprintf(szReason, CCHMAXREASON, "Could not save \"%s\": %s%s", printable(filename).c_str(),
                     reasonof(filename, error),
                     oldlost ? "\nIts earlier content could not be put back either: check the file." : "");
        else
            szReason[0] = '\0';
    }
    return error ? FALSE : TRUE;
}
