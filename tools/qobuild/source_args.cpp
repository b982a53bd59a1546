/*
 * Sorts the tokens of one line into positional ones, read in order behind a cursor, and options,
 * removed from a map as they are taken. A statement draws what it knows with Next, Word, Texts and
 * Option and then calls Finish, so a surplus word or a misspelt option ends in an error naming the
 * line.
 */
#include "qobuild/source_args.h"

#include "qobuild/source_compiler.h"

namespace qo::textsource {

Args::Args(Compiler& c, Line const& line, std::string what, size_t first)
    : c_(c), line_(line), what_(std::move(what)) {
  // A first of 1 skips the keyword; day-type lines, which have none, pass 0.
  for (size_t i = first; i < line.tokens.size(); ++i) {
    Token const& t = line.tokens[i];
    if (t.kind != Token::Kind::kOption) {
      positional_.push_back(t);
    } else if (!options_.emplace(t.key, t.value).second) {
      c_.Fail(line.number, "option " + t.key + "= is given twice");
    }
  }
}

Token const& Args::Next(std::string const& role) {
  if (!More()) c_.Fail(line_.number, "missing " + role);
  return positional_[next_++];
}

std::string Args::Word(std::string const& role) {
  Token const& t = Next(role);
  if (t.kind != Token::Kind::kWord) c_.Fail(line_.number, "expected " + role + ", not a text");
  return t.value;
}

writer::LangText Args::Texts(std::string const& role, bool required) {
  writer::LangText texts;
  while (NextIsText()) {
    texts.push_back(positional_[next_++].value);
    c_.CheckText(line_.number, texts.back(), role);
  }
  if (required && texts.empty()) c_.Fail(line_.number, "missing " + role + " (a text in quotes)");
  size_t n = c_.LanguageCount();
  // One text serves all languages, so with three languages 1 or 3 texts pass and 2 are refused.
  if (texts.size() > 1 && texts.size() != n) {
    c_.Fail(line_.number, std::to_string(texts.size()) + " texts for " + role +
                              ", but the timetable has " + std::to_string(n) +
                              (n == 1 ? " language" : " languages") +
                              " (give one text, or one per language)");
  }
  // Once several texts were counted against the languages, a later 'languages' line must be
  // refused.
  c_.SawTexts(texts.size());
  return texts;
}

std::optional<std::string> Args::Option(std::string const& key) {
  auto it = options_.find(key);
  if (it == options_.end()) return std::nullopt;
  std::string v = it->second;
  // Taking an option removes it, so whatever Finish still finds is unknown to the statement.
  options_.erase(it);
  return v;
}

void Args::Finish() {
  if (More()) {
    Token const& t = positional_[next_];
    c_.Fail(line_.number,
            "unexpected " +
                (t.kind == Token::Kind::kText ? "\"" + t.value + "\"" : "'" + t.value + "'") +
                " in " + what_);
  }
  if (!options_.empty()) {
    c_.Fail(line_.number, "unknown option " + options_.begin()->first + "= for " + what_);
  }
}

}  // namespace qo::textsource
