/*
 * Joins a customer's fare text onto the stored one, then trims the result to its field's room,
 * counting characters rather than bytes.
 */
#include "fare_merge.h"

namespace vemo {
namespace {

// Cuts a UTF-8 text after `count` characters, never inside one.
void KeepCharacters(std::string& text, size_t count) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    bool starts_character = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    // Continuation bytes are skipped, so the cut falls on a lead byte: keeping 3 characters of
    // "Kčs1" leaves four bytes.
    if (starts_character && seen++ == count) {
      text.resize(i);
      return;
    }
  }
}

}  // namespace

void MergeFareField(std::string& stored, std::string const& customer, int field_size, bool cut) {
  if (customer.empty() || customer == stored) return;
  if (cut) {
    size_t mine = stored.find(' '), theirs = customer.find(' ');
    if (mine != std::string::npos && theirs != std::string::npos &&
        stored.compare(mine, std::string::npos, customer, theirs) == 0)
      stored.resize(mine);
  }
  stored += "/" + customer;
  KeepCharacters(stored, field_size > 0 ? static_cast<size_t>(field_size - 1) : 0);
}

}  // namespace vemo
