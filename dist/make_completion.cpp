// make_completion TEMPLATE OUTPUT: glyphary's bash completion, the template
// with the options of the command line's table put in: "@VALUES@" (a line of
// its own) becomes a case of each option that takes a value, completing it,
// and "@OPTIONS@" the names of them all.
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "palmtop/frontend/option_table.h"

namespace {

using palmtop::OptionKind;
using palmtop::ValueCompletion;

constexpr std::string_view kValuesMark = "@VALUES@", kOptionsMark = "@OPTIONS@";

// What completes the option's value, as a line of bash; empty: nothing does.
std::string CompletionOfValue(const OptionKind& kind) {
  std::string choices = kind.choices;
  switch (kind.completion) {
    case ValueCompletion::kNothing: return "";
    case ValueCompletion::kWords: return "mapfile -t COMPREPLY < <(compgen -W '" + choices + "' -- \"$cur\")";
    case ValueCompletion::kFiles: return choices.empty() ? "_filedir" : "_filedir '@(" + choices + ")'";
    case ValueCompletion::kDirectories: return "_filedir -d";
    case ValueCompletion::kDriveMapping: return "_glyphary_drive_mapping";
  }
  return "";
}

std::string ValueCases(const std::string& indent) {
  std::string cases;
  for (const OptionKind& kind : palmtop::OptionKinds()) {
    if (!kind.value) continue;
    cases += indent + "--" + kind.name + ")\n";
    std::string completion = CompletionOfValue(kind);
    if (!completion.empty()) cases += indent + "  " + completion + "\n";
    cases += indent + "  return ;;\n";
  }
  return cases;
}

std::string OptionNames() {
  std::string names;
  for (const OptionKind& kind : palmtop::OptionKinds()) {
    names += (names.empty() ? "--" : " --") + std::string(kind.name);
  }
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_completion TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "make_completion: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::string script;
  int valuesMarks = 0, optionsMarks = 0;
  for (std::string line; std::getline(in, line);) {
    if (size_t at = line.find(kValuesMark); at != std::string::npos) {
      script += ValueCases(line.substr(0, at));
      ++valuesMarks;
      continue;
    }
    if (size_t at = line.find(kOptionsMark); at != std::string::npos) {
      line.replace(at, kOptionsMark.size(), OptionNames());
      ++optionsMarks;
    }
    script += line + "\n";
  }
  if (valuesMarks != 1 || optionsMarks != 1) {
    std::cerr << "make_completion: " << argv[1] << " needs " << kValuesMark << " and " << kOptionsMark
              << " once each\n";
    return 1;
  }
  std::ofstream out(argv[2]);
  out << script;
  out.close();
  if (!out) {
    std::cerr << "make_completion: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
