#include "Core/Utils/Orvel.CommandLine.Utils.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel::CommandLine {

std::vector<std::string> TStringUtils::Split(std::string_view text, std::string_view separator) {
  std::vector<std::string> out;
  if (separator.empty()) {
    if (!text.empty()) out.emplace_back(text);
    return out;
  }
  size_t start = 0;
  for (;;) {
    size_t p = text.find(separator, start);
    std::string_view piece = text.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start);
    if (!piece.empty()) out.emplace_back(piece);
    if (p == std::string_view::npos) break;
    start = p + separator.size();
  }
  return out;
}

std::string TStringUtils::PadRight(std::string_view text, int width) {
  std::string out(text);
  if (width > 0 && out.size() < static_cast<size_t>(width)) out.append(static_cast<size_t>(width) - out.size(), ' ');
  return out;
}

int GetConsoleWidth() {
  winsize ws{};
  if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  return INT_MAX;
}

std::string WrapText(std::string_view line, std::string_view breakStr, std::string_view breakChars, int maxCol) {
  // A line is cut once it holds maxCol characters and more text follows, after the last break
  // character on it (one at its very start does not count); the break character ends the line,
  // blanks after it are dropped. Line breaks already in the text are kept. No cut falls inside a
  // quoted stretch. Columns count bytes.
  auto isBreak = [&](char c) { return breakChars.find(c) != std::string_view::npos; };
  const size_t len = line.size();
  const size_t none = std::string_view::npos;
  std::string result;
  size_t pos = 0, linePos = 0, lastBreak = none;
  long long col = 0;
  char quote = 0;
  while (pos < len) {
    if (quote == 0 && !breakStr.empty() && line.substr(pos, breakStr.size()) == breakStr) {
      pos += breakStr.size();
      result.append(line.substr(linePos, pos - linePos));
      linePos = pos;
      lastBreak = none;
      col = 0;
      continue;
    }
    char c = line[pos];
    if (c == '\'' || c == '"') {
      if (c == quote) quote = 0;
      else if (quote == 0) quote = c;
    } else if (quote == 0 && isBreak(c)) {
      lastBreak = pos;
    }
    ++pos;
    ++col;
    if (quote == 0 && col >= maxCol && pos < len && lastBreak != none && lastBreak > linePos) {
      result.append(line.substr(linePos, lastBreak - linePos + 1));
      size_t next = lastBreak + 1;
      while (next < len && (line[next] == ' ' || line[next] == '\t')) ++next;
      if (next < len) result.append(breakStr);
      linePos = pos = next;
      lastBreak = none;
      col = 0;
    }
  }
  if (linePos < len) result.append(line.substr(linePos));
  return result;
}

std::string GetProgramName() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::string();
  return LowerCase(exe.stem().string());
}

} // namespace Orvel::CommandLine
