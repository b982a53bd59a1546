#pragma once
// Data in RTF and HTML output. Names, notes and remarks are inserted into
// markup, so each is escaped for the output kind before it is formatted.
// The template's markup strings that the program or the kernel put into
// such texts (around marks, bold remark parts, notes) must survive that:
// texts are built with placeholders, one control byte per markup key, and
// the placeholders become the template's markup after escaping.
#include <array>
#include <string>
#include <string_view>

#include "print/print_settings.h"
#include "print/print_template.h"

namespace vemo {

// The placeholder of a markup key: one byte between 0x0E and 0x19, which
// no printed text holds (tabs, line and page breaks lie below them).
char MarkupPlaceholder(Markup key);
// The placeholder, or "" when the template leaves the key empty, so that
// whoever builds the text sees the same emptiness as the markup.
std::string PlaceholderFor(PrintTemplate const& print_template, Markup key);

// HTM: & < > " as entities, a line break as <br>. RTF: \ { } escaped, a
// line break as \line. Other control characters as "?" in both. TXT and
// WIN: unchanged. Placeholders pass.
std::string EscapeForKind(std::string_view text, OutputKind kind);
// Every placeholder becomes its markup string; a pair whose two strings
// are set always nests (see the definition).
std::string ExpandPlaceholders(std::string_view text,
                               std::array<std::string, kMarkupCount> const& markup);
// The last step of an RTF line: every byte of 0x80 and above as \'hh, so
// that the file is plain 7-bit RTF whatever reads it.
std::string RtfEncodeHighBytes(std::string_view text);

}  // namespace vemo
