/*
 * Runs the save command: the argument count and verb choose between showing and writing a record,
 * and each failure along the way becomes one message and status 1.
 */
#include "nrbf/SaveTool.h"

#include <iostream>
#include <string>
#include <vector>

#include "nrbf/SaveJson.h"

namespace {

constexpr std::string_view kUsage =
    "usage: riffrun save show FILE\n"
    "       riffrun save write FILE JSON\n";

int Show(const std::string& path, std::ostream& out, std::ostream& err) {
  nrbf::Result<save::Record> record = save::ReadFile(path);
  if (!record) {
    err << record.error().message << "\n";
    return 1;
  }
  out << save::ToJson(*record).dump() << "\n";
  return 0;
}

int Write(const std::string& path, std::string_view text, std::ostream& err) {
  // With exceptions off, a syntax error yields a discarded value, which has to be tested before
  // the value is used.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) {
    err << "the JSON argument is not valid JSON\n";
    return 1;
  }
  // The whole record is converted before WriteFile is called, so a bad field leaves the file
  // untouched.
  nrbf::Result<save::Record> record = save::FromJson(json);
  if (!record) {
    err << "the JSON argument: " << record.error().message << "\n";
    return 1;
  }
  if (nrbf::Status status = save::WriteFile(path, *record); !status) {
    err << status.error().message << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int RunSaveTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  // The count includes args[0], so show with its one FILE makes three.
  if (args.size() == 3 && args[1] == "show") return Show(std::string(args[2]), out, err);
  if (args.size() == 4 && args[1] == "write") return Write(std::string(args[2]), args[3], err);
  err << kUsage;
  return 2;
}

int RunSaveTool(int argc, char** argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  return RunSaveTool(args, std::cout, std::cerr);
}
