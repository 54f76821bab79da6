#pragma once

#include <string>
#include <vector>

namespace TestSupport {

struct ToolResult {
    int status = -1;  // the exit status, -1 when the tool did not exit
    std::string out;
    std::string err;
};

// The quiltora-tool of this build: tests land in <build>/tests, programs in <build>/bin.
std::string ToolPath();
// `arg` quoted for the shell.
std::string ShellQuote(const std::string& arg);
// The whole file, byte for byte ("" when it cannot be read).
std::string Slurp(const std::string& path);

// Runs `before` + the tool + the quoted `args` + `after` through the shell, its output
// captured in files under `scratch`. `before` takes e.g. "TZ=UTC " or "timeout 20 ",
// `after` e.g. " </dev/null".
ToolResult RunTool(const std::vector<std::string>& args, const std::string& scratch, const std::string& before = "",
                   const std::string& after = "");

}  // namespace TestSupport
