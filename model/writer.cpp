#include "writer.h"
#include "kept.h"
#include "keys.h"
#include "replacefile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

char stats[4];

// The key and its padding fill columns 1 to 35; "=" stands in column 36.
static const size_t KEYWIDTH = 35;

void cvtbool(ULONG tmp, char* flag) {
    const char* text = tmp == 1 ? "YES" : tmp == 0 ? "NO" : "ERR";
    memset(flag, 0, sizeof stats);
    memcpy(flag, text, strlen(text));
}

// The path and the program path come from outside; a control character in them (Linux allows a
// line break in a file name) would break the file's fixed lines or the one-line failure report.
static std::string printable(const char* text) {
    std::string result = text ? text : "";
    for (char& c : result) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    return result;
}

static void keyLine(std::string* out, const std::string& key, const std::string& value) {
    out->append(key);
    out->append(KEYWIDTH - key.size(), ' ');
    out->append("=");
    out->append(value);
    out->append("\r\n");
}

// The value that the file read held for the line, as it stood, while it still reads as the
// setting's value; otherwise the value as the writer writes it.
static std::string valueOf(const kiv_struct* c, const KeptLines& kept, const KeyLine& line) {
    std::map<std::string, std::string>::const_iterator value = kept.values.find(line.key);
    if (value != kept.values.end() && valueReadsAs(c, line, value->second)) return value->second;
    if (line.kind == KEY_FLAG) {
        cvtbool(c->*line.flag, stats);
        return stats;
    }
    return valueText(c, line);
}

static void appendLines(std::string* out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) out->append(line + "\r\n");
}

static void writeHeader(std::string* out, const KeptLines& kept, const char* path, const char* program) {
    if (kept.byteOrderMark) out->append("\xEF\xBB\xBF");
    out->append("; **** Filename was " + printable(path) + " \r\n");
    out->append("; * * *  Created with DE Vavezezirivu!  " REVISION_NUMBER " * * *\r\n");
    out->append(";argv[0] = " + printable(program) + "\r\n");
    out->append("; " + std::string(51, '=') + "\r\n");
}

// Each key line after the lines that stood before it in the file read; then the lines of keys
// that the program does not know, the lines that stood after the last key, and a Ctrl-Z end.
static void writeKeys(std::string* out, const kiv_struct* c, const KeptLines& kept) {
    for (const KeyLine& line : configKeys()) {
        std::map<std::string, std::vector<std::string>>::const_iterator before = kept.before.find(line.key);
        if (before != kept.before.end()) appendLines(out, before->second);
        keyLine(out, line.key, valueOf(c, kept, line));
    }
    appendLines(out, kept.unknown);
    appendLines(out, kept.end);
    out->append(kept.trailer);
}

std::string ConfigText(const kiv_struct* Config, const KeptLines& kept, const char* filename, const char* program) {
    std::string text;
    writeHeader(&text, kept, filename, program);
    writeKeys(&text, Config, kept);
    return text;
}

std::string ConfigKeyLine(const std::string& key, const std::string& value) {
    std::string text;
    keyLine(&text, key, value);
    return text.substr(0, text.size() - 2);
}

// The system's reason, said plainly where its own words would puzzle the operator.
static const char* reasonOf(const char* filename, int error) {
    struct stat info;
    if (error == ENXIO && stat(filename, &info) == 0 && S_ISFIFO(info.st_mode)) return "nothing is reading from it";
    if (error == EACCES && followsPlantedLink(filename))
        return "it is a symbolic link that another user made in a shared folder, and such a link is not followed";
    return strerror(error);
}

BOOL ConfigOut(const kiv_struct* Config, const char* filename, char** argv, char* szReason) {
    return ConfigTextOut(ConfigText(Config, keptLines, filename, argv ? argv[0] : nullptr), filename, szReason);
}

BOOL ConfigTextOut(const std::string& text, const char* filename, char* szReason) {
    bool oldLost = false;
    int error = replaceFile(filename, text.data(), text.size(), &oldLost);
    if (szReason) {
        if (error)
            snprintf(szReason, CCHMAXREASON, "Could not save \"%s\": %s%s", printable(filename).c_str(),
                     reasonOf(filename, error),
                     oldLost ? "\nIts earlier content could not be put back either: check the file." : "");
        else
            szReason[0] = '\0';
    }
    return error ? FALSE : TRUE;
}
