/*
 * Looks up an explanation by using the error code directly as the index into a constant table,
 * with no search and no code stored beside the text. The position of an entry is therefore what
 * ties it to its code: code 12h is index 18, the nineteenth entry. The hexadecimal number written
 * inside a text is only part of the wording and isn't compared with the position. Unused codes
 * need their placeholder entries, because leaving one out would move all later texts down by one
 * code.
 */
#include "assembler/ErrorCatalogue.h"

#include <array>

namespace {

// One entry per code, in code order; codes without an explanation read "Undefined Error"
// followed by the code.
constexpr std::array<const char*, ErrorCatalogue::kEntryCount> kEntries = {
    "\rUndefined Error00",
    "\rUndefined Error01",
    "\rUndefined Error02",
    "\rUndefined Error03",
    "\rUndefined Error04",
    "\rUndefined Error05",
    "\rUndefined Error06",
    "\rUndefined Error07",
    "\rUndefined Error08",
    "\rUndefined Error09",
    "\r0Ah = Error opening Lib File.\r KELTO can not find the library file wanted.  The lib file "
    "should either be\r in the current directory or pointed to by the LIB= environment string",
    "\r0Bh  = 'Error reading from Lib File'\r  The wanted library file is either corrupt or not a "
    "valid KELTO lib file.",
    "\r0Ch  = 'Include file not found'\r  The specified included file could not be found. The inc "
    "file should either\r  be in the current directory, pointed to by the INCLUDE= environment "
    "string,\r  or specified with the /I{} command line parameter.",
    "\r0Dh  = 'Include filename needed'\r  Specify a filename after the include keyword",
    "\rUndefined Error0E",
    "\rUndefined Error0F",
    "\rUndefined Error10",
    "\rUndefined Error11",
    "\r12h  = 'Unexpected end of line'\r  Most of the time, KELTO has found a string that doesn't "
    "have the closing\r  mark of a single or double quote.",
    "\rUndefined Error13",
    "\rUndefined Error14",
    "\rUndefined Error15",
    "\rUndefined Error16",
    "\rUndefined Error17",
    "\r18h  = 'End of file before .END'\r  All source files, including include files need to have "
    "a line with the .end\r  as the last assembled line.",
    "\rUndefined Error19",
    "\r1Ah  = 'Segment near (or at) 64k limit'\r  Most of the time this means you are trying to "
    "create a .COM file that is\r  larger than 64k.",
    "\r1Bh  = 'Block nesting error'\r  Used with in INCLUDE file nesting.  You can only have ten "
    "(10) include files\r  nested at once.",
    "\rUndefined Error1C",
    "\r1Dh  = Unknown type specifier.",
    "\r1Eh  = 'Redefinition of symbol'\r  You have a symbol with the same name as a previously "
    "defined symbol.\r  Remember that all KELTO symbols are NOT case sensitive.",
    "\rUndefined Error1F",
    "\r20h  = 'Phase error between passes  (+|-difference)'\r  (prints this message on the first "
    "occurance only)",
    "\r21h  = 'Symbol not defined'\r  KELTO has found a symbol that you have not defined. Check "
    "your spelling of\r  the symbol",
    "\r22h  = 'Syntax error'\r  Is a general syntax error.",
    "\r23h  = 'Type illegal in context'\r  You have tried to use an operand that is either the "
    "wrong size or most\r  likely the wrong type.",
    "\rUndefined Error24",
    "\rUndefined Error25",
    "\rUndefined Error26",
    "\rUndefined Error27",
    "\r28h  = 'forward reference illegal'\r  You have used a forward reference in an EQUate line.  "
    "All EQUates must be\r  constant or previously declared symbols.",
    "\rUndefined Error29",
    "\rUndefined Error2A",
    "\rUndefined Error2B",
    "\rUndefined Error2C",
    "\rUndefined Error2D",
    "\r2Eh  = 'operand expected'",
    "\rUndefined Error2F",
    "\rUndefined Error30",
    "\rUndefined Error31",
    "\rUndefined Error32",
    "\rUndefined Error33",
    "\r34h  = operand must have size\r  Use a size specifier, such as, BYTE or WORD",
    "\rUndefined Error35",
    "\r36h  = 'only one operand allowed'\r  You have tried to put too many symbols in an "
    "expression.",
    "\rUndefined Error37",
    "\r38h  = 'operand expected'",
    "\rUndefined Error39",
    "\rUndefined Error3A",
    "\rUndefined Error3B",
    "\rUndefined Error3C",
    "\rUndefined Error3D",
    "\rUndefined Error3E",
    "\rUndefined Error3F",
    "\rUndefined Error40",
    "\rUndefined Error41",
    "\r42h  = 'improper operand type'\r  Mostly used in DB and DW lines.",
    "\r43h  = 'jump out of range by ????? bytes'\r  Specifies that you have used a short jump "
    "where a long one is needed.",
    "\rUndefined Error44",
    "\rUndefined Error45",
    "\rUndefined Error46",
    "\rUndefined Error47",
    "\rUndefined Error48",
    "\rUndefined Error49",
    "\rUndefined Error4A",
    "\rUndefined Error4B",
    "\rUndefined Error4C",
    "\rUndefined Error4D",
    "\rUndefined Error4E",
    "\rUndefined Error4F",
    "\rUndefined Error50",
    "\rUndefined Error51",
    "\rUndefined Error52",
    "\r53h  = 'for use in .COM files only'",
    "\r54h  = 'forward reference needs override or far'\r  Used with PROC FAR",
    "\r55h  = 'illegal value for DUP count'\r  Supply a smaller dup count",
    "\r56h     not specified",
    "\r57h  = 'PROC nesting too deep'\r  Only ten (10) nesting levels",
    "\rUndefined Error58",
    "\rUndefined Error59",
    "\r5Ah  = '.START must be at 100h for .COM files'\r  .start must be before any other "
    "instructions",
    "\rUndefined Error5B",
    "\r5Ch  = 'Undefined DUP used before this location'\r  You have used an Undefined DUP ( dup "
    "count,? ) line before this location and\r  the data is not in phase",
    "\rUndefined Error5D",
    "\rUndefined Error5E",
    "\rUndefined Error5F",
    "\r60h  = 'wrong length for override value'\r  Most likely used the wrong segment register",
    "\rUndefined Error61",
    "\r62h  = 'Forward direction only'\r  Only use a forward direction with ORG",
    "\rUndefined Error63",
    "\rUndefined Error64",
    "\rUndefined Error65",
    "\rUndefined Error66",
    "\rUndefined Error67",
    "\rUndefined Error68",
    "\rUndefined Error69",
    "\r6Ah  = 'Open PROC (needed ENDP)'\r  Need to supply an ENDP with every PROC",
    "\rUndefined Error6B",
    "\rUndefined Error6C",
    "\rUndefined Error6D",
    "\rUndefined Error6E",
    "\rUndefined Error6F",
    "\rUndefined Error70",
    "\rUndefined Error71",
    "\rUndefined Error72",
    "\r73h  = 'Too many user symbols (1100 max (13 bytes each))'\r  You have used up the symbol "
    "space.",
    "\r74h  = 'Diagnostic: Specify (d)word or byte operation'\r  Need size: Byte or Word or Dword "
    "specification",
    "\r75h  = 'ENDP without PROC'\r  Found ENDP without a valid PROC. KELTO Probably found error "
    "with PROC line.",
    "\r76h  = 'Diagnostic: Could use JMPS or JMP SHORT'\r  Simply change a long jump to a short "
    "jump by adding the short keyword.\r  (jmp  short there)",
    "\r77h  = 'NEAR or FAR expected'\r  Need a type specifier with the PROC keyword",
    "\r78h  = 'Data too long'\r  Most likely you are putting an immed16 into a DB",
    "\r79h  = 'Illegal size for stack'\r  Stack size can only be 64 bytes to 65534 bytes long.",
    "\r7Ah  = 'Not allowed in COM file'\r  You have used a function that can not be used in a .COM "
    "file.\r- Can not use .DATA\r- Other items specified in this documentation",
    "\r7Bh  = 'Symbol not found in Lib File'\r  You have tried to call an external proc not found "
    "in the specified library.",
    "\r7Ch  = 'Need .MODEL [type]'\r  Specify .tiny or .small",
    "\r7Dh  = 'Symbol needs 186'",
    "\r7Eh  = 'Symbol needs 286'",
    "\r7Fh  = 'Symbol needs 286P'",
    "\r80h  = 'Symbol needs 386'",
    "\r81h  = 'Symbol needs 386P'",
    "\r82h  = 'Symbol needs 486'",
    "\r83h  = 'Symbol needs 586+ (Pentium/Pro/II/III)'",
    "\r84h  = 'Symbol needs .87'",
    "\r85h  = 'Symbol needs .187'",
    "\r86h  = 'Symbol needs .287'",
    "\r87h  = 'Symbol needs .387'",
    "\rUndefined Error88",
    "\r89h  = 'Only read first 65535 bytes of include file'\r  Include files can be only 65535 "
    "bytes in size",
    "\r8Ah  = 'Can not use ret as 'exit code' in .klo'\r  You must use .exit or define your own "
    "exit code",
    "\r8Bh  = 'Can not use ret if '.start' used'\r  The .start system macro changes the Stack "
    "segment.\r  Therefore you can not use the PSP:[00] ret trick.",
    "\r8Ch  = 'Error with Lib File'\r  The wanted library file is either corrupt or not a valid "
    "KELTO lib file.",
    "\rUndefined Error8D",
};

} // namespace

