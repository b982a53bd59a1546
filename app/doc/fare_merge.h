#pragma once
// How a customer fare is shown beside the ordinary one: field by field in
// one text, and the display text of a fare line.
#include <string>

namespace vemo {

inline constexpr char kOrdinaryFare[] = "obyčejné jízdné ";
inline constexpr char kCustomerFare[] = ", zákaznické jízdné ";

// Appends "/" and the customer's text to the stored one unless the
// customer's is empty or the same. With `cut`, two texts that end alike
// from their first blank on (a common currency) keep that ending once:
// "120 Kč" and "100 Kč" give "120/100 Kč". The result keeps within
// `field_size` - 1 characters, the room of the kernel's field.
void MergeFareField(std::string& stored, std::string const& customer, int field_size, bool cut);

}  // namespace vemo
