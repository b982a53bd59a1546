#pragma once
// What an export must be to open in the programs that read it: RTF whose
// braces balance, HTML that a browser's parser reads without an error.
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/xmlerror.h>

#include <string>
#include <vector>

namespace vemo::test {

// Braces of RTF markup balance, outside escaped ones.
inline void ExpectBalancedRtf(std::string const& rtf, std::string const& name) {
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << name;
  int depth = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    char ch = rtf[i];
    EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << name << " at " << i;
    if (ch == '\\') {
      ++i;
    } else if (ch == '{') {
      ++depth;
    } else if (ch == '}') {
      --depth;
      ASSERT_GE(depth, 0) << name << " at " << i;
    }
  }
  EXPECT_EQ(depth, 0) << name;
}

inline void CollectError(void* errors, xmlErrorPtr error) {
  static_cast<std::vector<std::string>*>(errors)->push_back(error->message ? error->message : "?");
}

// The page as a browser's parser reads it: no error, and its text.
inline std::string ParseHtml(std::string const& html, std::string const& name) {
  std::vector<std::string> errors;
  xmlSetStructuredErrorFunc(&errors, CollectError);
  htmlDocPtr doc = htmlReadMemory(html.data(), static_cast<int>(html.size()), name.c_str(),
                                  "windows-1250", HTML_PARSE_NONET);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  EXPECT_NE(doc, nullptr) << name;
  EXPECT_TRUE(errors.empty()) << name << ": " << errors[0];
  std::string text;
  if (doc) {
    xmlChar* content = xmlNodeGetContent(xmlDocGetRootElement(doc));
    if (content) text = reinterpret_cast<char const*>(content);
    xmlFree(content);
    xmlFreeDoc(doc);
  }
  return text;
}

}  // namespace vemo::test
