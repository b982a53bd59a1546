// The fare of a found connection: the ordinary fare, and the customer fare
// merged into it where the two differ.
#include "conn.h"
#include "conn_doc.h"
#include "fare_merge.h"

namespace vemo {
namespace {

void MergeFareLine(FareLine& stored, FareLine const& customer) {
  MergeFareField(stored.price_text, customer.price_text, FareLine::kPriceTextSize, true);
  MergeFareField(stored.rule, customer.rule, FareLine::kRuleSize, false);
  MergeFareField(stored.measure, customer.measure, FareLine::kMeasureSize, false);
}

}  // namespace

void CConn::LoadFare(int option) {
  IKernel& kernel = doc_->kernel();
  char language = doc_->context().language_letter;
  // Both marks are reset before the kernel is asked, so that a return on an error leaves none from
  // an earlier fare.
  customer_differs = false;
  for (CConnTr& leg : legs) leg.fare_marked = false;
  std::vector<FareLine> lines;
  std::vector<FareSection> sections;
  fare_status =
      kernel.QoGetPriceExt2(doc_->handle(), KernelRef(), language, option, &lines, &sections, 0);
  // The old fare goes before the status is checked: a failed query then leaves the connection
  // without a fare, not with the previous one.
  fare_lines.clear();
  fare_sections.clear();
  fare_texts.clear();
  if (fare_status == 2) {
    kernel.QoError();
    return;
  }
  fare_lines = std::move(lines);
  fare_sections = std::move(sections);
  for (FareLine const& line : fare_lines) fare_texts.push_back(line.price_text);
  for (int leg : kernel.QoGetOpp())
    if (leg >= 0 && leg < static_cast<int>(legs.size())) legs[leg].fare_marked = true;

  // The customer fare counts only when it prices the journey alike.
  int status =
      kernel.QoGetPriceExt2(doc_->handle(), KernelRef(), language, option, &lines, &sections, 1);
  if (status == 2) kernel.QoError();
  // With a failed query or other counts the ordinary fare stands as loaded, its texts being the
  // bare prices without kOrdinaryFare in front.
  if (status == 2 || lines.size() != fare_lines.size() || sections.size() != fare_sections.size())
    return;
  for (size_t i = 0; i < lines.size(); ++i) {
    MergeFareLine(fare_lines[i], lines[i]);
    // The ordinary price comes from fare_texts, because fare_lines[i] has just been through the
    // merge and may no longer hold it.
    std::string ordinary = fare_texts[i];
    if (ordinary != lines[i].price_text) {
      fare_texts[i] = kOrdinaryFare + ordinary + kCustomerFare + lines[i].price_text;
      customer_differs = true;
    } else {
      fare_texts[i] = kOrdinaryFare + ordinary;
    }
  }
  // Sections pair up by position, and lines beyond the shorter of two stay unmerged: five stored
  // lines against three customer ones merge three.
  for (size_t s = 0; s < sections.size(); ++s) {
    std::vector<FareLine>& stored = fare_sections[s].lines;
    for (size_t j = 0; j < sections[s].lines.size() && j < stored.size(); ++j)
      MergeFareLine(stored[j], sections[s].lines[j]);
  }
}

}  // namespace vemo
