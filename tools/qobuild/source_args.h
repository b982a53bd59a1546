#pragma once
// The tokens of one source line after its keyword, as the compiler's
// statements take them apart. Internal to the text source compiler.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "qobuild/source_lexer.h"
#include "writer/timetable_model.h"

namespace qo::textsource {

class Compiler;

// Positional words and texts in order, options (key=value) by key.
// Finish() refuses what was not used.
class Args {
 public:
  Args(Compiler& c, Line const& line, std::string what, size_t first = 1);

  bool More() const { return next_ < positional_.size(); }
  bool NextIsText() const { return More() && positional_[next_].kind == Token::Kind::kText; }
  Token const& Next(std::string const& role);
  std::string Word(std::string const& role);
  // Every text from here on, converted once to check it; none gives an
  // empty LangText unless required.
  writer::LangText Texts(std::string const& role, bool required);
  std::optional<std::string> Option(std::string const& key);
  void Finish();
  int line() const { return line_.number; }

 private:
  Compiler& c_;
  Line const& line_;
  std::string what_;
  std::vector<Token> positional_;
  std::map<std::string, std::string> options_;
  size_t next_ = 0;
};

}  // namespace qo::textsource
