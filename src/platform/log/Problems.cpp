/*
 * Joins the stored lines into one text, newlines only between them.
 */
#include "platform/log/Problems.h"

namespace lb {

std::string Problems::ToString() const {
  std::string text;
  for (const auto& line : lines_) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

}  // namespace lb
