/*
 * Tests the regtext functions on registry export text. FindString finds a named string value under
 * a key the way an import would resolve it, with later lines overriding earlier ones. SetString
 * returns a new text with one value written and every other line kept byte for byte, or nullopt
 * when it refuses. IsReadable tells whether the text can be parsed at all. The cases cover
 * REGEDIT4 and version 5 headers, UTF-8 and UTF-16LE input with a byte-order mark, hex(1) and
 * hex(2) encodings, deletions and the kMaxExportSize limit. V4 and V5 wrap a body under the
 * settings section, so each case only spells out its value lines.
 */
#include "engine/RegText.h"

#include <cctype>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vesperon::regtext {
namespace {

using namespace std::string_literals;

// Written out by hand so that the test at 573 can check SettingsSection against it.
const std::string kSection = "[HKEY_CURRENT_USER\\Software\\Vesperon\\Version 2.1]";
const std::string kKey = SettingsSection();

// An expected nullopt means the value is missing, deleted, not a string, or the text is damaged.
struct FindCase {
    const char* what;
    std::string text;
    std::string name;
    std::optional<std::string> expected;
};

std::string V4(const std::string& body) { return "REGEDIT4\n\n" + kSection + "\n" + body; }
std::string V5(const std::string& body) { return "Windows Registry Editor Version 5.00\n\n" + kSection + "\n" + body; }

TEST(RegTextTest, SectionIsTheSettingsKey) { EXPECT_EQ("[" + kKey + "]", kSection); }

TEST(RegTextTest, FindsStringsTheWayAnImportWould) {
    const std::vector<FindCase> cases = {
        {"plain", V4("\"sd_task\"=\"1\"\n"), "sd_task", "1"},
        {"version 5 header", V5("\"sd_task\"=\"2\"\n"), "sd_task", "2"},
        {"no header", kSection + "\n\"sd_task\"=\"3\"\n", "sd_task", "3"},
        {"escapes",
         V4(R"("a"="x\\y\"z")"
            "\n"),
         "a", R"(x\y"z)"},
        {"unknown escape kept",
         V4(R"("a"="c:\temp")"
            "\n"),
         "a", R"(c:\temp)"},
        {"escaped name",
         V4(R"("we\"ird"="1")"
            "\n"),
         "we\"ird", "1"},
        {"empty string", V4("\"a\"=\"\"\n"), "a", ""},
        {"blanks around =", V4("  \"a\" =\t\"1\"  \n"), "a", "1"},
        {"default value", V4("@=\"d\"\n"), "", "d"},
        {"utf-8 text", V4("\"a\"=\"ä 10:30 μ\"\n"), "a", "ä 10:30 μ"},
        {"dword", V4("\"a\"=dword:00000001\n"), "a", std::nullopt},
        {"bad dword", V4("\"a\"=dword:zz\n"), "a", std::nullopt},
        {"binary", V4("\"a\"=hex:31,00\n"), "a", std::nullopt},
        {"multi-string", V4("\"a\"=hex(7):31,00,00\n"), "a", std::nullopt},
        {"unknown type", V4("\"a\"=str(9):\"1\"\n"), "a", std::nullopt},
        {"hex(1) bytes in REGEDIT4", V4("\"a\"=hex(1):31,32,00\n"), "a", "12"},
        {"hex(2) bytes in REGEDIT4", V4("\"a\"=hex(2):31,00,39\n"), "a", "1"},
        {"hex(2) UTF-16 in version 5", V5("\"a\"=hex(2):31,00,e4,00,00,00\n"), "a", "1ä"},
        {"hex(2) surrogate pair", V5("\"a\"=hex(2):3d,d8,00,de,00,00\n"), "a", "\xF0\x9F\x98\x80"},
        {"hex(2) odd length", V5("\"a\"=hex(2):31,00,32\n"), "a", std::nullopt},
        {"hex(2) lone surrogate", V5("\"a\"=hex(2):3d,d8,31,00\n"), "a", std::nullopt},
        {"continuation lines", V4("\"a\"=hex(1):31,\\\n  32,\\\n  33,00\n\"b\"=\"x\"\n"), "a", "123"},
        {"value after continuation", V4("\"b\"=hex:01,\\\n  02\n\"a\"=\"1\"\n"), "a", "1"},
        {"continuation swallows next line", V4("\"b\"=hex:01,\\\n\"a\"=\"2\"\n"), "a", std::nullopt},
        {"backslash at end of file", V4("\"a\"=hex(1):31,\\"), "a", "1"},
        {"bad hex", V4("\"a\"=hex(1):3g\n"), "a", std::nullopt},
        {"names ignore case", V4("\"SD_Task\"=\"1\"\n"), "sd_task", "1"},
        {"key ignores case", "[hkey_current_user\\SOFTWARE\\vesperon\\version 2.1]\n\"a\"=\"1\"\n", "a", "1"},
        {"other key", "[HKEY_CURRENT_USER\\Software\\Other]\n\"a\"=\"1\"\n", "a", std::nullopt},
        {"subkey", "[HKEY_CURRENT_USER\\Software\\Vesperon\\Version 2.1\\Sub]\n\"a\"=\"1\"\n", "a", std::nullopt},
        {"parent key", "[HKEY_CURRENT_USER\\Software\\Vesperon]\n\"a\"=\"1\"\n", "a", std::nullopt},
        {"value after other section", V4("[HKEY_CURRENT_USER\\X]\n\"a\"=\"1\"\n"), "a", std::nullopt},
        {"missing key", "REGEDIT4\n", "a", std::nullopt},
        {"missing value", V4("\"b\"=\"1\"\n"), "a", std::nullopt},
        {"later duplicate wins", V4("\"a\"=\"1\"\n\"A\"=\"2\"\n"), "a", "2"},
        {"duplicate sections", V4("\"a\"=\"1\"\n") + kSection + "\n\"a\"=\"2\"\n", "a", "2"},
        {"later non-string wins", V4("\"a\"=\"1\"\n\"a\"=dword:1\n"), "a", std::nullopt},
        {"value deleted", V4("\"a\"=\"1\"\n\"a\"=-\n"), "a", std::nullopt},
        {"key deleted", V4("\"a\"=\"1\"\n[-HKEY_CURRENT_USER\\Software\\Vesperon\\Version 2.1]\n"), "a", std::nullopt},
        {"parent deleted", V4("\"a\"=\"1\"\n[-HKEY_CURRENT_USER\\Software]\n"), "a", std::nullopt},
        {"sibling deleted", V4("\"a\"=\"1\"\n[-HKEY_CURRENT_USER\\Software\\Vesper]\n"), "a", "1"},
        {"key made again", V4("[-HKEY_CURRENT_USER\\Software\\Vesperon]\n") + kSection + "\n\"a\"=\"3\"\n", "a", "3"},
        {"values after a deletion belong nowhere",
         "[-HKEY_CURRENT_USER\\Software\\Vesperon\\Version 2.1]\n\"a\"=\"1\"\n", "a", std::nullopt},
        {"CRLF", "REGEDIT4\r\n\r\n" + kSection + "\r\n\"a\"=\"1\"\r\n", "a", "1"},
        {"CRLF without final break", "REGEDIT4\r\n" + kSection + "\r\n\"a\"=\"1\"", "a", "1"},
        {"byte-order mark", "\xEF\xBB\xBF" + V5("\"a\"=\"1\"\n"), "a", "1"},
        {"comments", V4("; \"a\"=\"9\"\n\"a\"=\"1\"\n; end\n"), "a", "1"},
        {"garbage after string", V4("\"a\"=\"1\" x\n"), "a", std::nullopt},
        {"unterminated string", V4("\"a\"=\"1\n"), "a", std::nullopt},
        {"unterminated name", V4("\"a=\"1\"\n"), "a", std::nullopt},
        {"garbage lines are skipped", V4("hello\n\"a\"=\"1\"\n)(*&\n"), "a", "1"},
        {"broken section line ends the key", V4("[HKEY_CURRENT_USER\n\"a\"=\"1\"\n"), "a", std::nullopt},
        {"NUL byte", V4("\"a\"=\"1\"\n\0"s), "a", std::nullopt},
        {"invalid UTF-8", V4("\"a\"=\"1\"\n\"b\"=\"\xFF\"\n"), "a", std::nullopt},
        {"overlong UTF-8", V4("\"a\"=\"\xC0\xAF\"\n"), "a", std::nullopt},
    };
    for (const FindCase& c : cases) {
        EXPECT_EQ(FindString(c.text, kKey, c.name), c.expected) << c.what;
    }
}

