/*
 * Cuts a source into lines and tokens and groups the lines into statements. SplitStatements walks
 * the text once, gives each line to a LineLexer, and looks at the line's first character to decide
 * whether it opens a statement or joins the one above. Lines without tokens are dropped, so each
 * Line in the result has at least one token, and the statement compilers rely on that when they
 * read tokens[0].
 */
#include "qobuild/source_lexer.h"

#include "qobuild/text_source.h"

namespace qo::textsource {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Holds one position, i_, which Quoted and Bare move past the token they read. It keeps a view of
// the line and a reference to the file name, so both must outlive it.
class LineLexer {
 public:
  LineLexer(std::string_view line, int number, std::string const& file)
      : s_(line), number_(number), file_(file) {}

  std::vector<Token> Tokens() {
    std::vector<Token> tokens;
    for (;;) {
      while (i_ < s_.size() && IsBlank(s_[i_])) ++i_;
      // A '#' starts a remark only where a token could start; inside a word, as in a#b, it is an
      // ordinary character.
      if (i_ == s_.size() || s_[i_] == '#') break;
      if (s_[i_] == '"') {
        Token t;
        t.kind = Token::Kind::kText;
        t.value = Quoted();
        tokens.push_back(std::move(t));
      } else {
        tokens.push_back(Bare());
      }
      RefuseControls(tokens.back());
      if (i_ < s_.size() && !IsBlank(s_[i_]))
        Fail("put a blank between a text and what follows it");
    }
    return tokens;
  }

 private:
  [[noreturn]] void Fail(std::string const& why) {
    throw SourceError(file_ + ":" + std::to_string(number_) + ": " + why);
  }

  // Names and remarks hold printable characters only: a control character
  // is a slip of the editor at best, and programs that show the timetable
  // give some of them meanings of their own (markup in print).
  void RefuseControls(Token const& t) {
    for (std::string const* part : {&t.key, &t.value}) {
      for (char c : *part) {
        auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so UTF-8 letters are accepted, while a tab inside a quoted text
        // is refused.
        if (byte >= 0x20 && byte != 0x7F) continue;
        static constexpr char kHex[] = "0123456789ABCDEF";
        Fail(std::string(t.kind == Token::Kind::kText || t.quoted ? "a text" : "a word") +
             " holds the control character 0x" + kHex[byte >> 4] + kHex[byte & 15]);
      }
    }
  }

  std::string Quoted() {
    ++i_;
    std::string out;
    while (i_ < s_.size() && s_[i_] != '"') {
      // Only a quote and a backslash can be escaped; any other backslash stays in the text as
      // written.
      if (s_[i_] == '\\' && i_ + 1 < s_.size() && (s_[i_ + 1] == '"' || s_[i_ + 1] == '\\')) ++i_;
      out.push_back(s_[i_++]);
    }
    if (i_ == s_.size()) Fail("unterminated text (a text ends with \" on the same line)");
    ++i_;
    return out;
  }

  Token Bare() {
    size_t start = i_;
    while (i_ < s_.size() && !IsBlank(s_[i_]) && s_[i_] != '"') ++i_;
    std::string word(s_.substr(start, i_ - start));
    Token t;
    size_t eq = word.find('=');
    // A word that starts with '=' is no option. The split is at the first '=', so a=b=c has the
    // key a and the value b=c.
    if (eq == std::string::npos || eq == 0) {
      if (i_ < s_.size() && s_[i_] == '"') Fail("put a blank between a word and a text");
      t.value = std::move(word);
      return t;
    }
    t.kind = Token::Kind::kOption;
    t.key = word.substr(0, eq);
    t.value = word.substr(eq + 1);
    if (t.value.empty() && i_ < s_.size() && s_[i_] == '"') {
      t.value = Quoted();
      // Tells key="" from a bare key=, as both have an empty value.
      t.quoted = true;
    } else if (i_ < s_.size() && s_[i_] == '"') {
      Fail("put a blank between a word and a text");
    }
    return t;
  }

  std::string_view s_;
  int number_;
  std::string const& file_;
  size_t i_ = 0;
};

}  // namespace

std::vector<Statement> SplitStatements(std::string_view text, std::string const& file_name) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
  std::vector<Statement> statements;
  int number = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    // Left in place, the '\r' of a CRLF line would become part of a token and be refused as a
    // control character.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    Line line;
    line.number = number;
    line.tokens = LineLexer(raw, number, file_name).Tokens();
    if (line.tokens.empty()) continue;
    // raw[0] exists here because the line has produced a token.
    if (IsBlank(raw[0])) {
      if (statements.empty()) {
        throw SourceError(
            file_name + ":" + std::to_string(number) +
            ": an indented line belongs to the statement above it, but there is none");
      }
      statements.back().body.push_back(std::move(line));
    } else {
      statements.push_back({std::move(line), {}});
    }
  }
  return statements;
}

}  // namespace qo::textsource
