#pragma once
// Small project files in the text format, written by tests: a node is a stored object (its stored
// type name, its properties as text and its children), a project is its action lists and
// variables. Every value is written quoted and escaped as the format's writer does.
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace KWProjectText {

struct TNode {
  std::string Type;
  std::vector<std::pair<std::string, std::string>> Props;
  std::vector<TNode> Children;
};

inline TNode A(std::string type, std::vector<std::pair<std::string, std::string>> props = {},
               std::vector<TNode> children = {}) {
  return TNode{std::move(type), std::move(props), std::move(children)};
}

struct TList {
  std::string Name;
  std::vector<TNode> Actions;
  std::vector<TNode> Parameters = {}; // "target.arg" nodes
  std::string TargetID = {};           // none: the reader makes one
};

struct TVar {
  std::string Name;
  std::string Value;
  std::string Type = "btString";
};

inline std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '"' || c == '+' || c == '=' || c == '>') out += '\\';
    out += c;
  }
  return out;
}

inline void Write(std::string& out, const TNode& node, int indent) {
  const std::string pad(static_cast<size_t>(indent), ' ');
  out += pad + node.Type + "\r\n" + pad + "begin\r\n";
  for (const auto& [name, value] : node.Props) {
    // A value of several lines is written as the writer writes it: quoted lines joined by "+".
    std::string quoted, rest = value;
    for (size_t at; (at = rest.find("\r\n")) != std::string::npos; rest.erase(0, at + 2)) {
      quoted += '"';
      quoted += Escape(rest.substr(0, at));
      quoted.append("\" +\r\n").append(pad).append("    ");
    }
    out += pad + "  " + name + " = " + quoted + "\"" + Escape(rest) + "\"\r\n";
  }
  for (const auto& child : node.Children) Write(out, child, indent + 2);
  out += pad + "end\r\n";
}

inline std::string ProjectText(const std::vector<TList>& lists, const std::vector<TVar>& variables = {}) {
  std::string out = "project\r\nbegin\r\n";
  for (const auto& list : lists) {
    TNode target{"target", {{"name", list.Name}}, list.Parameters};
    if (!list.TargetID.empty()) target.Props.emplace_back("targetid", list.TargetID);
    target.Children.push_back(TNode{"rootaction", {}, list.Actions});
    Write(out, target, 2);
  }
  for (const auto& v : variables)
    Write(out,
          TNode{"variable", {{"defaultvalue", v.Value}, {"name", v.Name}, {"variablescope", "vtProject"}, {"variabletype", v.Type}}, {}},
          2);
  return out + "end\r\n";
}

inline void Save(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

} // namespace KWProjectText