struct SetCase {
    const char* what;
    std::string before;
    std::string name;
    std::string value;
    std::string after;
};

// The key's only value line is replaced in place, with the name written in the case given. A
// broken, non-string, deleted or continued line goes as a whole, continuation lines included. New
// values go after the key's last value in its last section, ahead of trailing blank or comment
// lines. A missing key is added as a new section after a blank line.
TEST(RegTextTest, SetKeepsEveryOtherLineByteForByte) {
    const std::string other = "[HKEY_CURRENT_USER\\Software\\Other]\n\"a\"=\"keep\"\n";
    const std::vector<SetCase> cases = {
        {"new file", "", "sd_task", "1", "REGEDIT4\n\n" + kSection + "\n\"sd_task\"=\"1\"\n"},
        {"blank file", " \n\n", "a", "1", "REGEDIT4\n\n" + kSection + "\n\"a\"=\"1\"\n"},
        {"replace", V4("\"a\"=\"1\"\n\"b\"=\"2\"\n"), "a", "9", V4("\"a\"=\"9\"\n\"b\"=\"2\"\n")},
        {"replace ignoring case", V4("\"A\"=\"1\"\n"), "a", "9", V4("\"a\"=\"9\"\n")},
        {"replace non-string", V4("\"a\"=dword:00000001\n"), "a", "1", V4("\"a\"=\"1\"\n")},
        {"replace broken line", V4("\"a\"=\"1\n"), "a", "1", V4("\"a\"=\"1\"\n")},
        {"replace deletion", V4("\"a\"=-\n"), "a", "1", V4("\"a\"=\"1\"\n")},
        {"replace continued hex", V4("\"a\"=hex(2):31,\\\n  00\n\"b\"=\"2\"\n"), "a", "1",
         V4("\"a\"=\"1\"\n\"b\"=\"2\"\n")},
        {"replace last duplicate only", V4("\"a\"=\"1\"\n\"a\"=\"2\"\n"), "a", "3", V4("\"a\"=\"1\"\n\"a\"=\"3\"\n")},
        {"add to key", V4("\"b\"=\"2\"\n\n") + other, "a", "1", V4("\"b\"=\"2\"\n\"a\"=\"1\"\n\n") + other},
        {"add to key's last section", V4("\"b\"=\"2\"\n") + other + kSection + "\n; note\n", "a", "1",
         V4("\"b\"=\"2\"\n") + other + kSection + "\n\"a\"=\"1\"\n; note\n"},
        {"add after last line without break", V4("\"b\"=\"2\""), "a", "1", V4("\"b\"=\"2\"\n\"a\"=\"1\"\n")},
        {"add after dangling continuation", V4("\"b\"=hex:01,\\"), "a", "1", V4("\"b\"=hex:01,\\\n\n\"a\"=\"1\"\n")},
        {"add key after dangling continuation", "[X]\n\"b\"=hex:01,\\\n", "a", "1",
         "[X]\n\"b\"=hex:01,\\\n\n" + kSection + "\n\"a\"=\"1\"\n"},
        {"add key", "REGEDIT4\n\n" + other, "a", "1", "REGEDIT4\n\n" + other + "\n" + kSection + "\n\"a\"=\"1\"\n"},
        {"add key after blank line", "REGEDIT4\n\n" + other + "\n", "a", "1",
         "REGEDIT4\n\n" + other + "\n" + kSection + "\n\"a\"=\"1\"\n"},
        {"add key to file without break", "REGEDIT4\n\n[X]", "a", "1",
         "REGEDIT4\n\n[X]\n\n" + kSection + "\n\"a\"=\"1\"\n"},
        {"add key after its deletion", V4("\"a\"=\"1\"\n[-HKEY_CURRENT_USER\\Software\\Vesperon]\n"), "a", "2",
         V4("\"a\"=\"1\"\n[-HKEY_CURRENT_USER\\Software\\Vesperon]\n\n") + kSection + "\n\"a\"=\"2\"\n"},
        {"garbage kept", V4("junk\n\"a\"=\"1\"\n"), "a", "2", V4("junk\n\"a\"=\"2\"\n")},
        {"CRLF kept and used", "REGEDIT4\r\n\r\n[X]\r\n\"a\"=\"1\"\r\n", "a", "2",
         "REGEDIT4\r\n\r\n[X]\r\n\"a\"=\"1\"\r\n\r\n" + kSection + "\r\n\"a\"=\"2\"\r\n"},
        {"byte-order mark kept", "\xEF\xBB\xBF" + V5("\"a\"=\"1\"\n"), "a", "2", "\xEF\xBB\xBF" + V5("\"a\"=\"2\"\n")},
        {"escapes", V4(""), "a", R"(x\y"z)",
         V4(R"("a"="x\\y\"z")"
            "\n")},
        {"escaped name", V4(""), "a\"b", "1",
         V4(R"("a\"b"="1")"
            "\n")},
        {"line break as hex(1)", V4(""), "a", "1\t\r\n", V4("\"a\"=hex(1):31,09,0d,0a,00\n")},
        {"invalid UTF-8 as hex(1)", V4(""), "a", "\xE9t\xE9", V4("\"a\"=hex(1):e9,74,e9,00\n")},
        {"UTF-16 hex(1) in version 5", V5(""), "a", "1\n", V5("\"a\"=hex(1):31,00,0a,00,00,00\n")},
    };
    for (const SetCase& c : cases) {
        EXPECT_EQ(SetString(c.before, kKey, c.name, c.value), c.after) << c.what;
        const std::optional<std::string> after = SetString(c.before, kKey, c.name, c.value);
        // A refused write has no text to read back, so only accepted writes get the round-trip
        // check.
        if (after) {
            EXPECT_EQ(FindString(*after, kKey, c.name), c.value) << c.what;
        }
    }
}