// Gives a non-empty text for each code in the range, including the codes without an explanation,
// which yield their "Undefined Error" placeholder. An empty result therefore means that the code
// lies outside the table, not that it is merely unexplained. Code 0 is an ordinary index here and
// returns the text ending in "00". The text comes back with its leading carriage return and its
// inner ones, and placeholders such as the question marks of 43h are not filled in, so any layout
// or substitution is left to the caller.
QByteArray ErrorCatalogue::entry(int code) {
    // Both ends are checked because std::array's operator[] does no range check of its own and a
    // negative code would turn into a huge index in the cast below. The last code is itself valid:
    // 8Dh is 141 and the table has 142 entries, so 141 passes and 142 gives the empty result. When
    // a code is added at the end, kLastCode has to grow with the table. Too many entries for the
    // size don't compile, but too few do, and the remaining pointers are then null.
    if (code < 0 || code > kLastCode)
        return {};
    // The byte array takes its own copy of the text up to the terminating zero, so a caller may
    // change the result without touching the table. Long texts are written as several adjacent
    // literals, which the compiler joins into one entry; only a comma starts the next. A comma
    // lost between two entries would still compile, merge both texts under the first code and
    // shift those that follow.
    return QByteArray(kEntries[static_cast<std::size_t>(code)]);
}
