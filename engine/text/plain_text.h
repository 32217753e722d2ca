// The plain text of a TEXT or an MTEXT string, already decoded to UTF-8: the
// characters a reader sees, with the formatting codes of the string taken
// out, on one line, as ezdxf's plain_text() gives them.
#pragma once

#include <string>
#include <string_view>

namespace vernolak {

// The plain text of a TEXT (or ATTRIB) string: caret codes (^J, ^I, "^ "
// for the caret itself ...) decoded, line ends dropped, carets at the end
// dropped, %%c %%d %%p as the diameter, degree and plus-minus signs, %%k
// %%o %%u (strokes) taken out; every other character as it is.
std::string PlainTextOfText(std::string_view text);

// The plain text of an MTEXT string (its chunks already joined): caret codes
// decoded; \P (paragraph), \N (column) and line breaks each one blank, so
// that the text stays on one line; \~ a blank; \\ \{ \} the character;
// braces and the codes \L \l \O \o \K \k \X taken out, as is each code with
// arguments up to its ';' (\A1; \C1; \H2x; \fArial|b0; ...) but for \S,
// whose fraction stays as written (\S1/2; gives 1/2); %%c %%d %%p as the
// signs; a code without its ';' stays as written. A carriage return or NUL
// byte that a caret code makes is dropped. Linear in the length of text.
std::string PlainTextOfMText(std::string_view text);

}  // namespace vernolak
