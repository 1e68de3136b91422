// The uninstall record: what an installation adds reads back in order, kept once, and a
// stored text out of form is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/install/UninstallRecord.h"
#include "tests/text/TestText.h"

namespace {

// Flattens a record into lines such as "P|Demo", kind and value together, so that one comparison
// covers kinds, values and order.
std::vector<std::string> Items(const UninstallRecord& record) {
    std::vector<std::string> items;
    RecordReader reader(record);
    char kind;
    String value;
    while (reader.Next(kind, value)) items.push_back(std::string(1, kind) + "|" + Utf8(value));
    return items;
}

TEST(UninstallRecord, ItemsReadBackInOrderEachOnce) {
    UninstallRecord record;
    record.Add(RECORD_PRODUCT, "Demo");
    record.Add(RECORD_DESTINATION, "C:\\Some Folder\\Demo");
    record.Add(RECORD_FILE, "C:\\Some Folder\\Demo\\license.txt");
    record.Add(RECORD_FILE, "C:\\Some Folder\\Demo\\Demo.exe");
    // A shipped license.txt replaces the text written before it: one file, once.
    record.Add(RECORD_FILE, "c:\\some folder\\demo\\LICENSE.TXT");
    record.Add(RECORD_SHORTCUT, "C:\\users\\u\\Desktop\\Demo.lnk");
    record.Add(RECORD_SERVER, "C:\\Some Folder\\Demo\\tool.dll");
    // The same path under another kind is another item.
    record.Add(RECORD_FILE, "C:\\Some Folder\\Demo\\tool.dll");
    std::vector<std::string> expected = {
        "P|Demo", "D|C:\\Some Folder\\Demo", "F|C:\\Some Folder\\Demo\\license.txt",
        "F|C:\\Some Folder\\Demo\\Demo.exe", "L|C:\\users\\u\\Desktop\\Demo.lnk",
        "R|C:\\Some Folder\\Demo\\tool.dll", "F|C:\\Some Folder\\Demo\\tool.dll"};
    EXPECT_EQ(expected, Items(record));
    EXPECT_TEXT_EQ("Demo", record.Find(RECORD_PRODUCT));
    // A kind that was never added gives an empty text, not an error.
    EXPECT_TEXT_EQ("", record.Find(RECORD_MENU_FOLDER));

    UninstallRecord copy;
    // The Utf8Text is a named variable because the pointer handed to FromText on the next line
    // points into it.
    Utf8Text text(record.GetText());
    ASSERT_TRUE(copy.FromText(text.c_str(), text.Length()));
    EXPECT_EQ(expected, Items(copy));
}

// A good text is the exact first line, then lines of a known capital letter, one space, a value
// and \r\n. No items, or an empty value, are still in form. A last line without its \r\n is
// refused, which catches a text cut short, and so are a tab or a zero byte inside a value.
TEST(UninstallRecord, TextOutOfFormIsRefused) {
    const std::string header = "Tarnwick uninstall record 1\r\n";
    const struct {
        std::string text;
        bool accepted;
    } cases[] = {
        {header, true},
        {header + "F C:\\a\r\n", true},
        {header + "F \r\n", true},
        {"", false},
        {"Tarnwick uninstall record 2\r\nF C:\\a\r\n", false},
        {header + "F C:\\a", false},
        {header + "F C:\\a\n", false},
        {header + "FC:\\a\r\n", false},
        {header + "f C:\\a\r\n", false},
        {header + "F C:\\a\tb\r\n", false},
        {header + std::string("F C:\\a\0b\r\n", 10), false},
        {header + "F C:\\a\r\nR", false},
        {header + "F C:\\\xE8\xAA\xAC\r\n", true},   // UTF-8
        {header + "F C:\\\xFC\r\n", false},            // not UTF-8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        UninstallRecord record;
        // The length is passed along, so a zero byte inside the text reaches the parser instead of
        // ending the text early.
        EXPECT_EQ(c.accepted, record.FromText(c.text.data(), (int)c.text.size()));
        if (!c.accepted) {
            // Refusal is all or nothing. With "F C:\a" in form and a lone R after it, the first
            // item must not stay behind: the record reads as a new one, header only.
            EXPECT_EQ(header, Utf8(record.GetText()));
        }
    }
}

}  // namespace
