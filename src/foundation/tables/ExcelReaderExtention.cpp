/*
 * Maps the type codes of vertical sheet entries to type names and back, and unpacks cell texts
 * with two levels of separators. White space is dropped before the cuts, so blanks inside a word
 * vanish too. Split returns at least one piece, which is why the first piece of a part can be
 * taken without a check.
 */
#include "foundation/tables/ExcelReaderExtention.h"

namespace ExcelReader {

std::string ExcelTools::TypeKeyToType(int code) {
  switch (code) {
    case 1:
      return "bool";
    case 2:
      return "float";
    case 3:
      return "double";
    case 4:
      return "int";
    case 5:
      return "long";
    case 6:
      return "string";
    case 7:
      return "enum";
    default:
      return std::string();
  }
}

// Searches the forward mapping, so a code above 7 would also need a higher loop bound here.
int ExcelTools::TypeToTypeKey(const std::string& type) {
  for (int code = 1; code <= 7; ++code) {
    if (TypeKeyToType(code) == type) return code;
  }
  return 0;
}

namespace {
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A trailing separator gives a last empty piece: "a,b," cut at ',' becomes "a", "b" and "".
std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    size_t cut = text.find(at, start);
    if (cut == std::string::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, cut - start));
    start = cut + 1;
  }
}
}  // namespace

std::vector<std::vector<std::string>> ExcelReaderExtention::SplitParts(const std::string& src, char spilt1,
                                                                       char spilt2) {
  std::vector<std::vector<std::string>> parts;
  if (src.empty()) return parts;
  std::string compact;
  compact.reserve(src.size());
  for (char c : src) {
    if (!IsSpace(c)) compact.push_back(c);
  }
  for (const std::string& part : Split(compact, spilt1)) parts.push_back(Split(part, spilt2));
  return parts;
}

std::vector<std::string> ExcelReaderExtention::GetArrayString(const std::string& src,
                                                              const Selecter& selecter, char spilt1,
                                                              char spilt2) {
  std::vector<std::string> out;
  for (const std::vector<std::string>& pieces : SplitParts(src, spilt1, spilt2)) {
    if (!selecter) {
      out.push_back(pieces[0]);
      continue;
    }
    std::string chosen;
    for (const std::string& piece : pieces) {
      if (selecter(piece)) {
        chosen = piece;
        break;
      }
    }
    // A part with no accepted piece still adds an empty text, so element i keeps belonging to part
    // i.
    out.push_back(chosen);
  }
  return out;
}

}  // namespace ExcelReader
