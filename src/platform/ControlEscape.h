#pragma once

// The control character a C-style escape letter stands for ("n" for a line feed, "t" for a
// tab, and a, b, f, r, v), or 0 for any other letter. The profile's values and the replacement
// text of a regular-expression search both take these, each with escapes of its own beside them.
constexpr char controlEscape(char letter) {
    switch (letter) {
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'v':
        return '\v';
    default:
        return 0;
    }
}
