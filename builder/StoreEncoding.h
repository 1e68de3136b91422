#pragma once
#include "framework/CodePage.h"
#include "framework/TextDecoding.h"

// The project store's encoding. The profile functions read and write a store in the
// ANSI code page unless it starts with a UTF-16 byte-order mark, and keep such a file in
// UTF-16. So a store stays ANSI (an older builder's store keeps its bytes) while every
// value written fits that code page; the first value that does not turns the whole store
// into UTF-16 (little-endian, with its mark), which it stays from then on.
enum StoreAction {
    STORE_WRITE_AS_IS,          // the profile functions keep the store's own encoding
    STORE_CONVERT_TO_UTF16,     // rewrite the ANSI store as UTF-16 first, then write
};

// `encoding` is that of the store's bytes (TEXT_ANSI for a store not yet written).
StoreAction ChooseStoreAction(TextEncoding encoding, bool valueFitsCodePage);

// The bytes of an ANSI store as UTF-16 little-endian with its mark, line for line:
// counted and written as the conversions of Utf8.h do, in bytes.
int AnsiStoreAsUtf16(const char* bytes, int length, const AnsiCodePage& ansi, char* out,
                     int capacity);