TEST(RegTextTest, SetRefusesWhatItCannotReadOrWrite) {
    // Text that cannot be read, here because of a NUL, is never written to.
    EXPECT_EQ(SetString(V4("\"a\"=\"1\"\n\0"s), kKey, "a", "2"), std::nullopt);
    EXPECT_EQ(SetString(V4("\"a\"=\"\xFF\"\n"), kKey, "a", "2"), std::nullopt);
    // Version 5 keeps strings as UTF-16: bytes that are not UTF-8 have no place there.
    EXPECT_EQ(SetString(V5(""), kKey, "a", "\xE9"), std::nullopt);
    // A name with a line break cannot be written and is refused.
    EXPECT_EQ(SetString(V4(""), kKey, "a\nb", "1"), std::nullopt);
}

// regedit on the other platform exports UTF-16LE with a byte-order mark. The bytes below are made
// by hand: ASCII text spread to two bytes a character, everything else spelt out unit by unit.
std::string Wide(std::string_view ascii) {
    // Spreads ASCII text to UTF-16LE by appending a zero byte after each character. The EXPECT_LT
    // catches non-ASCII input, which would need more than this.
    std::string bytes;
    for (char c : ascii) {
        EXPECT_LT(static_cast<unsigned char>(c), 0x80u) << "spell non-ASCII text out by hand";
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}
// The little-endian byte-order mark; kExport16 below is that mark followed by the version 5 header
// and the settings section in UTF-16.
const std::string kBom16 = "\xFF\xFE";
const std::string kUUmlaut16 = "\xFC\x00"s;       // ü, U+00FC
const std::string kSharpS16 = "\xDF\x00"s;        // ß, U+00DF
const std::string kSun16 = "\xE5\x65"s;           // 日, U+65E5
const std::string kGrin16 = "\x3D\xD8\x00\xDE"s;  // 😀, U+1F600 as the surrogate pair D83D DE00
const std::string kExport16 = kBom16 + Wide("Windows Registry Editor Version 5.00\r\n\r\n" + kSection + "\r\n");

// A well-formed file that lacks the key is still readable. Damage anywhere makes IsReadable false
// and every value missing: an odd byte count, a lone or cut surrogate, a NUL character, no
// byte-order mark, or a big-endian mark. A UTF-16 file with a REGEDIT4 header is still read.
TEST(RegTextTest, ReadsUtf16ExportsWithAByteOrderMark) {
    struct Case {
        const char* what;
        std::string text;
        std::string name;
        std::optional<std::string> expected;
        bool readable = true;
    };
    const std::vector<Case> cases = {
        {"ASCII value", kExport16 + Wide("\"sd_task\"=\"2\"\r\n"), "sd_task", "2"},
        {"12-hour time", kExport16 + Wide("\"sd_time\"=\"10:30:00 PM\"\r\n"), "sd_time", "10:30:00 PM"},
        {"Latin letters", kExport16 + Wide("\"a\"=\"Gr") + kUUmlaut16 + kSharpS16 + Wide("e\"\r\n"), "a",
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"CJK", kExport16 + Wide("\"a\"=\"") + kSun16 + Wide("\"\r\n"), "a", "\xE6\x97\xA5"},
        {"surrogate pair", kExport16 + Wide("\"a\"=\"x") + kGrin16 + Wide("y\"\r\n"), "a", "x\xF0\x9F\x98\x80y"},
        {"non-ASCII name", kExport16 + Wide("\"") + kUUmlaut16 + Wide("\"=\"1\"\r\n"), "\xC3\xBC", "1"},
        {"hex(2) as regedit writes it", kExport16 + Wide("\"a\"=hex(2):31,00,fc,00,00,00\r\n"), "a", "1\xC3\xBC"},
        {"other key",
         kBom16 + Wide("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\X]\r\n"
                       "\"a\"=\"1\"\r\n"),
         "a", std::nullopt, true},
        {"no final line break", kExport16 + Wide("\"a\"=\"1\""), "a", "1"},
        {"REGEDIT4 header", kBom16 + Wide("REGEDIT4\n\n" + kSection + "\n\"a\"=\"4\"\n"), "a", "4"},
        {"byte-order mark only", kBom16, "a", std::nullopt, true},
        // Damaged: every value reads as missing.
        {"odd byte count", kExport16 + Wide("\"a\"=\"1\"\r\n") + "\n", "a", std::nullopt, false},
        {"lone high surrogate", kExport16 + Wide("\"a\"=\"1\"\r\n\"b\"=\"") + "\x3D\xD8" + Wide("\"\r\n"), "a",
         std::nullopt, false},
        {"lone low surrogate", kExport16 + Wide("\"a\"=\"1\"\r\n\"b\"=\"") + "\x00\xDE"s + Wide("\"\r\n"), "a",
         std::nullopt, false},
        {"surrogate pair cut at the end", kExport16 + Wide("\"a\"=\"1\"\r\n") + "\x3D\xD8", "a", std::nullopt, false},
        {"NUL character", kExport16 + Wide("\"a\"=\"1\"\r\n") + "\0\0"s, "a", std::nullopt, false},
        {"UTF-16 without a byte-order mark", Wide("REGEDIT4\n\n" + kSection + "\n\"a\"=\"1\"\n"), "a", std::nullopt,
         false},
        {"big-endian", "\xFE\xFF"s + "\0R\0E\0G"s, "a", std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindString(c.text, kKey, c.name), c.expected) << c.what;
        EXPECT_EQ(IsReadable(c.text), c.readable) << c.what;
    }
}

// A write into such a file keeps every other line, and the file becomes UTF-8 without a byte-order mark.
TEST(RegTextTest, SetIntoAUtf16ExportWritesItBackAsUtf8) {
    // The same foreign section in UTF-16 and in UTF-8, so the expected output shows it converted
    // without change.
    const std::string other16 = Wide("[HKEY_CURRENT_USER\\Software\\Other]\r\n\"x\"=\"") + kUUmlaut16 + kGrin16 +
                                Wide("\"\r\n\"y\"=hex(2):31,00,00,00\r\n\r\n");
    const std::string other8 =
        "[HKEY_CURRENT_USER\\Software\\Other]\r\n\"x\"=\"\xC3\xBC\xF0\x9F\x98\x80\"\r\n"
        "\"y\"=hex(2):31,00,00,00\r\n\r\n";
    const std::string head16 = kBom16 + Wide("Windows Registry Editor Version 5.00\r\n\r\n") + other16;
    const std::string head8 = "Windows Registry Editor Version 5.00\r\n\r\n" + other8;
    // Because the header says version 5, hex(1) is written as UTF-16LE: ü becomes fc,00, the line
    // break 0a,00, then a 00,00 terminator. A file holding only a byte-order mark is treated as
    // empty and gets a fresh REGEDIT4 text.
    const std::vector<SetCase> cases = {
        {"replace", head16 + Wide(kSection + "\r\n\"sd_task\"=\"2\"\r\n\"b\"=\"") + kSun16 + Wide("\"\r\n"), "sd_task",
         "3", head8 + kSection + "\r\n\"sd_task\"=\"3\"\r\n\"b\"=\"\xE6\x97\xA5\"\r\n"},
        {"add to key", head16 + Wide(kSection + "\r\n\"b\"=\"1\"\r\n"), "sd_task", "\xC3\xBC",
         head8 + kSection + "\r\n\"b\"=\"1\"\r\n\"sd_task\"=\"\xC3\xBC\"\r\n"},
        {"add key", head16, "sd_task", "1", head8 + kSection + "\r\n\"sd_task\"=\"1\"\r\n"},
        {"line break as UTF-16 hex(1), as the header says", head16, "a", "\xC3\xBC\n",
         head8 + kSection + "\r\n\"a\"=hex(1):fc,00,0a,00,00,00\r\n"},
        {"byte-order mark only", kBom16, "sd_task", "1", "REGEDIT4\n\n" + kSection + "\n\"sd_task\"=\"1\"\n"},
    };
    for (const SetCase& c : cases) {
        const std::optional<std::string> after = SetString(c.before, kKey, c.name, c.value);
        EXPECT_EQ(after, c.after) << c.what;
        if (!after) continue;
        EXPECT_EQ(FindString(*after, kKey, c.name), c.value) << c.what;
    }
    // What cannot be read is not written to.
    for (const std::string& damaged : {kExport16 + "\n", kExport16 + "\x00\xDE"s, kExport16 + "\0\0"s}) {
        EXPECT_EQ(SetString(damaged, kKey, "a", "1"), std::nullopt);
    }
}

// The settings file reader takes no file over kMaxExportSize: a larger result would be written and
// then read as damaged, losing every value in it.
TEST(RegTextTest, SetRefusesAResultLargerThanTheReaderTakes) {
    // The value goes between the two quotes, so a value of room ASCII bytes brings the file to
    // exactly kMaxExportSize.
    const std::string head = V4("\"a\"=\"\"\n");            // "a" set to "" ...
    const std::size_t room = kMaxExportSize - head.size();  // ... leaves this much for its text
    // V4(";" + n semicolons + "\n") adds n + 2 bytes to V4(""), so n = kMaxExportSize -
    // V4("").size() - 2 makes the text exactly the limit.
    const std::string full = V4(";" + std::string(kMaxExportSize - V4("").size() - 2, ';') + "\n");
    ASSERT_EQ(full.size(), kMaxExportSize);
    EXPECT_TRUE(IsReadable(full));
    EXPECT_FALSE(IsReadable(full + ";"));
    struct Case {
        const char* what;
        std::string before;
        std::string value;
        bool written;
    };
    // Line breaks force hex(1), where each byte costs about three characters, so half the limit in
    // newlines far exceeds it. Any value added to the full file pushes it over.
    const std::vector<Case> cases = {
        {"exactly the limit", head, std::string(room, 'x'), true},
        {"one byte over", head, std::string(room + 1, 'x'), false},
        {"a huge value into an empty file", "", std::string(2 * kMaxExportSize, 'x'), false},
        {"a huge value as hex(1)", "", std::string(kMaxExportSize / 2, '\n'), false},
        {"a small value into a full file", full, "1", false},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> after = SetString(c.before, kKey, "a", c.value);
        EXPECT_EQ(after.has_value(), c.written) << c.what;
        if (after) {
            EXPECT_EQ(after->size(), kMaxExportSize) << c.what;
            // EXPECT_TRUE is used instead of EXPECT_EQ so that a failure does not print the
            // megabyte-sized strings.
            EXPECT_TRUE(FindString(*after, kKey, "a") == c.value) << c.what;  // not printed: a megabyte
        }
    }
}

TEST(RegTextTest, LongHexValuesWrapLikeRegedit) {
    // 300 newlines force a hex(1) value. No output line may exceed 80 characters, so it must wrap
    // over more than ten continued lines and still read back whole.
    const std::string value(300, '\n');
    const std::optional<std::string> text = SetString("", kKey, "a", value);
    ASSERT_TRUE(text);
    std::size_t start = 0;
    int lines = 0;
    while (start < text->size()) {
        const std::size_t end = text->find('\n', start);
        EXPECT_LE(end - start, 80u);
        start = end + 1;
        ++lines;
    }
    EXPECT_GT(lines, 10);
    EXPECT_EQ(FindString(*text, kKey, "a"), value);
}

// Random writes into a file full of other people's lines: every value reads back as last set and
// the foreign lines stay.
TEST(RegTextTest, RandomWritesReadBack) {
    // The fixed seed 7 makes the 500 writes repeat identically on every run.
    std::mt19937 random(7);
    const std::vector<std::string> names = {"sd_time", "SD_TIME", "sd_task", "opt_warn", "x y", "q\"uote", ""};
    const std::vector<std::string> values = {"1", "0", "", " 1 ", "10:30:00 PM", "a\\b", "\"", "1\r\n", "\xFF"};
    std::string text =
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Keep]\r\n"
        "\"sd_time\"=\"other\"\r\n";
    std::map<std::string, std::string> expected;
    for (int i = 0; i < 500; ++i) {
        const std::string& name = names[random() % names.size()];
        const std::string& value = values[random() % values.size()];
        const std::optional<std::string> next = SetString(text, kKey, name, value);
        // The file has a version 5 header, so the invalid byte can never be written and nothing is
        // recorded for it.
        if (value == "\xFF") {  // not writable into a version 5 file
            EXPECT_FALSE(next);
            continue;
        }
        ASSERT_TRUE(next);
        text = *next;
        // Names match case-blind, so expectations are kept under the lowercase name; "SD_TIME" and
        // "sd_time" overwrite the same entry.
        std::string folded = name;
        for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        expected[folded] = value;
        // After each write, every value set so far must still read back as last set.
        for (const auto& [n, v] : expected) EXPECT_EQ(FindString(text, kKey, n), v);
    }
    // The foreign Keep section's own sd_time must survive all the writes to the settings key.
    EXPECT_EQ(FindString(text, "HKEY_CURRENT_USER\\Keep", "sd_time"), "other");
    // The starting text uses CRLF, so a "\n\n" could only appear if some added line used a bare
    // LF.
    EXPECT_EQ(text.find("\n\n"), std::string::npos) << "line ends stay CRLF";
}

}  // namespace
}  // namespace vesperon::regtext
